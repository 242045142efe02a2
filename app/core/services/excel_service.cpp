// ExcelService: the shared cell styles, saving and sharing a workbook, and
// the account statement sheet.
#include "core/services/excel_service.h"

#include "core/services/xlsx_workbook_writer.h"
#include "core/utils/app_errors.h"
#include "core/utils/file_save.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>

namespace tamvoria {

namespace excel_service_detail {

// Counts UTF-16 units of the name alone; the ".xlsx" is added after the cut.
constexpr qsizetype kMaxFileNameChars = 150;

// The letter test is Unicode-wide, so Arabic names come through unchanged, while slashes,
// backslashes and colons do not pass.
bool isSafeNameChar(QChar c) {
    return c.isLetterOrNumber() || c == u'-' || c == u'_' || c == u'.' || c == u' ';
}

} // namespace excel_service_detail

// ---- styles ---------------------------------------------------------------------

XlsxCellStyle ExcelService::titleStyle() {
    // Fields left out of the braces keep the defaults of XlsxCellStyle. Designated initialisers
    // must follow the order in which the struct declares its fields.
    return {.bold = true, .centred = true, .fontSize = 16};
}
XlsxCellStyle ExcelService::columnHeaderStyle(quint32 fill) {
    return {.bold = true, .centred = true, .fontSize = 12, .fill = fill};
}
XlsxCellStyle ExcelService::centredStyle() {
    return {.centred = true};
}
XlsxCellStyle ExcelService::sectionStyle() {
    return {.bold = true, .fill = grayLight};
}
XlsxCellStyle ExcelService::totalStyle() {
    return {.bold = true, .fill = grayMedium};
}
XlsxCellStyle ExcelService::listHeaderStyle() {
    return {.bold = true, .centred = true, .fill = blueLight};
}
XlsxCellStyle ExcelService::boldFill(quint32 fill) {
    return {.bold = true, .fill = fill};
}

// An invalid date gives an empty text and no error.
QString ExcelService::workbookDate(const QDate& date) {
    return date.toString(u"yyyy/MM/dd");
}

// ---- saving and sharing -------------------------------------------------------------

QString ExcelService::documentsFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

// The steps depend on their order: replace, strip the front, cut, strip the end. For "../../x" the
// replacement gives ".._.._x", and stripping the front leaves "_.._x".
QString ExcelService::safeWorkbookName(const QString& name) {
    QString safe;
    safe.reserve(name.size());
    for (QChar c : name)
        safe += excel_service_detail::isSafeNameChar(c) ? c : QChar(u'_');
    // A name of dots alone would be the folder itself or its parent.
    while (safe.startsWith(u'.') || safe.startsWith(u' '))
        safe.remove(0, 1);
    safe.truncate(excel_service_detail::kMaxFileNameChars);
    // Runs after the cut, because cutting a long name can leave a space or a dot as its new last
    // character.
    while (safe.endsWith(u'.') || safe.endsWith(u' '))
        safe.chop(1);
    // A name that was empty, or only dots and spaces, has nothing left here and gets a fixed name.
    return safe.isEmpty() ? QStringLiteral("workbook") : safe;
}

namespace excel_service_detail {

// The workbook `write` puts into the file, saved as saveExcel names it; the
// file stands under its name only once whole.
QString saveWith(const QString& name, const QString& folder, const std::function<bool(QIODevice&)>& write) {
    const QDir dir(folder.isEmpty() ? ExcelService::documentsFolder() : folder);
    // mkpath on "." creates the folder itself with any missing parents, and succeeds when it
    // already exists.
    if (!dir.mkpath(QStringLiteral(".")))
        throw FileAccessError(QStringLiteral("The documents folder could not be created"), dir.path());
    const QString path = untakenPath(dir.path(), ExcelService::safeWorkbookName(name) + QStringLiteral(".xlsx"));
    // A second guard behind the name cleaning: the file's parent must be the chosen folder itself,
    // so a separator that got into the name would stop the save before anything is opened.
    if (QFileInfo(path).absoluteDir() != QDir(dir.absolutePath()))
        throw FileAccessError(QStringLiteral("The workbook name leaves the documents folder"), path);
    // QSaveFile writes to a temporary file and renames it on commit. If open, write or commit
    // fails, the chain stops there, the exception is thrown and the destructor discards the
    // temporary, so no half-written workbook appears under the final name.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !write(file) || !file.commit())
        throw FileAccessError(file.errorString(), path);
    return path;
}

} // namespace excel_service_detail

// A short write or -1 differs from the size and counts as failure. Capturing bytes by reference is
// fine because saveWith runs the lambda before it returns.
QString ExcelService::saveExcel(const QByteArray& bytes, const QString& name, const QString& folder) {
    return excel_service_detail::saveWith(name, folder,
                                          [&](QIODevice& file) { return file.write(bytes) == bytes.size(); });
}

QString ExcelService::saveExcel(const XlsxEncodedWorkbook& workbook, const QString& name, const QString& folder) {
    return excel_service_detail::saveWith(name, folder, [&](QIODevice& file) { return workbook.copyTo(file); });
}

// If saving throws, share is not called. The receiver gets the final path, but the subject is the
// name as given, not its cleaned form.
void ExcelService::shareExcel(const QByteArray& bytes, const QString& name, const ShareFile& share,
                              const QString& folder) {
    const QString path = saveExcel(bytes, name, folder);
    share(path, name);
}

// ---- account statement --------------------------------------------------------------

namespace excel_service_detail {

// The statement's sheet, row after row: each goes to disk as it is written.
void writeAccountStatement(XlsxWorkbookWriter& book, const QString& companyName,
                           const std::optional<QString>& companyNameAr, const AccountLedger& ledger,
                           int decimals) {
    using S = ExcelService;
    // Both callers open the book in top-to-bottom mode, so the rows here must be written in rising
    // order: titles, headers, opening balance, entries, closing balance. A cell added for an
    // earlier row has to be written at its place in that sequence.
    XlsxSheetWriter sheet = book.addSheet(QStringLiteral("كشف حساب"));
    const XlsxCellStyle title = S::titleStyle();
    const XlsxCellStyle centred = S::centredStyle();
    const XlsxCellStyle header = S::columnHeaderStyle();
    const XlsxCellStyle section = S::sectionStyle();
    const XlsxCellStyle total = S::totalStyle();

    sheet.mergedText(0, 0, 0, 5, companyNameAr && !companyNameAr->isEmpty() ? *companyNameAr : companyName,
                     &title);
    sheet.mergedText(1, 0, 1, 5, QStringLiteral("كشف حساب: ") + ledger.accountNameAr, &title);
    sheet.mergedText(2, 0, 2, 5,
                     QStringLiteral("كود الحساب: ") + ledger.accountCode + QStringLiteral(" | ") +
                         ledger.accountName,
                     &centred);
    const QStringList headers = {QStringLiteral("التاريخ"), QStringLiteral("الوصف"),
                                 QStringLiteral("المرجع"),  QStringLiteral("مدين"),
                                 QStringLiteral("دائن"),    QStringLiteral("الرصيد")};
    for (int c = 0; c < headers.size(); ++c)
        sheet.text(4, c, headers[c], &header);

    // The opening balance takes row 5, so entries start at 6. Its date is named only when the
    // ledger has a start date.
    sheet.text(5, 1,
               ledger.fromDate
                   ? QStringLiteral("الرصيد الافتتاحي في ") + S::workbookDate(ledger.fromDate->date())
                   : QStringLiteral("الرصيد الافتتاحي"),
               &section);
    sheet.amount(5, 5, ledger.openingBalance, decimals, &section);

    int row = 6;
    // The rows come in date order: a day's text is made once.
    QDate day;
    QByteArray dayText;
    for (const LedgerEntry& entry : ledger.entries) {
        // The null check forces the first entry to build its text even if its date is null and so
        // equals the initial day. Ten entries of one day then convert the date once.
        if (const QDate date = entry.date.date(); date != day || dayText.isNull()) {
            day = date;
            dayText = S::workbookDate(date).toUtf8();
        }
        sheet.utf8Text(row, 0, dayText.constData(), dayText.size());
        // Ledger texts are kept as UTF-8 and fetched through the ledger, so they go to the sheet
        // by pointer and length without a QString for each cell.
        sheet.utf8Text(row, 1, ledger.utf8(entry.description), entry.description.size);
        // An entry without a reference shows its transaction number in that column instead.
        const LedgerText reference = entry.reference.size > 0 ? entry.reference : entry.transactionNumber;
        sheet.utf8Text(row, 2, ledger.utf8(reference), reference.size);
        // A side that is not above zero gets an empty text, so a row with a debit of 50 and no
        // credit shows 50 and a blank, not 50 and 0.
        if (entry.debit > 0)
            sheet.amount(row, 3, entry.debit, decimals);
        else
            sheet.text(row, 3, QString());
        if (entry.credit > 0)
            sheet.amount(row, 4, entry.credit, decimals);
        else
            sheet.text(row, 4, QString());
        // The running balance comes from the entry and is not recomputed, so entries must arrive
        // in the order in which those balances were built.
        sheet.amount(row, 5, entry.runningBalance, decimals);
        ++row;
    }
    sheet.text(row, 0, QStringLiteral("الرصيد الختامي"), &total);
    sheet.amount(row, 5, ledger.closingBalance, decimals, &total);

    // One width for each of the six columns; a new column needs an entry here and a higher loop
    // limit.
    const double widths[] = {15, 35, 15, 15, 15, 15};
    for (int c = 0; c < 6; ++c)
        sheet.columnWidth(c, widths[c]);
}

} // namespace excel_service_detail

// Borrows the ledger and returns the whole file in memory, so ledger and result exist together;
// encodeAccountStatementExcel avoids that for long ledgers.
QByteArray ExcelService::generateAccountStatementExcel(const QString& companyName,
                                                       const std::optional<QString>& companyNameAr,
                                                       const AccountLedger& ledger, int decimals) {
    XlsxWorkbookWriter book(XlsxRows::topToBottom);
    excel_service_detail::writeAccountStatement(book, companyName, companyNameAr, ledger, decimals);
    return book.finish();
}

// The ledger is taken by value so that it can be released in here. Callers should move it in: with
// a copy, only the copy is freed and the original keeps its memory.
XlsxEncodedWorkbook ExcelService::encodeAccountStatementExcel(const QString& companyName,
                                                              const std::optional<QString>& companyNameAr,
                                                              AccountLedger ledger, int decimals) {
    XlsxWorkbookWriter book(XlsxRows::topToBottom);
    excel_service_detail::writeAccountStatement(book, companyName, companyNameAr, ledger, decimals);
    // Must stay between the last row and finishEncoded: earlier, the statement would come out
    // empty; later, the ledger would still take up memory during encoding.
    ledger = {};
    return book.finishEncoded();
}

} // namespace tamvoria
