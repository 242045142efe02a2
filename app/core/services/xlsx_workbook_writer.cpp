// The libxlsxwriter calls behind XlsxWorkbookWriter. The library writes to a
// file, so each workbook is written into a private temporary folder and read
// back as bytes; the folder goes away with the writer. Every library error is
// raised as an AppException.
#include "core/services/xlsx_workbook_writer.h"

#include "database/database_errors.h"
#include "decimal_utils/display_number.h"
#include "decimal_utils/rounding.h"

#include <QFile>
#include <QTemporaryDir>

#include <xlsxwriter.h>

namespace tamvoria {

namespace xlsx_writer_detail {

// The most characters a cell can hold.
constexpr qsizetype kMaxCellText = 32767;

// `what` goes into the middle of the message, as in "Workbook encoding failed: ...", so callers
// pass a short noun.
void check(lxw_error error, const char* what) {
    if (error != LXW_NO_ERROR)
        throw AppException(QStringLiteral("Workbook %1 failed: %2")
                               .arg(QString::fromLatin1(what), QString::fromUtf8(lxw_strerror(error))));
}

// Longer text is shortened without an error. The limit counts UTF-16 units, so it is applied
// before the conversion to UTF-8, where one character can take several bytes.
QByteArray cellText(const QString& value) {
    return (value.size() > kMaxCellText ? value.left(kMaxCellText) : value).toUtf8();
}

} // namespace xlsx_writer_detail

struct XlsxEncodedWorkbook::Files {
    // Deletes the folder and all in it on destruction, so whoever owns this struct decides how
    // long the workbook file exists.
    QTemporaryDir folder;
    QString path() const { return folder.filePath(QStringLiteral("workbook.xlsx")); }
};

// This and the members below are defined here because Files is complete only in this source file,
// and unique_ptr needs the full type to delete it. A moved-from object has no files left and must
// not be read.
XlsxEncodedWorkbook::XlsxEncodedWorkbook(std::unique_ptr<Files> files) : _files(std::move(files)) {}
XlsxEncodedWorkbook::XlsxEncodedWorkbook(XlsxEncodedWorkbook&&) noexcept = default;
XlsxEncodedWorkbook& XlsxEncodedWorkbook::operator=(XlsxEncodedWorkbook&&) noexcept = default;
XlsxEncodedWorkbook::~XlsxEncodedWorkbook() = default;

QByteArray XlsxEncodedWorkbook::bytes() const {
    QFile file(_files->path());
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("Workbook could not be read back: ") + file.errorString());
    return file.readAll();
}

// Copies in blocks of 256 KiB, so a large workbook is never held in memory as a whole. A failed
// read or short write returns false, and by then `out` may hold part of the file; a workbook that
// cannot be opened throws.
bool XlsxEncodedWorkbook::copyTo(QIODevice& out) const {
    QFile file(_files->path());
    if (!file.open(QIODevice::ReadOnly))
        throw AppException(QStringLiteral("Workbook could not be read back: ") + file.errorString());
    QByteArray block(256 * 1024, Qt::Uninitialized);
    for (;;) {
        const qint64 read = file.read(block.data(), block.size());
        if (read < 0)
            return false;
        if (read == 0)
            return true;
        if (out.write(block.constData(), read) != read)
            return false;
    }
}

XlsxWorkbookWriter::XlsxWorkbookWriter(XlsxRows rows) : _files(std::make_unique<XlsxEncodedWorkbook::Files>()) {
    if (!_files->folder.isValid())
        throw AppException(QStringLiteral("Workbook folder failed: ") + _files->folder.errorString());
    const QByteArray path = QFile::encodeName(_files->path());
    const QByteArray tmp = QFile::encodeName(_files->folder.path());
    lxw_workbook_options options{};
    // The library's own temporary files go into the same private folder and disappear with it.
    options.tmpdir = const_cast<char*>(tmp.constData());
    // In constant memory mode the library writes out a row as soon as a later one is started, so
    // cells must then be written row by row from the top.
    options.constant_memory = rows == XlsxRows::topToBottom ? LXW_TRUE : LXW_FALSE;
    _workbook = workbook_new_opt(path.constData(), &options);
    if (!_workbook)
        throw AppException(QStringLiteral("Workbook could not be created"));
}

XlsxWorkbookWriter::~XlsxWorkbookWriter() {
    // An unfinished workbook is closed only to free it; its file is thrown away.
    if (_workbook)
        workbook_close(_workbook);
}

// The returned writer uses this object's formats and a sheet owned by the workbook, so it may be
// used only until the workbook is finished or destroyed. A name the library refuses, such as a
// duplicate, raises an error.
XlsxSheetWriter XlsxWorkbookWriter::addSheet(const QString& name) {
    const QByteArray utf8 = name.toUtf8();
    lxw_worksheet* sheet = workbook_add_worksheet(_workbook, utf8.constData());
    if (!sheet)
        throw AppException(QStringLiteral("Workbook sheet could not be added: ") + name);
    return XlsxSheetWriter(*this, sheet);
}

lxw_format* XlsxWorkbookWriter::_format(const XlsxCellStyle* style) {
    // A null format gives the cell the workbook's default look.
    if (!style)
        return nullptr;
    // Equal styles share one library format, so a style used on thousands of cells is added once.
    // The key has to reflect each field read below; otherwise two different styles would get the
    // same format.
    auto& slot = _formats[style->key()];
    if (slot)
        return slot;
    slot = workbook_add_format(_workbook);
    if (style->bold)
        format_set_bold(slot);
    if (style->italic)
        format_set_italic(slot);
    if (style->centred)
        format_set_align(slot, LXW_ALIGN_CENTER);
    if (style->fontSize > 0)
        format_set_font_size(slot, style->fontSize);
    if (style->fill) {
        format_set_pattern(slot, LXW_PATTERN_SOLID);
        format_set_bg_color(slot, static_cast<lxw_color_t>(*style->fill));
    }
    // 2 gives "0.00" and 0 gives "0"; a negative value leaves the number format unset.
    if (style->decimals >= 0) {
        const QByteArray pattern =
            style->decimals > 0 ? "0." + QByteArray(style->decimals, '0') : QByteArray("0");
        format_set_num_format(slot, pattern.constData());
    }
    return slot;
}

QByteArray XlsxWorkbookWriter::finish() {
    // The temporary result owns the folder until the end of this statement, so the bytes are read
    // before it is removed.
    return finishEncoded().bytes();
}

XlsxEncodedWorkbook XlsxWorkbookWriter::finishEncoded() {
    // The pointer is cleared before closing because workbook_close frees the workbook even when it
    // reports an error; if check throws, the destructor must not close it again.
    lxw_workbook* workbook = std::exchange(_workbook, nullptr);
    xlsx_writer_detail::check(workbook_close(workbook), "encoding");
    // The folder passes to the result, which leaves this writer spent: it can be finished only
    // once.
    return XlsxEncodedWorkbook(std::move(_files));
}

void XlsxSheetWriter::text(int row, int column, const QString& value, const XlsxCellStyle* style) {
    // An empty text is a blank cell: xlsx keeps no empty string cells, and a
    // blank reads back as no value.
    xlsx_writer_detail::check(
        worksheet_write_string(_sheet, static_cast<lxw_row_t>(row), static_cast<lxw_col_t>(column),
                               xlsx_writer_detail::cellText(value).constData(), _book._format(style)),
        "text cell");
}

// Avoids a detour through QString for text that is already UTF-8. The library gets no length, so
// `utf8` must end with a zero byte right after `bytes` bytes.
void XlsxSheetWriter::utf8Text(int row, int column, const char* utf8, qsizetype bytes,
                               const XlsxCellStyle* style) {
    // No more bytes than a cell's characters: no character is cut.
    if (bytes > xlsx_writer_detail::kMaxCellText) {
        // More bytes need not mean too many characters: 20000 Arabic letters of two bytes each
        // make 40000 bytes and are still written whole, since text() counts characters.
        text(row, column, QString::fromUtf8(utf8, bytes), style);
        return;
    }
    xlsx_writer_detail::check(worksheet_write_string(_sheet, static_cast<lxw_row_t>(row),
                                                     static_cast<lxw_col_t>(column), utf8 ? utf8 : "",
                                                     _book._format(style)),
                              "text cell");
}

void XlsxSheetWriter::number(int row, int column, double value, const XlsxCellStyle* style) {
    xlsx_writer_detail::check(worksheet_write_number(_sheet, static_cast<lxw_row_t>(row),
                                                     static_cast<lxw_col_t>(column), value,
                                                     _book._format(style)),
                              "number cell");
}

void XlsxSheetWriter::amount(int row, int column, double value, int decimals, const XlsxCellStyle* style) {
    // The cell holds the figure it shows: a sum's binary rest (569.8040000000001)
    // would be what a formula over the cell or a copied value reads.
    value = withoutBinaryRest(value, decimals);
    if (!documentsShowEveryDecimal(decimals))
        return number(row, column, value, style);
    // The style is copied so that the caller's stays as it was. The copy may be local, because
    // _format looks styles up by key and keeps no pointer to them.
    XlsxCellStyle shown = style ? *style : XlsxCellStyle{};
    shown.decimals = decimals;
    number(row, column, value, &shown);
}

// Both corners are inclusive and count from 0. The library refuses a range of a single cell, which
// is raised here as an error.
void XlsxSheetWriter::mergedText(int firstRow, int firstColumn, int lastRow, int lastColumn,
                                 const QString& value, const XlsxCellStyle* style) {
    xlsx_writer_detail::check(
        worksheet_merge_range(_sheet, static_cast<lxw_row_t>(firstRow), static_cast<lxw_col_t>(firstColumn),
                              static_cast<lxw_row_t>(lastRow), static_cast<lxw_col_t>(lastColumn),
                              xlsx_writer_detail::cellText(value).constData(), _book._format(style)),
        "merged range");
}

// The library takes a range of columns, so the same column is passed as first and last. The null
// format leaves the look of the cells alone.
void XlsxSheetWriter::columnWidth(int column, double width) {
    xlsx_writer_detail::check(worksheet_set_column(_sheet, static_cast<lxw_col_t>(column),
                                                   static_cast<lxw_col_t>(column), width, nullptr),
                              "column width");
}

void XlsxSheetWriter::rightToLeft() {
    worksheet_right_to_left(_sheet);
}

} // namespace tamvoria
