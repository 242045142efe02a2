// Typed values out of a spreadsheet data row: a column is found by the first
// of its accepted header names that the file has, compared in a form that
// ignores case, spaces and punctuation; its cell is then read as text, number,
// date or yes/no. A cell that does not read as the wanted kind gives none.
#pragma once

#include "core/services/spreadsheet_sheet.h"

#include <QDateTime>

namespace tamvoria {

// An ordered list of accepted header names for one column, with their
// comparison forms worked out once.
class SpreadsheetAliases {
  public:
    SpreadsheetAliases() = default;
    SpreadsheetAliases(std::initializer_list<const char*> names);
    explicit SpreadsheetAliases(const QStringList& names);

    const QStringList& names() const { return _names; }
    const QStringList& comparisonForms() const { return _forms; }

  private:
    QStringList _names;
    QStringList _forms;
};

// White space (as QChar::isSpace) and the byte-order mark U+FEFF removed at both ends.
QString trimSpreadsheetText(const QString& text);
// Lower case; every run of characters that are neither letters nor digits
// becomes one "_"; one "_" at either end is dropped: " Unit-Price " -> "unit_price".
QString normalizeSpreadsheetHeader(const QString& text);
// The key records are matched by across an import: trimmed and lower-cased.
QString spreadsheetLookupKey(const QString& text);
// Arabic-Indic digits and separators made ASCII, every "," removed.
QString normalizeSpreadsheetNumber(const QString& text);

// The cell of the first alias the row has, untrimmed; none when no alias
// matches a key or the matching cell is blank.
std::optional<QString> readSpreadsheetString(const SpreadsheetRow& row, const SpreadsheetAliases& aliases);
// The string trimmed; none when it is missing or blank.
std::optional<QString> readSpreadsheetTrimmed(const SpreadsheetRow& row, const SpreadsheetAliases& aliases);
// A finite decimal number; none for anything else.
std::optional<double> readSpreadsheetDouble(const SpreadsheetRow& row, const SpreadsheetAliases& aliases);
// An 8-digit yyyyMMdd date, a spreadsheet serial above 20000 (up to
// 9999-12-31), or an ISO date or date-time ("/" read as "-").
std::optional<QDateTime> readSpreadsheetDate(const SpreadsheetRow& row, const SpreadsheetAliases& aliases);
std::optional<bool> readSpreadsheetBool(const SpreadsheetRow& row, const SpreadsheetAliases& aliases);

// The number and date rules on a text of their own, for the readers above and their tests.
std::optional<double> parseSpreadsheetNumber(const QString& text);
std::optional<QDateTime> parseSpreadsheetDate(const QString& text);
std::optional<bool> parseSpreadsheetBool(const QString& text);

} // namespace tamvoria
