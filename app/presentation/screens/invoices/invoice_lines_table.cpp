// The lines table: how its cells are painted and edited, and its card.
#include "presentation/screens/invoices/invoice_lines_table.h"
#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"

#include "presentation/screens/invoices/invoice_form_parts.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/number_field_guard.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTableView>
#include <QToolTip>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>
#include <vector>

namespace tamvoria {

using invoice_form::formText;

namespace invoice_lines_table_detail {

// Paints the invoice's lines as table cells, opens editors in them and sets the table in a card
// with its add buttons. An editor passes each change to the form controller at once and finds its
// row through the line id stored on it, so rows may shift while it is open. Values come back
// through the lines model, to the painted cells and, by way of setEditorData(), to the open
// editors. The card chooses between spinner, error and table, fits the table's widths and height,
// and turns clicks and keys into added or removed lines.
constexpr const char* kFieldKey = "fieldKey";
// The key that removes a line, named as the counter's key strip names it.
constexpr const char* kRemoveKey = "Del";
// The property in which an editor keeps its line's id; createEditor() writes it and rowOf() reads
// it.
constexpr const char* kLineId = "lineId";

struct ColumnSpec {
    const char* head; // looked up, except "#" and the empty head
    int width;
};
// The order must match the model's column numbers, because the card uses them as indexes into this
// array. The widths are starting values in pixels: a longer heading widens a column, and
// fitColumns() may narrow some of them.
const ColumnSpec kColumns[] = {
    {"#", 40},           {"الصنف/الخدمة", 200}, {"الوحدة", 140},   {"الوصف", 200},    {"الكمية", 80},
    {"سعر الوحدة", 100}, {"الخصم (مبلغ)", 110}, {"الضريبة %", 70}, {"الإجمالي", 110}, {"", 44}};

// Frameless and transparent, so the underline that paint() draws in the cell shows through as the
// field's own edge.
QLineEdit* plainField(QWidget* parent, const QString& name) {
    auto* field = new QLineEdit(parent);
    field->setObjectName(name);
    field->setFrame(false);
    field->setStyleSheet(
        QStringLiteral("QLineEdit { border: none; padding: 2px 4px; background: transparent; }"));
    return field;
}

} // namespace invoice_lines_table_detail

using namespace invoice_lines_table_detail;

// The form is held by reference, so it must outlive the delegate and the editors it makes.
InvoiceLineDelegate::InvoiceLineDelegate(const QLocale& locale, InvoiceFormController& form, QObject* parent)
    : QStyledItemDelegate(parent), _locale(locale), _form(form) {}

// Looked up at each edit rather than remembered, because lines above may have been added or
// removed since the editor opened.
int InvoiceLineDelegate::rowOf(const QWidget* editor) const {
    return _form.lines()->rowOfId(editor->property(kLineId).toInt());
}

// The picker is also the context object of both connections, so they end when the view deletes the
// editor.
QWidget* InvoiceLineDelegate::productEditor(QWidget* parent, const InvoiceLineItem& line) const {
    auto* picker = new AutocompleteField(_locale, parent);
    picker->setObjectName(QStringLiteral("productPicker"));
    picker->setCompact(true);
    picker->setPlaceholder(formText(_locale, "ابحث عن صنف"));
    // This refers to the form's own search, not to a copy, which is why the handler below may
    // still use it after this method has returned.
    InvoiceProductSearch& search = _form.products();
    picker->setSource(invoice_form::productSource(search, _locale));
    // Its Enter chooses the scanned product for this line.
    NumberFieldGuard::guardedElsewhere(picker->lineEdit());
    picker->setChosenLabel(_form.productLabel(line));
    connect(picker, &AutocompleteField::chosen, picker,
            [this, picker, &search](qint64 key) { _form.chooseProduct(rowOf(picker), search.product(key)); });
    connect(picker, &AutocompleteField::cleared, picker,
            [this, picker] { _form.clearLineProduct(rowOf(picker)); });
    return picker;
}

// Returns null when the line has no product, or when its product offers neither sale units nor
// extra units. No editor opens then, and the painted unit text stays.
QWidget* InvoiceLineDelegate::unitEditor(QWidget* parent, const InvoiceLineItem& line) const {
    const auto product = _form.productOf(line);
    if (!product)
        return nullptr;
    auto* combo = new QComboBox(parent);
    combo->setObjectName(QStringLiteral("unitCombo"));
    combo->setFrame(false);
    if (_form.offersSaleUnits(line)) {
        for (const ProductSaleUnitOption& o : _form.saleUnitOptions(line))
            combo->addItem(formatSaleUnitLabel(o), o.unit);
        // Sent for the user's choice only, so the index set by setEditorData() does not write back
        // to the form.
        connect(combo, &QComboBox::activated, combo,
                [this, combo](int i) { _form.chooseSaleUnit(rowOf(combo), combo->itemData(i).toString()); });
        return combo;
    }
    const std::vector<ProductUnit> units = _form.unitsOf(product->id);
    if (units.empty()) {
        // The combo already belongs to the parent widget and would stay there as an empty box if
        // it were not deleted.
        delete combo;
        return nullptr;
    }
    const QString base = _form.baseUnitLabel(*product);
    // First in the list, with no data: index 0 is what setEditorData() selects for a line without
    // a unit name.
    combo->addItem(base, QVariant());
    for (const ProductUnit& u : units)
        combo->addItem(u.unitName + QStringLiteral(" (") + formatUnitFactor(u.factor) + u' ' + base + u')',
                       u.unitName);
    connect(combo, &QComboBox::activated, combo, [this, combo](int i) {
        // Invalid data means the base unit, which the form receives as no unit name rather than as
        // an empty one.
        const QVariant v = combo->itemData(i);
        _form.chooseExtraUnit(rowOf(combo),
                              v.isValid() ? std::optional<QString>(v.toString()) : std::nullopt);
    });
    return combo;
}

// The column decides the kind of editor. The line number, the total and the delete control fall to
// the default case and get none, so those cells are only painted.
QWidget* InvoiceLineDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                           const QModelIndex& index) const {
    const InvoiceLinesModel& m = *_form.lines();
    if (index.row() >= m.size())
        return nullptr;
    const InvoiceLineItem& line = m.at(index.row());
    QWidget* editor = nullptr;
    switch (index.column()) {
    case InvoiceLinesModel::productColumn:
        editor = productEditor(parent, line);
        break;
    case InvoiceLinesModel::unitColumn:
        editor = unitEditor(parent, line);
        break;
    case InvoiceLinesModel::descriptionColumn:
    case InvoiceLinesModel::quantityColumn:
    case InvoiceLinesModel::unitPriceColumn:
    case InvoiceLinesModel::discountColumn:
    case InvoiceLinesModel::taxColumn: {
        // The model's field name also names the widget, so a field called quantity gives the
        // object name quantityField.
        const QString field = InvoiceLinesModel::fieldOf(index.column());
        QLineEdit* edit = plainField(parent, field + QStringLiteral("Field"));
        const int column = index.column();
        if (column == InvoiceLinesModel::descriptionColumn)
            edit->setPlaceholderText(formText(_locale, "الوصف"));
        else
            edit->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
        if (column != InvoiceLinesModel::descriptionColumn)
            edit->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
        if (column == InvoiceLinesModel::discountColumn)
            edit->setPlaceholderText(QStringLiteral("0"));
        // The column can be captured because columns do not move, but the row must be looked up at
        // each edit. Text set by setEditorData() does not arrive here, as textEdited follows only
        // what the user does.
        connect(edit, &QLineEdit::textEdited, edit, [this, edit, column](const QString& text) {
            const int row = rowOf(edit);
            switch (column) {
            case InvoiceLinesModel::descriptionColumn:
                _form.editDescription(row, text);
                break;
            case InvoiceLinesModel::quantityColumn:
                _form.editQuantity(row, text);
                break;
            case InvoiceLinesModel::unitPriceColumn:
                _form.editUnitPrice(row, text);
                break;
            case InvoiceLinesModel::discountColumn:
                _form.editDiscount(row, text);
                break;
            // Only the tax column is left: the outer case admits five columns, and the other four
            // are named above.
            default:
                _form.editTax(row, text);
            }
        });
        editor = edit;
        break;
    }
    default:
        return nullptr;
    }
    // One place marks every kind of editor, before the user can act on it; without the id, rowOf()
    // could not find the line. The editor is null here when a line has no unit to choose.
    if (editor)
        editor->setProperty(kLineId, line.id);
    return editor;
}

// The view calls this when an editor opens and again when the model reports a change in its cell,
// including a change that the user's own typing has just caused.
void InvoiceLineDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    // The field's identity holds the line's revision: while it stands, what
    // the user typed (and the caret) stays; a new revision shows the value.
    const QString key = index.data(InvoiceLinesModel::FieldKeyRole).toString();
    if (editor->property(kFieldKey).toString() == key)
        return;
    editor->setProperty(kFieldKey, key);
    const InvoiceLineItem& line = _form.lines()->at(index.row());
    if (auto* picker = qobject_cast<AutocompleteField*>(editor)) {
        picker->setChosenLabel(_form.productLabel(line));
    } else if (auto* combo = qobject_cast<QComboBox*>(editor)) {
        // Index 0 is the fallback in both lists, and findData()'s -1 for an unknown unit is raised
        // to it.
        int at = 0;
        if (_form.offersSaleUnits(line)) {
            const auto product = _form.productOf(line);
            at = combo->findData(resolveProductSaleUnit(*product, line.saleUnit).unit);
        } else if (line.unitName) {
            at = std::max(0, combo->findData(*line.unitName));
        }
        combo->setCurrentIndex(std::max(0, at));
    } else if (auto* edit = qobject_cast<QLineEdit*>(editor)) {
        // The edit role may differ from the display role that paint() uses for the same cell.
        edit->setText(index.data(Qt::EditRole).toString());
    }
}

// The base class would write the editor's value into the model as the editor closes; the empty
// override keeps out that second write.
void InvoiceLineDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {
    // Every change was handed to the form as it was typed or chosen.
}

void InvoiceLineDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                               const QModelIndex&) const {
    // The inset keeps the editor off the divider that paint() draws along the bottom of the row.
    editor->setGeometry(option.rect.adjusted(2, 6, -2, -6));
}

// Answers for the delete control only while it works, that is with two lines or more; otherwise
// the base class decides.
bool InvoiceLineDelegate::helpEvent(QHelpEvent* event, QAbstractItemView* view,
                                    const QStyleOptionViewItem& option, const QModelIndex& index) {
    if (event->type() == QEvent::ToolTip && index.column() == InvoiceLinesModel::deleteColumn &&
        _form.lines()->size() > 1) {
        QToolTip::showText(event->globalPos(),
                           formText(_locale, "حذف البند") + QStringLiteral(" (") + QLatin1String(kRemoveKey) +
                               u')',
                           view->viewport(), option.rect);
        return true;
    }
    return QStyledItemDelegate::helpEvent(event, view, option, index);
}

// Draws the divider first, then either the delete control, which returns early, or the underline,
// the value and the error message.
void InvoiceLineDelegate::paint(QPainter* p, const QStyleOptionViewItem& option,
                                const QModelIndex& index) const {
    const ThemeColors& c = AppTheme::current().colors;
    const int column = index.column();
    const QRect r = option.rect.adjusted(8, 0, -8, 0);
    const Qt::LayoutDirection dir = option.direction;
    p->save();
    p->setPen(c.divider);
    p->drawLine(option.rect.bottomLeft(), option.rect.bottomRight());
    if (column == InvoiceLinesModel::deleteColumn) {
        // The same test guards the click and the tooltip. With a single line the icon is drawn at
        // 30 percent opacity.
        const bool enabled = _form.lines()->size() > 1;
        QColor color = c.errorText;
        if (!enabled)
            color.setAlphaF(0.3);
        const QPixmap icon = AppIcons::pixmap(AppIcon::deleteOutline, 20, color);
        p->drawPixmap(QStyle::alignedRect(dir, Qt::AlignCenter, QSize(20, 20), option.rect), icon);
        // Reached by the keys, the control shows the focus ring the other controls show.
        const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
        if (enabled && view && view->hasFocus() && view->currentIndex() == index) {
            p->setRenderHint(QPainter::Antialiasing);
            p->setPen(QPen(c.focusRing, 2));
            p->setBrush(Qt::NoBrush);
            // Half of the 2 pixel pen falls outside the path it follows, so pulling the path in by
            // 1 keeps the whole ring within the 32 pixel square.
            p->drawRoundedRect(QRectF(QStyle::alignedRect(dir, Qt::AlignCenter, QSize(32, 32), option.rect))
                                   .adjusted(1, 1, -1, -1),
                               8, 8);
        }
        // This early way out needs its own restore() to match the save() above, as the view goes
        // on to paint other cells with the same painter.
        p->restore();
        return;
    }
    QFont font = AppFonts::font(TextStyle::bodyMedium);
    if (column == InvoiceLinesModel::totalColumn)
        font.setBold(true);
    p->setFont(font);
    QString text = index.data(Qt::DisplayRole).toString();
    QColor pen = c.onSurface;
    // Painted in the words of the picker's own placeholder, so an empty cell reads the same with
    // and without an open editor.
    if (column == InvoiceLinesModel::productColumn && text.isEmpty()) {
        text = formText(_locale, "ابحث عن صنف");
        pen = c.mutedText;
    }
    const QString errorKey = index.data(InvoiceLinesModel::ErrorRole).toString();
    const bool error = !errorKey.isEmpty();
    const bool editable = index.flags().testFlag(Qt::ItemIsEditable);
    if (editable) {
        // A field's underline, red while it holds an error.
        p->setPen(error ? c.errorText : c.inputBorder);
        p->drawLine(QPoint(r.left(), r.bottom() - 8), QPoint(r.right(), r.bottom() - 8));
    }
    const int align = index.data(Qt::TextAlignmentRole).toInt();
    // With an error the value's box ends 16 pixels higher, to make room for the message at the
    // bottom of the cell.
    const QRect textBox = error ? r.adjusted(0, 0, 0, -16) : r;
    // Under an open field the field shows the value: the cell's own text would
    // show through it beside what is being typed ("200.0200.00").
    const auto* view = qobject_cast<const QAbstractItemView*>(option.widget);
    // The text is also drawn when the option names no view, as there is then no editor to ask
    // about.
    if (!view || !view->indexWidget(index)) {
        p->setPen(pen);
        const QFontMetrics fm(font);
        p->drawText(textBox, int(QStyle::visualAlignment(dir, Qt::Alignment(align))),
                    fm.elidedText(text, Qt::ElideRight, textBox.width()));
    }
    if (error) {
        QFont small = AppFonts::font(TextStyle::labelSmall);
        p->setFont(small);
        p->setPen(c.errorText);
        const QString message = AppText::of(_locale, errorKey);
        // The message is cut with an ellipsis at the column's width, so a long one does not run
        // into the next cell.
        p->drawText(QRect(r.left(), r.bottom() - 20, r.width(), 14),
                    int(QStyle::visualAlignment(dir, Qt::AlignLeft)) | Qt::AlignVCenter,
                    QFontMetrics(small).elidedText(message, Qt::ElideRight, r.width()));
    }
    p->restore();
}

// ---- the card ---------------------------------------------------------------------

InvoiceLinesCard::InvoiceLinesCard(const ScreenContext& context, InvoiceFormController& form, QWidget* parent)
    : QFrame(parent), _context(context), _form(form) {
    const QLocale& l = context.locale;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    // Filled in by card() below. Its first item must be the heading row, laid out horizontally,
    // because the cast that follows is not checked at run time.
    QVBoxLayout* body = nullptr;
    QFrame* frame = invoice_form::card(AppIcon::list, formText(l, "بنود الفاتورة"),
                                       QStringLiteral("linesCard"), body, this);
    outer->addWidget(frame);
    // The heading row's buttons go at its end.
    auto* head = static_cast<QHBoxLayout*>(body->itemAt(0)->layout());
    _bulk = new QPushButton(AppIcons::icon(AppIcon::list, 18, primaryColor(frame)),
                            invoice_form::buttonText(formText(l, "إضافة متعددة")), frame);
    _bulk->setObjectName(QStringLiteral("bulkAddButton"));
    _bulk->setProperty("variant", QStringLiteral("outlined"));
    auto* add = new QPushButton(AppIcons::icon(AppIcon::add, 18, primaryColor(frame)),
                                invoice_form::buttonText(formText(l, "إضافة بند")), frame);
    add->setObjectName(QStringLiteral("addLineButton"));
    add->setProperty("variant", QStringLiteral("outlined"));
    head->addWidget(_bulk);
    head->addWidget(add);
    connect(_bulk, &QPushButton::clicked, this, &InvoiceLinesCard::bulkAddRequested);
    connect(add, &QPushButton::clicked, this, [this] { addLineByKeys(); });

    // refresh() picks the pages by index, so the order in which they are added is fixed: 0 the
    // spinner, 1 the load error, 2 the table.
    _body = new QStackedWidget(frame);
    _body->addWidget(new BusySpinner(28, QColor(), _body));
    _body->addWidget(styledLabel(formText(l, "خطأ في تحميل الأصناف"), TextStyle::bodyMedium, _body,
                                 errorColor(), QStringLiteral("linesLoadError")));
    _table = new QTableView(_body);
    _table->setObjectName(QStringLiteral("linesTable"));
    InvoiceLinesModel* model = form.lines();
    QStringList heads;
    for (const ColumnSpec& entry : kColumns)
        heads << (QByteArray(entry.head).isEmpty() || QByteArray(entry.head) == "#"
                      ? QString::fromUtf8(entry.head)
                      : formText(l, entry.head));
    // Must come before the columns are sized, as their widths are measured from the headings the
    // model returns.
    model->setHeaders(heads);
    _table->setModel(model);
    _table->setItemDelegate(new InvoiceLineDelegate(l, form, _table));
    // With all triggers on, a cell opens its editor as soon as it becomes the current one, without
    // a double click.
    _table->setEditTriggers(QAbstractItemView::AllEditTriggers);
    _table->setSelectionMode(QAbstractItemView::NoSelection);
    _table->setShowGrid(false);
    _table->setFrameShape(QFrame::NoFrame);
    _table->verticalHeader()->hide();
    _table->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    _table->verticalHeader()->setDefaultSectionSize(InvoiceLineDelegate::kRowHeight);
    // With no vertical bar, the width left for the columns does not depend on the number of rows.
    // fitHeight() makes the table tall enough to do without one.
    _table->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _table->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    QHeaderView* header = _table->horizontalHeader();
    header->setSectionResizeMode(QHeaderView::Fixed);
    header->setHighlightSections(false);
    header->setMinimumSectionSize(40); // before the sizes: a smaller one would be raised to it
    // A column is never narrower than its heading ("Discount (amount)" in English).
    for (int i = 0; i < int(std::size(kColumns)); ++i) {
        const QString head = model->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        // The 20 pixels are room around the heading. One 95 pixels wide over the quantity column
        // gives max(80, 115), so 115 instead of 80.
        header->resizeSection(
            i, std::max(kColumns[i].width, header->fontMetrics().horizontalAdvance(head) + 20));
    }
    // The viewport is watched for its size because the columns share its width, not that of the
    // table with its edges.
    _table->viewport()->installEventFilter(this);
    _table->installEventFilter(this); // the keys that remove a line
    // Tab past the last line's last cell goes on into a new line, as the
    // add button does; past a last line with no item yet, Tab leaves the lines.
    onTabPastLastCell(_table, [this] {
        const InvoiceLinesModel* lines = _form.lines();
        if (lines->size() == 0 || !lines->at(lines->size() - 1).productId)
            return false;
        addLineByKeys();
        return true;
    });
    _body->addWidget(_table);
    body->addWidget(_body);

    // The delete control is painted, not a widget, so a press on it arrives as a click on its cell
    // and is told apart by the column.
    connect(_table, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == InvoiceLinesModel::deleteColumn && _form.lines()->size() > 1)
            _form.removeLine(index.row());
    });
    // These two signals share a signature and can share a loop; modelReset takes other arguments
    // and is connected on its own. Changes within a line leave the height alone.
    for (auto signal : {&QAbstractItemModel::rowsInserted, &QAbstractItemModel::rowsRemoved})
        connect(model, signal, this, &InvoiceLinesCard::fitHeight);
    connect(model, &QAbstractItemModel::modelReset, this, &InvoiceLinesCard::fitHeight);
    fitHeight();
    refresh();
}

// Serves both the viewport and the table. A resize is acted on and still passed on; only a key
// taken for removing a line stops here.
bool InvoiceLinesCard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _table->viewport() && event->type() == QEvent::Resize)
        fitColumns();
    if (watched == _table && event->type() == QEvent::KeyPress) {
        // Only keys no field took reach the table: Delete is a field's own
        // while it edits text, and the line's otherwise, as on the counter.
        const auto* key = static_cast<QKeyEvent*>(event);
        const QModelIndex at = _table->currentIndex();
        // Keys on the number pad carry the keypad modifier, which is therefore ignored; with
        // Shift, Ctrl or Alt held the key is left to the table.
        const bool plain = !(key->modifiers() & ~Qt::KeypadModifier);
        const bool onDelete = at.column() == InvoiceLinesModel::deleteColumn;
        const int k = key->key();
        // Delete works from whichever cell is current, while Space, Return and Enter count only on
        // the delete control, where they stand for pressing it.
        if (at.isValid() && plain &&
            (k == Qt::Key_Delete ||
             (onDelete && (k == Qt::Key_Space || k == Qt::Key_Return || k == Qt::Key_Enter)))) {
            removeLineByKeys(at.row());
            // The key is used up even when the only line stays, or the table would take it as a
            // key press that may open an editor.
            return true;
        }
    }
    return QFrame::eventFilter(watched, event);
}

// Shared by the add button and by Tab past the last cell. It moves to the last row, so it relies
// on addBlankLine() putting the new line at the end.
void InvoiceLinesCard::addLineByKeys() {
    _form.addBlankLine();
    // The new line takes the keyboard at its first field.
    focusTableCell(_table, _table->model()->index(_form.lines()->size() - 1, InvoiceLinesModel::productColumn));
}

void InvoiceLinesCard::removeLineByKeys(int row) {
    // Keeps the last line in place, as the click handler does with its own test.
    if (_form.lines()->size() < 2)
        return;
    _form.removeLine(row);
    // Read again after the removal, because the row to go to depends on the lines that are left.
    const int count = _form.lines()->size();
    // On the delete control of the line now in its place, so Delete again
    // removes the next; the only line left is entered at its first field.
    const int column =
        count > 1 ? int(InvoiceLinesModel::deleteColumn) : int(InvoiceLinesModel::productColumn);
    // Removing row 2 of three leaves two lines, and min(2, 1) gives row 1, the new last one.
    // Removing row 0 stays at row 0, where the next line has moved up.
    focusTableCell(_table, _table->model()->index(std::min(row, count - 1), column));
}

void InvoiceLinesCard::fitColumns() {
    // Each column at its own width (never under its heading); the description
    // takes what they leave. When they do not all fit (a desktop window with
    // the side menu open), the figure columns give up their spare width, down
    // to a floor each, then the description, the item and the unit, before
    // the table scrolls sideways.
    QHeaderView* header = _table->horizontalHeader();
    const int count = int(std::size(kColumns));
    // heading is kept apart from width because it is also the lower limit when the columns are
    // narrowed below.
    std::vector<int> width(std::size(kColumns)), heading(std::size(kColumns));
    int total = 0;
    for (int i = 0; i < count; ++i) {
        const QString head = _table->model()->headerData(i, Qt::Horizontal, Qt::DisplayRole).toString();
        heading[size_t(i)] = header->fontMetrics().horizontalAdvance(head) + 20;
        width[size_t(i)] = std::max(kColumns[i].width, heading[size_t(i)]);
        total += width[size_t(i)];
    }
    const int room = _table->viewport()->width();
    if (total <= room) {
        // The starting widths add up to 1094 when no heading is wider, so a viewport of 1200 gives
        // the description 200 + 106 = 306 pixels.
        width[InvoiceLinesModel::descriptionColumn] += room - total;
    } else {
        // In a viewport of 1050, with short headings, 44 pixels are over: the total gives 20 and
        // the unit price 16, then the quantity gives the last 8 and the others keep their widths.
        int over = total - room;
        // The order of the pairs is the order of giving way. The line number, discount and delete
        // columns are not listed and keep their widths. With short headings the floors free 266
        // pixels in all, so below 1094 - 266 = 828 the table scrolls sideways.
        for (const auto& [column, least] : {std::pair{InvoiceLinesModel::totalColumn, 90},
                                            std::pair{InvoiceLinesModel::unitPriceColumn, 84},
                                            std::pair{InvoiceLinesModel::quantityColumn, 64},
                                            std::pair{InvoiceLinesModel::taxColumn, 56},
                                            std::pair{InvoiceLinesModel::descriptionColumn, 110},
                                            std::pair{InvoiceLinesModel::productColumn, 140},
                                            std::pair{InvoiceLinesModel::unitColumn, 90}}) {
            const int narrowest = std::max(least, heading[size_t(column)]);
            // A column gives what it has above its floor, but no more than is still needed, so
            // over never falls below 0 and remains a valid upper bound for the next clamp.
            const int give = std::clamp(width[size_t(column)] - narrowest, 0, over);
            width[size_t(column)] -= give;
            over -= give;
        }
    }
    for (int i = 0; i < count; ++i)
        header->resizeSection(i, width[size_t(i)]);
}

void InvoiceLinesCard::fitHeight() {
    // Every row shows: the page scrolls, not the table, and only the rows in
    // view are painted.
    const int rows = _form.lines()->size();
    // The horizontal bar's height is counted even while the bar is hidden, so that it does not
    // cover the last row when it appears. The row height must be the one set on the vertical
    // header in the constructor.
    _table->setFixedHeight(_table->horizontalHeader()->height() + rows * InvoiceLineDelegate::kRowHeight +
                           _table->horizontalScrollBar()->sizeHint().height() + 4);
}

// The card calls this once, at the end of its construction, and connects it to nothing, so its
// owner must call it when the state of the product search changes.
void InvoiceLinesCard::refresh() {
    const InvoiceProductSearch& search = _form.products();
    // An error wins over everything else; without one, the table shows once the products on the
    // lines are ready, and the spinner until then. The table can therefore be in use before the
    // bulk add is enabled.
    const int page = search.error() ? 1 : _form.lineProductsReady() ? 2 : 0;
    if (_body->currentIndex() != page)
        _body->setCurrentIndex(page);
    // The bulk add lists the whole catalogue, which may still be loading.
    _bulk->setEnabled(page == 2 && search.isLoaded());
}

} // namespace tamvoria
