// Reading a CSV file for the spreadsheet import: strict UTF-8, fields
// separated by ",", text fields optionally quoted (a doubled quote inside
// stands for one, a line end inside is part of the field), rows ended by
// CR LF, LF or CR alike: spreadsheet programs write the first, most other
// exporters and every Linux tool the second, old Mac programs the third.
// Malformed quoting is read as far as it goes instead of failing; every field
// stays text.
#pragma once

#include "core/services/spreadsheet_sheet.h"

#include <QByteArray>

namespace tamvoria {

// The rows and fields of a decoded text. A line end with nothing before it
// gives a row of one empty field; the end of the text adds no empty row.
std::vector<SpreadsheetRawRow> parseCsvText(const QString& text);

// Bytes that are not valid UTF-8 raise FileAccessError for `path`. A byte-order
// mark is kept; trimming the first header removes it.
SpreadsheetSheet csvSheetFromBytes(const QByteArray& bytes, const QString& path);
// Reads the whole file; a file that cannot be read raises FileAccessError.
SpreadsheetSheet readCsvSheet(const QString& path);

} // namespace tamvoria
