// The splash, sign-in and registration screens.
#include "presentation/screens/placeholder_screens.h"

#include "core/localization/app_text.h"
#include "presentation/widgets/common/busy_spinner.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

namespace tamvoria {

// Builds three simple screens from shared widget helpers and leaves them through a Navigate
// callback received at construction. The splash keeps that callback in a member, because it is
// needed only later, when the timer started by its show event fires. The sign-in screen keeps no
// member: its two click handlers hold copies. The registration screen takes no callback and shows
// just a bar and a message. A callback is tested before it is called, so a screen can be built
// without one.
SplashScreen::SplashScreen(Navigate navigate, QWidget* parent, const QLocale& locale)
    : QWidget(parent), _navigate(std::move(navigate)) {
    setObjectName(QStringLiteral("splashScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    // This stretch and the equal one at the end share the spare height, which keeps the block
    // between them in the vertical middle.
    layout->addStretch(1);
    layout->addWidget(iconLabel(AppIcon::wallet, 80, primaryColor(this), this), 0, Qt::AlignHCenter);
    auto* name = styledLabel(QStringLiteral("TAMVORIA"), TextStyle::headlineLarge, this);
    // font() gives a read-only reference, so the weight is changed on a copy and set back; the
    // size chosen by the text style stays.
    QFont bold = name->font();
    bold.setBold(true);
    name->setFont(bold);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    auto* tagline =
        styledLabel(AppText::of(locale, QStringLiteral("نظام محاسبة ذكي")), TextStyle::bodyLarge, this);
    tagline->setAlignment(Qt::AlignCenter);
    layout->addWidget(tagline);
    layout->addWidget(new BusySpinner(36, QColor(), this), 0, Qt::AlignHCenter);
    layout->addStretch(1);
}

void SplashScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // With the screen as context the timer dies with it, so the handler cannot run on a deleted
    // screen. The visibility test covers a screen that still exists but was left within the two
    // seconds; it must not navigate then.
    QTimer::singleShot(2000, this, [this] {
        if (isVisible() && _navigate)
            _navigate(QStringLiteral("/"));
    });
}

LoginScreen::LoginScreen(Navigate navigate, QWidget* parent, const QLocale& locale) : QWidget(parent) {
    setObjectName(QStringLiteral("loginScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(appBar(AppText::of(locale, QStringLiteral("تسجيل الدخول")), this));
    auto* form = new QWidget();
    auto* formLayout = new QVBoxLayout(form);
    formLayout->setSpacing(16);
    formLayout->addWidget(iconField(AppText::of(locale, QStringLiteral("البريد الإلكتروني")), AppIcon::email,
                                    QStringLiteral("loginEmailField"), form));
    QLineEdit* password = iconField(AppText::of(locale, QStringLiteral("كلمة المرور")), AppIcon::lock,
                                    QStringLiteral("loginPasswordField"), form);
    password->setEchoMode(QLineEdit::Password);
    formLayout->addWidget(password);
    auto* signIn = new QPushButton(AppText::of(locale, QStringLiteral("تسجيل الدخول")), form);
    signIn->setObjectName(QStringLiteral("loginButton"));
    signIn->setProperty("variant", QStringLiteral("filled"));
    formLayout->addWidget(signIn);
    auto* create = new QPushButton(AppText::of(locale, QStringLiteral("إنشاء حساب جديد")), form);
    create->setObjectName(QStringLiteral("loginRegisterButton"));
    create->setProperty("variant", QStringLiteral("text"));
    formLayout->addWidget(create, 0, Qt::AlignHCenter);
    formLayout->addStretch(1);
    layout->addWidget(centredColumn(form, 480, this), 1);
    // The callback is captured by copy: the constructor's parameter is gone by the time the button
    // is clicked.
    connect(signIn, &QPushButton::clicked, this, [navigate] {
        if (navigate)
            navigate(QStringLiteral("/"));
    });
    connect(create, &QPushButton::clicked, this, [navigate] {
        if (navigate)
            navigate(QStringLiteral("/register"));
    });
}

RegisterScreen::RegisterScreen(QWidget* parent, const QLocale& locale) : QWidget(parent) {
    setObjectName(QStringLiteral("registerScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(appBar(AppText::of(locale, QStringLiteral("إنشاء حساب")), this));
    layout->addStretch(1);
    auto* soon = styledLabel(AppText::of(locale, QStringLiteral("شاشة إنشاء حساب - قريباً")),
                             TextStyle::bodyLarge, this);
    soon->setAlignment(Qt::AlignCenter);
    layout->addWidget(soon);
    layout->addStretch(1);
}

} // namespace tamvoria
