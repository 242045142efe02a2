// The product detail below 1200 px: a title bar with the stock card, edit and
// the menu of (de)activate and delete, then the header, prices, stock and
// details cards. The linked accounts and the system data stay on the desktop.
#include "core/localization/app_text.h"
#include "core/config/currencies.h"
#include "core/utils/bidi_text.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/stock/product_detail_parts.h"
#include "presentation/screens/stock/product_detail_rules.h"
#include "presentation/screens/stock/product_detail_screen.h"
#include "presentation/screens/stock/stock_screen_parts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/business_profile_provider.h"
#include "providers/providers.h"
#include "repositories/product_repository.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace product_detail_phone_detail {

// Lays out the product detail for narrow windows in two stages: one method builds an empty frame,
// and another fills it from a product and can run again after each change. The frame leaves its
// title, action holder and scroll area in members, so it must be built before the first fill. Each
// fill empties the action holder, recreates the buttons for the product and the role, then builds
// a fresh body and hands it to the scroll area. Most optional fields are left out when they hold
// nothing, rather than shown blank.
const QColor& kBlue = product_detail_colors::blue;
// These names are references to the shared colours, not copies, so they do not depend on the order
// in which source files initialise their globals.
const QColor& kPurple = product_detail_colors::purple;
const QColor& kGreen = product_detail_colors::green;
const QColor& kRed = product_detail_colors::red;
const QColor& kOrange = product_detail_colors::orange;

} // namespace product_detail_phone_detail

// The page is created without a parent; the constructor adds it to the stacked widget, which takes
// ownership.
QWidget* ProductDetailScreen::buildPhoneFrame() {
    auto* page = new QWidget();
    page->setObjectName(QStringLiteral("productDetailPhone"));
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    _phoneTitle =
        styledLabel(QString(), TextStyle::titleLarge, page, QColor(), QStringLiteral("phoneDetailTitle"));
    _phoneTitle->setWordWrap(false);
    const auto [bar, row] = pageTitleBar(_phoneTitle, page);
    // The buttons sit in a holder of their own so that a refill can clear them without touching
    // the rest of the title bar.
    _phoneActions = new QWidget(bar);
    auto* actions = new QHBoxLayout(_phoneActions);
    actions->setContentsMargins(0, 0, 0, 0);
    actions->setSpacing(0);
    row->addWidget(_phoneActions);
    layout->addWidget(bar);
    // The scroll area starts without content, which the fill supplies; its stretch of 1 gives it
    // the height left under the bar.
    _phoneBody = verticalScroll(nullptr, page);
    _phoneBody->setObjectName(QStringLiteral("phoneDetailBody"));
    layout->addWidget(_phoneBody, 1);
    return page;
}

void ProductDetailScreen::fillPhone(const Product& p) {
    using namespace product_detail_phone_detail;
    // The two flags differ: a product that does not track inventory still gets the goods icon and
    // kind, but no stock card button and no stock section.
    const bool stocked = isStockedProduct(p);
    const bool good = p.productType == QStringLiteral("product");
    _phoneTitle->setText(productDisplayName(p));

    // The title bar's actions.
    QLayout* actions = _phoneActions->layout();
    // Taking an item out of a layout deletes neither the item nor its widget, so both are deleted
    // here. Without this, each refill would add a second set of buttons beside the first.
    while (QLayoutItem* item = actions->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    // The stock card button depends on the product alone; no role is checked for it here.
    if (stocked) {
        auto* card = titleBarAction(AppIcon::receiptLong, tr(QStringLiteral("كرت الصنف")),
                                    QStringLiteral("phoneStockCardButton"), _phoneActions);
        connect(card, &QToolButton::clicked, this, &ProductDetailScreen::openStockCard);
        actions->addWidget(card);
    }
    // Editing, toggling and deleting are offered to editors only. A change of role refills the
    // page, so the buttons come and go with it, and the toggle and delete handlers check the role
    // again.
    if (isEditor()) {
        auto* edit = titleBarAction(AppIcon::edit, tr(QStringLiteral("تعديل")),
                                    QStringLiteral("phoneEditButton"), _phoneActions);
        connect(edit, &QToolButton::clicked, this, [this] {
            _context.router.push(QStringLiteral("/products/") + _id + QStringLiteral("/edit"));
        });
        actions->addWidget(edit);
        auto* more =
            titleBarAction(AppIcon::moreVert, QString(), QStringLiteral("phoneMenuButton"), _phoneActions);
        // The menu opens on a plain press, and the style rule below hides the small arrow the
        // button would otherwise draw.
        more->setPopupMode(QToolButton::InstantPopup);
        more->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        // The menu is a child of its button, so it goes away with the button at the next refill.
        auto* menu = new QMenu(more);
        // The entry names the action, the opposite of the status chip: an active product offers
        // "تعطيل" while its chip reads "نشط".
        menu->addAction(tr(p.isActive ? QStringLiteral("تعطيل") : QStringLiteral("تفعيل")), this,
                        [this] { toggleActive(); })
            ->setObjectName(QStringLiteral("phoneMenuToggle"));
        menu->addAction(tr(QStringLiteral("حذف")), this, [this] { confirmDelete(); })
            ->setObjectName(QStringLiteral("phoneMenuDelete"));
        more->setMenu(menu);
        actions->addWidget(more);
    }

    auto* body = new QWidget();
    auto* layout = new QVBoxLayout(body);
    layout->setContentsMargins(16, 16, 16, 24);
    layout->setSpacing(12);
    // Points at the layout of the newest card. Each detailCard call redirects it, so a row must be
    // added before the next card is created or it lands in the wrong one.
    QVBoxLayout* rows = nullptr;

    // 1. The header.
    layout->addWidget(detailCard(QString(), &rows, body));
    auto* head = new QHBoxLayout();
    head->setSpacing(12);
    head->addWidget(
        iconLabel(good ? AppIcon::inventory2 : AppIcon::handyman, 32, good ? kBlue : kPurple, body));
    auto* kind = new QVBoxLayout();
    kind->addWidget(styledLabel(tr(good ? QStringLiteral("صنف") : QStringLiteral("خدمة")),
                                TextStyle::titleMedium, body, QColor(), QStringLiteral("phoneKind")));
    if (presentText(p.code))
        kind->addWidget(styledLabel(*p.code, TextStyle::bodySmall, body, mutedTextColor(body),
                                    QStringLiteral("phoneCode")));
    head->addLayout(kind, 1);
    head->addWidget(toneChip(tr(p.isActive ? QStringLiteral("نشط") : QStringLiteral("غير نشط")),
                             p.isActive ? kGreen : mutedTextColor(body), QStringLiteral("phoneStatus"),
                             body));
    rows->addLayout(head);

    // 2. Prices.
    layout->addWidget(detailCard(tr(QStringLiteral("الأسعار")), &rows, body));
    rows->addWidget(detailInfoRow(AppIcon::payments, tr(QStringLiteral("سعر البيع")),
                                  moneyOnScreen(_context.locale, p.currency, p.unitPrice),
                                  QStringLiteral("phonePrice")));
    // Cost and margin share one condition, so without a cost above 0 both rows are missing. A cost
    // of 100 and a price of 130 give "30.0%" in green; a price equal to the cost is shown in red.
    if (const auto margin = phoneMargin(p)) {
        rows->addWidget(detailInfoRow(AppIcon::payments, tr(QStringLiteral("سعر التكلفة")),
                                      moneyOnScreen(_context.locale, p.currency, p.costPrice),
                                      QStringLiteral("phoneCost")));
        rows->addWidget(detailInfoRow(AppIcon::trendingUp, tr(QStringLiteral("هامش الربح")), margin->text,
                                      QStringLiteral("phoneMargin"),
                                      InfoValueStyle{margin->positive ? kGreen : kRed, true}));
    }
    // A rate of 0 gets no row.
    if (p.taxRate > 0)
        rows->addWidget(detailInfoRow(AppIcon::receipt, tr(QStringLiteral("نسبة الضريبة")),
                                      percentOneDecimal(p.taxRate), QStringLiteral("phoneTax")));

    // 3. Stock.
    if (stocked) {
        // Low stock colours the quantity orange and adds the warning line below. With a reorder
        // level of 10, a quantity of 10 is already low.
        const bool low = detailStockIsLow(p);
        const QColor tone = low ? kOrange : kBlue;
        layout->addWidget(detailCard(tr(QStringLiteral("المخزون")), &rows, body));
        // The figure is isolated as left-to-right text so that the Arabic unit beside it cannot
        // change its reading order, for instance by moving a minus sign.
        rows->addWidget(detailInfoRow(AppIcon::inventory2, tr(QStringLiteral("الكمية المتاحة")),
                                      ltrIsolated(formatDisplayNumber(p.stockQuantity, 4)) + u' ' + unitLabel(p.unit),
                                      QStringLiteral("phoneQuantity"), InfoValueStyle{tone, true}));
        // The test is whether a level is set, not its value, so a reorder level of 0 still gets
        // its row.
        if (p.reorderLevel)
            rows->addWidget(detailInfoRow(AppIcon::warningAmber, tr(QStringLiteral("حد إعادة الطلب")),
                                          ltrIsolated(formatDisplayNumber(*p.reorderLevel, 4)) + u' ' + unitLabel(p.unit),
                                          QStringLiteral("phoneReorder")));
        if (presentText(p.shelfLocation))
            rows->addWidget(detailInfoRow(AppIcon::place, tr(QStringLiteral("موقع الصنف (الرف)")),
                                          *p.shelfLocation, QStringLiteral("phoneShelf")));
        if (low)
            rows->addWidget(styledLabel(tr(QStringLiteral("المخزون منخفض - يجب إعادة الطلب")),
                                        TextStyle::bodyMedium, body, kOrange,
                                        QStringLiteral("phoneLowStock")));
        // Moving stock has its own permission, separate from the editor roles that control the
        // title bar.
        if (canMoveStock())
            rows->addLayout(stockButtons(tr(QStringLiteral("إضافة مخزون")), tr(QStringLiteral("سحب مخزون")),
                                         QStringLiteral("phone"), body));
    }

    // 4. Details.
    layout->addWidget(detailCard(tr(QStringLiteral("تفاصيل")), &rows, body));
    // Captures the rows pointer by reference, so it adds to the details card just created. Labels
    // hold Arabic and are read as UTF-8, then translated; the object names are plain ASCII.
    const auto row = [&](AppIcon icon, const char* label, const QString& value, const char* name) {
        rows->addWidget(detailInfoRow(icon, tr(QString::fromUtf8(label)), value, QString::fromLatin1(name)));
    };
    if (presentText(p.nameAr))
        row(AppIcon::label, "الاسم بالعربية", *p.nameAr, "phoneNameAr");
    if (const auto generic = shownGenericName(p))
        row(AppIcon::label, "الاسم العلمي", *generic, "phoneGeneric");
    // The name and the unit are shown without a check, unlike the other rows of this card.
    row(AppIcon::label, "الاسم بالإنجليزية", p.name, "phoneName");
    // Gives the packaging lines translated unit labels instead of the stored codes.
    const UnitLabelFn labelled = [this](const QString& u) { return unitLabel(u); };
    row(AppIcon::straighten, "الوحدة", unitLabel(p.unit), "phoneUnit");
    if (const auto line = packagingLine(p.dispensingUnit, p.dispensingUnitFactor, p.unit, labelled))
        row(AppIcon::straighten, "وحدة الصرف", *line, "phoneDispensing");
    // The price has its own condition: a dispensing unit with a factor of 1 gets no packaging
    // line, yet its price is still shown when above 0. The pack price below works the same way.
    if (p.dispensingUnitPrice && *p.dispensingUnitPrice > 0)
        row(AppIcon::payments, "سعر وحدة الصرف", moneyOnScreen(_context.locale, p.currency, *p.dispensingUnitPrice),
            "phoneDispensingPrice");
    if (const auto line = packagingLine(p.packUnit, p.packUnitFactor, p.unit, labelled))
        row(AppIcon::straighten, "وحدة العبوة", *line, "phonePack");
    if (p.packUnitPrice && *p.packUnitPrice > 0)
        row(AppIcon::payments, "سعر العبوة", moneyOnScreen(_context.locale, p.currency, *p.packUnitPrice),
            "phonePackPrice");
    if (presentText(p.category))
        row(AppIcon::label, "الفئة", *p.category, "phoneCategory");
    if (presentText(p.barcode))
        row(AppIcon::qrCode, "الباركود", *p.barcode, "phoneBarcode");
    if (presentText(p.description))
        row(AppIcon::description, "الوصف", *p.description, "phoneDescription");
    if (presentText(p.notes))
        row(AppIcon::note, "ملاحظات", *p.notes, "phoneNotes");
    // The business profile is read at fill time, and a change of profile triggers a refill. The
    // object name ends in the field's enum number, so reordering the enum changes these names.
    for (const ExtraFieldRow& extra : extraFieldRows(p, _context.container.read(businessProfileProvider)))
        rows->addWidget(detailInfoRow(extra.field == ExtraField::expiryDate ? AppIcon::event : AppIcon::label,
                                      tr(extra.label), extra.value,
                                      QStringLiteral("phoneExtra%1").arg(int(extra.field))));
    // Takes up spare height, so the cards keep their own size at the top of a tall window.
    layout->addStretch(1);
    // The scroll area deletes the body it held before, with the cards and labels of the last fill.
    // The new body is handed over last, once its layout is in place.
    _phoneBody->setWidget(body);
}

} // namespace tamvoria
