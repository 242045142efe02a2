// The three things a spreadsheet can be imported as (contacts, products,
// opening balances): their titles, the columns a file must have, and for each
// column the header names accepted in Arabic and English and its Arabic label.
#pragma once

#include "core/localization/app_message.h"
#include "core/services/spreadsheet_cell_values.h"

#include <utility>
#include <vector>

namespace tamvoria {

class InvalidDataError;

struct SpreadsheetColumn {
    QString name; // the canonical column name
    SpreadsheetAliases aliases;
};

struct SpreadsheetImportTarget {
    QString key;
    QString titleAr;
    QString descriptionAr;
    QStringList requiredColumns;

    bool operator==(const SpreadsheetImportTarget& other) const { return key == other.key; }

    static const SpreadsheetImportTarget& contacts();
    static const SpreadsheetImportTarget& products();
    static const SpreadsheetImportTarget& openingBalances();
};

// The column's accepted headers in the target's table, in order; a list of
// the column name alone when the table lacks it. Unknown targets raise the
// unsupported-target error.
SpreadsheetAliases spreadsheetAliasesFor(const SpreadsheetImportTarget& target, const QString& column);
// The target's alias table in order.
const std::vector<SpreadsheetColumn>& spreadsheetColumnsOf(const SpreadsheetImportTarget& target);
// (column, Arabic label) in the target's order.
const std::vector<std::pair<QString, QString>>&
spreadsheetColumnLabels(const SpreadsheetImportTarget& target);
// The canonical columns whose aliases the headers hold, in table order.
QStringList recognizedSpreadsheetColumns(const SpreadsheetImportTarget& target, const QStringList& headers);

// The typed readers of one target's columns by canonical name.
class SpreadsheetColumnReader {
  public:
    explicit SpreadsheetColumnReader(const SpreadsheetImportTarget& target);

    const SpreadsheetAliases& aliases(const char* column) const;
    std::optional<QString> string(const SpreadsheetRow& row, const char* column) const {
        return readSpreadsheetString(row, aliases(column));
    }
    std::optional<QString> trimmed(const SpreadsheetRow& row, const char* column) const {
        return readSpreadsheetTrimmed(row, aliases(column));
    }
    std::optional<double> number(const SpreadsheetRow& row, const char* column) const {
        return readSpreadsheetDouble(row, aliases(column));
    }
    std::optional<QDateTime> date(const SpreadsheetRow& row, const char* column) const {
        return readSpreadsheetDate(row, aliases(column));
    }
    std::optional<bool> boolean(const SpreadsheetRow& row, const char* column) const {
        return readSpreadsheetBool(row, aliases(column));
    }

  private:
    const std::vector<SpreadsheetColumn>& _columns;
};

// The header texts of a file that no column of the target reads, each once,
// in column order: headers that match no alias, and those a column of an
// earlier alias (or an earlier column of the same header) takes the place of.
// Blank headers are left out.
QStringList unreadSpreadsheetHeaders(const SpreadsheetImportTarget& target, const QStringList& headers);

// A row the tables refused, worded for the person who fixes the file: the
// row's number, the label of the first failing field and what is wrong with
// it ("الصف 3: الكود أطول من 50 حرفاً"); the error's own text is for the log.
AppMessage spreadsheetRowRefusal(const SpreadsheetImportTarget& target, int rowNumber,
                                 const InvalidDataError& error);

// "Unsupported spreadsheet import target: " + the key, as an exception.
[[noreturn]] void throwUnsupportedImportTarget(const SpreadsheetImportTarget& target);

} // namespace tamvoria
