// The rows of the payroll sheet.
#include "presentation/screens/employees/payroll_sheet_model.h"
#include "core/models/model_index.h"

#include "core/utils/bidi_text.h"
#include "presentation/screens/employees/payroll_presentation.h"
#include "presentation/widgets/common/commit_number_field.h"

#include <QFont>

namespace tamvoria {

namespace {

// Holds the lines of one payroll run as a table and answers the view and the delegate by role.
// Lines enter only through setRun, which resets the table when the draft state or the sequence of
// line ids differs and otherwise reports just the rows that sameLine finds changed, so that
// editors and scrolling elsewhere are left alone. The draft state also decides how amounts are
// written and which cells can be edited. Headers, payment labels and currency are set separately.
bool sameLine(const PayrollLineView& a, const PayrollLineView& b) {
    return a.line == b.line && a.employee.name == b.employee.name && a.employee.code == b.employee.code;
}

} // namespace

PayrollSheetModel::PayrollSheetModel(QObject* parent) : QAbstractTableModel(parent) {}

void PayrollSheetModel::setHeaders(const QStringList& headers) {
    _headers = headers;
    emit headerDataChanged(Qt::Horizontal, 0, columnCount_ - 1);
}

// Sends no change signal, so the labels belong in place before the rows are shown.
void PayrollSheetModel::setPaymentLabels(const QString& bank, const QString& cash) {
    _bank = bank;
    _cash = cash;
}

void PayrollSheetModel::setCurrency(const QLocale& locale, const QString& currency) {
    if (currency == _currency && locale == _locale)
        return;
    _locale = locale;
    _currency = currency;
    // With no rows, index(0, 0) is invalid and there is no range to report.
    if (!_lines.empty())
        emit dataChanged(index(0, 0), index(rowCount() - 1, columnCount_ - 1));
}

void PayrollSheetModel::setRun(const PayrollRunView& view) {
    const bool draft = view.run.status == u"draft";
    // A changed draft state forces a reset even when every line is equal, because it alters the
    // flags and the text of the amount cells. The size is compared first, so the loop below cannot
    // index past the new lines.
    bool sameRows = draft == _draft && view.lines.size() == _lines.size();
    // Compares position by position: the ids a, b coming back as b, a count as different rows and
    // reset the table.
    for (size_t i = 0; sameRows && i < _lines.size(); ++i)
        sameRows = view.lines[i].line.id == _lines[i].line.id;
    if (!sameRows) {
        beginResetModel();
        _lines = view.lines;
        _draft = draft;
        endResetModel();
        return;
    }
    // If only the second of three lines has new overtime, only row 1 is reported. Its whole width
    // is covered, because gross and net may move with the amount.
    for (size_t i = 0; i < _lines.size(); ++i) {
        if (sameLine(_lines[i], view.lines[i]))
            continue;
        // The line is stored before the signal, since views may read the new data while handling
        // it.
        _lines[i] = view.lines[i];
        emit dataChanged(index(int(i), 0), index(int(i), columnCount_ - 1));
    }
}

// Links a column to the amount the service can change. nullopt marks the name and the fixed or
// computed figures, and the delegate relies on it to refuse an editor.
std::optional<PayrollAmount> PayrollSheetModel::amountOf(int column) {
    switch (column) {
    case overtime:
        return PayrollAmount::overtime;
    case otherEarnings:
        return PayrollAmount::otherEarnings;
    case absence:
        return PayrollAmount::absenceDeduction;
    case otherDeductions:
        return PayrollAmount::otherDeductions;
    case advance:
        return PayrollAmount::advanceDeduction;
    default:
        return std::nullopt;
    }
}

// Gross and net are computed by the line on each call, so they cannot lag behind its amounts. The
// employee column falls to 0.0, but cellText and data handle it before asking.
double PayrollSheetModel::amountAt(const PayrollLine& l, int column) {
    switch (column) {
    case basic:
        return l.basicSalary;
    case allowances:
        return l.allowances;
    case overtime:
        return l.overtime;
    case otherEarnings:
        return l.otherEarnings;
    case absence:
        return l.absenceDeduction;
    case otherDeductions:
        return l.otherDeductions;
    case advance:
        return l.advanceDeduction;
    case gross:
        return l.gross();
    case net:
        return l.net();
    default:
        return 0.0;
    }
}

// A table has no child rows, so any valid parent gets 0.
int PayrollSheetModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(_lines.size());
}

int PayrollSheetModel::columnCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : columnCount_;
}

QString PayrollSheetModel::cellText(const PayrollLineView& v, int column) const {
    if (column == employee)
        return v.employee.name;
    const double amount = amountAt(v.line, column);
    // A draft uses the editor's own formatting, so the text looks the same before and during
    // editing. Otherwise a zero amount shows as a dash, while a zero in a fixed or computed column
    // still goes through employeeMoneyText.
    if (isAmountColumn(column)) {
        if (_draft)
            return CommitNumberField::formatValue(amount, _currency);
        if (amount == 0)
            return QStringLiteral("-");
    }
    return employeeMoneyText(_locale, _currency, amount);
}

QVariant PayrollSheetModel::data(const QModelIndex& index, int role) const {
    if (!holdsIndex(*this, index))
        return {};
    const PayrollLineView& v = _lines[size_t(index.row())];
    switch (role) {
    case Qt::DisplayRole:
        return cellText(v, index.column());
    case Qt::EditRole:
    case AmountRole:
        // Hands out the unformatted number, so no display text has to be parsed back for the
        // editor.
        return index.column() == employee ? QVariant() : QVariant(amountAt(v.line, index.column()));
    case SubtitleRole:
        if (index.column() != employee)
            return {};
        // The code keeps its own order before an Arabic word.
        return ltrIsolated(v.employee.code) + QStringLiteral(" · ") +
               (v.line.paymentMethod == u"bank" ? _bank : _cash);
    case LineIdRole:
        return v.line.id;
    case CurrencyRole:
        return _currency;
    case Qt::TextAlignmentRole:
        // AlignLeading follows the layout direction: left in English, right in Arabic.
        return index.column() == employee ? QVariant(int(Qt::AlignLeading | Qt::AlignVCenter))
                                          : QVariant(int(Qt::AlignCenter));
    case Qt::FontRole:
        if (index.column() == net) {
            QFont bold;
            bold.setBold(true);
            return bold;
        }
        return {};
    default:
        return {};
    }
}

QVariant PayrollSheetModel::headerData(int section, Qt::Orientation orientation, int role) const {
    // Sections beyond the given headers answer nothing, which also covers the time before
    // setHeaders is called.
    if (orientation != Qt::Horizontal || section < 0 || section >= _headers.size())
        return {};
    if (role == Qt::DisplayRole)
        return _headers[section];
    if (role == Qt::TextAlignmentRole)
        return int(Qt::AlignCenter | Qt::TextWordWrap);
    return {};
}

Qt::ItemFlags PayrollSheetModel::flags(const QModelIndex& index) const {
    if (!index.isValid())
        return Qt::NoItemFlags;
    // Outside a draft, cells are enabled but neither selectable nor editable. In a draft the fixed
    // figures have no flags at all and count as disabled, which is why the delegate paints text
    // with the active palette colour.
    if (!_draft)
        return Qt::ItemIsEnabled;
    // In a draft only the typed amounts take part: Tab goes from one to the next.
    return isAmountColumn(index.column()) ? Qt::ItemIsEnabled | Qt::ItemIsEditable | Qt::ItemIsSelectable
                                          : Qt::NoItemFlags;
}

} // namespace tamvoria
