// The lines table's cells, and the line changes as row signals.
#include "providers/invoices/invoice_lines_model.h"
#include "core/models/model_index.h"

#include "core/config/currencies.h"
#include "core/utils/bidi_text.h"
#include "decimal_utils/amount_parse.h"

#include <algorithm>

namespace tamvoria {

// Holds the invoice form's lines and turns them into table cells, asking the context for the
// labels, units and currency that a line does not carry. Reading goes through data, which prefers
// a text typed at the line's present revision and otherwise formats the line's own value. Changes
// signal the views themselves, apart from updateLineQuietly and bumpRevision. The context is kept
// by reference, so it must outlive the model.
InvoiceLinesModel::InvoiceLinesModel(const InvoiceLineContext& context, QObject* parent)
    : QAbstractTableModel(parent), _context(context) {}

// These names are also the keys of the typed texts and the strings fieldText compares with, so a
// name changed here must change there too. The number, total and delete columns fall to the
// default and have no field.
QString InvoiceLinesModel::fieldOf(int column) {
    switch (column) {
    case productColumn:
        return QStringLiteral("product");
    case unitColumn:
        return QStringLiteral("unit");
    case descriptionColumn:
        return QStringLiteral("description");
    case quantityColumn:
        return QStringLiteral("quantity");
    case unitPriceColumn:
        return QStringLiteral("unitPrice");
    case discountColumn:
        return QStringLiteral("discountAmount");
    case taxColumn:
        return QStringLiteral("taxPercent");
    default:
        return {};
    }
}

// Only the invisible root has rows. A valid parent is a cell, and a table's cells have no
// children.
int InvoiceLinesModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : size();
}

int InvoiceLinesModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(columnCount_);
}

int InvoiceLinesModel::rowOfId(int lineId) const {
    for (int r = 0; r < size(); ++r)
        if (_lines[size_t(r)].id == lineId)
            return r;
    return -1;
}

// Texts noted at another revision count as absent, though they stay stored until setTyped,
// removeLine or replaceAll drops them. The pointer leads into _typed, so it must not be kept
// across a change of that hash.
const QString* InvoiceLinesModel::typedText(const InvoiceLineItem& line, const QString& field) const {
    const auto typed = _typed.constFind(line.id);
    if (typed == _typed.cend() || typed->revision != line.revision)
        return nullptr;
    const auto text = typed->texts.constFind(field);
    return text != typed->texts.cend() ? &*text : nullptr;
}

// The typed text comes first so that a redraw does not rewrite a field in mid-edit: a typed "12."
// stays "12." although the value behind it is 12. An unknown field name gives an empty text.
QString InvoiceLinesModel::fieldText(const InvoiceLineItem& line, const QString& field) const {
    if (const QString* typed = typedText(line, field))
        return *typed;
    if (field == QStringLiteral("description"))
        return line.description;
    if (field == QStringLiteral("quantity"))
        return invoiceQuantityText(line.quantity);
    if (field == QStringLiteral("unitPrice"))
        return formatInvoiceInput(line.unitPrice, _context.currency());
    if (field == QStringLiteral("discountAmount"))
        return invoiceDiscountText(line.discountAmount, _context.currency());
    if (field == QStringLiteral("taxPercent"))
        return invoiceQuantityText(line.taxPercent);
    return {};
}

bool InvoiceLinesModel::showsDiscountError(const InvoiceLineItem& line) const {
    return (line.discountEdited || _showAllErrors) && line.discountExceedsGross();
}

// An empty or blank field is not an error, and neither is a field with no typed text, since its
// value came from the program and not from parsing.
bool InvoiceLinesModel::holdsUnreadableAmount(const InvoiceLineItem& line, const QString& field) const {
    const QString* typed = typedText(line, field);
    return typed && !typed->trimmed().isEmpty() && !tryParseAmount(*typed);
}

// Looks at the two money fields only; typed quantities and tax percents are not part of this
// answer.
bool InvoiceLinesModel::anyUnreadableAmount() const {
    return std::any_of(_lines.begin(), _lines.end(), [this](const InvoiceLineItem& line) {
        return holdsUnreadableAmount(line, QStringLiteral("unitPrice")) ||
               holdsUnreadableAmount(line, QStringLiteral("discountAmount"));
    });
}

QString InvoiceLinesModel::errorOf(const InvoiceLineItem& line, int column) const {
    if (column != unitPriceColumn && column != discountColumn)
        return {};
    // Tested before the size of the discount, because a text that reads as no amount gives no
    // figure worth comparing with the line's gross.
    if (holdsUnreadableAmount(line, fieldOf(column)))
        return QStringLiteral("أدخل مبلغاً صحيحاً");
    if (column == discountColumn && showsDiscountError(line))
        return QStringLiteral("أكبر من قيمة البند");
    return {};
}

void InvoiceLinesModel::setShowAllErrors(bool show) {
    if (_showAllErrors == show)
        return;
    _showAllErrors = show;
    refreshAll();
}

QVariant InvoiceLinesModel::data(const QModelIndex& index, int role) const {
    if (!holdsIndex(*this, index))
        return {};
    const InvoiceLineItem& line = at(index.row());
    const int column = index.column();
    switch (role) {
    case LineIdRole:
        return line.id;
    case FieldKeyRole: {
        const QString field = fieldOf(column);
        return field.isEmpty() ? QString() : line.fieldKey(field);
    }
    case ErrorRole:
        return errorOf(line, column);
    case Qt::TextAlignmentRole:
        // Relies on the enum order: quantity, price, discount, tax and total stand next to each
        // other, so one range covers the numeric columns. headerData uses the same range to keep
        // headings above their figures.
        if (column >= quantityColumn && column <= totalColumn)
            return int(Qt::AlignTrailing | Qt::AlignVCenter);
        return int(Qt::AlignLeading | Qt::AlignVCenter);
    case Qt::DisplayRole:
    // Display and edit share one text, so both leave this switch for the one by column below.
    case Qt::EditRole:
        break;
    default:
        return {};
    }
    switch (column) {
    case numberColumn:
        return QString::number(index.row() + 1);
    case productColumn:
        // "أرز (117-B2026)" keeps its code in the code's own order, as the
        // field shows it while the cell is edited.
        return isolatedLtrRuns(_context.productLabel(line));
    case unitColumn:
        return _context.unitText(line);
    case totalColumn:
        return formatMoney(_context.currency(), line.lineTotal());
    case deleteColumn:
        return QString();
    default:
        return fieldText(line, fieldOf(column));
    }
}

QVariant InvoiceLinesModel::headerData(int section, Qt::Orientation orientation, int role) const {
    if (orientation != Qt::Horizontal)
        return {};
    // Until setHeaders has run the list is empty, and the bounds check then yields no heading.
    if (role == Qt::DisplayRole && section >= 0 && section < _headers.size())
        return _headers[section];
    if (role == Qt::TextAlignmentRole)
        return int(
            (section >= quantityColumn && section <= totalColumn ? Qt::AlignTrailing : Qt::AlignLeading) |
            Qt::AlignVCenter);
    return {};
}

Qt::ItemFlags InvoiceLinesModel::flags(const QModelIndex& index) const {
    Qt::ItemFlags f = QAbstractTableModel::flags(index);
    // The delete control is a stop of the keyboard's walk through a line while
    // the line may go (another stays): it opens no field, its keys remove the line.
    if (index.column() == deleteColumn)
        return size() > 1 ? f | Qt::ItemIsEditable : f;
    // Number and total cells have no field and keep the base flags.
    if (fieldOf(index.column()).isEmpty())
        return f;
    // The unit cell becomes editable only when its line offers a choice. The index is checked
    // first because at does no bounds check of its own.
    if (index.column() != unitColumn || (holdsIndex(*this, index) && _context.offersUnitChoice(at(index.row()))))
        f |= Qt::ItemIsEditable;
    return f;
}

void InvoiceLinesModel::setHeaders(QStringList headers) {
    _headers = std::move(headers);
    emit headerDataChanged(Qt::Horizontal, 0, int(columnCount_) - 1);
}

void InvoiceLinesModel::replaceAll(std::vector<InvoiceLineItem> lines) {
    beginResetModel();
    _lines = std::move(lines);
    // A new line may carry the id and revision of an old one, and would then show the text typed
    // into its predecessor.
    _typed.clear();
    endResetModel();
}

void InvoiceLinesModel::insertLine(int row, InvoiceLineItem line) {
    // Out-of-range rows are pulled in, not refused: with 3 lines, -1 inserts at the top and 99
    // appends at row 3.
    row = std::clamp(row, 0, size());
    beginInsertRows({}, row, row);
    _lines.insert(_lines.begin() + row, std::move(line));
    endInsertRows();
    // Later rows show new numbers.
    if (row + 1 < size())
        emit dataChanged(index(row + 1, numberColumn), index(size() - 1, numberColumn));
}

void InvoiceLinesModel::removeLine(int row) {
    if (row < 0 || row >= size())
        return;
    beginRemoveRows({}, row, row);
    // Must come before the erase, since the id is read from the line that is about to go.
    _typed.remove(_lines[size_t(row)].id);
    _lines.erase(_lines.begin() + row);
    endRemoveRows();
    // The following lines have moved up and show new numbers. After removing the last line, row
    // equals size() and there is nothing to redraw.
    if (row < size())
        emit dataChanged(index(row, numberColumn), index(size() - 1, numberColumn));
}

void InvoiceLinesModel::updateLine(int row, const std::function<void(InvoiceLineItem&)>& change) {
    if (row < 0 || row >= size())
        return;
    // Runs before the signal so that views reading back see the new values. The callback holds a
    // reference into _lines, so it must not insert or remove lines.
    change(_lines[size_t(row)]);
    emit dataChanged(index(row, 0), index(row, int(columnCount_) - 1));
}

void InvoiceLinesModel::updateLineQuietly(int row, const std::function<void(InvoiceLineItem&)>& change) {
    if (row >= 0 && row < size())
        change(_lines[size_t(row)]);
}

void InvoiceLinesModel::setTyped(int row, const QString& field, const QString& text,
                                 const std::function<void(InvoiceLineItem&)>& change) {
    if (row < 0 || row >= size())
        return;
    InvoiceLineItem& line = _lines[size_t(row)];
    Typed& typed = _typed[line.id];
    // Old texts are dropped before the new revision is noted, or they would come back to life. If
    // a price was typed at revision 3 and the program moved the line to 4, typing a quantity now
    // would otherwise show the old price text again.
    if (typed.revision != line.revision) {
        typed.texts.clear();
        typed.revision = line.revision;
    }
    // Stored before updateLine signals, so the redraw finds the typed text. The change passed in
    // must leave the revision alone, or this text is stale at once.
    typed.texts.insert(field, text);
    updateLine(row, change);
}

void InvoiceLinesModel::refreshAll() {
    // With no lines the last row would be -1, which makes no valid index.
    if (size() > 0)
        emit dataChanged(index(0, 0), index(size() - 1, int(columnCount_) - 1));
}

// Sends no signal, so views notice only through the update that goes with it. The texts are not
// erased here; the moved number is enough for typedText to pass them over.
void InvoiceLinesModel::bumpRevision(InvoiceLineItem& line) {
    ++line.revision;
}

} // namespace tamvoria
