// The CSV reader of the spreadsheet import: one pass over the text with a
// small state machine (outside a field's quotes, inside them, just after a
// quote inside them).
#include "core/services/csv_sheet_reader.h"

#include "core/utils/app_errors.h"

#include <QFile>
#include <QStringDecoder>

namespace tamvoria {

namespace csv_reader_detail {

// Turns a CSV file into a spreadsheet sheet: the whole file is read into memory, its bytes are
// decoded, and the text is cut into rows of cells for buildSpreadsheetSheet. Each step hands on to
// the next, so a failed read or decode raises FileAccessError before any row is built.
QString invalidTextMessage(const QString& path) {
    return QStringLiteral("The file is not UTF-8 text: ") + path;
}

} // namespace csv_reader_detail

std::vector<SpreadsheetRawRow> parseCsvText(const QString& text) {
    enum class State { unquoted, quoted, quoteInQuoted };
    std::vector<SpreadsheetRawRow> rows;
    SpreadsheetRawRow row;
    QString field;
    State state = State::unquoted;
    bool rowStarted = false; // anything read since the last row end

    const auto endField = [&] {
        row.cells.emplace_back(static_cast<int>(row.cells.size()), std::move(field));
        field = QString();
    };
    const auto endRow = [&] {
        endField();
        rows.push_back(std::move(row));
        row = SpreadsheetRawRow();
        rowStarted = false;
    };

    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        // Worked out for every character but acted on only outside quotes; CR LF is taken as one
        // line end, so it adds no empty row.
        const bool crlf = c == u'\r' && i + 1 < n && text.at(i + 1) == u'\n';
        const bool lineEnd = crlf || c == u'\n' || c == u'\r';
        switch (state) {
        case State::quoted:
            if (c == u'"')
                state = State::quoteInQuoted;
            else
                field.append(c);
            continue;
        case State::quoteInQuoted:
            if (c == u'"') { // a doubled quote
                field.append(c);
                state = State::quoted;
                continue;
            }
            // The character after the closing quote still goes through the checks below, so "ab"c
            // gives the field abc.
            state = State::unquoted; // the closing quote; what follows is read as it comes
            break;
        case State::unquoted:
            break;
        }
        if (lineEnd) {
            endRow();
            if (crlf)
                ++i;
        } else if (c == u',') {
            endField();
            rowStarted = true;
        } else if (c == u'"' && field.isEmpty()) {
            state = State::quoted;
            rowStarted = true;
        } else {
            field.append(c);
            rowStarted = true;
        }
    }
    // "a,b" with a line end leaves nothing pending and gives one row; "a," without one still owes
    // its empty second cell.
    if (rowStarted || !field.isEmpty() || !row.cells.empty() || state != State::unquoted)
        endRow();
    return rows;
}

SpreadsheetSheet csvSheetFromBytes(const QByteArray& bytes, const QString& path) {
    QStringDecoder decoder(QStringConverter::Utf8,
                           QStringConverter::Flag::ConvertInitialBom | QStringConverter::Flag::Stateless);
    // Decoding happens when the result becomes a QString, so this must come before hasError().
    // Being stateless, the decoder also counts a character cut off at the end as an error.
    const QString text = decoder.decode(bytes);
    if (decoder.hasError())
        throw FileAccessError(csv_reader_detail::invalidTextMessage(path), path);
    return buildSpreadsheetSheet(parseCsvText(text));
}

SpreadsheetSheet readCsvSheet(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        throw FileAccessError(file.errorString(), path);
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got even when it fails; without this check part of a file would
    // pass for the whole.
    if (file.error() != QFileDevice::NoError)
        throw FileAccessError(file.errorString(), path);
    return csvSheetFromBytes(bytes, path);
}

} // namespace tamvoria
