// The content of one spreadsheet file as the import reads it: the header row
// and the data rows, each row a map from header text to its cell's text form.
// Rows share one key list, so a file of many rows keeps each header once.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace tamvoria {

// The distinct header texts in column order. Two columns of the same header
// make one key at the first column's place; its value comes from the last one.
struct SpreadsheetRowKeys {
    QStringList keys;
    QStringList comparisonForms;        // normalizeSpreadsheetHeader of each key
    std::vector<int> columnOfKey;       // the column whose cell a key reads (the last of its name)
    QHash<QString, int> firstKeyOfForm; // comparison form -> first key in column order
};

// One data row: the text form of each key's cell that has a value. Rows hold
// only the cells they have, so a file's memory follows its size however wide
// its sheet claims to be.
struct SpreadsheetRow {
    std::shared_ptr<const SpreadsheetRowKeys> keys;
    std::vector<std::pair<int, QString>> values; // (key index, text), by key index

    // The value of a key by its index or its text; none when blank or absent.
    std::optional<QString> valueAt(int key) const;
    std::optional<QString> value(const QString& key) const;
};

struct SpreadsheetSheet {
    QStringList headers; // every column of the first row, trimmed
    std::vector<SpreadsheetRow> rows;
};

// One row as a reader found it: the text form of each cell it has.
struct SpreadsheetRawRow {
    std::vector<std::pair<int, QString>> cells; // (column from 0, text), by column

    // One past the last column that has a cell.
    int width() const { return cells.empty() ? 0 : cells.back().first + 1; }
    // The text of a column's cell; none when the row has no cell there.
    std::optional<QString> at(int column) const;
};
// The first raw row gives the headers (trimmed), each later row one data row
// when any of its cells under a header is not blank. Blank cells (empty or
// only white space) have no value.
SpreadsheetSheet buildSpreadsheetSheet(std::vector<SpreadsheetRawRow> rawRows);

} // namespace tamvoria
