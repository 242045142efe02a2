// The alert rules and the alerts card.
#include "presentation/widgets/dashboard/alerts_widget.h"

#include "core/localization/app_text.h"
#include "core/theme/theme_colors.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/dashboard/dashboard_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Turns the dashboard's figures into a list of alerts and draws them as a card. dashboardAlerts()
// applies the rules to the inputs it is given and touches no widget; AlertsWidget takes the
// finished list and makes one row for each alert it shows. A row's button passes its alert to the
// caller's callback, which decides how to carry out the route or action. The order in which the
// rules add alerts is the order on screen, and the card cuts the list at kShown, so a rule placed
// earlier is less likely to be cut.
constexpr double kLowCash = 1000.0;

// Counts the dates before now as expired and the rest, including one equal to now, as near expiry.
// Five dates with two in the past give "2 expired and 3 near expiry" in English; a part with a
// count of zero is left out.
QString expiryMessage(const std::vector<QDateTime>& dates, const QDateTime& now, const QLocale& locale) {
    int expired = 0;
    for (const QDateTime& d : dates)
        expired += d < now ? 1 : 0;
    const int near = int(dates.size()) - expired;
    const bool english = languageCode(locale) == QStringLiteral("en");
    QStringList parts;
    if (expired > 0)
        parts << QString::number(expired) + (english ? QStringLiteral(" expired") : QStringLiteral(u" منتهية"));
    if (near > 0)
        parts << QString::number(near) +
                     (english ? QStringLiteral(" near expiry") : QStringLiteral(u" قريبة من الانتهاء"));
    return parts.join(english ? QStringLiteral(" and ") : QStringLiteral(u" و "));
}

QWidget* alertRow(const DashboardAlert& alert, const std::function<void(const DashboardAlert&)>& act, int index,
                  QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("alertItem_%1").arg(index));
    auto* outer = new QVBoxLayout(row);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(8);
    auto* line = new QFrame(row);
    line->setProperty("divider", true);
    outer->addWidget(line);
    auto* layout = new QHBoxLayout();
    layout->setSpacing(12);
    const AlertLook look = alertLook(alert.type);
    layout->addWidget(iconLabel(look.icon, 22, look.color, row), 0, Qt::AlignTop);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(
        styledLabel(alert.title, TextStyle::titleSmall, row, QColor(), QStringLiteral("alertTitle")));
    texts->addWidget(styledLabel(alert.message, TextStyle::bodySmall, row, mutedTextColor(row),
                                 QStringLiteral("alertMessage")));
    layout->addLayout(texts, 1);
    // A button needs a label and something to do: a route, or an action other than open. The
    // balance, receivables and loss alerts have no label and so get no button.
    if (alert.actionLabel && (alert.route || alert.action != AlertAction::open)) {
        auto* action = new QPushButton(*alert.actionLabel, row);
        action->setObjectName(QStringLiteral("alertAction"));
        action->setProperty("variant", QStringLiteral("text"));
        // The lambda keeps its own copies of the callback and the alert, because the button
        // outlives the references passed to this function.
        QObject::connect(action, &QPushButton::clicked, row, [act, alert] { act(alert); });
        layout->addWidget(action, 0, Qt::AlignVCenter);
    }
    outer->addLayout(layout);
    return row;
}

} // namespace

std::vector<DashboardAlert> dashboardAlerts(const DashboardAlertInputs& in, const QLocale& locale) {
    const auto looked = [&](const char16_t* text) { return AppText::of(locale, QString::fromUtf16(text)); };
    std::vector<DashboardAlert> alerts;
    // Sets either the route or the action, never both, so alertRow() gives a backup alert its
    // button in both cases.
    const auto backupAlert = [&](const char16_t* title, const char16_t* message) {
        DashboardAlert alert{looked(title), looked(message), AlertType::overdue, looked(u"نسخ احتياطي"), std::nullopt};
        // The settings hold the backup card; a session that may not open them
        // (a read-only company) writes the backup into a chosen folder at once.
        if (in.settingsReachable)
            alert.route = QStringLiteral("/settings");
        else
            alert.action = AlertAction::backUpToFolder;
        return alert;
    };
    // A failed automatic backup is the more pressing: it stands in the reminder's place.
    if (in.autoBackupFailed)
        alerts.push_back(backupAlert(u"تعذر النسخ الاحتياطي التلقائي",
                                     u"لم تُحفظ النسخة التلقائية اليومية في مجلد النسخ على هذا الجهاز. احفظ نسخة في "
                                     u"مجلد تختاره."));
    else if (in.backupReminder.value_or(false))
        alerts.push_back(
            backupAlert(u"لم تُحفظ نسخة احتياطية خارج الجهاز منذ أكثر من أسبوع",
                        u"احفظ نسخة على فلاش USB، أو اختر مجلد Google Drive كمجلد إضافي للنسخ التلقائي."));
    // Without figures the three money rules are skipped. With them each rule is tested separately,
    // so one dashboard can show all three.
    if (in.stats) {
        const DashboardStats& s = *in.stats;
        // The limit itself does not warn: 1000 passes, 999.99 raises the alert.
        if (s.cashBalance < kLowCash)
            alerts.push_back({looked(u"تحذير: رصيد منخفض"),
                              looked(u"رصيدك النقدي منخفض. تأكد من متابعة التدفقات النقدية."),
                              AlertType::lowBalance, std::nullopt, std::nullopt});
        // With 5,000 in cash, receivables of 10,000 raise nothing and 10,001 do. With a cash
        // balance of zero, any positive receivable is enough.
        if (s.receivables > 2.0 * s.cashBalance)
            alerts.push_back({looked(u"مستحقات عالية"),
                              looked(u"لديك مستحقات كبيرة. تابع تحصيلها من العملاء."),
                              AlertType::info, std::nullopt, std::nullopt});
        if (s.netProfit < 0.0)
            alerts.push_back({looked(u"تحذير: خسارة"),
                              looked(u"أظهرت الفترة الحالية خسارة. راجع المصروفات."), AlertType::overdue,
                              std::nullopt, std::nullopt});
    }
    // The empty list is ruled out here because expiryMessage() would return an empty text for it.
    if (in.expiryAlertEnabled && in.expiryDates && !in.expiryDates->empty())
        alerts.push_back({looked(u"تنبيه صلاحية المنتجات"), expiryMessage(*in.expiryDates, in.now, locale),
                          AlertType::overdue, looked(u"عرض التقرير"),
                          QStringLiteral("/expiry-report")});
    return alerts;
}

AlertLook alertLook(AlertType type) {
    switch (type) {
    case AlertType::overdue:
        return {AppIcon::schedule, dashboard_colors::orange};
    case AlertType::lowBalance:
        return {AppIcon::wallet, dashboard_colors::amber};
    // Leaves the switch for the return at the end, which also gives a value outside the
    // enumerators a look.
    case AlertType::info:
        break;
    }
    return {AppIcon::info, dashboard_colors::blue};
}

AlertsWidget::AlertsWidget(const std::vector<DashboardAlert>& alerts,
                           std::function<void(const DashboardAlert&)> act, const QLocale& locale, QWidget* parent)
    : QFrame(parent) {
    setObjectName(QStringLiteral("alertsWidget"));
    const QColor error = errorColor();
    setTintedFrame(this, withOpacity(errorContainerColor(), 0.3), 12, withOpacity(error, 0.3));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);

    auto* header = new QHBoxLayout();
    header->setSpacing(8);
    header->addWidget(iconLabel(AppIcon::warningAmber, 22, error, this));
    header->addWidget(withWeight(styledLabel(AppText::of(locale, QStringLiteral(u"تنبيهات")), TextStyle::titleMedium, this,
                                             QColor(), QStringLiteral("alertsTitle")),
                                 QFont::Bold),
                      1);
    // Counts the whole list, so the number can be larger than the rows drawn below.
    auto* badge = new QLabel(QString::number(alerts.size()), this);
    badge->setObjectName(QStringLiteral("alertsBadge"));
    badge->setAlignment(Qt::AlignCenter);
    badge->setMinimumWidth(24);
    badge->setStyleSheet(QStringLiteral("#alertsBadge { background: %1; color: white; border-radius: 10px;"
                                        " padding: 1px 8px; font-weight: 700; }")
                             .arg(cssColor(error)));
    header->addWidget(badge);
    layout->addLayout(header);

    // The position in the list also names the row, so the first alert is always alertItem_0.
    for (int i = 0; i < int(alerts.size()) && i < kShown; ++i)
        layout->addWidget(alertRow(alerts[size_t(i)], act, i, this));
}

} // namespace tamvoria
