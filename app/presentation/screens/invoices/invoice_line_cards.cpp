// The narrow layout's line cards.
#include "presentation/screens/invoices/invoice_line_cards.h"
#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"

#include "core/config/currencies.h"
#include "presentation/screens/invoices/invoice_form_parts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/number_field_guard.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

using invoice_form::formText;

namespace invoice_line_cards_detail {

// Builds the narrow layout's cards and keeps them in step with the form's lines. What the user
// types or picks goes straight to the form controller, and the card list listens to the lines
// model's signals to know which cards to draw again. A card knows its line by id and looks up the
// row at each use, because rows shift when lines come and go. After an insert, a removal or a
// reset the list matches its cards to the ids anew; a data change only refreshes the cards in its
// range.
QLineEdit* numberField(const QString& name, QWidget* parent) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

// The caption belongs to the given parent, but the returned layout has none yet: the caller must
// add it to a layout of its own, as the constructor does with addLayout().
QVBoxLayout* captioned(const QString& caption, QWidget* field, QWidget* parent) {
    auto* box = new QVBoxLayout();
    box->setSpacing(2);
    box->addWidget(styledLabel(caption, TextStyle::bodySmall, parent, mutedTextColor(parent)));
    box->addWidget(field);
    return box;
}

} // namespace invoice_line_cards_detail

using namespace invoice_line_cards_detail;

// Makes each widget once, and leaves the line's values to refresh(). The form is held by
// reference, so it must outlive the card.
InvoiceLineCard::InvoiceLineCard(const QLocale& locale, InvoiceFormController& form, int lineId,
                                 QWidget* parent)
    : QFrame(parent), _locale(locale), _form(form), _lineId(lineId) {
    setObjectName(QStringLiteral("lineCard"));
    setProperty("card", true);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 10, 12, 12);
    layout->setSpacing(8);
    auto* head = new QHBoxLayout();
    _number = styledLabel(QString(), TextStyle::titleSmall, this, QColor(), QStringLiteral("lineNumber"));
    QFont bold = _number->font();
    bold.setBold(true);
    _number->setFont(bold);
    head->addWidget(_number, 1);
    _delete = new QToolButton(this);
    _delete->setObjectName(QStringLiteral("deleteLineButton"));
    _delete->setIcon(AppIcons::icon(AppIcon::deleteOutline, 20, errorColor()));
    head->addWidget(_delete);
    layout->addLayout(head);
    // The row is looked up at the click, not captured: a card made for row 3 stands at row 2 once
    // a line above it is gone.
    connect(_delete, &QToolButton::clicked, this, [this] { _form.removeLine(row()); });

    _loading = new QProgressBar(this);
    // A range from 0 to 0 makes Qt show a moving busy bar instead of a percentage.
    _loading->setRange(0, 0);
    _loading->setTextVisible(false);
    _loading->setMaximumHeight(4);
    layout->addWidget(_loading);
    _failed = styledLabel(formText(locale, "خطأ"), TextStyle::bodySmall, this, errorColor());
    layout->addWidget(_failed);
    auto* productCaption =
        styledLabel(formText(locale, "الصنف/الخدمة"), TextStyle::bodySmall, this, mutedTextColor(this));
    layout->addWidget(productCaption);
    _product = new AutocompleteField(locale, this);
    _product->setObjectName(QStringLiteral("productPicker"));
    _product->setPlaceholder(formText(locale, "ابحث عن صنف"));
    _product->setSource(invoice_form::productSource(_form.products(), _locale));
    // Its Enter chooses the scanned product for this line.
    NumberFieldGuard::guardedElsewhere(_product->lineEdit());
    layout->addWidget(_product);
    // The picker hands back only a key; the product is fetched from the same search that feeds its
    // list.
    connect(_product, &AutocompleteField::chosen, this,
            [this](qint64 key) { _form.chooseProduct(row(), _form.products().product(key)); });
    connect(_product, &AutocompleteField::cleared, this, [this] { _form.clearLineProduct(row()); });

    _unitRow = new QWidget(this);
    auto* unitLayout = new QHBoxLayout(_unitRow);
    unitLayout->setContentsMargins(0, 0, 0, 0);
    _unitText = styledLabel(QString(), TextStyle::bodyMedium, _unitRow, QColor(), QStringLiteral("unitText"));
    unitLayout->addWidget(_unitText);
    _unit = new QComboBox(_unitRow);
    _unit->setObjectName(QStringLiteral("unitCombo"));
    unitLayout->addWidget(_unit, 1);
    layout->addWidget(_unitRow);
    // The activated signal comes from the user's choice only, so filling the list in code never
    // writes a unit to the form.
    connect(_unit, &QComboBox::activated, this, [this](int i) {
        const InvoiceLineItem& line = _form.lines()->at(row());
        // The item's data carries the choice. A sale unit is passed on as its text; in the other
        // list an invalid value marks the base unit and reaches the form as no unit name at all.
        const QVariant v = _unit->itemData(i);
        if (_form.offersSaleUnits(line))
            _form.chooseSaleUnit(row(), v.toString());
        else
            _form.chooseExtraUnit(row(), v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
    });

    auto* numbers = new QHBoxLayout();
    _quantity = numberField(QStringLiteral("quantityField"), this);
    _price = numberField(QStringLiteral("unitPriceField"), this);
    numbers->addLayout(captioned(formText(locale, "الكمية"), _quantity, this), 1);
    numbers->addLayout(captioned(formText(locale, "السعر"), _price, this), 1);
    layout->addLayout(numbers);
    _priceError = styledLabel(formText(locale, "أدخل مبلغاً صحيحاً"), TextStyle::bodySmall, this, errorColor(),
                              QStringLiteral("unitPriceError"));
    _priceError->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    layout->addWidget(_priceError);
    _discount = numberField(QStringLiteral("discountAmountField"), this);
    _discount->setPlaceholderText(QStringLiteral("0"));
    _discountCurrency = new QLabel(this);
    auto* discountRow = new QHBoxLayout();
    discountRow->addWidget(_discount, 1);
    discountRow->addWidget(_discountCurrency);
    auto* discountBox = new QVBoxLayout();
    discountBox->setSpacing(2);
    discountBox->addWidget(
        styledLabel(formText(locale, "الخصم (مبلغ)"), TextStyle::bodySmall, this, mutedTextColor(this)));
    discountBox->addLayout(discountRow);
    _discountError = styledLabel(formText(locale, "أكبر من قيمة البند"), TextStyle::bodySmall, this,
                                 errorColor(), QStringLiteral("discountError"));
    discountBox->addWidget(_discountError);
    layout->addLayout(discountBox);
    // Unlike textChanged, textEdited is not sent for setText(), so the values showField() writes
    // do not come back to the form as edits.
    connect(_quantity, &QLineEdit::textEdited, this,
            [this](const QString& t) { _form.editQuantity(row(), t); });
    connect(_price, &QLineEdit::textEdited, this,
            [this](const QString& t) { _form.editUnitPrice(row(), t); });
    connect(_discount, &QLineEdit::textEdited, this,
            [this](const QString& t) { _form.editDiscount(row(), t); });

    auto* totalRow = new QHBoxLayout();
    totalRow->addWidget(styledLabel(formText(locale, "الإجمالي:"), TextStyle::bodyMedium, this));
    totalRow->addStretch(1);
    _total = styledLabel(QString(), TextStyle::bodyMedium, this, QColor(), QStringLiteral("lineTotalText"));
    _total->setWordWrap(false);
    QFont totalFont = _total->font();
    totalFont.setBold(true);
    _total->setFont(totalFont);
    totalRow->addWidget(_total);
    layout->addLayout(totalRow);
    // Comes last because it touches all the widgets made above.
    refresh();
}

// A negative result means the line has left the model, which refresh() tests for.
int InvoiceLineCard::row() const {
    return _form.lines()->rowOfId(_lineId);
}

// Shows the model's text unless the user is busy in the field. Both conditions must hold to skip
// it: without the focus the text is set anew at every refresh, and with the focus it is still
// replaced once the key differs from the one kept on the widget.
void InvoiceLineCard::showField(QLineEdit* field, const InvoiceLineItem& line, const QString& name) {
    const QString key = line.fieldKey(name);
    if (field->property("fieldKey").toString() == key && field->hasFocus())
        return; // the user's text and caret stay while the revision stands
    field->setProperty("fieldKey", key);
    invoice_form::showText(field, _form.lines()->fieldText(line, name));
}

// Gives the unit row one of four forms: a dash without a product, a list of sale units without the
// caption, the base unit as plain text when there are no others, or a list of the base unit and
// the extra ones.
void InvoiceLineCard::fillUnits(const InvoiceLineItem& line) {
    const auto product = _form.productOf(line);
    // The key joins the field's key with the unit text, so a change in either refills the list. An
    // equal key returns before the list is cleared, which leaves an open list alone.
    const QString key = line.fieldKey(QStringLiteral("unit")) + u'|' + _form.unitText(line);
    if (key == _unitKey)
        return;
    _unitKey = key;
    // Holds until the method returns, whichever branch it takes, so clearing, filling and
    // selecting send no signals.
    const QSignalBlocker quiet(_unit);
    _unit->clear();
    _unitText->setText(formText(_locale, "الوحدة") + QStringLiteral(": "));
    if (!product) {
        _unitText->setText(formText(_locale, "الوحدة") + QStringLiteral(": -"));
        _unit->hide();
        return;
    }
    if (_form.offersSaleUnits(line)) {
        _unitText->hide();
        for (const ProductSaleUnitOption& o : _form.saleUnitOptions(line))
            _unit->addItem(formatSaleUnitLabel(o), o.unit);
        // A unit that is not in the list gives -1, which is raised to 0, the first item.
        _unit->setCurrentIndex(
            std::max(0, _unit->findData(resolveProductSaleUnit(*product, line.saleUnit).unit)));
        _unit->show();
        return;
    }
    _unitText->show();
    const std::vector<ProductUnit> units = _form.unitsOf(product->id);
    const QString base = _form.baseUnitLabel(*product);
    if (units.empty()) {
        _unitText->setText(formText(_locale, "الوحدة") + QStringLiteral(": ") + base);
        _unit->hide();
        return;
    }
    // The base unit must stay first: index 0 is what a line without a unit name shows, and what an
    // unknown name falls back to, since max(0, -1) is 0. Its invalid data is what the handler in
    // the constructor turns into no unit name.
    _unit->addItem(base, QVariant());
    // The label gives the factor in base units, as in "Box (12 Piece)", while the data holds the
    // bare name that the form expects.
    for (const ProductUnit& u : units)
        _unit->addItem(u.unitName + QStringLiteral(" (") + formatUnitFactor(u.factor) + u' ' + base + u')',
                       u.unitName);
    _unit->setCurrentIndex(line.unitName ? std::max(0, _unit->findData(*line.unitName)) : 0);
    _unit->show();
}

void InvoiceLineCard::refresh() {
    const int r = row();
    // A card dropped by rebuild() lives on until the event loop deletes it, and its line has no
    // row by then.
    if (r < 0)
        return;
    const InvoiceLineItem& line = _form.lines()->at(r);
    _number->setText(QStringLiteral("#") + QString::number(r + 1));
    // Shown from two lines up, so this button cannot take away the only line.
    _delete->setVisible(_form.lines()->size() >= 2);
    const InvoiceProductSearch& search = _form.products();
    // The states exclude one another: an error shows only the failure text, even when the products
    // are ready; without one, the bar shows until they are ready and the picker after that.
    const bool loaded = _form.lineProductsReady() && !search.error();
    _loading->setVisible(!_form.lineProductsReady() && !search.error());
    _failed->setVisible(search.error().has_value());
    _product->setVisible(loaded);
    if (loaded)
        _product->setChosenLabel(_form.productLabel(line));
    _unitRow->setVisible(loaded && line.productId.has_value());
    // Asks whether the row would show if the card did. A plain isVisible() would be false while
    // the card itself is not on screen yet, as during construction, and the units would stay
    // empty.
    if (_unitRow->isVisibleTo(this))
        fillUnits(line);
    showField(_quantity, line, QStringLiteral("quantity"));
    showField(_price, line, QStringLiteral("unitPrice"));
    showField(_discount, line, QStringLiteral("discountAmount"));
    _discountCurrency->setText(_form.currency());
    const InvoiceLinesModel& lines = *_form.lines();
    // The model gives a text key, empty when all is well. The discount's message is looked up from
    // it; the price error has one fixed text and is only shown or hidden.
    const QString discountError = lines.errorOf(line, InvoiceLinesModel::discountColumn);
    _discountError->setText(AppText::of(_locale, discountError));
    _discountError->setVisible(!discountError.isEmpty());
    _priceError->setVisible(!lines.errorOf(line, InvoiceLinesModel::unitPriceColumn).isEmpty());
    _total->setText(formatMoney(_form.currency(), line.lineTotal()));
}

// ---- the list of cards ------------------------------------------------------------

InvoiceLineCards::InvoiceLineCards(const QLocale& locale, InvoiceFormController& form, QWidget* parent)
    : QWidget(parent), _locale(locale), _form(form) {
    setObjectName(QStringLiteral("lineCards"));
    _layout = new QVBoxLayout(this);
    _layout->setContentsMargins(0, 0, 0, 0);
    _layout->setSpacing(10);
    // All three structural signals lead to rebuild(), which finds the differences itself and needs
    // no row numbers from them.
    InvoiceLinesModel* m = form.lines();
    connect(m, &QAbstractItemModel::rowsInserted, this, &InvoiceLineCards::rebuild);
    connect(m, &QAbstractItemModel::rowsRemoved, this, &InvoiceLineCards::rebuild);
    connect(m, &QAbstractItemModel::modelReset, this, &InvoiceLineCards::rebuild);
    connect(m, &QAbstractItemModel::dataChanged, this,
            [this](const QModelIndex& from, const QModelIndex& to) {
                for (int r = from.row(); r <= to.row(); ++r)
                    if (InvoiceLineCard* card = cardAt(r))
                        card->refresh();
            });
    // Lines already in the model send no signal, so their cards are made here.
    rebuild();
}

void InvoiceLineCard::takeFocus() {
    // The product while it can be searched, else the quantity.
    QWidget* first = _product->isVisibleTo(this) ? static_cast<QWidget*>(_product) : _quantity;
    // With the tab reason a line edit selects its whole text, so typing replaces the old quantity.
    first->setFocus(Qt::TabFocusReason);
    // Once the new card has its place in the page.
    QTimer::singleShot(0, this, [this] {
        for (QWidget* p = parentWidget(); p; p = p->parentWidget())
            if (auto* scroll = qobject_cast<QScrollArea*>(p))
                scroll->ensureWidgetVisible(this);
    });
}

// Null for a row without a card, so callers must test the result.
InvoiceLineCard* InvoiceLineCards::cardAt(int row) const {
    return row >= 0 && row < int(_cards.size()) ? _cards[size_t(row)] : nullptr;
}

void InvoiceLineCards::rebuild() {
    // Cards follow their lines by id: a card whose line stays is kept (with
    // its fields), new lines get a card, gone lines lose theirs.
    const InvoiceLinesModel& m = *_form.lines();
    std::vector<InvoiceLineCard*> next;
    next.reserve(size_t(m.size()));
    QHash<int, InvoiceLineCard*> byId;
    for (InvoiceLineCard* card : _cards)
        byId.insert(card->lineId(), card);
    for (const InvoiceLineItem& line : m.lines()) {
        // Taking the match out of the map leaves in it, after the loop, just the cards whose lines
        // are gone.
        InvoiceLineCard* card = byId.take(line.id);
        if (!card)
            card = new InvoiceLineCard(_locale, _form, line.id, this);
        next.push_back(card);
    }
    for (InvoiceLineCard* gone : byId) {
        // Hidden at once but deleted later, because the removal may come from this card's own
        // delete button, whose click is still being handled.
        gone->hide();
        gone->deleteLater();
    }
    // Only a card that came or moved is drawn again, or all of them when the
    // delete buttons come or go (two lines or more).
    const bool deletesChanged = (_cards.size() >= 2) != (next.size() >= 2);
    for (int i = 0; i < int(next.size()); ++i) {
        InvoiceLineCard* card = next[size_t(i)];
        // _cards must keep the old order until the loop ends, as each place is compared with it
        // here.
        const bool moved = i >= int(_cards.size()) || _cards[size_t(i)] != card;
        if (moved) {
            // Taken out first so the card does not sit in the layout twice; for a new card this
            // does nothing.
            _layout->removeWidget(card);
            _layout->insertWidget(i, card);
        }
        if (moved || deletesChanged)
            card->refresh();
    }
    _cards = std::move(next);
}

// For changes that touch every card without being a change of a line, such as the currency or the
// loading state, which refresh() reads from the form. The list itself is connected to the lines
// model only.
void InvoiceLineCards::refreshAll() {
    for (InvoiceLineCard* card : _cards)
        card->refresh();
}

} // namespace tamvoria
