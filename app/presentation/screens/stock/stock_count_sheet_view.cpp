// Painting the count sheet's rows and the counted field over a row's cell.
#include "presentation/screens/stock/stock_count_sheet_view.h"

#include "core/theme/app_fonts.h"
#include "core/theme/theme_colors.h"
#include "core/widgets/desktop_widgets.h"
#include "presentation/screens/stock/stock_count_rules.h"
#include "presentation/widgets/common/app_dialogs.h"

#include <QLineEdit>
#include <QPainter>

namespace tamvoria {

namespace count_sheet_view_detail {

// Paints a count line and runs the field that opens over its counted cell. The view creates the
// field, fills it through setEditorData() and places it with the same countedRect() that paint()
// uses, so it covers the painted box exactly. Both ways out, setModelData() and destroyEditor(),
// meet in commitField(), which hands a changed text to the commit hook and never writes to the
// model. The state of an open field is kept on the widget itself, in two dynamic properties. The
// proxy decides whether a row may open at all.
const QColor kGreen(0x2E, 0x7D, 0x32);
const QColor kRed(0xC6, 0x28, 0x28);
constexpr int kCountedWidth = 120;
constexpr int kDifferenceWidth = 84;
constexpr int kCellHeight = 40;
// These properties live on the field because one delegate serves all rows and its editor methods
// are const.
const char* kOpenedWith = "openedWith";
const char* kLine = "countLine";

} // namespace count_sheet_view_detail

CountSheetDelegate::CountSheetDelegate(Hooks hooks, QObject* parent)
    : QStyledItemDelegate(parent), _hooks(std::move(hooks)) {}

// Measured from the row's trailing edge: 16 + 84 + 8 + 120 = 228. In a left-to-right row with x
// from 0 to 799 the cell starts at 799 - 228 + 1 = 572 and ends at 691; right to left it runs from
// 108 to 227. The + 1 is there because QRect::right() is the last pixel inside the rectangle.
QRect CountSheetDelegate::countedRect(const QRect& row, Qt::LayoutDirection direction) {
    using namespace count_sheet_view_detail;
    const int top = row.center().y() - kCellHeight / 2;
    const int end = 16 + kDifferenceWidth + 8 + kCountedWidth;
    return direction == Qt::RightToLeft
               ? QRect(row.left() + end - kCountedWidth, top, kCountedWidth, kCellHeight)
               : QRect(row.right() - end + 1, top, kCountedWidth, kCellHeight);
}

// Shares its margin and width with the sum in countedRect(), so a change to either belongs in
// both. In the same row of 800 it covers 700 to 783, which leaves 8 pixels after the counted cell.
QRect CountSheetDelegate::differenceRect(const QRect& row, Qt::LayoutDirection direction) {
    using namespace count_sheet_view_detail;
    const int top = row.center().y() - kCellHeight / 2;
    return direction == Qt::RightToLeft
               ? QRect(row.left() + 16, top, kDifferenceWidth, kCellHeight)
               : QRect(row.right() - 16 - kDifferenceWidth + 1, top, kDifferenceWidth, kCellHeight);
}

// The height must stay constant, because the list is set to uniform item sizes.
QSize CountSheetDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
    return {option.rect.width(), kRowHeight};
}

// A kept text wins over the stored count. Both paint() and setEditorData() use this, so opening
// the field does not change what the cell shows.
QString CountSheetDelegate::fieldText(const StockCountSheetRow& row) const {
    if (const auto draft = _hooks.draftOf(row.rowid))
        return *draft;
    return row.line.countedQuantity ? sheetQuantityText(*row.line.countedQuantity) : QString();
}

void CountSheetDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option,
                               const QModelIndex& index) const {
    using namespace count_sheet_view_detail;
    const StockCountSheetRow& row = _hooks.rowAt(index);
    const DesktopSurfaces s = DesktopSurfaces::current();
    const bool rtl = option.direction == Qt::RightToLeft;
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->fillRect(option.rect, option.state & QStyle::State_MouseOver ? s.highest : s.surface);
    painter->fillRect(QRect(option.rect.left(), option.rect.bottom(), option.rect.width(), 1), s.outline);

    const QRect counted = countedRect(option.rect, option.direction);
    const QRect difference = differenceRect(option.rect, option.direction);
    const QColor text = option.palette.color(QPalette::Text);
    QFont body = AppFonts::font(TextStyle::bodyMedium);
    if (_hooks.isDraft()) {
        // The field at rest: its box, and the count or the hint.
        painter->setPen(QPen(s.outline, 1));
        painter->setBrush(Qt::NoBrush);
        // Moved in by half a pixel so that the one-pixel pen falls on whole pixels and the outline
        // stays sharp.
        painter->drawRoundedRect(QRectF(counted).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        const QString shown = fieldText(row);
        painter->setFont(body);
        // Red marks a kept text that was not a number. An empty text is tested first, as the hint
        // is drawn in its place.
        painter->setPen(shown.isEmpty() ? s.muted : (_hooks.draftOf(row.rowid) ? kRed : text));
        painter->drawText(counted, Qt::AlignCenter, shown.isEmpty() ? _hooks.hint : ltrIsolated(shown));
    } else {
        painter->setFont(body);
        painter->setPen(text);
        painter->drawText(counted, Qt::AlignCenter,
                          row.line.countedQuantity ? ltrIsolated(sheetQuantityText(*row.line.countedQuantity))
                                                   : QStringLiteral("—"));
    }
    const auto d = sheetDifference(row);
    QFont bold = body;
    bold.setWeight(QFont::Bold);
    painter->setFont(bold);
    // A line not counted and a difference of exactly zero both keep the plain text colour.
    painter->setPen(!d || *d == 0 ? text : (*d > 0 ? kGreen : kRed));
    painter->drawText(difference,
                      int((rtl ? Qt::AlignLeft : Qt::AlignRight) | Qt::AlignAbsolute | Qt::AlignVCenter),
                      ltrIsolated(sheetDifferenceText(row)));

    const int textStart = rtl ? option.rect.right() - 16 : option.rect.left() + 16;
    const int textEnd = rtl ? counted.right() + 12 : counted.left() - 12;
    // The text takes what lies between the row's leading margin and the counted cell. In a row of
    // 800 that is 16 to 560 left to right and 239 to 783 right to left, 544 wide both ways.
    const QRect area =
        rtl ? QRect(textEnd, option.rect.top() + 8, textStart - textEnd, option.rect.height() - 16)
            : QRect(textStart, option.rect.top() + 8, textEnd - textStart, option.rect.height() - 16);
    const Qt::Alignment lead = (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute | Qt::AlignVCenter;
    QFont title = AppFonts::font(TextStyle::bodyLarge);
    title.setWeight(QFont::Medium);
    painter->setFont(title);
    painter->setPen(text);
    const QString name =
        row.productNameAr && !row.productNameAr->isEmpty() ? *row.productNameAr : row.productName;
    painter->drawText(QRect(area.left(), area.top(), area.width(), area.height() / 2), int(lead),
                      QFontMetrics(title).elidedText(name, Qt::ElideRight, area.width()));
    QString subtitle = ltrIsolated(row.code.value_or(QString())) + QStringLiteral(" · ") + _hooks.inSystem +
                       QStringLiteral(": ") + ltrIsolated(sheetQuantityText(sheetSystemQuantity(row))) +
                       u' ' + _hooks.unitLabel(row.unit);
    if (row.shelfLocation && !row.shelfLocation->isEmpty())
        subtitle += QStringLiteral(" · ") + *row.shelfLocation;
    QFont small = AppFonts::font(TextStyle::bodySmall);
    painter->setFont(small);
    painter->setPen(s.muted);
    painter->drawText(QRect(area.left(), area.center().y(), area.width(), area.height() / 2), int(lead),
                      QFontMetrics(small).elidedText(subtitle, Qt::ElideRight, area.width()));
    painter->restore();
}

QWidget* CountSheetDelegate::createEditor(QWidget* parent, const QStyleOptionViewItem&,
                                          const QModelIndex&) const {
    // No validator is set, so a text that is not a number can be typed and reaches the commit hook
    // as it stands.
    auto* field = new QLineEdit(parent);
    field->setObjectName(QStringLiteral("countField"));
    field->setAlignment(Qt::AlignCenter);
    field->setPlaceholderText(_hooks.hint);
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    return field;
}

void CountSheetDelegate::setEditorData(QWidget* editor, const QModelIndex& index) const {
    using namespace count_sheet_view_detail;
    // Filled once, as it opens: a refresh of the line while it is open leaves the typing alone.
    if (editor->property(kOpenedWith).isValid())
        return;
    const StockCountSheetRow& row = _hooks.rowAt(index);
    const QString text = fieldText(row);
    static_cast<QLineEdit*>(editor)->setText(text);
    // An empty QString still makes a valid property, so a line without a count is also filled only
    // once.
    editor->setProperty(kOpenedWith, text);
    // The line is held by its key: the field may close after its row has left the view.
    editor->setProperty(kLine, row.rowid);
}

// The model and index are not used: the field carries its line's key, and the text goes out
// through the hook.
void CountSheetDelegate::setModelData(QWidget* editor, QAbstractItemModel*, const QModelIndex&) const {
    commitField(editor);
}

void CountSheetDelegate::destroyEditor(QWidget* editor, const QModelIndex& index) const {
    // The view closes a field without asking for its text when its row goes
    // (a scan found another line, the search or the filter left it out): what
    // was typed in it is committed all the same.
    commitField(editor);
    QStyledItemDelegate::destroyEditor(editor, index);
}

void CountSheetDelegate::commitField(QWidget* editor) const {
    using namespace count_sheet_view_detail;
    const QVariant line = editor->property(kLine);
    const QString text = static_cast<QLineEdit*>(editor)->text();
    // Without a key the field was never filled, so there is no line to commit to. The comparison
    // is between texts: "5" typed back as "5" commits nothing, while "5.0" does.
    if (!line.isValid() || text == editor->property(kOpenedWith).toString())
        return;
    // Stored before the hook runs, so a second call for the same text stops at the test above.
    // After Enter, setModelData() commits "7", and destroyEditor() then finds "7" already
    // recorded.
    editor->setProperty(kOpenedWith, text);
    _hooks.commit(line.toLongLong(), text);
}

// Keeps the field on the counted cell; the base class would place it by its own item layout.
void CountSheetDelegate::updateEditorGeometry(QWidget* editor, const QStyleOptionViewItem& option,
                                              const QModelIndex&) const {
    editor->setGeometry(countedRect(option.rect, option.direction));
}

void CountSheetProxy::setEditable(bool editable) {
    if (editable == _editable)
        return;
    _editable = editable;
    // The rows are painted differently for a draft, so the view has to be told to draw them again.
    // An empty list has no valid last index to report.
    if (rowCount() > 0)
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount() - 1));
}

Qt::ItemFlags CountSheetProxy::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QIdentityProxyModel::flags(index);
    // Replaces the source model's answer both ways, so the flag here alone decides.
    return _editable ? f | Qt::ItemIsEditable : f & ~Qt::ItemIsEditable;
}

} // namespace tamvoria
