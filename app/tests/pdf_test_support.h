// Helpers of the PDF tests: reading files back with poppler's tools (text in
// logical order, embedded fonts, page count and sizes), finding texts in a
// laid-out document, and a recording fake of the delivery platform.
#pragma once

#include "app_test_support.h"
#include "core/services/pdf_service/pdf_delivery_platform.h"
#include "core/services/pdf_service/pdf_display_list.h"
#include "core/services/pdf_service/pdf_theme.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QTemporaryDir>

#include <algorithm>
#include <stdexcept>

namespace tamvoria::test {

// Text as a reader compares it: presentation forms back to letters (NFKC),
// without direction marks, vowel signs and white space. pdftotext gives
// Arabic runs in logical order, but guesses word gaps from glyph positions
// (a letter that does not join the next can read as a gap), so spaces are
// not compared.
inline QString comparableText(const QString& text) {
    QString s = text.normalized(QString::NormalizationForm_KC);
    s.removeIf([](QChar c) {
        const char16_t u = c.unicode();
        return u == 0x200E || u == 0x200F || (u >= 0x202A && u <= 0x202E) || (u >= 0x2066 && u <= 0x2069) ||
               (u >= 0x064B && u <= 0x0652) || u == u' ' || u == u'\t' || u == u'\n' || u == u'\r';
    });
    return s;
}

// A PDF written to a temporary file and read back with poppler-utils.
class PdfReadBack {
  public:
    explicit PdfReadBack(const QByteArray& bytes) {
        if (!_dir.isValid())
            throw std::runtime_error("no temporary folder");
        QFile file(path());
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            throw std::runtime_error("cannot write the PDF");
    }

    QString path() const { return _dir.filePath(QStringLiteral("document.pdf")); }

    // The text of one page (from 1), or of every page when 0; comparable form.
    // The file is read once; pdftotext ends every page with a form feed.
    QString text(int page = 0) const {
        if (_pages.isEmpty())
            for (const QString& p :
                 run(QStringLiteral("pdftotext"),
                     {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path(), QStringLiteral("-")})
                     .split(u'\f'))
                _pages << comparableText(p);
        return page > 0 ? _pages.value(page - 1) : _pages.join(u'\f');
    }
    // Every line of every page as pdftotext reads it, in comparable form: a
    // text wrapped in its box stands whole on none of them.
    QStringList lines() const {
        QStringList out;
        for (const QString& line :
             run(QStringLiteral("pdftotext"), {QStringLiteral("-enc"), QStringLiteral("UTF-8"), path(), QStringLiteral("-")})
                 .split(QRegularExpression(QStringLiteral("[\\n\\f]"))))
            out << comparableText(line);
        return out;
    }
    // Does the page's text hold `expected` (compared in comparable form)?
    // pdftotext may move the colon between an Arabic run and a Latin or number
    // run; tests therefore look for each run on its own.
    bool hasText(const QString& expected, int page = 0) const {
        return text(page).contains(comparableText(expected));
    }

    // Embedded font names, without subset tags.
    QStringList embeddedFonts() const {
        const QStringList lines = run(QStringLiteral("pdffonts"), {path()}).split(u'\n', Qt::SkipEmptyParts);
        QStringList names;
        for (int i = 2; i < lines.size(); ++i) {
            const QStringList cols = lines[i].simplified().split(u' ');
            if (cols.size() >= 5 && cols[cols.size() - 5] == u"yes") // emb column
                names << cols[0].section(u'+', -1);
        }
        names.removeDuplicates();
        names.sort();
        return names;
    }

    int pageCount() const { return info().value(QStringLiteral("Pages")).toInt(); }
    // Width and height in points of one page (from 1).
    QSizeF pageSize(int page = 1) const {
        const QString line = info(page).value(QStringLiteral("Page %1 size").arg(page));
        static const QRegularExpression size(QStringLiteral("([0-9.]+) x ([0-9.]+) pts"));
        const auto m = size.match(line);
        return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
    }

    // Renders one page to PNG at `dpi` into `folder`; returns the file.
    QString renderPng(const QString& folder, const QString& name, int dpi = 110, int page = 1) const {
        // The first picture of a fresh build makes the folder.
        QDir().mkpath(folder);
        const QString prefix = QDir(folder).filePath(name);
        run(QStringLiteral("pdftoppm"),
            {QStringLiteral("-png"), QStringLiteral("-r"), QString::number(dpi), QStringLiteral("-f"),
             QString::number(page), QStringLiteral("-l"), QString::number(page),
             QStringLiteral("-singlefile"), path(), prefix});
        return prefix + QStringLiteral(".png");
    }

  private:
    QMap<QString, QString> info(int page = 0) const {
        QStringList args;
        if (page > 0)
            args << QStringLiteral("-f") << QString::number(page) << QStringLiteral("-l")
                 << QString::number(page);
        QMap<QString, QString> fields;
        for (const QString& line : run(QStringLiteral("pdfinfo"), args << path()).split(u'\n')) {
            const qsizetype colon = line.indexOf(u':');
            if (colon > 0)
                fields.insert(line.left(colon).simplified(), line.mid(colon + 1).trimmed());
        }
        return fields;
    }

    static QString run(const QString& program, const QStringList& args) {
        QProcess process;
        process.start(program, args);
        if (!process.waitForFinished(30000) || process.exitCode() != 0)
            throw std::runtime_error(
                (program + QStringLiteral(" failed: ") + QString::fromUtf8(process.readAllStandardError()))
                    .toStdString());
        return QString::fromUtf8(process.readAllStandardOutput());
    }

    QTemporaryDir _dir;
    mutable QStringList _pages;
};

// The texts placed on a page, in the order placed.
inline std::vector<PdfTextItem> textsOf(const PdfPage& page) {
    std::vector<PdfTextItem> texts;
    for (const PdfItem& item : page.items)
        if (const auto* t = std::get_if<PdfTextItem>(&item))
            texts.push_back(*t);
    return texts;
}

// The first text item on the page that equals `text`, if any.
inline std::optional<PdfTextItem> findText(const PdfPage& page, const QString& text) {
    for (const PdfTextItem& t : textsOf(page))
        if (t.text == text)
            return t;
    return std::nullopt;
}

inline int countText(const PdfDisplayList& document, const QString& text) {
    int n = 0;
    for (const PdfPage& page : document.pages)
        for (const PdfTextItem& t : textsOf(page))
            n += t.text == text ? 1 : 0;
    return n;
}

// The texts of the table row holding `anchor` on the page, from the right
// (a right-to-left page's first cell first); empty when the anchor is not there.
inline QStringList rowTexts(const PdfPage& page, const QString& anchor) {
    const auto found = findText(page, anchor);
    if (!found)
        return {};
    std::vector<PdfTextItem> row;
    for (const PdfTextItem& t : textsOf(page))
        if (qAbs(t.rect.center().y() - found->rect.center().y()) < 1)
            row.push_back(t);
    std::sort(row.begin(), row.end(), [](auto& a, auto& b) { return a.rect.right() > b.rect.right(); });
    QStringList cells;
    for (const PdfTextItem& t : row)
        cells << t.text;
    return cells;
}

// On every page, the table's header row stands exactly where rows of the
// table (texts starting with `rowPrefix`) do.
inline void expectHeaderOverEverySlice(const PdfDisplayList& document, const QString& header,
                                       const QString& rowPrefix) {
    for (size_t p = 0; p < document.pages.size(); ++p) {
        const std::vector<PdfTextItem> texts = textsOf(document.pages[p]);
        const bool hasRows = std::any_of(texts.begin(), texts.end(),
                                         [&](const PdfTextItem& t) { return t.text.startsWith(rowPrefix); });
        EXPECT_EQ(findText(document.pages[p], header).has_value(), hasRows) << "page " << p + 1;
    }
}

// Folders in a temporary directory; records every print, share and open.
class RecordingPdfPlatform final : public PdfDeliveryPlatform {
  public:
    struct PrintCall {
        QByteArray pdf;
        QString jobName;
    };
    struct ShareCall {
        QString path;
        QString subject;
    };

    RecordingPdfPlatform() {
        QDir root(_root.path());
        root.mkpath(QStringLiteral("Downloads"));
        root.mkpath(QStringLiteral("Documents"));
        root.mkpath(QStringLiteral("tmp"));
        downloads = root.filePath(QStringLiteral("Downloads"));
        documents = root.filePath(QStringLiteral("Documents"));
        temporary = root.filePath(QStringLiteral("tmp"));
    }

    std::optional<QString> downloadsFolder() const override { return downloads; }
    QString documentsFolder() const override { return documents; }
    QString temporaryFolder() const override { return temporary; }
    QFuture<void> print(const QByteArray& pdf, const QString& jobName, QWidget*) override {
        printCalls.push_back({pdf, jobName});
        if (printFailure)
            return QtFuture::makeExceptionalFuture(std::make_exception_ptr(AppException(*printFailure)));
        return QtFuture::makeReadyFuture();
    }
    void shareFile(const QString& path, const QString& subject) override {
        shareCalls.push_back({path, subject});
    }
    bool openFile(const QString& path) override {
        openCalls.push_back(path);
        return true;
    }
    bool canOpenFolders() const override { return foldersOpen; }

    QString rootPath() const { return _root.path(); }

    std::optional<QString> downloads;
    QString documents;
    QString temporary;
    std::optional<QString> printFailure;
    bool foldersOpen = true; // whether this system can show a folder
    std::vector<PrintCall> printCalls;
    std::vector<ShareCall> shareCalls;
    QStringList openCalls;

  private:
    QTemporaryDir _root;
};

} // namespace tamvoria::test
