// Reading an xlsx workbook for the spreadsheet import: the first worksheet, in
// the workbook's order, that has a cell with a value, as a header row and data
// rows of cell texts (shared and inline strings with their rich runs, numbers,
// booleans, and dates recognised by their cell style). The zip container and
// its XML are untrusted: sizes are capped and no DTD or entity is accepted.
#pragma once

#include "core/services/spreadsheet_sheet.h"

#include <QByteArray>

#include <map>

namespace tamvoria {

struct XlsxReadLimits {
    qint64 maxFileBytes = 64LL * 1024 * 1024;
    // All parts decompressed together, counted as they are inflated.
    qint64 maxUncompressedBytes = 256LL * 1024 * 1024;
};

// The message of a file that is no xlsx workbook the reader can decode.
QString xlsxDecodeErrorMessage();
// The message of a workbook without any worksheet that has a row.
QString xlsxNoSheetsMessage();

// A file over a cap raises FileAccessError for `path`; a file that does not
// decode raises AppException(xlsxDecodeErrorMessage()); a workbook without
// rows raises AppException(xlsxNoSheetsMessage()).
SpreadsheetSheet xlsxSheetFromBytes(const QByteArray& bytes, const QString& path,
                                    const XlsxReadLimits& limits = {});
// One worksheet as cells: rows by number (from 1), each row's cells by column
// (from 0), only cells with a value.
struct XlsxWorksheetCells {
    QString name;
    std::map<int, SpreadsheetRawRow> rows;

    // The text form of a cell by its reference ("B7"); none when it has no value.
    std::optional<QString> cell(const QString& reference) const;
};
// Every worksheet in the workbook's order, with the same caps and errors as
// xlsxSheetFromBytes (a workbook without rows is no error here).
std::vector<XlsxWorksheetCells> readXlsxWorksheets(const QByteArray& bytes,
                                                   const XlsxReadLimits& limits = {});

// Reads the whole file; a file that cannot be read raises FileAccessError.
SpreadsheetSheet readExcelSheet(const QString& path, const XlsxReadLimits& limits = {});

} // namespace tamvoria
