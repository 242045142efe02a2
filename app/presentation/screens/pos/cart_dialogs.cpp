// The counter's one-field dialogs, the sale-unit list, the options sheet,
// emptying the cart and the product details.
#include "presentation/screens/pos/cart_dialogs.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/utils/bidi_text.h"
#include "core/utils/product_packaging_utils.h"
#include "decimal_utils/amount_parse.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/pos/cart_line_list.h"
#include "presentation/screens/pos/pos_texts.h"
#include "presentation/screens/pos/sale_success_dialog.h"
#include "presentation/widgets/common/scan_burst.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/bottom_sheet.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/pos/pos_stock_guard.h"
#include "providers/pos_provider.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <vector>

namespace tamvoria::pos {

namespace cart_dialogs_detail {

// A dialog of one field: the label above it, an optional note under it and
// a suffix beside it; "إلغاء" closes it, the confirm button runs `confirm`,
// which closes it by returning true.
struct FieldDialog {
    // The field is a child of the dialog, so both pointers stop being valid together. The struct
    // only points at them and can be copied freely; handlers using them are tied to the dialog.
    AppDialog* dialog = nullptr;
    QLineEdit* field = nullptr;
    QHBoxLayout* buttons = nullptr;
};

// Only builds the dialog: the caller adds its confirm button and then calls open(). `title` and
// `label` are Arabic texts looked up here for the locale, while `note` and `suffix` must come
// ready to show; an empty one adds no label.
FieldDialog fieldDialog(const CounterDialogs& d, const QString& name, const char* title, const char* label,
                        const QString& note, const QString& suffix, const QString& text) {
    FieldDialog f;
    // Over the counter, not its window: in a split window the counter has
    // one pane, and the page beside it stays clear.
    f.dialog = new AppDialog(d.screen.data(), name, looked(d.locale, title), QString());
    f.dialog->body()->addWidget(styledLabel(looked(d.locale, label), TextStyle::labelLarge, f.dialog,
                                            QColor(), QStringLiteral("fieldLabel")));
    auto* row = new QHBoxLayout();
    f.field = new QLineEdit(text, f.dialog);
    f.field->setObjectName(QStringLiteral("dialogField"));
    // The hint only suggests a keyboard to the input method and blocks no character, so the text
    // still has to pass typedNumber().
    f.field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    f.field->setMinimumWidth(240);
    row->addWidget(f.field, 1);
    if (!suffix.isEmpty())
        row->addWidget(styledLabel(suffix, TextStyle::bodyMedium, f.dialog, mutedTextColor(f.dialog),
                                   QStringLiteral("fieldSuffix")));
    f.dialog->body()->addLayout(row);
    if (!note.isEmpty())
        f.dialog->body()->addWidget(styledLabel(note, TextStyle::bodySmall, f.dialog,
                                                mutedTextColor(f.dialog), QStringLiteral("fieldNote")));
    f.dialog->addButton(looked(d.locale, "إلغاء"), QDialog::Rejected, QStringLiteral("dialogCancel"));
    // The next item scanned while the field is open never becomes a quantity,
    // a price or a discount: the dialog closes as it was and the item is added.
    new ScanGuard(f.dialog, f.field,
                  [dialog = f.dialog, scanned = d.scanned](const QString& code) {
                      // The parent is taken before the dialog is rejected, while the dialog is
                      // sure to exist, and held weakly in case closing it takes the counter away
                      // too.
                      QPointer<QWidget> behind = dialog->parentWidget();
                      dialog->reject();
                      // The zero timer puts the scanned item off until control is back in the
                      // event loop, after the dialog's closing has run. With the counter as
                      // context, the call is dropped if the counter is deleted first.
                      if (scanned && behind)
                          QTimer::singleShot(0, behind.data(), [scanned, code] { scanned(code); });
                  });
    return f;
}

// The number typed in a dialog's field, read as the rest of the product reads
// typed money (Arabic-Indic digits and separators too); `blank` when nothing is
// typed. A text that does not read is said so and none comes back, so the
// dialog stays open rather than taking another number than the one typed.
std::optional<double> typedNumber(const CounterDialogs& d, const QLineEdit* field, double blank,
                                  const char* refusal) {
    // Spaces alone count as nothing typed. Quantity and price pass the line's present value as
    // `blank`, so confirming an emptied field asks for no new number; the discount dialogs pass 0,
    // so emptying the field takes the discount off.
    if (field->text().trimmed().isEmpty())
        return blank;
    const std::optional<double> value = tryParseAmount(field->text());
    if (!value)
        d.notice(looked(d.locale, refusal), true);
    return value;
}

// The confirm button: runs `confirm` and closes the dialog only when it says so.
QPushButton* confirmButton(const FieldDialog& f, const QString& text, std::function<bool()> confirm) {
    QPushButton* button = f.dialog->addButton(text, QDialog::Accepted, QStringLiteral("dialogConfirm"), true);
    // Cuts every connection from the click to the dialog, so no other handler there can close it
    // while `confirm` refuses. It has to come before the connect below, which also has the dialog
    // as receiver and would be cut as well.
    QObject::disconnect(button, &QPushButton::clicked, f.dialog, nullptr);
    QObject::connect(button, &QPushButton::clicked, f.dialog,
                     [dialog = f.dialog, confirm = std::move(confirm)] {
                         if (confirm())
                             dialog->accept();
                     });
    return button;
}

// The rows of a menu sheet, gone through by Tab and the arrows (round at
// the ends) and pressed by Enter or Space; the first has the focus when it
// opens.
class ArrowsBetweenRows final : public QObject {
  public:
    using QObject::QObject;
    // The order of the calls is the order the arrows follow. The filter sits on each row, so an
    // arrow press arrives here before the button can handle it. The rows are not owned here.
    void add(QPushButton* row) {
        row->setFocusPolicy(Qt::StrongFocus);
        row->installEventFilter(this);
        _rows.push_back(row);
    }
    void focusFirst() {
        if (!_rows.empty())
            _rows.front()->setFocus(Qt::TabFocusReason);
    }

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // Returning false passes the event on to the button, so Tab, Enter and Space keep their
        // usual effect; only Up and Down are taken over.
        if (event->type() != QEvent::KeyPress)
            return false;
        const int key = static_cast<QKeyEvent*>(event)->key();
        if (key != Qt::Key_Up && key != Qt::Key_Down)
            return false;
        const auto at = std::find(_rows.begin(), _rows.end(), watched);
        if (at == _rows.end())
            return false;
        const long n = long(_rows.size());
        // Signed numbers are needed because Up from the first row gives -1. With 5 rows that
        // becomes (-1 + 5) % 5 = 4, the last row; Down from the last gives (5 + 5) % 5 = 0, the
        // first.
        const long i = long(at - _rows.begin()) + (key == Qt::Key_Down ? 1 : -1);
        _rows[size_t((i + n) % n)]->setFocus(Qt::TabFocusReason);
        // Swallows the key, so the button's own arrow handling does not move the focus a second
        // time.
        return true;
    }

  private:
    std::vector<QPushButton*> _rows;
};

// Last step of each field dialog, after its buttons are in place. The answer is not used, because
// the button handlers have already changed the cart by the time the dialog closes. Selecting the
// whole text lets the first key typed replace the filled-in value.
void open(const FieldDialog& f) {
    QFuture<int> answer = dialogAnswer(f.dialog);
    Q_UNUSED(answer);
    f.field->setFocus();
    f.field->selectAll();
}

// The line as it is now in the cart, or none when it has gone.
std::optional<PosCartItem> lineNow(PosCartNotifier& cart, const QString& key) {
    for (const PosCartItem& line : cart.state().items())
        if (line.key() == key)
            return line;
    return std::nullopt;
}

} // namespace cart_dialogs_detail

// Read from the container at each call, so a handler that runs later asks for the notifier then
// instead of holding a reference taken when the dialog opened.
PosCartNotifier& CounterDialogs::cart() const {
    return container.read(posCartProvider);
}

// Does nothing when there is no screen to show the message on. A refusal has the warning tone, any
// other message the info tone.
void CounterDialogs::notice(const QString& text, bool refusal, int durationMs) const {
    if (!screen)
        return;
    SnackBar::show(screen, {.text = text,
                            .tone = refusal ? MessageTone::warning : MessageTone::info,
                            .durationMs = durationMs,
                            .maxLines = 2});
}

// Plain digits with a point, without group separators or an exponent, at the decimals of the
// cart's currency: with two decimals 12.5 becomes 12.50. It fills the two discount dialogs; the
// price dialog goes by the product's currency instead.
QString CounterDialogs::moneyInput(double amount) const {
    return QString::number(amount, 'f', currencyFor(currency).decimals);
}

// Works on the line as it was when the dialog opened: that copy gives the filled-in quantity, the
// value for an empty field and the stock check. The change itself is addressed by the line's key.
void CounterDialogs::showQuantityDialog(const PosCartItem& line) const {
    using namespace cart_dialogs_detail;
    const FieldDialog f = fieldDialog(*this, QStringLiteral("quantityDialog"), "تعديل الكمية", "الكمية",
                                      QString(), QString(), formatDisplayNumber(line.quantity(), 4));
    // A copy, because the handler runs after this method has returned, when neither `this` nor the
    // caller's reference to the line can be relied on. The other dialogs do the same.
    const CounterDialogs self = *this;
    confirmButton(f, looked(locale, "تحديث"), [self, line, field = f.field] {
        const std::optional<double> typed = typedNumber(self, field, line.quantity(), "رقم غير صالح");
        if (!typed)
            return false;
        const double value = *typed;
        // Too large a quantity is refused, not reduced: the cart stays as it was and the dialog
        // stays open with the typed text, so it can be corrected.
        if (quantityExceedsStock(line, value)) {
            self.notice(AppText::of(self.locale, QStringLiteral("الكمية المطلوبة من ")) +
                            productDisplayName(line.product()) +
                            AppText::of(self.locale, QStringLiteral(" أكبر من المخزون المتاح")),
                        true);
            return false;
        }
        self.cart().updateQuantity(line.key(), value);
        return true;
    });
    open(f);
}

void CounterDialogs::showPriceDialog(const PosCartItem& line) const {
    using namespace cart_dialogs_detail;
    // Filled as it would be typed, at the currency's own decimals: a price of
    // 0.125 dinar is not offered back as 0.13, nor 1,250.750 as 1250.75.
    const QString& productCurrency = line.product().currency;
    const FieldDialog f = fieldDialog(*this, QStringLiteral("priceDialog"), "تغيير السعر", "السعر", QString(),
                                      currencySymbolIn(locale, productCurrency),
                                      moneyAsTyped(productCurrency, line.unitPrice()));
    const CounterDialogs self = *this;
    confirmButton(f, looked(locale, "تحديث"), [self, line, field = f.field] {
        const std::optional<double> typed = typedNumber(self, field, line.unitPrice(), "أدخل مبلغاً صحيحاً");
        if (!typed)
            return false;
        const double value = *typed;
        // Written as a negation so that a value that is not a number is refused along with zero
        // and negatives. An emptied field stands for the present price, so it is refused too if
        // that price is 0.
        if (!(value > 0)) {
            self.notice(looked(self.locale, "أدخل سعراً أكبر من صفر"), true);
            return false;
        }
        self.cart().updateItemPrice(line.key(), value);
        return true;
    });
    open(f);
}

void CounterDialogs::showDiscountDialog(const PosCartItem& line) const {
    using namespace cart_dialogs_detail;
    // The line's value before its discount, as a guide for the amount: 3 pieces at 2.5 show 7.5,
    // even if the line already has a discount.
    const QString note = looked(locale, "قيمة البند") + QStringLiteral(": ") +
                         moneyOnScreen(locale, currency, line.unitPrice() * line.quantity());
    // A line without a discount opens with an empty field rather than a 0. Confirming it untouched
    // reads as 0 and so leaves the line without one.
    const FieldDialog f = fieldDialog(*this, QStringLiteral("lineDiscountDialog"), "إضافة خصم", "مبلغ الخصم",
                                      note, currencySymbolIn(locale, currency),
                                      line.discount() > 0 ? moneyInput(line.discount()) : QString());
    const CounterDialogs self = *this;
    confirmButton(f, looked(locale, "تطبيق"), [self, line, field = f.field] {
        const std::optional<double> typed = typedNumber(self, field, 0.0, "أدخل مبلغاً صحيحاً");
        if (!typed)
            return false;
        self.cart().updateItemDiscount(line.key(), *typed);
        return true;
    });
    open(f);
}

void CounterDialogs::showCartDiscountDialog(const PosCartState& cart) const {
    using namespace cart_dialogs_detail;
    // What is left to discount once the lines' own discounts are off. It is worked out once at
    // opening, so the limit applied on confirming is the one the note shows.
    const double maximum = cart.subtotal() - cart.itemDiscounts();
    const QString note = looked(locale, "الحد الأقصى") + QStringLiteral(": ") + moneyOnScreen(locale, currency, maximum);
    const FieldDialog f = fieldDialog(*this, QStringLiteral("cartDiscountDialog"), "خصم على الفاتورة", "مبلغ الخصم",
                                      note, currencySymbolIn(locale, currency),
                                      cart.globalDiscount() > 0 ? moneyInput(cart.globalDiscount()) : QString());
    const CounterDialogs self = *this;
    if (cart.globalDiscount() > 0) {
        // In front of the other two buttons.
        QPushButton* remove = f.dialog->addButton(looked(locale, "إزالة الخصم"), QDialog::Accepted,
                                                  QStringLiteral("removeDiscountButton"));
        // removeWidget() takes the button out of the layout only; it keeps its parent and can be
        // inserted again at once. The cast needs that layout to be a QHBoxLayout, and index 1
        // leaves the layout's first item where it is.
        remove->parentWidget()->layout()->removeWidget(remove);
        static_cast<QHBoxLayout*>(remove->parentWidget()->layout())->insertWidget(1, remove);
        // As in confirmButton(), the existing click connections to the dialog go first, so that
        // the handler below alone decides: it clears the discount, then closes. The typed text is
        // not read on this path.
        QObject::disconnect(remove, &QPushButton::clicked, f.dialog, nullptr);
        QObject::connect(remove, &QPushButton::clicked, f.dialog, [self, dialog = f.dialog] {
            self.cart().setGlobalDiscount(0);
            dialog->accept();
        });
    }
    confirmButton(f, looked(locale, "تطبيق"), [self, maximum, field = f.field] {
        const std::optional<double> typed = typedNumber(self, field, 0.0, "أدخل مبلغاً صحيحاً");
        if (!typed)
            return false;
        // Too large an amount is lowered to the limit without a message, unlike a quantity above
        // stock. With a subtotal of 100 and line discounts of 15 the limit is 85, so typing 90
        // stores 85.
        self.cart().setGlobalDiscount(std::min(*typed, maximum));
        return true;
    });
    open(f);
}

// Has no confirm button: clicking a unit applies it and closes the dialog.
void CounterDialogs::showSaleUnitDialog(const PosCartItem& line) const {
    auto* dialog = new AppDialog(screen.data(), QStringLiteral("saleUnitDialog"),
                                 looked(locale, "اختر وحدة البيع"), QString());
    const CounterDialogs self = *this;
    const Product& product = line.product();
    const std::vector<ProductSaleUnitOption> options = buildProductSaleUnitOptions(product);
    for (size_t i = 0; i < options.size(); ++i) {
        const ProductSaleUnitOption& option = options[i];
        auto* row = new QRadioButton(dialog);
        row->setObjectName(QStringLiteral("saleUnitOption_") + QString::number(i));
        // unitLabel is optional; without it the unit's stored name is shown as it is.
        const QString label = unitLabel ? unitLabel(option.unit) : option.unit;
        row->setText(label + QStringLiteral("  —  ") +
                     moneyOnScreen(locale, product.currency, option.price));
        // Marks the unit the line is sold in now. setChecked() does not emit clicked, so this does
        // not run the handler that changes the cart.
        row->setChecked(option.unit == line.saleUnit());
        // The option is copied into the handler, because the list it comes from is local and gone
        // before a row can be clicked.
        QObject::connect(row, &QRadioButton::clicked, dialog, [self, line, option, dialog, row] {
            // A unit that goes beyond the stock is refused before the cart is touched, and the
            // dialog stays open for another choice.
            if (saleUnitExceedsStock(line, option)) {
                self.notice(AppText::of(self.locale, QStringLiteral("الوحدة المختارة تتجاوز المخزون المتاح")),
                            true);
                row->setChecked(option.unit == line.saleUnit());
                return;
            }
            self.cart().updateSaleUnit(line.product().id, option);
            dialog->accept();
        });
        dialog->body()->addWidget(row);
    }
    // The closing step handed over is a reject, so leaving the list this way changes no unit.
    catchScans(dialog, scanned, [dialog] { dialog->reject(); });
    QFuture<int> answer = dialogAnswer(dialog);
    Q_UNUSED(answer);
}

// A menu over one cart line: each row closes the sheet and then either opens one of the dialogs
// above or removes the line. The actions hold copies of the line or its key, since they run after
// this method has returned.
void CounterDialogs::showItemOptions(const PosCartItem& line) const {
    auto* sheet = new BottomSheet(screen.data(), cartLineName(line));
    sheet->setObjectName(QStringLiteral("itemOptionsSheet"));
    const CounterDialogs self = *this;
    auto* arrows = new cart_dialogs_detail::ArrowsBetweenRows(sheet);
    // Captures by reference, which holds because it is called only within this method. What the
    // click needs later, the sheet and the action, is captured by value in the handler.
    const auto add = [&](const char* name, const char* title, AppIcon icon, std::function<void()> action,
                         bool danger = false) {
        auto* row = new QPushButton(
            AppIcons::icon(icon, 22, danger ? QColor(0xEF, 0x53, 0x50) : mutedTextColor(sheet)),
            looked(locale, title), sheet);
        row->setObjectName(QString::fromLatin1(name));
        row->setProperty("variant", QStringLiteral("text"));
        arrows->add(row);
        // The row the keyboard is on is tinted: a text button shows no focus of its own.
        QColor focused = primaryColor(sheet);
        // 40 of 255 is about 16 percent opacity, so the row's text stays readable over the tint.
        focused.setAlpha(40);
        row->setStyleSheet(QStringLiteral("QPushButton { text-align: start; padding: 10px 12px;") +
                           (danger ? QStringLiteral(" color: #EF5350;") : QString()) +
                           QStringLiteral(" } QPushButton:focus { background: %1; }").arg(cssColor(focused)));
        QObject::connect(row, &QPushButton::clicked, sheet, [sheet, action = std::move(action)] {
            // The sheet is closed before the action runs, so the dialog the action opens does not
            // come up over a sheet that is still open.
            sheet->close();
            action();
        });
        sheet->body()->addWidget(row);
    };
    const QString key = line.key();
    add("optionQuantity", "تعديل الكمية", AppIcon::edit, [self, line] { self.showQuantityDialog(line); });
    // A line scanned through a barcode unit keeps that unit.
    if (productHasPackagedUnits(line.product()) && !line.unitName())
        add("optionSaleUnit", "تغيير وحدة البيع", AppIcon::straighten,
            [self, line] { self.showSaleUnitDialog(line); });
    add("optionDiscount", "إضافة خصم", AppIcon::discount, [self, line] { self.showDiscountDialog(line); });
    add("optionPrice", "تغيير السعر", AppIcon::priceChange, [self, line] { self.showPriceDialog(line); });
    // Removes the line at once, with no question asked. The key is enough for that, so the handler
    // does not carry a copy of the line. The last argument gives the row its red icon and text.
    add(
        "optionDelete", "حذف", AppIcon::trash, [self, key] { self.cart().removeProduct(key); }, true);
    catchScans(sheet, scanned, [sheet] { sheet->close(); });
    sheet->show();
    // The arrow keys are caught on the rows themselves, so one of them has to hold the focus
    // before the arrows can do anything.
    arrows->focusFirst();
}

void CounterDialogs::confirmClearCart() const {
    auto* dialog =
        new AppDialog(screen.data(), QStringLiteral("clearCartDialog"), looked(locale, "إفراغ السلة"),
                      looked(locale, "هل تريد حذف جميع العناصر من السلة؟"));
    dialog->makeQuestion(dialog->addButton(looked(locale, "إلغاء"), QDialog::Rejected, QStringLiteral("dialogCancel")));
    QPushButton* empty = dialog->addButton(looked(locale, "إفراغ"), QDialog::Accepted, QStringLiteral("dialogConfirm"));
    empty->setStyleSheet(QStringLiteral("background: %1; color: white;").arg(cssColor(errorColor())));
    const CounterDialogs self = *this;
    // Closing this way counts as a refusal, so the cart is not emptied.
    catchScans(dialog, scanned, [dialog] { dialog->reject(); });
    QFuture<int> answer = dialogAnswer(dialog);
    // Here the work hangs on the answer, not on the button's click: any result other than Accepted
    // leaves the cart as it is. With the dialog as context, the step does not run if the dialog is
    // destroyed before it answers.
    answer.then(dialog, [self](int result) {
        if (result == QDialog::Accepted)
            self.cart().clearCart();
    });
}

// Shows what is known of a product and offers to add it. Parts without data are left out. `add` is
// called without a test when the button is clicked, so the caller must pass a function that can be
// called.
void CounterDialogs::showProductDetails(const Product& product, std::function<void()> add) const {
    auto* sheet = new BottomSheet(screen.data(), productDisplayName(product));
    sheet->setObjectName(QStringLiteral("productDetailsSheet"));
    QVBoxLayout* body = sheet->body();
    // The price below is that of the product's default sale unit, which need not be its base unit.
    const ProductSaleUnitOption unit = resolveDefaultProductSaleUnit(product);
    if (product.description && !product.description->isEmpty())
        body->addWidget(styledLabel(*product.description, TextStyle::bodyMedium, sheet));
    // Makes one figure, a small muted label over its value. `name` becomes the object name of the
    // value's label, not of the box.
    const auto item = [&](const char* label, const QString& value, const QString& name) {
        auto* box = new QWidget(sheet);
        auto* column = new QVBoxLayout(box);
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(2);
        column->addWidget(styledLabel(looked(locale, label), TextStyle::bodySmall, box, mutedTextColor(box)));
        column->addWidget(styledLabel(value, TextStyle::titleMedium, box, QColor(), name));
        return box;
    };
    auto* figures = new QHBoxLayout();
    figures->addWidget(item("السعر",
                            moneyOnScreen(locale, product.currency, unit.price),
                            QStringLiteral("detailsPrice")),
                       1);
    // A product whose stock is not tracked shows neither this figure nor the availability line
    // below, since its stored quantity would say nothing.
    if (product.trackInventory)
        figures->addWidget(item("المخزون", ltrIsolated(formatDisplayNumber(product.stockQuantity, 4)),
                                QStringLiteral("detailsStock")),
                           1);
    body->addSpacing(8);
    body->addLayout(figures);
    // Tested for both together first, so that a product with neither code adds no empty row. The
    // isolation keeps codes reading left to right inside Arabic text.
    if (product.code || product.barcode) {
        auto* codes = new QHBoxLayout();
        if (product.code)
            codes->addWidget(item("الكود", ltrIsolated(*product.code), QStringLiteral("detailsCode")), 1);
        if (product.barcode)
            codes->addWidget(item("الباركود", ltrIsolated(*product.barcode), QStringLiteral("detailsBarcode")),
                             1);
        body->addLayout(codes);
    }
    if (product.trackInventory) {
        // A negative stock counts as sold out, like zero.
        const bool available = product.stockQuantity > 0;
        QLabel* now = styledLabel(
            available ? looked(locale, "المتاح الآن: ") + formatDisplayNumber(product.stockQuantity, 4)
                      : looked(locale, "نفد المخزون"),
            TextStyle::bodyMedium, sheet, available ? QColor(0x2E, 0x7D, 0x32) : QColor(0xC6, 0x28, 0x28),
            QStringLiteral("detailsAvailable"));
        QFont semi = now->font();
        semi.setWeight(QFont::DemiBold);
        now->setFont(semi);
        body->addWidget(now);
    }
    if (productHasPackagedUnits(product)) {
        QStringList parts;
        // Writes one packaging as a multiple of the base unit: a unit named box with factor 12
        // over the base unit piece gives "1 box = 12 piece". A missing name or factor is skipped,
        // and so is a factor of 1 or less, which describes no larger package.
        const auto part = [&](const std::optional<QString>& name, const std::optional<double>& factor) {
            if (name && factor.value_or(0) > 1)
                parts << QStringLiteral("1 ") + (unitLabel ? unitLabel(*name) : *name) +
                             QStringLiteral(" = ") + formatDisplayNumber(*factor, 4) + u' ' +
                             (unitLabel ? unitLabel(product.unit) : product.unit);
        };
        // Both factors are stated against the base unit, not against each other; the dispensing
        // unit comes first, and a bar separates the two when both are present.
        part(product.dispensingUnit, product.dispensingUnitFactor);
        part(product.packUnit, product.packUnitFactor);
        body->addWidget(styledLabel(parts.join(QStringLiteral(" | ")), TextStyle::bodySmall, sheet,
                                    QColor(0x54, 0x6E, 0x7A), QStringLiteral("detailsPackaging")));
    }
    body->addSpacing(16);
    auto* button = new QPushButton(AppIcons::icon(AppIcon::addShoppingCart, 20, QColor(Qt::white)),
                                   looked(locale, "إضافة للسلة"), sheet);
    button->setObjectName(QStringLiteral("detailsAddButton"));
    button->setProperty("variant", QStringLiteral("filled"));
    // Neither Tab nor a click gives the button the keyboard focus, so key presses are not directed
    // to it.
    button->setFocusPolicy(Qt::NoFocus);
    QObject::connect(button, &QPushButton::clicked, sheet, [sheet, add = std::move(add)] {
        // As in the options sheet, the sheet is closed first and the product added after.
        sheet->close();
        add();
    });
    body->addWidget(button);
    catchScans(sheet, scanned, [sheet] { sheet->close(); });
    sheet->show();
}

} // namespace tamvoria::pos
