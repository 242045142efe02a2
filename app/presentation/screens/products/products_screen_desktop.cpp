// The products list from 1200 px: toolbar, figures, tab bar, the table over
// the filtered list (with the business type's columns), and the status bar.
#include "core/business/business_profile.h"
#include "core/config/currencies.h"
#include "date_format/date_pattern.h"
#include "core/clock.h"
#include "core/localization/app_message.h"
#include "core/localization/app_text.h"
#include "core/models/filtered_list_model.h"
#include "core/models/followed_list.h"
#include "core/theme/app_fonts.h"
#include "core/utils/bidi_text.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/desktop_widgets.h"
#include "core/widgets/model_data_table.h"
#include "database/database_errors.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/products/products_screen.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/business_profile_provider.h"
#include "providers/catalogue_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace products_desktop_detail {

// The values double as page indices of _desktopBody, since refreshDesktop passes one straight to
// setCurrentIndex. buildDesktop must add the pages in this order: the loading and error pages
// first, then the table area as 2 and the empty page as 3. A page inserted between them has to be
// inserted here too.
enum BodyPage { loadingPage, errorPage, tablePage, emptyPage };

// The figures strip and the table share these colours, so one colour keeps one meaning: blue for
// products, purple for services, green for active or sufficient stock, orange for low stock.
// Changing a value changes both places.
const QColor kBlue(0x21, 0x96, 0xF3);
const QColor kPurple(0x9C, 0x27, 0xB0);
const QColor kGreen(0x43, 0xA0, 0x47);
const QColor kOrange(0xFB, 0x8C, 0x00);
const QColor kTeal(0x00, 0x89, 0x7B);
const QColor kGrey(0x9E, 0x9E, 0x9E);

// A stored text as a cell shows it: its codes and figures in their own order
// inside Arabic ("B2026-117" never "117-B2026"), a dash when empty.
QString orDash(const std::optional<QString>& text) {
    // Null and empty text give the same dash. refreshDesktop uses the same test on the shelf, so
    // the location column hides exactly when each of its cells would be a dash.
    return text && !text->isEmpty() ? isolatedLtrRuns(*text) : QStringLiteral("-");
}

// A figure of the strip: icon, label and the value in bold, tinted in its colour.
QWidget* figureChip(const QString& objectName, AppIcon icon, const QColor& color, QWidget* parent) {
    // The object name does three jobs: it limits the style rule to this frame, it lets showFigures
    // find the chip, and with "Text" added it names the label that setFigure fills. Renaming a
    // chip means changing the name in buildFigures and showFigures together.
    auto* chip = new QFrame(parent);
    chip->setObjectName(objectName);
    chip->setAttribute(Qt::WA_StyledBackground);
    // The fill is the chip's own colour at alpha 28 of 255, about 11%. For kBlue the rule becomes
    // rgba(33,150,243,28), while the icon keeps the full colour.
    const QColor fill = QColor(color.red(), color.green(), color.blue(), 28);
    chip->setStyleSheet(QStringLiteral("QFrame#%1 { background: rgba(%2,%3,%4,%5); border-radius: 10px; }")
                            .arg(objectName)
                            .arg(fill.red())
                            .arg(fill.green())
                            .arg(fill.blue())
                            .arg(fill.alpha()));
    auto* row = new QHBoxLayout(chip);
    row->setContentsMargins(10, 6, 12, 6);
    row->setSpacing(6);
    row->addWidget(iconLabel(icon, 18, color, chip));
    auto* text = new QLabel(chip);
    text->setObjectName(objectName + QStringLiteral("Text"));
    // Rich text is what lets setFigure put the value in bold, and it is also why setFigure has to
    // escape both strings.
    text->setTextFormat(Qt::RichText);
    row->addWidget(text);
    return chip;
}

void setFigure(QWidget* chip, const QString& label, const QString& value) {
    // The label is found by name: the chip "figureActive" holds "figureActiveText". The chip must
    // therefore come from figureChip and still carry the name it was given there.
    auto* text = chip->findChild<QLabel*>(chip->objectName() + QStringLiteral("Text"));
    // Only the <b> tags may act as markup. A label such as "A & B" goes in as "A &amp; B" and is
    // displayed as written.
    text->setText(label.toHtmlEscaped() + QStringLiteral(": <b>") + value.toHtmlEscaped() +
                  QStringLiteral("</b>"));
}

// Returns the Arabic source text, so callers pass the result through tr. The switch has no
// default, which lets a compiler warn when a new tab lacks a case; until it gets one, that tab
// would be labelled like the "all" tab.
QString tabLabel(ProductListTab tab) {
    switch (tab) {
    case ProductListTab::products:
        return QStringLiteral("أصناف");
    case ProductListTab::services:
        return QStringLiteral("خدمات");
    case ProductListTab::all:
        break;
    }
    return QStringLiteral("الكل");
}

} // namespace products_desktop_detail

// Builds the wide page from top to bottom and stores in members the widgets that refreshDesktop,
// showFigures and buildTable change later. The page is returned without a parent, so the caller
// has to place it in a widget tree. Texts and visibility that depend on the role, the tab or the
// list are left to refreshDesktop.
QWidget* ProductsScreen::buildDesktop() {
    using namespace products_desktop_detail;
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("productsDesktop"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* add = new ToolbarButton(
        AppIcon::add, tr(QStringLiteral("صنف/خدمة جديدة")), [this] { openNewProduct(); },
        QStringLiteral("Ctrl+N"));
    add->setObjectName(QStringLiteral("addProductButton"));
    _addButton = add;
    _addSeparator = new ToolbarSeparator();
    auto* refreshButton = new ToolbarButton(
        AppIcon::refresh, tr(QStringLiteral("تحديث")), [this] { refresh(); }, QStringLiteral("F5"));
    refreshButton->setObjectName(QStringLiteral("refreshProductsButton"));
    // The keys the tooltips name work while the list has the focus.
    listPageKeys(
        page,
        [this] {
            // Hiding the add button for other roles does not stop the key, so the role is checked
            // again at the moment of the press.
            if (isEditor())
                openNewProduct();
        },
        [this] { refresh(); });

    auto* middle = new QWidget();
    auto* middleRow = new QHBoxLayout(middle);
    middleRow->setContentsMargins(0, 0, 0, 0);
    middleRow->setSpacing(16);
    // This title is picked by language code and not looked up through tr: "en" gets the English
    // text and any other language the Arabic one.
    auto* title = new QLabel(languageCode(_context.locale) == QStringLiteral("en")
                                 ? QStringLiteral("Products & Services")
                                 : QStringLiteral("الأصناف والخدمات"),
                             middle);
    title->setObjectName(QStringLiteral("productsTitle"));
    QFont semiBold = AppFonts::font(TextStyle::titleMedium);
    semiBold.setWeight(QFont::DemiBold);
    title->setFont(semiBold);
    middleRow->addWidget(title);
    _desktopSearch = iconField(tr(QStringLiteral("بحث في الأصناف...")), AppIcon::search,
                               QStringLiteral("productsSearchField"), middle);
    _desktopSearch->setFixedWidth(300);
    // textEdited fires only for typing by the user. Text set by the program does not come back
    // through here, so filling the field from the stored search cannot trigger another search or
    // clear the selection.
    connect(_desktopSearch, &QLineEdit::textEdited, this, &ProductsScreen::setSearchText);
    middleRow->addWidget(_desktopSearch);
    middleRow->addStretch(1);

    auto* warehouses = new ToolbarButton(AppIcon::warehouse, tr(QStringLiteral("المستودعات")),
                                         [this] { _context.router.push(QStringLiteral("/warehouses")); });
    warehouses->setObjectName(QStringLiteral("warehousesButton"));
    auto* counts = new ToolbarButton(AppIcon::factCheck, tr(QStringLiteral("الجرد")),
                                     [this] { _context.router.push(QStringLiteral("/stock-counts")); });
    counts->setObjectName(QStringLiteral("stockCountsButton"));
    // Kept as members because refreshDesktop shows each button only when the active role may open
    // the screen behind it.
    _warehousesButton = warehouses;
    _countsButton = counts;
    auto* filter = new ToolbarButton(AppIcon::filterList, tr(QStringLiteral("تصفية")));
    filter->setObjectName(QStringLiteral("productsFilterButton"));
    // The button has no action of its own; a single click opens the menu at once. The style rule
    // below removes the small arrow Qt draws on a button with a menu.
    filter->setPopupMode(QToolButton::InstantPopup);
    filter->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
    auto* menu = new QMenu(filter);
    // The menu is a second way to switch tabs, not a separate filter: its entries call the same
    // setTab as the tab bar, so the two cannot disagree.
    for (ProductListTab tab : {ProductListTab::all, ProductListTab::products, ProductListTab::services})
        menu->addAction(tr(tabLabel(tab)), this, [this, tab] { setTab(tab); })
            ->setObjectName(QStringLiteral("productsFilter%1").arg(int(tab)));
    filter->setMenu(menu);
    layout->addWidget(new DesktopToolbar({add, _addSeparator, refreshButton}, middle,
                                         {warehouses, counts, new ToolbarSeparator(), filter}, page));

    layout->addWidget(buildFigures());

    _desktopTabs = new QTabBar(page);
    _desktopTabs->setObjectName(QStringLiteral("productsDesktopTabs"));
    // The order matters: a tab's index is cast to ProductListTab when the user switches, and
    // refreshDesktop casts _tab back to an index. A new tab must take the same position here as
    // its value has in the enum.
    for (ProductListTab tab : {ProductListTab::all, ProductListTab::products, ProductListTab::services})
        _desktopTabs->addTab(tr(tabLabel(tab)));
    _desktopTabs->setExpanding(false);
    // Connected after the tabs are added, because QTabBar emits currentChanged when its first tab
    // arrives. Connected earlier, that signal would call setTab while the table, body and status
    // bar do not exist yet.
    connect(_desktopTabs, &QTabBar::currentChanged, this,
            [this](int index) { setTab(ProductListTab(index)); });
    layout->addWidget(_desktopTabs);
    layout->addWidget(buildSelectionBar());

    _desktopBody = new QStackedWidget(page);
    _desktopError = addLoadingAndErrorPages(_desktopBody, QStringLiteral("productsDesktopError"), 36);
    // The table sits on a card at most 1400 px wide, centred, with 16 px around it.
    auto* tableArea = new QWidget();
    auto* tableRow = new QHBoxLayout(tableArea);
    tableRow->setContentsMargins(16, 16, 16, 16);
    _tableHost = new QFrame(tableArea);
    _tableHost->setProperty("card", true);
    _tableHost->setMaximumWidth(1400);
    auto* hostLayout = new QVBoxLayout(_tableHost);
    hostLayout->setContentsMargins(0, 0, 0, 0);
    // The empty stretches take up only what the host cannot use. In a 1600 px area the margins
    // leave 1568 px, the host stops at 1400, and the remaining 168 px are split into about 84 on
    // each side. In a 1300 px area the host takes the full 1268 px.
    tableRow->addStretch(0);
    tableRow->addWidget(_tableHost, 1);
    tableRow->addStretch(0);
    _desktopBody->addWidget(tableArea);
    auto* empty = new QWidget();
    auto* emptyLayout = new QVBoxLayout(empty);
    emptyLayout->addStretch(1);
    emptyLayout->addWidget(iconLabel(AppIcon::inventory2, 64, kGrey, empty), 0, Qt::AlignHCenter);
    auto* emptyText = styledLabel(tr(productListEmptyText(_tab, false, false)), TextStyle::titleMedium, empty,
                                  mutedTextColor(empty), QStringLiteral("productsDesktopEmptyText"));
    emptyText->setAlignment(Qt::AlignCenter);
    emptyLayout->addWidget(emptyText);
    _emptyAdd = new QPushButton(AppIcons::icon(AppIcon::add, 18, Qt::white),
                                tr(QStringLiteral("إضافة صنف أو خدمة")), empty);
    _emptyAdd->setObjectName(QStringLiteral("productsEmptyAddButton"));
    _emptyAdd->setProperty("variant", QStringLiteral("filled"));
    connect(_emptyAdd, &QPushButton::clicked, this, &ProductsScreen::openNewProduct);
    emptyLayout->addWidget(_emptyAdd, 0, Qt::AlignHCenter);
    emptyLayout->addStretch(1);
    _desktopBody->addWidget(empty);
    layout->addWidget(_desktopBody, 1);

    _statusCount = DesktopStatusBar::item(QString(), QStringLiteral("productsStatusCount"));
    _statusView = DesktopStatusBar::item(QString(), QStringLiteral("productsStatusView"));
    layout->addWidget(new DesktopStatusBar({_statusCount}, {_statusView}, page));
    // Comes last because it needs _tableHost and finishes with refreshSelection, which should find
    // the selection bar already built.
    buildTable();
    return page;
}

QWidget* ProductsScreen::buildFigures() {
    using namespace products_desktop_detail;
    // The chips are all in place before the first listen below, so showFigures can find each of
    // them whenever a provider calls it.
    _figures = new QWidget();
    _figures->setObjectName(QStringLiteral("productsFigures"));
    auto* row = new QHBoxLayout(_figures);
    row->setContentsMargins(16, 10, 16, 4);
    row->setSpacing(8);
    row->addWidget(figureChip(QStringLiteral("figureProducts"), AppIcon::inventory2, kBlue, _figures));
    row->addWidget(figureChip(QStringLiteral("figureServices"), AppIcon::handyman, kPurple, _figures));
    row->addWidget(figureChip(QStringLiteral("figureActive"), AppIcon::checkCircle, kGreen, _figures));
    row->addWidget(figureChip(QStringLiteral("figureLowStock"), AppIcon::warning, kOrange, _figures));
    row->addWidget(figureChip(QStringLiteral("figureStockValue"), AppIcon::wallet, kTeal, _figures));
    row->addStretch(1);
    ProviderContainer& c = _context.container;
    // One handler serves three providers with different value types, hence the generic parameter.
    // It ignores the value passed in and lets showFigures read all three afresh, so the strip is
    // drawn from one consistent reading whichever of them changed.
    const auto show = [this](const auto&) { showFigures(); };
    _subscriptions.push_back(c.listen(productStatsProvider, show, true));
    _subscriptions.push_back(c.listen(totalInventoryValueProvider, show, true));
    _subscriptions.push_back(c.listen(companyCurrencyProvider, show, true));
    return _figures;
}

void ProductsScreen::showFigures() {
    ProviderContainer& c = _context.container;
    const AsyncValue<ProductStats>& stats = c.read(productStatsProvider);
    // Only while the counts have a value: nothing while they load or after a failure.
    _figures->setVisible(stats.status() == AsyncStatus::data);
    if (stats.status() != AsyncStatus::data)
        return;
    const ProductStats& s = stats.value();
    // Looks the chip up by the object name given in buildFigures. The result is used without a
    // check, so the names in the two methods must match.
    const auto chip = [this](const char* name) {
        return _figures->findChild<QWidget*>(QString::fromLatin1(name));
    };
    products_desktop_detail::setFigure(chip("figureProducts"), tr(QStringLiteral("الأصناف")),
                                       QString::number(s.productCount));
    products_desktop_detail::setFigure(chip("figureServices"), tr(QStringLiteral("الخدمات")),
                                       QString::number(s.serviceCount));
    products_desktop_detail::setFigure(chip("figureActive"), tr(QStringLiteral("نشط")),
                                       QString::number(s.activeCount));
    products_desktop_detail::setFigure(chip("figureLowStock"), tr(QStringLiteral("مخزون منخفض")),
                                       QString::number(s.lowStockCount));
    // A count of 0 hides the chip and 1 or more shows it, so the orange warning appears only when
    // there is something to warn about.
    chip("figureLowStock")->setVisible(s.lowStockCount >= 1);
    const AsyncValue<double>& value = c.read(totalInventoryValueProvider);
    const std::optional<QString> currency = knownCompanyCurrency(c);
    // The value needs three things: a figure that has arrived, an amount above zero and a known
    // company currency. Without the currency the chip stays hidden, as an amount with no unit
    // could mislead. The same flag guards the reads of *currency and value.value() below.
    const bool showValue = value.hasValue() && value.value() > 0 && currency;
    chip("figureStockValue")->setVisible(showValue);
    if (showValue)
        products_desktop_detail::setFigure(chip("figureStockValue"), tr(QStringLiteral("قيمة المخزون")),
                                           moneyOnScreen(_context.locale, *currency, value.value()));
}

void ProductsScreen::buildTable() {
    using namespace products_desktop_detail;
    // Without a host the wide page has not been built, so there is nothing to fill; buildDesktop
    // calls this method itself once the host exists.
    if (!_tableHost)
        return;
    // The old table is destroyed at once, not deferred, so this method must not run from inside
    // one of the table's own callbacks. Clearing the pointer keeps refreshDesktop from touching a
    // deleted table.
    delete _table;
    _table = nullptr;
    // The business profile decides which optional columns exist and is read only here, as are the
    // roles used below. A change to any of them reaches the table only when it is built again.
    const BusinessProfile& profile = _context.container.read(businessProfileProvider);
    // Held by reference and captured that way in the expiry cell, so the clock must outlive the
    // table.
    Clock& clock = _context.container.read(clockProvider);
    std::vector<AdaptiveColumn<ProductListRow>> columns;
    // Most columns need only the product, so this wraps a cell function over Product into one over
    // the list row. The stock column is pushed directly because it also needs the row id.
    const auto add = [&](const QString& label, std::function<AdaptiveCell(const Product&)> cell,
                         int flex = 1) {
        columns.push_back(
            {label, [cell = std::move(cell)](const ProductListRow& r) { return cell(r.product()); }, flex});
    };
    add(tr(QStringLiteral("الكود")), [](const Product& p) { return AdaptiveCell{.text = orDash(p.code)}; });
    // This must remain the second column: setColumnGivesWay(1) below refers to it by position. Its
    // flex of 3 gives it a larger share of the width than the default of 1.
    add(
        tr(QStringLiteral("الاسم")),
        [](const Product& p) {
            // The second line holds the plain name only when a non-empty Arabic name exists;
            // otherwise the subtitle stays empty.
            const bool arabic = p.nameAr && !p.nameAr->isEmpty();
            return AdaptiveCell{
                .text = productDisplayName(p), .subtitle = arabic ? p.name : QString(), .bold = true};
        },
        3);
    add(tr(QStringLiteral("النوع")), [](const Product& p) {
        // Only the exact text "product" counts as goods; any other type gets the service icon and
        // colour.
        const bool good = p.productType == QStringLiteral("product");
        return AdaptiveCell{.color = good ? kBlue : kPurple,
                            .icon = good ? AppIcon::inventory2 : AppIcon::handyman};
    });
    const QLocale locale = _context.locale;
    add(tr(QStringLiteral("السعر")), [locale](const Product& p) {
        return AdaptiveCell{.text = moneyOnScreen(locale, p.currency, p.unitPrice), .bold = true};
    });
    add(tr(QStringLiteral("التكلفة")), [locale](const Product& p) {
        // A cost of zero or less shows a dash instead of an amount. Price and cost use the
        // product's own currency, while the stock value in the figures strip uses the company's.
        return AdaptiveCell{.text = p.costPrice > 0 ? moneyOnScreen(locale, p.currency, p.costPrice)
                                                    : QStringLiteral("-")};
    });
    // The stock badge, then the row's own stock in and out (the roles that may change a product).
    const bool movesStock = RolePermissions::canMoveStock(_context.container.read(activeRoleProvider));
    columns.push_back({tr(QStringLiteral("المخزون")),
                       [this, movesStock](const ProductListRow& r) {
                           const Product p = r.product();
                           // Services and goods without stock tracking leave here with a dash,
                           // before the buttons are added, so no stock movement can be started
                           // from their cells.
                           if (p.productType != QStringLiteral("product") || !p.trackInventory)
                               return AdaptiveCell{.text = QStringLiteral("-")};
                           const bool low = productIsLowStock(p);
                           AdaptiveCell cell{.text = ltrIsolated(formatDisplayNumber(p.stockQuantity, 4)),
                                             .color = low ? kOrange : kGreen,
                                             .icon = low ? std::optional(AppIcon::warning) : std::nullopt,
                                             .bold = true};
                           if (movesStock) {
                               // The row is looked up again when pressed: the cell is built on every paint.
                               const qint64 rowid = r.rowid;
                               // The row may have left the list between painting and pressing;
                               // find then returns null and the press does nothing. Capturing the
                               // row id, and not the product, also means the dialog opens with the
                               // current stock.
                               const auto open = [this, rowid](const char* direction) {
                                   if (const ProductListRow* row = _list->model()->find(rowid))
                                       openStockDialog(row->product(), QString::fromLatin1(direction));
                               };
                               cell.buttons = {{AppIcon::addCircle, kGreen, QStringLiteral("إضافة مخزون"),
                                                [open] { open("in"); }},
                                               {AppIcon::removeCircle, QColor(0xE5, 0x39, 0x35),
                                                QStringLiteral("سحب مخزون"), [open] { open("out"); }}};
                           }
                           return cell;
                       },
                       2});
    if (profile.hasField(ExtraField::expiryDate))
        add(tr(QStringLiteral("الصلاحية")), [&clock](const Product& p) {
            if (!p.expiryDate)
                return AdaptiveCell{.text = QStringLiteral("-")};
            // The tone is worked out from the clock each time the cell is built, so a date's
            // colour can change as time passes without the row itself changing.
            return AdaptiveCell{.text = ltrIsolated(formatDisplayDate(p.expiryDate->date())),
                                .color = expiryToneColor(expiryToneOf(*p.expiryDate, clock.now())),
                                .bold = true};
        });
    if (profile.hasField(ExtraField::batchNumber))
        add(tr(QStringLiteral("التشغيلة")),
            [](const Product& p) { return AdaptiveCell{.text = orDash(p.batchNumber)}; });
    // These fields share two stored columns: the last value tells whether the text comes from
    // extraField2 or extraField1. A business type with size and color reads size from extraField1
    // and color from extraField2. Two fields marked alike in one profile would show the same text
    // twice.
    for (const auto& [field, label, second] :
         {std::tuple{ExtraField::dosageForm, "الشكل الدوائي", false},
          std::tuple{ExtraField::weight, "الوزن", false}, std::tuple{ExtraField::size, "المقاس", false},
          std::tuple{ExtraField::partNumber, "رقم القطعة", false},
          std::tuple{ExtraField::color, "اللون", true},
          std::tuple{ExtraField::vehicleModel, "موديل المركبة", true}}) {
        if (profile.hasField(field))
            add(tr(QString::fromUtf8(label)), [second](const Product& p) {
                return AdaptiveCell{.text = orDash(second ? p.extraField2 : p.extraField1)};
            });
    }
    // Taken just before the column is added, so it equals that column's index. Six columns always
    // precede it, which gives 6 with no optional ones and 8 when expiry and batch are present. A
    // column added earlier shifts it automatically; one placed between these two statements would
    // break it.
    _locationColumn = int(columns.size());
    add(tr(QStringLiteral("الموقع")),
        [](const Product& p) { return AdaptiveCell{.text = orDash(p.shelfLocation)}; });
    add(tr(QStringLiteral("الحالة")), [this](const Product& p) {
        return AdaptiveCell{.text = tr(p.isActive ? QStringLiteral("نشط") : QStringLiteral("غير نشط")),
                            .color = p.isActive ? kGreen : kGrey,
                            .bold = true};
    });

    AdaptiveDataTableConfig<ProductListRow> config{
        .columns = std::move(columns),
        .onRowTap = [this](const ProductListRow& r) { openProduct(r.product()); },
        .onSelectionChanged =
            [this](const std::vector<ProductListRow>& rows) {
                // The selection is replaced, not merged: after each change _selected holds exactly
                // the ids of the rows the table reports, so unchecked rows drop out without
                // separate handling.
                _selected.clear();
                for (const ProductListRow& r : rows)
                    _selected.insert(r.id());
                refreshSelection();
            },
        .selectable = isEditor(),
        .itemKey = [](const ProductListRow& r) { return r.id(); }};
    // The table works on the followed list through the filtered model, so a change of tab or
    // search needs no rebuild. The host is its parent and owns it.
    _table =
        new ModelDataTable<ProductListRow, qint64>(std::move(config), _list->model(), _filtered, _tableHost);
    _table->setObjectName(QStringLiteral("productsTable"));
    // A long name is cut (its tooltip holds it whole) before a price is.
    _table->setColumnGivesWay(1);
    _tableHost->layout()->addWidget(_table);
    // A new table starts with no boxes checked, so the stored selection is emptied to match and
    // the generation raised. refreshSelection follows, so the bars are drawn from the emptied set.
    // Whether the location column shows is settled by the next refreshDesktop.
    _selected.clear();
    ++_generation;
    refreshSelection();
}

void ProductsScreen::refreshDesktop() {
    using namespace products_desktop_detail;
    // Roles are checked on each refresh, so these buttons follow a change of role. The table's
    // check boxes and stock buttons do not, as buildTable fixes them.
    const bool editor = isEditor();
    _addButton->setVisible(editor);
    _addSeparator->setVisible(editor);
    _emptyAdd->setVisible(editor);
    _warehousesButton->setVisible(opens(QStringLiteral("/warehouses")));
    _countsButton->setVisible(opens(QStringLiteral("/stock-counts")));
    {
        // Moving the tab bar to match _tab would emit currentChanged and call setTab from inside
        // this refresh; the blocker keeps it silent until the end of the block.
        const QSignalBlocker quiet(_desktopTabs);
        _desktopTabs->setCurrentIndex(int(_tab));
    }
    const bool loaded = _list->isLoaded();
    BodyPage page = tablePage;
    // The order of the tests decides the page. A failure wins even when rows are at hand, then the
    // wait for the first rows, and only after that does an empty filter mean "nothing here".
    // Testing the row count earlier would show the empty page while the list is still loading.
    if (_failed) {
        page = errorPage;
        _desktopError->setText(friendlyError(AppException(_failure)));
    } else if (!hasRowsToShow()) {
        page = loadingPage;
    } else if (_filtered->rowCount() == 0) {
        page = emptyPage;
    }
    _desktopBody->setCurrentIndex(page);
    // During the first screenful only part of the list is in memory, so a count could read 60 for
    // a list of 500. Dots stand in until the whole list is read, and also after a failure.
    _statusCount->setText(!loaded || _failed
                              ? QStringLiteral("...")
                              : countText(_context.locale, QStringLiteral("%1 عنصر"), tabCount()));
    _statusView->setText(tr(QStringLiteral("عرض:")) + u' ' + tr(tabLabel(_tab)));
    if (_table) {
        // The scan covers the filtered rows and stops at the first one with a shelf; only when
        // none has one does it go through them all. It reads that single field and does not call
        // product() for each row.
        bool anyShelf = false;
        for (int i = 0; i < _filtered->rowCount() && !anyShelf; ++i) {
            const std::optional<QString> shelf = shownRow(i).kept->text(&Product::shelfLocation);
            anyShelf = shelf && !shelf->isEmpty();
        }
        // The index comes from the latest buildTable, so it fits the table now on screen whatever
        // optional columns it has.
        _table->setColumnShown(_locationColumn, anyShelf);
    }
}

} // namespace tamvoria
