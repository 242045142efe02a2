// The loading screen and the error page.
#include "presentation/widgets/auth/guard_screens.h"

#include "core/theme/theme_colors.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

// Builds the two screens out of layouts and styled labels. Both centre a column by putting equal
// stretches above and below it; the loading screen paints its own backdrop, while the error page
// sets an app bar over the column and passes a button press to the callback it was given. Neither
// decides what is shown next: that stays with whoever created it.
LoadingScreen::LoadingScreen(QWidget* parent) : QWidget(parent) {
    setObjectName(QStringLiteral("guardLoadingScreen"));
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(16);
    layout->addStretch(1);
    layout->addWidget(iconLabel(AppIcon::accountBalance, 80, Qt::white, this), 0, Qt::AlignHCenter);
    QFont brand = AppFonts::font(TextStyle::headlineMedium);
    brand.setPixelSize(28);
    brand.setBold(true);
    auto* name = styledLabel(QStringLiteral("Quorvane"), TextStyle::headlineMedium, this, Qt::white,
                             QStringLiteral("loadingBrand"));
    // Set after styledLabel so that the bold 28 pixel font replaces the one the label was given
    // for its text style.
    name->setFont(brand);
    name->setAlignment(Qt::AlignCenter);
    layout->addWidget(name);
    layout->addWidget(new BusySpinner(36, Qt::white, this), 0, Qt::AlignHCenter);
    auto* loading = styledLabel(QStringLiteral("Loading..."), TextStyle::bodyMedium, this,
                                withOpacity(Qt::white, 0.7), QStringLiteral("loadingText"));
    loading->setAlignment(Qt::AlignCenter);
    layout->addWidget(loading);
    layout->addStretch(1);
}

void LoadingScreen::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    // The colour and the height are read at every paint, so a resize or a changed theme colour
    // shows at the next repaint. The gradient runs from the full colour at the top to 80 percent
    // opacity at the bottom.
    const QColor primary = primaryColor(this);
    QLinearGradient gradient(0, 0, 0, height());
    gradient.setColorAt(0, primary);
    gradient.setColorAt(1, withOpacity(primary, 0.8));
    painter.fillRect(rect(), gradient);
}

GuardErrorPage::GuardErrorPage(const QString& text, std::function<void()> tryAgain, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("guardErrorPage"));
    // A plain QWidget subclass draws a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);

    layout->addWidget(appBar(QStringLiteral("Error"), this));

    auto* body = new QVBoxLayout();
    body->setContentsMargins(32, 24, 32, 24);
    body->setSpacing(16);
    body->addStretch(1);
    body->addWidget(iconLabel(AppIcon::error, 80, errorColor(), this), 0, Qt::AlignHCenter);
    QFont textFont = AppFonts::font(TextStyle::bodyLarge);
    textFont.setPixelSize(16);
    auto* message = styledLabel(text.isEmpty() ? QStringLiteral("Setup failed") : text, TextStyle::bodyLarge,
                                this, QColor(), QStringLiteral("guardErrorText"));
    message->setFont(textFont);
    message->setAlignment(Qt::AlignCenter);
    body->addWidget(message);
    auto* retry = new QPushButton(QStringLiteral("Try Again"), this);
    retry->setObjectName(QStringLiteral("guardTryAgainButton"));
    retry->setProperty("variant", QStringLiteral("filled"));
    // The page owns the callback through this connection. An empty one is allowed and makes the
    // button do nothing, where calling it would throw std::bad_function_call.
    connect(retry, &QPushButton::clicked, this, [tryAgain = std::move(tryAgain)] {
        if (tryAgain)
            tryAgain();
    });
    body->addWidget(retry, 0, Qt::AlignHCenter);
    body->addStretch(1);
    // The body takes all the height left under the app bar, which gives its two stretches room to
    // centre the column.
    layout->addLayout(body, 1);
}

} // namespace tamvoria
