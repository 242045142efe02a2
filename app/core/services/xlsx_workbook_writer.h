// A small owner of one libxlsxwriter workbook: sheets, cells of text or
// number (text is always a string cell, never a formula, whatever it starts
// with), merged ranges, widths, right-to-left sheets and cell styles, and the
// finished workbook as bytes or as the file it was encoded into. Rows and
// columns count from 0 here.
#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <tuple>

class QIODevice;

struct lxw_workbook;
struct lxw_worksheet;
struct lxw_format;

namespace tamvoria {

struct XlsxCellStyle {
    bool bold = false;
    bool italic = false;
    bool centred = false;
    double fontSize = 0;         // 0: the default size
    std::optional<quint32> fill; // 0xRRGGBB, a solid fill
    int decimals = -1;           // numbers shown with exactly this many decimals; as stored when negative

    auto key() const { return std::tuple(bold, italic, centred, fontSize, fill, decimals); }
};

class XlsxWorkbookWriter;

// A workbook encoded into a file of its own private folder (removed with the
// object): a workbook of 150,000 rows is megabytes, read into memory only by
// whoever asks for its bytes.
class XlsxEncodedWorkbook {
  public:
    XlsxEncodedWorkbook(XlsxEncodedWorkbook&&) noexcept;
    XlsxEncodedWorkbook& operator=(XlsxEncodedWorkbook&&) noexcept;
    ~XlsxEncodedWorkbook();

    QByteArray bytes() const;
    // Writes the file's bytes to `out` a block at a time; false if a read or a write failed.
    bool copyTo(QIODevice& out) const;

  private:
    friend class XlsxWorkbookWriter;
    struct Files;
    explicit XlsxEncodedWorkbook(std::unique_ptr<Files> files);
    std::unique_ptr<Files> _files;
};

class XlsxSheetWriter {
  public:
    void text(int row, int column, const QString& value, const XlsxCellStyle* style = nullptr);
    // The same for a NUL-ended UTF-8 text of `bytes` bytes, written as it is
    // (rows read as UTF-8 are not turned into strings and back for each cell).
    void utf8Text(int row, int column, const char* utf8, qsizetype bytes, const XlsxCellStyle* style = nullptr);
    void number(int row, int column, double value, const XlsxCellStyle* style = nullptr);
    // An amount of a currency of `decimals` as the documents print it: a
    // currency of more than two decimals shows every one ("12.500"); a
    // two-decimal currency's amount is a number cell as number() writes it.
    // Either way the cell holds no binary rest beyond `decimals`.
    void amount(int row, int column, double value, int decimals, const XlsxCellStyle* style = nullptr);
    // A merged range showing one text.
    void mergedText(int firstRow, int firstColumn, int lastRow, int lastColumn, const QString& value,
                    const XlsxCellStyle* style = nullptr);
    // Width in the sheet's character units.
    void columnWidth(int column, double width);
    void rightToLeft();

  private:
    friend class XlsxWorkbookWriter;
    XlsxSheetWriter(XlsxWorkbookWriter& book, lxw_worksheet* sheet) : _book(book), _sheet(sheet) {}

    XlsxWorkbookWriter& _book;
    lxw_worksheet* _sheet;
};

// How a workbook's cells are written. topToBottom: row after row, each row
// finished before the next begins (a merged range inside its row), so a row
// goes to disk as the next begins and a sheet of 150,000 rows holds no more
// memory than one; its texts are kept in their cells rather than in a table
// shared by the workbook. A cell written above the current row is lost.
enum class XlsxRows { anyOrder, topToBottom };

class XlsxWorkbookWriter {
  public:
    explicit XlsxWorkbookWriter(XlsxRows rows = XlsxRows::anyOrder);
    ~XlsxWorkbookWriter();
    XlsxWorkbookWriter(const XlsxWorkbookWriter&) = delete;
    XlsxWorkbookWriter& operator=(const XlsxWorkbookWriter&) = delete;

    // Sheets come in the order they are added; the workbook has no other.
    XlsxSheetWriter addSheet(const QString& name);
    // Encodes the workbook; the writer is done afterwards.
    QByteArray finish();
    XlsxEncodedWorkbook finishEncoded();

  private:
    friend class XlsxSheetWriter;
    lxw_format* _format(const XlsxCellStyle* style);

    std::unique_ptr<XlsxEncodedWorkbook::Files> _files;
    lxw_workbook* _workbook = nullptr;
    std::map<decltype(XlsxCellStyle().key()), lxw_format*> _formats;
};

} // namespace tamvoria
