// The product detail from 1200 px: the toolbar, the information panel, the
// additional-information tab beside the stock card tab, and the status bar.
#include "core/localization/app_text.h"
#include "core/config/currencies.h"
#include "core/theme/theme_colors.h"
#include "core/utils/bidi_text.h"
#include "core/widgets/desktop_widgets.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/stock/product_detail_parts.h"
#include "presentation/screens/stock/product_detail_rules.h"
#include "presentation/screens/stock/product_detail_screen.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/inventory/stock_card_view.h"
#include "providers/business_profile_provider.h"
#include "providers/providers.h"
#include "repositories/product_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace tamvoria {

namespace product_detail_desktop_detail {

// References to the shared detail colours, not copies, so a change to the palette reaches this
// screen too. They and the helpers below have external linkage, since a reference is not itself
// const; the namespace named after this screen keeps them from clashing with like-named helpers
// linked in from elsewhere.
const QColor& kBlue = product_detail_colors::blue;
const QColor& kPurple = product_detail_colors::purple;
const QColor& kGreen = product_detail_colors::green;
const QColor& kRed = product_detail_colors::red;
const QColor& kOrange = product_detail_colors::orange;

// Makes an empty scroll area with no parent. The caller must hand it to a layout or a tab widget,
// which takes it over. Scrolling is vertical only, so content has to wrap or fit the width:
// anything wider is cut off with no bar to reach it.
QScrollArea* scrollHost(const QString& name) {
    auto* scroll = new QScrollArea();
    scroll->setObjectName(name);
    scroll->setFrameShape(QFrame::NoFrame);
    // Makes the content follow the viewport's width, so wrapped labels reflow when the window
    // changes size. It also stretches short content to the full height, which is why both builders
    // below end with a stretch.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    return scroll;
}

// A boxed figure: its label and the figure in large type.
QFrame* figureBox(const QString& label, const QString& figure, const QColor& color, const QString& name,
                  TextStyle style, QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(name);
    // A dynamic property for style sheet selectors to match. It is set before the box is first
    // shown, so the style sees it when it polishes the widget and no re-polish is needed.
    box->setProperty("card", true);
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(12, 8, 12, 8);
    layout->setSpacing(2);
    layout->addWidget(styledLabel(label, TextStyle::bodySmall, box, mutedTextColor(box)));
    // The figure's object name is derived from the box's: "panelPrice" gives "panelPriceFigure",
    // so the frame and the text in it can be looked up separately.
    QLabel* shown = styledLabel(figure, style, box, color, name + QStringLiteral("Figure"));
    // font() returns a const reference, so the weight is changed on a copy and set back. The size
    // chosen by the text style is kept.
    QFont f = shown->font();
    f.setWeight(QFont::Bold);
    shown->setFont(f);
    layout->addWidget(shown);
    return box;
}

// Makes a bold heading for a group of rows. Its top margin of 8 adds to the spacing of the layout
// it joins: in the information panel, where that is also 8, the heading's text sits 16 px below
// the row above.
QLabel* sectionTitle(const QString& text, QWidget* parent) {
    QLabel* label = styledLabel(text, TextStyle::titleSmall, parent);
    QFont f = label->font();
    f.setWeight(QFont::Bold);
    label->setFont(f);
    label->setContentsMargins(0, 8, 0, 0);
    return label;
}

// Empties a layout but leaves the layout itself in place for refilling. takeAt(0) removes the
// first item on each pass and returns null once nothing is left, which ends the loop.
void clearLayout(QLayout* layout) {
    while (QLayoutItem* item = layout->takeAt(0)) {
        // Widgets go through deleteLater because the refill may be running inside the click
        // handler of a button in this very layout. The button then lives until control is back in
        // the event loop.
        if (QWidget* w = item->widget())
            w->deleteLater();
        else if (QLayout* inner = item->layout())
            clearLayout(inner);
        // A widget's item is just a wrapper, so the widget outlives this delete until its deferred
        // deletion. For a nested layout the item is the layout object itself, which is why it is
        // emptied first and freed here. Spacers match neither branch and need nothing more.
        delete item;
    }
}

} // namespace product_detail_desktop_detail

// Builds the fixed shell once: toolbar host, panel, tabs and status host, none of them holding
// product data yet. It stores the hosts in members that fillDesktop uses, so it has to run before
// the first fillDesktop. The page is returned without a parent, for the caller to place.
QWidget* ProductDetailScreen::buildDesktopFrame() {
    using namespace product_detail_desktop_detail;
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("productDetailDesktop"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The toolbar host gets its own layout here because fillDesktop clears and refills that layout
    // for each record. The host stays put, so the toolbar keeps its place at the top of the page.
    _desktopToolbar = new QWidget(page);
    auto* toolbarLayout = new QVBoxLayout(_desktopToolbar);
    toolbarLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_desktopToolbar);
    auto* middle = new QHBoxLayout();
    middle->setSpacing(0);
    _panel = scrollHost(QStringLiteral("productInfoPanel"));
    // The panel keeps this width and the tabs, added with stretch 1, take the rest. On a page 1200
    // px wide that is 1200 - 400 - 1 for the divider, or 799 px for the tabs.
    _panel->setFixedWidth(400);
    middle->addWidget(_panel);
    auto* divider = new QFrame(page);
    divider->setProperty("divider", true);
    divider->setFixedWidth(1);
    middle->addWidget(divider);
    _tabs = new QTabWidget(page);
    _tabs->setObjectName(QStringLiteral("productDetailTabs"));
    _tabs->setDocumentMode(true);
    _additional = scrollHost(QStringLiteral("productAdditionalInfo"));
    // This is the one tab the shell can offer without a product. The stock card needs a record to
    // be built from, so fillDesktop appends it later and it lands at index 1.
    _tabs->addTab(_additional, tr(QStringLiteral("معلومات إضافية")));
    middle->addWidget(_tabs, 1);
    // Stretch 1 gives the middle row the spare height, so the toolbar and the status bar stay at
    // their natural heights.
    layout->addLayout(middle, 1);
    // Like the toolbar host, it needs a layout from the start, because fillDesktop clears that
    // layout before adding the status bar.
    _statusHost = new QWidget(page);
    auto* statusLayout = new QVBoxLayout(_statusHost);
    statusLayout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(_statusHost);
    return page;
}

// Shows a record by rebuilding the toolbar, panel, additional information and status bar from it
// instead of updating widgets in place. Selections and scroll positions inside those parts are
// therefore not carried over by this code. The handlers capture the screen and not p, since p is a
// reference that may be gone by the time of a click.
void ProductDetailScreen::fillDesktop(const Product& p) {
    using namespace product_detail_desktop_detail;
    const bool editor = isEditor();
    const bool stocked = isStockedProduct(p);
    // Any type other than "product" takes the service icon and colour. Whether the stock buttons
    // appear is a separate question, answered by isStockedProduct.
    const bool service = p.productType != QStringLiteral("product");

    // The old bar has to leave the layout first, or each refill would add another toolbar below
    // the last.
    clearLayout(_desktopToolbar->layout());
    // The buttons are made without a parent and collected in display order, then handed to
    // DesktopToolbar together with the centre widget and the trailing buttons.
    std::vector<QWidget*> leading;
    auto* back = new ToolbarButton(AppIcons::backArrow(layoutDirection()), tr(QStringLiteral("رجوع")),
                                   [this] { goBack(); });
    back->setObjectName(QStringLiteral("detailBackButton"));
    leading.push_back(back);
    // The separator is added inside the condition, so a user without edit rights gets neither the
    // buttons nor a stray divider.
    if (editor) {
        leading.push_back(new ToolbarSeparator());
        // The route is put together from _id at the moment of the click: an id of "42" opens
        // "/products/42/edit".
        auto* edit = new ToolbarButton(
            AppIcon::edit, tr(QStringLiteral("تعديل")),
            [this] { _context.router.push(QStringLiteral("/products/") + _id + QStringLiteral("/edit")); },
            QStringLiteral("Ctrl+E"));
        edit->setObjectName(QStringLiteral("detailEditButton"));
        leading.push_back(edit);
        auto* remove =
            new ToolbarButton(AppIcon::deleteOutline, tr(QStringLiteral("حذف")), [this] { confirmDelete(); });
        remove->setObjectName(QStringLiteral("detailDeleteButton"));
        leading.push_back(remove);
    }
    // Both conditions must hold: the product keeps stock and the user may move it. buildInfoPanel
    // applies the same pair to its own buttons, so a change here belongs there too.
    if (stocked && canMoveStock()) {
        leading.push_back(new ToolbarSeparator());
        // "in" and "out" are the direction strings openStockDialog receives; stockButtons passes
        // the same two.
        auto* in = new ToolbarButton(AppIcon::addCircle, tr(QStringLiteral("إضافة مخزون")),
                                     [this] { openStockDialog(QStringLiteral("in")); });
        in->setObjectName(QStringLiteral("detailStockInButton"));
        leading.push_back(in);
        auto* out = new ToolbarButton(AppIcon::removeCircle, tr(QStringLiteral("سحب مخزون")),
                                      [this] { openStockDialog(QStringLiteral("out")); });
        out->setObjectName(QStringLiteral("detailStockOutButton"));
        leading.push_back(out);
    }
    auto* centre = new QWidget();
    auto* centreRow = new QHBoxLayout(centre);
    centreRow->setContentsMargins(0, 0, 0, 0);
    centreRow->setSpacing(8);
    centreRow->addWidget(
        iconLabel(service ? AppIcon::handyman : AppIcon::inventory2, 22, service ? kPurple : kBlue, centre));
    QLabel* name = styledLabel(productDisplayName(p), TextStyle::titleMedium, centre, QColor(),
                               QStringLiteral("detailToolbarName"));
    // Keeps a long name on one line, so it cannot make the toolbar taller.
    name->setWordWrap(false);
    QFont semiBold = name->font();
    semiBold.setWeight(QFont::DemiBold);
    name->setFont(semiBold);
    centreRow->addWidget(name);
    if (presentText(p.code)) {
        QLabel* code = styledLabel(*p.code, TextStyle::bodySmall, centre, mutedTextColor(centre),
                                   QStringLiteral("detailToolbarCode"));
        code->setWordWrap(false);
        // The placeholder %1 appears twice and a single arg() call fills both, so the code's text
        // and its border share the muted colour.
        code->setStyleSheet(
            QStringLiteral(
                "QLabel { color: %1; border: 1px solid %1; border-radius: 4px; padding: 1px 6px; }")
                .arg(cssColor(mutedTextColor(centre))));
        centreRow->addWidget(code);
    }
    // Takes up the spare width, which keeps the icon, name and code together at the leading edge.
    centreRow->addStretch(1);
    std::vector<QWidget*> trailing;
    if (editor) {
        // The button names the action, not the state: an active product shows the cancel icon and
        // the word for disabling. The status bar below shows the state, so the same product has
        // the check icon there.
        auto* toggle = new ToolbarButton(p.isActive ? AppIcon::cancel : AppIcon::checkCircle,
                                         tr(p.isActive ? QStringLiteral("تعطيل") : QStringLiteral("تفعيل")),
                                         [this] { toggleActive(); });
        toggle->setObjectName(QStringLiteral("detailToggleButton"));
        trailing.push_back(toggle);
    }
    _desktopToolbar->layout()->addWidget(new DesktopToolbar(leading, centre, trailing, _desktopToolbar));

    // The panel and the additional information follow the record; the stock card keeps its period.
    _panel->setWidget(buildInfoPanel(p));
    // QScrollArea::setWidget destroys the widget it held before, so neither scroll area needs
    // clearing first.
    _additional->setWidget(buildAdditionalInfo(p));
    // Created on the first fill and skipped afterwards, so the card is built from the first record
    // shown. Without the check each refill would also add another tab.
    if (!_desktopCard) {
        _desktopCard = new StockCardView(_context.container, _context.locale, p);
        _tabs->addTab(_desktopCard, tr(QStringLiteral("كرت الصنف")));
    }

    // Cleared for the same reason as the toolbar: the host's layout would otherwise gather one
    // status bar per refill.
    clearLayout(_statusHost->layout());
    auto* active = new QWidget();
    auto* activeRow = new QHBoxLayout(active);
    activeRow->setContentsMargins(0, 0, 0, 0);
    activeRow->setSpacing(4);
    const QColor activeColor = p.isActive ? kGreen : mutedTextColor(this);
    activeRow->addWidget(
        iconLabel(p.isActive ? AppIcon::checkCircle : AppIcon::cancel, 12, activeColor, active));
    QLabel* activeText =
        DesktopStatusBar::item(tr(p.isActive ? QStringLiteral("نشط") : QStringLiteral("غير نشط")),
                               QStringLiteral("detailStatusActive"));
    activeRow->addWidget(activeText);
    // This entry goes through detailDateTime, while the row for the same field in the additional
    // information uses detailDate.
    QLabel* updated = DesktopStatusBar::item(tr(QStringLiteral("آخر تحديث: ")) + detailDateTime(p.updatedAt),
                                             QStringLiteral("detailStatusUpdated"));
    _statusHost->layout()->addWidget(new DesktopStatusBar({active}, {updated}, _statusHost));
}

// Builds the panel from top to bottom for one record. Optional fields that are absent add no
// widget, so the number of rows varies by product. The result has no parent; fillDesktop gives it
// to the panel's scroll area, which then owns it.
QWidget* ProductDetailScreen::buildInfoPanel(const Product& p) {
    using namespace product_detail_desktop_detail;
    const BusinessProfile& profile = _context.container.read(businessProfileProvider);
    const bool service = p.productType != QStringLiteral("product");
    auto* panel = new QWidget();
    auto* layout = new QVBoxLayout(panel);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(8);

    // 1. The header.
    auto* header = new QHBoxLayout();
    header->setSpacing(12);
    header->addWidget(
        iconLabel(service ? AppIcon::handyman : AppIcon::inventory2, 36, service ? kPurple : kBlue, panel), 0,
        Qt::AlignTop);
    auto* names = new QVBoxLayout();
    names->setSpacing(2);
    QLabel* title = styledLabel(productDisplayName(p), TextStyle::titleLarge, panel, QColor(),
                                QStringLiteral("panelName"));
    QFont bold = title->font();
    bold.setWeight(QFont::Bold);
    title->setFont(bold);
    names->addWidget(title);
    // p.name gets a line of its own only when an Arabic name is present; otherwise the title
    // stands without a second name.
    if (presentText(p.nameAr))
        names->addWidget(styledLabel(p.name, TextStyle::bodyMedium, panel, mutedTextColor(panel),
                                     QStringLiteral("panelEnglishName")));
    if (const auto generic = shownGenericName(p))
        names->addWidget(styledLabel(*generic, TextStyle::bodySmall, panel, mutedTextColor(panel),
                                     QStringLiteral("panelGenericName")));
    header->addLayout(names, 1);
    layout->addLayout(header);

    // 2. The sale price, 3. cost and margin.
    layout->addWidget(figureBox(tr(QStringLiteral("سعر البيع")),
                                moneyOnScreen(_context.locale, p.currency, p.unitPrice), kGreen,
                                QStringLiteral("panelPrice"), TextStyle::headlineSmall, panel));
    // Cost and margin stand or fall together: when desktopMargin yields nothing, the cost box is
    // left out as well. When it yields a value, the two boxes share the width through equal
    // stretches.
    if (const auto margin = desktopMargin(p)) {
        auto* pair = new QHBoxLayout();
        pair->addWidget(figureBox(tr(QStringLiteral("التكلفة")),
                                  moneyOnScreen(_context.locale, p.currency, p.costPrice), QColor(),
                                  QStringLiteral("panelCost"), TextStyle::titleMedium, panel),
                        1);
        pair->addWidget(figureBox(tr(QStringLiteral("الهامش")), margin->text,
                                  margin->positive ? kGreen : kRed, QStringLiteral("panelMargin"),
                                  TextStyle::titleMedium, panel),
                        1);
        layout->addLayout(pair);
    }

    // 4. The tiles.
    // Units by their names: a code such as "piece" means nothing to the shop.
    const UnitLabelFn labelled = [this](const QString& u) { return unitLabel(u); };
    // Takes plain literals to keep the calls below short. The label is decoded as UTF-8 because it
    // is Arabic, and is then the key passed to tr; the object name is decoded as Latin-1, so it
    // must stay ASCII. Capturing by reference is fine because the lambda is called only within
    // this function.
    const auto tile = [&](AppIcon icon, const char* label, const QString& value, const char* name) {
        layout->addWidget(
            detailInfoTile(icon, tr(QString::fromUtf8(label)), value, QString::fromLatin1(name), panel));
    };
    if (const auto generic = shownGenericName(p))
        tile(AppIcon::label, "الاسم العلمي", *generic, "tileGeneric");
    tile(AppIcon::straighten, "الوحدة", unitLabel(p.unit), "tileUnit");
    if (const auto line = packagingLine(p.dispensingUnit, p.dispensingUnitFactor, p.unit, labelled))
        tile(AppIcon::straighten, "وحدة الصرف", *line, "tileDispensing");
    // A missing price and a price of zero both leave the tile out. The test does not look at the
    // unit, so this tile and the one for the dispensing unit appear independently; the pack tiles
    // below work the same way.
    if (p.dispensingUnitPrice && *p.dispensingUnitPrice > 0)
        tile(AppIcon::payments, "سعر وحدة الصرف",
             moneyOnScreen(_context.locale, p.currency, *p.dispensingUnitPrice), "tileDispensingPrice");
    if (const auto line = packagingLine(p.packUnit, p.packUnitFactor, p.unit, labelled))
        tile(AppIcon::straighten, "وحدة العبوة", *line, "tilePack");
    if (p.packUnitPrice && *p.packUnitPrice > 0)
        tile(AppIcon::payments, "سعر العبوة", moneyOnScreen(_context.locale, p.currency, *p.packUnitPrice),
             "tilePackPrice");
    if (presentText(p.category))
        tile(AppIcon::label, "الفئة", *p.category, "tileCategory");
    if (p.taxRate > 0)
        tile(AppIcon::receipt, "الضريبة", percentPlain(p.taxRate), "tileTax");
    if (presentText(p.barcode))
        tile(AppIcon::qrCode, "الباركود", *p.barcode, "tileBarcode");
    // Which extra fields appear is decided by extraFieldRows from the product and the business
    // profile. The object name carries the enumerator's number, so a field with value 3 becomes
    // "tileExtra3", and reordering ExtraField renames the tiles.
    for (const ExtraFieldRow& row : extraFieldRows(p, profile))
        layout->addWidget(detailInfoTile(
            row.field == ExtraField::expiryDate ? AppIcon::event : AppIcon::label, tr(row.label), row.value,
            QStringLiteral("tileExtra%1").arg(int(row.field)), panel));

    // 5. The stock.
    if (isStockedProduct(p)) {
        // One flag drives both signals, the orange figure and the warning line under it, so they
        // cannot disagree.
        const bool low = detailStockIsLow(p);
        layout->addWidget(sectionTitle(tr(QStringLiteral("المخزون")), panel));
        // The figure is isolated left to right so that its sign and separators keep their order
        // inside Arabic text.
        layout->addWidget(figureBox(tr(QStringLiteral("الكمية المتاحة")),
                                    ltrIsolated(formatDisplayNumber(p.stockQuantity, 4)), low ? kOrange : kBlue,
                                    QStringLiteral("panelQuantity"), TextStyle::headlineSmall, panel));
        if (low)
            layout->addWidget(styledLabel(tr(QStringLiteral("المخزون منخفض!")), TextStyle::bodyMedium, panel,
                                          kOrange, QStringLiteral("panelLowStock")));
        if (canMoveStock())
            layout->addLayout(stockButtons(tr(QStringLiteral("إضافة")), tr(QStringLiteral("سحب")),
                                           QStringLiteral("panel"), panel));
    }

    // 6. Notes, 7. unit conversion.
    if (presentText(p.notes)) {
        layout->addWidget(sectionTitle(tr(QStringLiteral("ملاحظات")), panel));
        layout->addWidget(
            styledLabel(*p.notes, TextStyle::bodyMedium, panel, QColor(), QStringLiteral("panelNotes")));
    }
    // Either unit is enough to show the section. The summary restates in one text what the unit
    // tiles above show separately.
    if (presentText(p.dispensingUnit) || presentText(p.packUnit)) {
        layout->addWidget(sectionTitle(tr(QStringLiteral("تحويل الوحدات")), panel));
        layout->addWidget(styledLabel(packagingSummary(p, [this](const QString& u) { return unitLabel(u); }), TextStyle::bodyMedium, panel, QColor(),
                                      QStringLiteral("panelPackaging")));
    }
    // Collects the spare height at the bottom. Without it a short record would have its rows
    // spread over the whole viewport, since the scroll area stretches the panel.
    layout->addStretch(1);
    return panel;
}

// Returns a row of two buttons as a layout that the caller must add to the layout of the same
// parent. The buttons belong to that parent from the start. The prefix keeps object names distinct
// between places: "panel" gives "panelStockIn" and "panelStockOut".
QHBoxLayout* ProductDetailScreen::stockButtons(const QString& inText, const QString& outText,
                                              const QString& prefix, QWidget* parent) {
    using namespace product_detail_desktop_detail;
    auto* buttons = new QHBoxLayout();
    auto* in = new QPushButton(AppIcons::icon(AppIcon::addCircle, 18, Qt::white), inText, parent);
    in->setObjectName(prefix + QStringLiteral("StockIn"));
    in->setProperty("variant", QStringLiteral("filled"));
    // The screen is passed as the context object, so the connection ends with the screen as well
    // as with the button.
    connect(in, &QPushButton::clicked, this, [this] { openStockDialog(QStringLiteral("in")); });
    auto* out = new QPushButton(AppIcons::icon(AppIcon::removeCircle, 18, kRed), outText, parent);
    out->setObjectName(prefix + QStringLiteral("StockOut"));
    out->setProperty("variant", QStringLiteral("outlined"));
    connect(out, &QPushButton::clicked, this, [this] { openStockDialog(QStringLiteral("out")); });
    buttons->addWidget(in, 1);
    buttons->addWidget(out, 1);
    return buttons;
}

// Builds the tab's cards for one record. The description and generic name cards depend on the
// data; the linked accounts and system cards are added for each product. As with the panel, the
// caller's scroll area takes ownership.
QWidget* ProductDetailScreen::buildAdditionalInfo(const Product& p) {
    using namespace product_detail_desktop_detail;
    auto* page = new QWidget();
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    // detailCard points this at the layout inside the card it returns. Rows therefore land in the
    // card made last, and each card has to be filled before the next one is created.
    QVBoxLayout* rows = nullptr;
    if (presentText(p.description)) {
        layout->addWidget(detailCard(tr(QStringLiteral("الوصف")), &rows, page));
        rows->addWidget(styledLabel(*p.description, TextStyle::bodyMedium, page, QColor(),
                                    QStringLiteral("infoDescription")));
    }
    if (const auto generic = shownGenericName(p)) {
        layout->addWidget(detailCard(tr(QStringLiteral("الاسم العلمي")), &rows, page));
        rows->addWidget(detailInfoRow(AppIcon::label, tr(QStringLiteral("العرض الأساسي")), *generic,
                                      QStringLiteral("infoGenericPrimary")));
        // The English form gets a row only when both forms are present; with just one, the card
        // holds the primary row alone.
        if (presentText(p.genericNameAr) && presentText(p.genericName))
            rows->addWidget(detailInfoRow(AppIcon::language, tr(QStringLiteral("بالإنجليزية")),
                                          *p.genericName, QStringLiteral("infoGenericEnglish")));
    }
    layout->addWidget(detailCard(tr(QStringLiteral("الحسابات المرتبطة")), &rows, page));
    // The accounts open only for a role that may see them; for the others the names stay plain text.
    std::function<void(const QString&)> open;
    // The role is read while the tab is being built, so a change of role takes effect here at the
    // next rebuild. If access is refused, the function stays empty and is passed to the rows like
    // that.
    if (RolePermissions::canAccessRoute(_context.container.read(activeRoleProvider), QStringLiteral("/accounts")))
        open = [this](const QString& accountId) { _context.router.push(QStringLiteral("/accounts/") + accountId); };
    ProviderContainer& c = _context.container;
    rows->addWidget(new AccountLinkRow(c, _context.locale, tr(QStringLiteral("حساب الإيرادات")),
                                       p.revenueAccountId, open, QStringLiteral("revenueAccountLink"), page));
    rows->addWidget(new AccountLinkRow(c, _context.locale, tr(QStringLiteral("حساب المصروفات")),
                                       p.expenseAccountId, open, QStringLiteral("expenseAccountLink"), page));
    // The inventory account is tied to the product type and not to isStockedProduct, whereas the
    // revenue and expense rows above are added for services too.
    if (p.productType == QStringLiteral("product"))
        rows->addWidget(new AccountLinkRow(c, _context.locale, tr(QStringLiteral("حساب المخزون")),
                                           p.inventoryAccountId, open, QStringLiteral("inventoryAccountLink"),
                                           page));
    layout->addWidget(detailCard(tr(QStringLiteral("معلومات النظام")), &rows, page));
    rows->addWidget(detailInfoRow(AppIcon::calendarToday, tr(QStringLiteral("تاريخ الإنشاء")),
                                  detailDate(p.createdAt), QStringLiteral("infoCreated")));
    rows->addWidget(detailInfoRow(AppIcon::history, tr(QStringLiteral("آخر تحديث")), detailDate(p.updatedAt),
                                  QStringLiteral("infoUpdated")));
    rows->addWidget(
        detailInfoRow(AppIcon::sync, tr(QStringLiteral("حالة المزامنة")),
                      tr(p.isSynced ? QStringLiteral("متزامن") : QStringLiteral("في انتظار المزامنة")),
                      QStringLiteral("infoSync")));
    // Keeps the cards at the top when they are shorter than the tab.
    layout->addStretch(1);
    return page;
}

} // namespace tamvoria
