// Drawing and editing the cells of the payroll sheet.
#include "presentation/screens/employees/payroll_sheet_delegate.h"

#include "core/theme/app_fonts.h"
#include "core/theme/theme_colors.h"
#include "presentation/screens/employees/payroll_sheet_model.h"
#include "presentation/widgets/common/commit_number_field.h"

#include <QApplication>
#include <QPainter>

namespace tamvoria {

namespace {

// Paints the sheet's cells and supplies the editors for the typed amounts. Painting and editing
// share amountBox, so the field opens exactly over the box that was drawn. Text, line id, amount
// and currency are all read from the model through its roles, and the model's flags decide which
// cells look editable. A typed value leaves through the commit callback, not through setModelData,
// and shows up in the sheet when the model is given the changed run.
constexpr int kCellPadding = 8;

// Trims the sides only, so text can still be centred over the full height of the cell.
QRect inner(const QRect& cell) {
    return cell.adjusted(kCellPadding, 0, -kCellPadding, 0);
}

// The box an editable amount sits in, as the editor will cover it.
QRect amountBox(const QRect& cell) {
    // In a row of 52 the height is min(40, 36) = 36. QRect::center rounds down to 25, so the +1
    // gives a top of 25 - 18 + 1 = 8 and leaves 8 pixels above and below. A row of 40 would get a
    // box of 28.
    const int height = std::min(cell.height() - 12, 36);
    return QRect(cell.left() + 6, cell.center().y() - height / 2 + 1, cell.width() - 12, height);
}

} // namespace

// Measures in bold for every column, so the result also fits the regular weight. The padding
// matches inner(): a text 60 wide needs 76.
int PayrollSheetDelegate::wholeWidth(const QString& text) {
    QFont font = AppFonts::font(TextStyle::bodyMedium);
    font.setBold(true);
    return QFontMetrics(font).horizontalAdvance(text) + 2 * kCellPadding;
}

PayrollSheetDelegate::PayrollSheetDelegate(Commit commit, QObject* parent)
    : QStyledItemDelegate(parent), _commit(std::move(commit)) {}

// Keeps the base width but fixes the height, so the content cannot make rows uneven.
QSize PayrollSheetDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setHeight(kRowHeight);
    return s;
}

void PayrollSheetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                                 const QModelIndex& index) const {
    QStyleOptionViewItem opt = option;
    initStyleOption(&opt, index);
    const QPalette& pal = opt.palette;
    // The fixed figures of a draft take no input but read as plainly as the rest.
    const QColor text = pal.color(QPalette::Active, QPalette::Text);
    // Each way out of this method needs its own restore; the employee branch returns early and
    // does it itself.
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    const QRect area = inner(opt.rect);
    const Qt::LayoutDirection dir = opt.direction;

    if (index.column() == PayrollSheetModel::employee) {
        QFont nameFont = AppFonts::font(TextStyle::bodyMedium);
        nameFont.setBold(true);
        const QFont subFont = AppFonts::font(TextStyle::bodySmall);
        const int nameHeight = QFontMetrics(nameFont).height();
        const int subHeight = QFontMetrics(subFont).height();
        // Centres name and subtitle as one block with a gap of 2. With heights 20 and 16 and the
        // centre at 25, the top is 25 - 38 / 2 = 6.
        const int top = area.center().y() - (nameHeight + subHeight + 2) / 2;
        // visualAlignment turns left into right for a right-to-left sheet; a plain AlignLeft
        // rectangle would otherwise depend on the painter's direction.
        const Qt::Alignment align = QStyle::visualAlignment(dir, Qt::AlignLeft) | Qt::AlignVCenter;
        painter->setFont(nameFont);
        painter->setPen(text);
        const QRect nameRect(area.left(), top, area.width(), nameHeight);
        painter->drawText(nameRect, int(align),
                          QFontMetrics(nameFont).elidedText(opt.text, Qt::ElideRight, area.width()));
        painter->setFont(subFont);
        painter->setPen(withOpacity(text, 0.6));
        const QString sub = index.data(PayrollSheetModel::SubtitleRole).toString();
        painter->drawText(QRect(area.left(), top + nameHeight + 2, area.width(), subHeight), int(align),
                          QFontMetrics(subFont).elidedText(sub, Qt::ElideRight, area.width()));
        painter->restore();
        return;
    }

    // The flag is editable only in a draft, so the same column loses its box once the run is no
    // longer one.
    const bool editable = index.flags().testFlag(Qt::ItemIsEditable);
    QFont font = AppFonts::font(TextStyle::bodyMedium);
    font.setBold(index.column() == PayrollSheetModel::net);
    painter->setFont(font);
    if (editable) {
        const QRect box = amountBox(opt.rect);
        const bool current = opt.state.testFlag(QStyle::State_HasFocus);
        painter->setPen(
            QPen(current ? pal.color(QPalette::Highlight) : withOpacity(text, 0.3), current ? 2 : 1));
        painter->setBrush(pal.color(QPalette::Base));
        // The half-pixel inset puts a 1-wide outline on whole pixels, which keeps it sharp under
        // antialiasing.
        painter->drawRoundedRect(QRectF(box).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        // An empty text is drawn as a faint 0, so the box still reads as an amount.
        painter->setPen(opt.text.isEmpty() ? withOpacity(text, 0.4) : text);
        painter->drawText(box, Qt::AlignCenter, opt.text.isEmpty() ? QStringLiteral("0") : opt.text);
    } else {
        painter->setPen(text);
        painter->drawText(area, Qt::AlignCenter, opt.text);
    }
    painter->restore();
}

// Returns null for a column without a typed amount, so no editor opens there.
QWidget* PayrollSheetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                            const QModelIndex& index) const {
    const auto amount = PayrollSheetModel::amountOf(index.column());
    if (!amount)
        return nullptr;
    const QString lineId = index.data(PayrollSheetModel::LineIdRole).toString();
    const double value = index.data(PayrollSheetModel::AmountRole).toDouble();
    // The closure copies the callback, line id and amount instead of keeping the index. The edit
    // therefore reaches the line it was opened on, even if the rows have moved since.
    auto* field = new CommitNumberField(
        value,
        [commit = _commit, lineId, amount = *amount](double typed) {
            if (commit)
                commit(lineId, amount, typed);
        },
        parent);
    field->setObjectName(QStringLiteral("payrollAmountEditor"));
    field->setCurrency(index.data(PayrollSheetModel::CurrencyRole).toString());
    // The cell decides the size, not the field's own fixed width.
    field->setMinimumSize(0, 0);
    field->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    field->setFrame(true);
    return field;
}

// Qt calls this on opening and again when the cell's data changes under an open editor. It reads
// the number from AmountRole, not the formatted text.
void PayrollSheetDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    if (auto* field = qobject_cast<CommitNumberField*>(editor))
        field->setValue(index.data(PayrollSheetModel::AmountRole).toDouble());
}

// The base version would write the editor's value into the model. Overriding it with nothing
// leaves the commit callback as the only path for an edit.
void PayrollSheetDelegate::setModelData(QWidget*, QAbstractItemModel*, const QModelIndex&) const {
    // The field reports its own commit; the stored run comes back through the provider.
}

void PayrollSheetDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                                const QModelIndex&) const {
    editor->setGeometry(amountBox(option.rect));
}

} // namespace tamvoria
