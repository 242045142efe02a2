// The quick-action rules, the desktop rows, the narrow tiles and the quick-add sheet.
#include "presentation/widgets/dashboard/quick_actions.h"

#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/key_hint.h"
#include "presentation/widgets/common/bottom_sheet.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/dashboard/dashboard_style.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

using namespace dashboard_colors;

// One tile of the quick-add sheet: icon in a tinted square, title, subtitle, forward arrow.
TappableFrame* quickAddOption(const QString& key, AppIcon icon, const QColor& color, const QString& title,
                              const QString& subtitle, QWidget* parent) {
    auto* tile = new TappableFrame(parent);
    tile->setObjectName(QStringLiteral("quickAddOption_") + key);
    // The object name has to be set before this, since both rules select by it. The same hue tints
    // the tile at 6% and, while hovered, at 14%.
    tile->setStyleSheet(
        QStringLiteral("#%1 { background: %2; border-radius: 12px; } #%1:hover { background: %3; }")
            .arg(tile->objectName(), cssColor(withOpacity(color, 0.06)), cssColor(withOpacity(color, 0.14))));
    auto* row = new QHBoxLayout(tile);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    auto* square = new QLabel(tile);
    square->setObjectName(QStringLiteral("quickAddIcon_") + key);
    square->setFixedSize(44, 44);
    square->setAlignment(Qt::AlignCenter);
    square->setPixmap(AppIcons::pixmap(icon, 24, color));
    square->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 10px; }")
                              .arg(square->objectName(), cssColor(withOpacity(color, 0.15))));
    row->addWidget(square);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(2);
    texts->addWidget(withWeight(styledLabel(title, TextStyle::titleSmall, tile), QFont::Bold));
    texts->addWidget(styledLabel(subtitle, TextStyle::bodySmall, tile, mutedTextColor(tile)));
    row->addLayout(texts, 1);
    // The arrow is chosen by the parent's layout direction, so it points onward in right-to-left
    // and left-to-right layouts alike.
    row->addWidget(
        iconLabel(AppIcons::forwardChevron(parent->layoutDirection()), 20, mutedTextColor(tile), tile));
    // Called once the icon, texts and arrow are in place, so that a click landing on one of them
    // counts as a click on the tile.
    tile->passClicksThroughChildren();
    return tile;
}

} // namespace

// Collects the actions in the order they are shown, then drops those the role may not open. A
// workspace flag decides most of them, while the expense action depends on the role and the
// insurance claims on the business profile. A flag alone is therefore not enough: an item it adds
// can still be removed at the end.
std::vector<DashboardQuickActionItem> dashboardQuickActions(const WorkspacePreferences& p, AppRole role,
                                                            const BusinessProfile& profile,
                                                            const QLocale& locale) {
    // The Arabic text is itself the key of the lookup, so changing a literal here also changes
    // which translation is found.
    const auto looked = [&](const char16_t* text) { return AppText::of(locale, QString::fromUtf16(text)); };
    const auto to = [](const char* route) { return QString::fromLatin1(route); };
    std::vector<DashboardQuickActionItem> items;
    if (p.showPosShortcut)
        items.push_back({QStringLiteral("pos"), AppIcon::pointOfSale, looked(u"نقطة البيع"),
                         QStringLiteral("Ctrl+P"), green, QuickActionTarget::route, to("/pos")});
    // This is the expense action's only role check: it opens a dialog and has no route, so the
    // filter at the end does not touch it.
    if (role != AppRole::viewer) {
        // The shared table gives "مصروف" as "Paid" (a payment's state); here it is an expense.
        const QString label = languageCode(locale) == QStringLiteral("en") ? QStringLiteral("Expense")
                                                                           : QStringLiteral(u"مصروف");
        items.push_back({QStringLiteral("expense"), AppIcon::payments, label, std::nullopt, red,
                         QuickActionTarget::expenseDialog, QString()});
    }
    // No colour is given here, which leaves the choice to the widget: the desktop row uses a muted
    // icon with a primary hover tint, the narrow tile its fallback colour.
    if (p.showNewEntryShortcut)
        items.push_back({QStringLiteral("newEntry"), AppIcon::addCircleOutline, looked(u"قيد محاسبي جديد"),
                         QStringLiteral("Ctrl+N"), std::nullopt, QuickActionTarget::route,
                         to("/transactions/new")});
    if (p.showInvoiceShortcut)
        items.push_back({QStringLiteral("invoices"), AppIcon::receipt, looked(u"الفواتير"), std::nullopt,
                         blue, QuickActionTarget::route, to("/invoices")});
    if (p.showInventoryShortcut)
        items.push_back({QStringLiteral("inventory"), AppIcon::inventory2, looked(u"إدارة المخزون"),
                         std::nullopt, indigo, QuickActionTarget::route, to("/products")});
    if (p.showDebtsShortcut)
        items.push_back({QStringLiteral("debts"), AppIcon::people, looked(u"الديون والمستحقات"), std::nullopt,
                         orange, QuickActionTarget::route, to("/debts")});
    // Asked of the business profile instead of the preferences, so no workspace flag can show or
    // hide this action.
    if (profile.hasScreen(ExtraScreen::insuranceClaimsReport))
        items.push_back({QStringLiteral("insuranceClaims"), AppIcon::healthAndSafety,
                         looked(u"مطالبات التأمين"), std::nullopt, orange, QuickActionTarget::route,
                         to("/insurance-claims")});
    if (p.showExchangeRatesShortcut)
        items.push_back({QStringLiteral("exchangeRates"), AppIcon::currencyExchange, looked(u"أسعار الصرف"),
                         std::nullopt, teal, QuickActionTarget::route, to("/exchange-rates")});
    if (p.showDailySummaryShortcut)
        items.push_back({QStringLiteral("dailySummary"), AppIcon::today, looked(u"الكشف اليومي"),
                         std::nullopt, std::nullopt, QuickActionTarget::route, to("/daily-summary")});
    if (p.showTransferVerifierShortcut)
        items.push_back({QStringLiteral("transferVerifier"), AppIcon::verifiedUser,
                         looked(u"التحقق من التحويلات"), std::nullopt, std::nullopt, QuickActionTarget::route,
                         to("/verify-transfer")});
    // An action the role may not follow is left out rather than shown and bounced.
    std::erase_if(items, [role](const DashboardQuickActionItem& item) {
        // The target is tested first because an expense item carries an empty route, which is not
        // a page to ask permission for.
        return item.target == QuickActionTarget::route && !RolePermissions::canAccessRoute(role, item.route);
    });
    return items;
}

DesktopQuickActionButton::DesktopQuickActionButton(const DashboardQuickActionItem& item, QWidget* parent)
    : TappableFrame(parent) {
    // Set before the style sheet, whose rules are built from the object name.
    setObjectName(QStringLiteral("quickAction_") + item.key);
    setToolTip(item.label);
    // An action without a colour is tinted with the primary colour on hover, although its icon
    // below takes the muted text colour.
    const QColor hover = item.color ? withOpacity(*item.color, 0.2) : withOpacity(primaryColor(this), 0.2);
    setStyleSheet(QStringLiteral("#%1 { background: transparent; border-radius: 8px; }"
                                 " #%1:hover { background: %2; }")
                      .arg(objectName(), cssColor(hover)));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 10, 12, 10);
    row->setSpacing(12);
    row->addWidget(iconLabel(item.icon, 22, item.color.value_or(mutedTextColor(this)), this));
    auto* label =
        styledLabel(item.label, TextStyle::bodyLarge, this, QColor(), QStringLiteral("quickActionLabel"));
    label->setWordWrap(false);
    // Only coloured actions get the heavier label, so those without a colour stand back in the
    // list.
    if (item.color)
        withWeight(label, QFont::DemiBold);
    row->addWidget(label, 1);
    // The same string is shown at the end of the row and stored as the key hint property, so the
    // visible text and the hint cannot differ. Without a shortcut neither is set.
    if (item.shortcut) {
        auto* shortcut = styledLabel(*item.shortcut, TextStyle::labelSmall, this, mutedTextColor(this),
                                     QStringLiteral("quickActionShortcut"));
        shortcut->setWordWrap(false);
        row->addWidget(shortcut);
        setProperty(kKeyHintProperty, *item.shortcut);
    }
    passClicksThroughChildren();
}

QWidget* quickActionsCard(const std::vector<DashboardQuickActionItem>& items, const RunQuickAction& run,
                          const QLocale& locale, QWidget* parent) {
    auto* card = new QFrame(parent);
    card->setObjectName(QStringLiteral("quickActionsCard"));
    // Returned before the card property and the layout are set, so no card frame or title appears.
    // The caller still gets a widget, not null, and can place it without a check.
    if (items.empty())
        return card;
    card->setProperty("card", true);
    auto* layout = new QVBoxLayout(card);
    layout->setContentsMargins(12, 16, 12, 12);
    layout->setSpacing(4);
    auto* title = styledLabel(AppText::of(locale, QStringLiteral(u"إجراءات سريعة")), TextStyle::titleMedium,
                              card, QColor(), QStringLiteral("quickActionsTitle"));
    // With the layout's 12 pixels the title starts 16 pixels from the card's side edges.
    title->setContentsMargins(4, 0, 4, 8);
    layout->addWidget(withWeight(title, QFont::Bold));
    for (const DashboardQuickActionItem& item : items) {
        auto* button = new DesktopQuickActionButton(item, card);
        // The runner and the item are copied into the connection, because both arrive as
        // references that may be gone by the time of a tap. With the card as context, the
        // connection ends when the card is destroyed.
        QObject::connect(button, &TappableFrame::tapped, card, [run, item] { run(item); });
        layout->addWidget(button);
    }
    return card;
}

// Builds a scroll area around one strip that holds the tiles. The strip is filled first and only
// then measured and handed to the scroll area, because the row's fixed height comes from the
// finished tiles.
QuickActionsRow::QuickActionsRow(const std::vector<DashboardQuickActionItem>& items, const QColor& fallback,
                                 const RunQuickAction& run, QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("quickActionsRow"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("quickActionsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the strip grow to the full width when the tiles need less; the stretch after the last
    // tile then takes the rest and keeps them together at the start. When they need more, the
    // horizontal bar appears.
    scroll->setWidgetResizable(true);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    scroll->viewport()->setAutoFillBackground(false);
    auto* strip = new QWidget(scroll);
    strip->setObjectName(QStringLiteral("quickActionsStrip"));
    strip->setAutoFillBackground(false);
    auto* row = new QHBoxLayout(strip);
    row->setContentsMargins(0, 0, 0, 4);
    row->setSpacing(12);
    for (const DashboardQuickActionItem& item : items) {
        // Resolved once per tile, so the icon, its circle, the background and the hover tint share
        // one hue.
        const QColor color = item.color.value_or(fallback);
        auto* tile = new TappableFrame(strip);
        tile->setObjectName(QStringLiteral("quickActionTile_") + item.key);
        tile->setFixedWidth(96);
        tile->setStyleSheet(
            QStringLiteral("#%1 { background: %2; border-radius: 16px; } #%1:hover { background: %3; }")
                .arg(tile->objectName(), cssColor(withOpacity(color, 0.1)),
                     cssColor(withOpacity(color, 0.18))));
        auto* column = new QVBoxLayout(tile);
        column->setContentsMargins(8, 12, 8, 12);
        column->setSpacing(8);
        auto* circle = new QLabel(tile);
        circle->setObjectName(QStringLiteral("quickActionCircle_") + item.key);
        circle->setFixedSize(44, 44);
        circle->setAlignment(Qt::AlignCenter);
        circle->setPixmap(AppIcons::pixmap(item.icon, 24, color));
        // The radius is half of the 44 pixel side, which turns the square into a circle; change
        // both together.
        circle->setStyleSheet(QStringLiteral("#%1 { background: %2; border-radius: 22px; }")
                                  .arg(circle->objectName(), cssColor(withOpacity(color, 0.2))));
        column->addWidget(circle, 0, Qt::AlignHCenter);
        auto* label = styledLabel(item.label, TextStyle::labelMedium, tile);
        label->setAlignment(Qt::AlignCenter);
        column->addWidget(label);
        // A tile has no room to show its key, but the key works at this width
        // as it does where the desktop row shows it.
        if (item.shortcut)
            tile->setProperty(kKeyHintProperty, *item.shortcut);
        tile->passClicksThroughChildren();
        // Copies again, as the items and the runner are only borrowed by this constructor.
        QObject::connect(tile, &TappableFrame::tapped, tile, [run, item] { run(item); });
        row->addWidget(tile);
    }
    row->addStretch(1);
    scroll->setWidget(strip);
    // Fixed to the strip's height plus 12 pixels: a strip that asks for 110 gives 122. It is
    // measured only here, so tiles that change height later would not change the row.
    scroll->setFixedHeight(strip->sizeHint().height() + 12);
    outer->addWidget(scroll);
}

// The base class is initialised before the members, so the button's text is looked up while the
// locale still holds its value; only afterwards is it moved into _locale.
QuickAddFab::QuickAddFab(QuickAddActions actions, QLocale locale, QWidget* parent)
    : QPushButton(AppText::of(locale, QStringLiteral(u"جديد")), parent), _actions(std::move(actions)),
      _locale(std::move(locale)) {
    setObjectName(QStringLiteral("quickAddFab"));
    setProperty("variant", QStringLiteral("fab"));
    setCursor(Qt::PointingHandCursor);
    restyle();
    connect(this, &QPushButton::clicked, this, [this] { openSheet(); });
}

// Takes effect the next time the sheet opens, since an open sheet holds its own copies of the
// actions. The button does not show or hide itself here; offersAny gives the caller the answer for
// that.
void QuickAddFab::setActions(QuickAddActions actions) {
    _actions = std::move(actions);
}

bool QuickAddFab::offersAny() const {
    return _actions.salesInvoice || _actions.purchaseInvoice || _actions.journalEntry;
}

void QuickAddFab::restyle() {
    // The text on the primary colour: dark on the dark theme's light primary.
    const QColor on = AppTheme::current().colors.onPrimary;
    // Setting a style sheet can itself raise a palette change, which would lead through
    // changeEvent back into this method. The flag stays up until both the icon and the style are
    // set, so such an event is ignored and the calls do not nest without end.
    _restyling = true;
    setIcon(AppIcons::icon(AppIcon::add, 24, on));
    setStyleSheet(
        QStringLiteral("#quickAddFab { padding: 0 20px; font-weight: 700; color: %1; }").arg(cssColor(on)));
    _restyling = false;
}

// The base class handles the event first. A palette change then takes the icon and text colour
// from the current theme again; the icon is drawn in a given colour and would otherwise keep the
// old one.
void QuickAddFab::changeEvent(QEvent* event) {
    QPushButton::changeEvent(event);
    if (event->type() == QEvent::PaletteChange && !_restyling)
        restyle();
}

// Builds a new sheet on each call from the actions held at that moment. It does not ask offersAny:
// with three empty actions the sheet still opens, showing its title and no options.
QWidget* QuickAddFab::openSheet() {
    const auto looked = [this](const char16_t* arabic) { return AppText::of(_locale, QString::fromUtf16(arabic)); };
    auto* sheet = new BottomSheet(this, looked(u"إضافة جديد"));
    sheet->setObjectName(QStringLiteral("quickAddSheet"));
    // The order of the entries is the order on the sheet. Each entry holds a copy of its action,
    // and its key ends up in the object names of the tile and its icon.
    const struct {
        const char* key;
        AppIcon icon;
        QColor color;
        const char16_t* title;
        const char16_t* subtitle;
        std::function<void()> action;
    } options[] = {
        {"salesInvoice", AppIcon::receipt, green, u"فاتورة بيع", u"إنشاء فاتورة لعميل",
         _actions.salesInvoice},
        {"purchaseInvoice", AppIcon::shoppingCart, blue, u"فاتورة شراء", u"تسجيل فاتورة من مورد",
         _actions.purchaseInvoice},
        {"journalEntry", AppIcon::editNote, orange, u"قيد يومية", u"قيد محاسبي يدوي", _actions.journalEntry},
    };
    for (const auto& o : options) {
        // An empty function marks an option that is not offered, so it gets no tile at all.
        if (!o.action)
            continue;
        auto* tile = quickAddOption(QString::fromLatin1(o.key), o.icon, o.color, looked(o.title), looked(o.subtitle),
                                    sheet);
        // The action is copied into the connection because the table is local and gone once this
        // method returns, long before a tap. The sheet is the context, so the connection lasts no
        // longer than the sheet.
        connect(tile, &TappableFrame::tapped, sheet, [sheet, action = o.action] {
            // Closed before the action runs, so whatever the action opens does not have to share
            // the window with the sheet.
            sheet->close();
            if (action)
                action();
        });
        sheet->body()->addWidget(tile);
    }
    // Showing does not wait for a choice: the method returns at once, and the chosen action runs
    // later from the tap.
    sheet->show();
    return sheet;
}

} // namespace tamvoria
