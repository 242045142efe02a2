// The dashboard's toolbar, status bar, app bar and sync sheet.
#include "presentation/screens/dashboard/dashboard_chrome.h"

#include "core/localization/app_message.h"
#include "core/localization/app_text.h"
#include "core/widgets/desktop_widgets.h"
#include "presentation/widgets/common/bottom_sheet.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/dashboard/dashboard_style.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QToolButton>

namespace tamvoria {

namespace {

// Builds the bars around the dashboard and the sheet with the sync details. Each bar is made from
// the sync state passed in and does not follow it afterwards, so a new state needs a new bar. All
// three bars test that state in the same order: error first, then loading, and otherwise the
// offline display. The role decides which navigation buttons exist, and their clicks go out
// through the callbacks in the actions. In the app bar the offline button leads on to the sync
// sheet.
QString dashboardLooked(const QLocale& locale, const char16_t* text) {
    return AppText::of(locale, QString::fromUtf16(text));
}

// The toolbar's indicator: cloud-off and "غير متصل", an error icon, or a turning circle.
QWidget* toolbarSync(const AsyncValue<SyncStatus>& sync, const QLocale& locale) {
    auto* box = new QWidget();
    box->setObjectName(QStringLiteral("syncIndicator"));
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(8, 0, 8, 0);
    row->setSpacing(6);
    // The error is tested first, so a state that reports both an error and loading shows the error
    // icon. The last branch does not look at the value: whatever status has arrived, it shows
    // offline.
    if (sync.hasError()) {
        row->addWidget(iconLabel(AppIcon::error, 16, errorColor(), box));
    } else if (sync.isLoading()) {
        row->addWidget(new BusySpinner(16, QColor(), box));
    } else {
        row->addWidget(iconLabel(AppIcon::cloudOff, 16, dashboard_colors::orange, box));
        auto* text = new QLabel(dashboardLooked(locale, u"غير متصل"), box);
        text->setObjectName(QStringLiteral("syncIndicatorText"));
        QFont f = text->font();
        f.setPixelSize(12);
        text->setFont(f);
        row->addWidget(text);
    }
    return box;
}

} // namespace

// The buttons are all created first and have no parent at that point. Each one that depends on the
// role is then either put into a list for the bar or deleted, since nothing else would free it.
// Refresh is added for every role.
QWidget* dashboardToolbar(const AsyncValue<SyncStatus>& sync, const QLocale& locale,
                          const DashboardChromeActions& a) {
    // The actions are captured by value because a click comes long after this call has returned,
    // when the reference a may no longer be valid.
    auto* newEntry = new ToolbarButton(
        AppIcon::add, dashboardLooked(locale, u"قيد جديد"), [a] { a.push(QStringLiteral("/transactions/new")); },
        QStringLiteral("Ctrl+N"));
    newEntry->setObjectName(QStringLiteral("toolbarNewEntry"));
    auto* newInvoice = new ToolbarButton(AppIcon::receiptLong, dashboardLooked(locale, u"فاتورة جديدة"),
                                         [a] { a.push(QStringLiteral("/invoices")); });
    newInvoice->setObjectName(QStringLiteral("toolbarNewInvoice"));
    auto* refresh =
        new ToolbarButton(AppIcon::refresh, dashboardLooked(locale, u"تحديث"), a.refresh, QStringLiteral("F5"));
    refresh->setObjectName(QStringLiteral("toolbarRefresh"));
    auto* settings = new ToolbarButton(AppIcon::settings, dashboardLooked(locale, u"الإعدادات"),
                                       [a] { a.push(QStringLiteral("/settings")); });
    settings->setObjectName(QStringLiteral("toolbarSettings"));

    auto* centre = new QWidget();
    auto* row = new QHBoxLayout(centre);
    row->setContentsMargins(0, 0, 0, 0);
    auto* title = new QLabel(languageCode(locale) == QStringLiteral("en") ? QStringLiteral("Dashboard")
                                                                          : QStringLiteral(u"لوحة التحكم"),
                             centre);
    title->setObjectName(QStringLiteral("dashboardTitle"));
    withWeight(title, QFont::DemiBold);
    row->addWidget(title);
    // Pushes the sync indicator to the far end, away from the title.
    row->addStretch(1);
    row->addWidget(toolbarSync(sync, locale));
    // Capturing by reference is enough here, because opens is used only inside this function and
    // never stored.
    const auto opens = [&a](const char* location) {
        return RolePermissions::canAccessRoute(a.role, QString::fromLatin1(location));
    };
    std::vector<QWidget*> leading;
    if (opens("/transactions/new"))
        leading.push_back(newEntry);
    else
        delete newEntry;
    // The check is on /invoices/new although the button pushes /invoices. A role refused the first
    // gets no button, even if it may open the list.
    if (opens("/invoices/new"))
        leading.push_back(newInvoice);
    else
        delete newInvoice;
    // The separator stands between the entry buttons and refresh. When the role has neither entry
    // button, it is left out so that the bar does not begin with a separator.
    if (!leading.empty())
        leading.push_back(new ToolbarSeparator());
    leading.push_back(refresh);
    std::vector<QWidget*> trailing;
    if (opens("/settings"))
        trailing.push_back(settings);
    else
        delete settings;
    auto* bar = new DesktopToolbar(leading, centre, trailing);
    bar->setObjectName(QStringLiteral("dashboardToolbar"));
    return bar;
}

// The time of the last update arrives as finished text and is shown as it is. The sync state goes
// into a single trailing item, which holds either one text or the dot and its text.
QWidget* dashboardStatusBar(const QString& lastUpdate, int recentEntries, const AsyncValue<SyncStatus>& sync,
                            const QLocale& locale) {
    std::vector<QWidget*> leading;
    leading.push_back(DesktopStatusBar::item(dashboardLooked(locale, u"آخر تحديث:") + u' ' + lastUpdate,
                                             QStringLiteral("lastUpdateText")));
    // A count of zero leaves the item out altogether, so the bar never says that there are zero
    // recent entries.
    if (recentEntries > 0) {
        leading.push_back(
            DesktopStatusBar::item(countText(locale, QStringLiteral(u"%1 قيد حديث"), recentEntries),
                                   QStringLiteral("recentCountText")));
    }
    auto* syncItem = new QWidget();
    syncItem->setObjectName(QStringLiteral("statusSync"));
    auto* row = new QHBoxLayout(syncItem);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    if (sync.hasError()) {
        row->addWidget(DesktopStatusBar::item(dashboardLooked(locale, u"خطأ"), QStringLiteral("statusSyncText")));
    } else if (sync.isLoading()) {
        row->addWidget(DesktopStatusBar::item(QStringLiteral("..."), QStringLiteral("statusSyncText")));
    } else {
        auto* dot = new QFrame(syncItem);
        dot->setObjectName(QStringLiteral("statusSyncDot"));
        dot->setFixedSize(8, 8);
        // A radius of 4 is half of the fixed size of 8, which makes the square a circle. The
        // selector names the dot, so the rule applies to it alone.
        dot->setStyleSheet(QStringLiteral("#statusSyncDot { background: %1; border-radius: 4px; }")
                               .arg(cssColor(dashboard_colors::orange)));
        row->addWidget(dot);
        row->addWidget(
            DesktopStatusBar::item(dashboardLooked(locale, u"غير متصل"), QStringLiteral("statusSyncText")));
    }
    auto* bar = new DesktopStatusBar(leading, {syncItem});
    bar->setObjectName(QStringLiteral("desktopStatusBar"));
    return bar;
}

// The bar has three parts in a row: an empty widget, the stretched title, and the actions. The
// actions must be complete before their width is measured for the empty widget at the other end,
// so a new button has to be added above that step.
QWidget* dashboardAppBar(const AsyncValue<SyncStatus>& sync, const QLocale& locale,
                         const DashboardChromeActions& a) {
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 8, 8, 8);
    auto* leadingRoom = new QWidget(bar);
    row->addWidget(leadingRoom);
    auto* title = new QLabel(QStringLiteral("TAMVORIA"), bar);
    title->setObjectName(QStringLiteral("appBarTitle"));
    title->setAlignment(Qt::AlignCenter);
    row->addWidget(title, 1);
    auto* actions = new QWidget(bar);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(0, 0, 0, 0);
    actionRow->setSpacing(0);
    // Each call also adds its button to the row, so the order of the calls is the order on the
    // bar: sync first, then settings.
    const auto iconButton = [&](AppIcon icon, const QColor& color, const QString& name) {
        auto* b = new QToolButton(actions);
        b->setObjectName(name);
        b->setIcon(AppIcons::icon(icon, 24, color));
        b->setIconSize(QSize(24, 24));
        b->setAutoRaise(true);
        b->setCursor(Qt::PointingHandCursor);
        // The fixed size makes the width of the actions predictable: sync and settings buttons
        // together ask for 44 + 44 = 88, and an offline or error button alone for 44. The empty
        // widget before the title gets the same width.
        b->setFixedSize(44, 44);
        actionRow->addWidget(b);
        return b;
    };
    if (sync.hasError()) {
        // The returned button is not connected to anything: in the error state the icon only
        // informs, and the sheet opens from the offline state alone.
        iconButton(AppIcon::error, errorColor(), QStringLiteral("appBarSync"));
    } else if (sync.isLoading()) {
        auto* spinner = new BusySpinner(24, QColor(), actions);
        spinner->setObjectName(QStringLiteral("appBarSync"));
        actionRow->addWidget(spinner);
    } else {
        auto* button = iconButton(AppIcon::cloudOff, dashboard_colors::orange, QStringLiteral("appBarSync"));
        // Copied for the click handler, so the sheet shows the counts from when the bar was built,
        // not from when it is opened.
        const SyncStatus status = sync.value();
        // The button is also the context object, so the connection and its captured copies go away
        // with it.
        QObject::connect(button, &QToolButton::clicked, button,
                         [button, status, locale] { showSyncSheet(button, status, locale); });
    }
    // A role without access to the settings gets no button at all, which also narrows the actions
    // and with them the empty widget before the title.
    if (RolePermissions::canAccessRoute(a.role, QStringLiteral("/settings"))) {
        auto* settings = iconButton(AppIcon::settings, onSurfaceColor(bar), QStringLiteral("appBarSettings"));
        QObject::connect(settings, &QToolButton::clicked, settings,
                         [a] { a.push(QStringLiteral("/settings")); });
    }
    // The title stays centred: as much room before it as the actions take after it.
    leadingRoom->setFixedWidth(actions->sizeHint().width());
    row->addWidget(actions);
    return bar;
}

// Shows the sheet and returns at once without waiting for it to be closed. The returned pointer
// lets a caller reach the open sheet; the app bar's button ignores it.
QWidget* showSyncSheet(QWidget* from, const SyncStatus& status, const QLocale& locale) {
    auto* sheet = new BottomSheet(from);
    sheet->setObjectName(QStringLiteral("syncSheet"));
    auto* head = new QHBoxLayout();
    head->setSpacing(12);
    head->addWidget(iconLabel(AppIcon::cloudOff, 28, dashboard_colors::orange, sheet));
    head->addWidget(styledLabel(dashboardLooked(locale, u"غير متصل"), TextStyle::titleLarge, sheet, QColor(),
                                QStringLiteral("syncSheetTitle")),
                    1);
    sheet->body()->addLayout(head);
    // QString::number writes plain Western digits in every language, so three pending entries read
    // as 3 in the Arabic text too. The conflict count below is written the same way.
    sheet->body()->addWidget(
        styledLabel(dashboardLooked(locale, u"قيود معلقة:") + u' ' + QString::number(status.pendingCount),
                    TextStyle::bodyLarge, sheet, QColor(), QStringLiteral("syncPendingText")));
    sheet->body()->addWidget(
        styledLabel(dashboardLooked(locale, u"تعارضات:") + u' ' + QString::number(status.conflictCount),
                    TextStyle::bodyLarge, sheet, QColor(), QStringLiteral("syncConflictsText")));
    auto* sync = new QPushButton(AppIcons::icon(AppIcon::sync, 20, mutedTextColor(sheet)),
                                 dashboardLooked(locale, u"مزامنة الآن"), sheet);
    sync->setObjectName(QStringLiteral("syncNowButton"));
    sync->setProperty("variant", QStringLiteral("filled"));
    sync->setEnabled(false);
    sync->setMinimumHeight(44);
    sheet->body()->addWidget(sync);
    // Shown last, when all of its rows are in place, so that it first appears with its full
    // content.
    sheet->show();
    return sheet;
}

} // namespace tamvoria
