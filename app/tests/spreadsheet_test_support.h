// Shared helpers of the workbook and import tests: xlsx packages built part
// by part (so a test states exactly the XML a reader meets), files in a
// temporary folder, and a database fixture with the import service over the
// real repositories and stock service.
#pragma once

#include "catalogue_fixture.h"
#include "core/services/spreadsheet_import_service.h"
#include "repositories/contact_repository.h"

#include <QFile>
#include <QTemporaryDir>

#include <minizip/zip.h>

namespace tamvoria::test {

// A zip package of the given parts, deflated.
inline QByteArray zipPackage(const std::vector<std::pair<QString, QByteArray>>& parts) {
    // The archive is written to disk and read back into memory; the folder and the file in it go
    // when this function returns.
    QTemporaryDir dir;
    const QByteArray path = QFile::encodeName(dir.filePath(QStringLiteral("package.zip")));
    zipFile zip = zipOpen64(path.constData(), APPEND_STATUS_CREATE);
    // The checks here are EXPECT and not ASSERT because ASSERT returns without a value, which does
    // not compile in a function that returns bytes.
    EXPECT_TRUE(zip);
    for (const auto& [name, data] : parts) {
        // Zeroed, so an entry carries no real time stamp.
        zip_fileinfo info{};
        // The temporary UTF-8 name lives until the end of the full expression, long enough for the
        // call. The last argument leaves zip64 off for the entry.
        EXPECT_EQ(zipOpenNewFileInZip64(zip, name.toUtf8().constData(), &info, nullptr, 0, nullptr, 0,
                                        nullptr, Z_DEFLATED, Z_DEFAULT_COMPRESSION, 0),
                  ZIP_OK);
        EXPECT_EQ(zipWriteInFileInZip(zip, data.constData(), static_cast<unsigned>(data.size())), ZIP_OK);
        EXPECT_EQ(zipCloseFileInZip(zip), ZIP_OK);
    }
    // Closing writes the central directory, without which the file is not a readable archive, so
    // it has to come before the read below.
    EXPECT_EQ(zipClose(zip, nullptr), ZIP_OK);
    QFile file(QFile::decodeName(path));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// A workbook of hand-written sheets: each sheet's <sheetData> content, the
// shared-string items (<si> content), the <numFmts> and <cellXfs> content of
// the styles, and the date system.
struct XlsxFixture {
    // Position decides the numbering: the first sheet becomes sheet1.xml with sheetId 1 and rId1.
    // Both strings go into the XML unescaped, so the caller escapes what needs it.
    std::vector<std::pair<QString, QString>> sheets; // (name, sheetData content)
    // A cell of type "s" refers to these by zero-based position, so their order matters.
    QStringList sharedStrings;
    QString numFmts;
    // A cell's style number is a zero-based position in this list.
    QString cellXfs;
    bool date1904 = false;
    // A part to add or put in place of the generated one (name, content).
    std::vector<std::pair<QString, QByteArray>> extraParts;
};

// Generates the package's parts from the fixture, lets the extra parts replace or join them, and
// zips the result. Content is inserted as given, so a test can also state malformed XML.
inline QByteArray xlsxFixture(const XlsxFixture& f) {
    const QString ns = QStringLiteral("http://schemas.openxmlformats.org/spreadsheetml/2006/main");
    const QString rel = QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships");
    QString sheetList;
    QString rels;
    std::vector<std::pair<QString, QByteArray>> parts;
    for (size_t i = 0; i < f.sheets.size(); ++i) {
        const QString n = QString::number(i + 1);
        sheetList +=
            QStringLiteral("<sheet name=\"%1\" sheetId=\"%2\" r:id=\"rId%2\"/>").arg(f.sheets[i].first, n);
        rels += QStringLiteral(
                    "<Relationship Id=\"rId%1\" Type=\"%2/worksheet\" Target=\"worksheets/sheet%1.xml\"/>")
                    .arg(n, rel);
        // The arguments are passed to one arg call, which replaces all places in a single pass.
        // Sheet content that itself holds "%1" therefore stays as written; chained calls would
        // replace it.
        parts.emplace_back(QStringLiteral("xl/worksheets/sheet%1.xml").arg(n),
                           QStringLiteral("<?xml version=\"1.0\" encoding=\"UTF-8\"?><worksheet xmlns=\"%1\" "
                                          "xmlns:r=\"%2\"><sheetData>%3</sheetData></worksheet>")
                               .arg(ns, rel, f.sheets[i].second)
                               .toUtf8());
    }
    // These ids cannot collide with the numbered ones of the sheets. One target is relative to xl/
    // and the other absolute from the package root, so a reader meets both forms.
    rels +=
        QStringLiteral("<Relationship Id=\"rIdS\" Type=\"%1/sharedStrings\" Target=\"sharedStrings.xml\"/>"
                       "<Relationship Id=\"rIdT\" Type=\"%1/styles\" Target=\"/xl/styles.xml\"/>")
            .arg(rel);
    QString strings;
    for (const QString& s : f.sharedStrings)
        strings += QStringLiteral("<si>") + s + QStringLiteral("</si>");
    parts.emplace_back(
        QStringLiteral("_rels/.rels"),
        QStringLiteral("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
                       "package/2006/relationships\"><Relationship Id=\"rId1\" Type=\"%1/officeDocument\" "
                       "Target=\"xl/workbook.xml\"/></Relationships>")
            .arg(rel)
            .toUtf8());
    // The date element is written only for the 1904 system; without it a reader has to fall back
    // on the 1900 default.
    parts.emplace_back(
        QStringLiteral("xl/workbook.xml"),
        QStringLiteral("<?xml version=\"1.0\"?><workbook xmlns=\"%1\" xmlns:r=\"%2\">%3<sheets>%4"
                       "</sheets></workbook>")
            .arg(ns, rel, f.date1904 ? QStringLiteral("<workbookPr date1904=\"1\"/>") : QString(), sheetList)
            .toUtf8());
    parts.emplace_back(
        QStringLiteral("xl/_rels/workbook.xml.rels"),
        QStringLiteral("<?xml version=\"1.0\"?><Relationships xmlns=\"http://schemas.openxmlformats.org/"
                       "package/2006/relationships\">%1</Relationships>")
            .arg(rels)
            .toUtf8());
    // Written even when there are no strings, as an empty table, because the relationship above
    // always points to it.
    parts.emplace_back(
        QStringLiteral("xl/sharedStrings.xml"),
        QStringLiteral("<?xml version=\"1.0\"?><sst xmlns=\"%1\">%2</sst>").arg(ns, strings).toUtf8());
    parts.emplace_back(QStringLiteral("xl/styles.xml"),
                       QStringLiteral("<?xml version=\"1.0\"?><styleSheet xmlns=\"%1\"><numFmts>%2</numFmts>"
                                      "<cellXfs>%3</cellXfs></styleSheet>")
                           .arg(ns, f.numFmts, f.cellXfs)
                           .toUtf8());
    // Runs after all generated parts exist, so a part with the same name is replaced and the
    // archive never holds two entries of one name. An extra "xl/styles.xml" takes the place of the
    // generated one; an unknown name is appended. If a name is given twice, the last content wins.
    for (const auto& extra : f.extraParts) {
        const auto it =
            std::find_if(parts.begin(), parts.end(), [&](const auto& p) { return p.first == extra.first; });
        if (it != parts.end())
            it->second = extra.second;
        else
            parts.push_back(extra);
    }
    return zipPackage(parts);
}

// One sheet of inline-string rows: each row's cells in column order from A.
inline QString inlineRows(const std::vector<QStringList>& rows) {
    QString xml;
    int r = 0;
    for (const QStringList& row : rows) {
        // Advances for an empty row as well, which is written as a row element without cells, so
        // later rows keep their numbers.
        ++r;
        xml += QStringLiteral("<row r=\"%1\">").arg(r);
        for (int c = 0; c < row.size(); ++c) {
            // The cell is left out, but the column still counts: "a", "", "c" gives A1 and C1, as
            // in sheets that do not store blank cells.
            if (row[c].isEmpty())
                continue;
            // The entities this produces for <, >, & and the double quote are all predefined in
            // XML too.
            QString escaped = row[c].toHtmlEscaped();
            // The text is filled in last, so a "%1" inside it is not taken for a place to fill.
            // The column is a single letter, which limits a row to 26 fields: index 25 gives Z.
            xml += QStringLiteral("<c r=\"%1%2\" t=\"inlineStr\"><is><t>%3</t></is></c>")
                       .arg(QChar(u'A' + c))
                       .arg(r)
                       .arg(escaped);
        }
        xml += QStringLiteral("</row>");
    }
    return xml;
}

// Replaces a file of the same name. The file is closed, and so fully written, when the function
// returns; the path is good only as long as the folder object lives.
inline QString writeTestFile(const QTemporaryDir& dir, const QString& name, const QByteArray& bytes) {
    const QString path = dir.filePath(name);
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(bytes);
    return path;
}

// CSV text of rows of fields, CR LF line ends, fields quoted when they need it.
inline QByteArray csvText(const std::vector<QStringList>& rows) {
    QString text;
    for (const QStringList& row : rows) {
        QStringList fields;
        // Taken by value, because quoting changes the field in place.
        for (QString f : row) {
            // Inner quotes are doubled before the outer ones are added: say "hi" becomes "say
            // ""hi""".
            if (f.contains(u',') || f.contains(u'"') || f.contains(u'\r') || f.contains(u'\n'))
                f = u'"' + f.replace(QStringLiteral("\""), QStringLiteral("\"\"")) + u'"';
            fields << f;
        }
        // The last row gets a line end too, and an empty row becomes a blank line.
        text += fields.join(u',') + QStringLiteral("\r\n");
    }
    // No byte order mark is written.
    return text.toUtf8();
}

// A fresh company database with the import service over the real repositories.
class ImportTest : public CatalogueTest {
  protected:
    // The base set-up must come first: the database, audit and stock objects used below belong to
    // the base fixture.
    void SetUp() override {
        CatalogueTest::SetUp();
        contacts = std::make_unique<ContactRepository>(*db, clock, audit.get());
        // Designated initializers have to follow the order in which the struct declares its
        // fields, so a new service goes in at its declared place.
        service = std::make_unique<SpreadsheetImportService>(SpreadsheetImportServices{
            .database = *db,
            .clock = clock,
            .stockService = stock.get(),
            .inventoryRepository = inventory.get(),
            .defaultCurrency = QStringLiteral("SDG"),
            .accountRepository = *accounts,
            .contactRepository = *contacts,
            .productRepository = *products,
            .transactionRepository = *transactions,
        });
    }

    QString csvFile(const QString& name, const std::vector<QStringList>& rows) {
        return writeTestFile(files, name, csvText(rows));
    }
    // Each call writes the same import.csv, so a second import in one test replaces the first
    // one's file.
    SpreadsheetImportResult importCsv(const SpreadsheetImportTarget& target,
                                      const std::vector<QStringList>& rows) {
        return service->importFile(csvFile(QStringLiteral("import.csv"), rows), target, tenant);
    }
    // Empty when this tenant has no product with the code, so tests assert the result before
    // reading it.
    std::optional<Product> productByCode(const QString& code) {
        return db->products().selectOne(QStringLiteral("WHERE tenant_id = ? AND code = ?"), {tenant, code});
    }

    QTemporaryDir files;
    std::unique_ptr<ContactRepository> contacts;
    // Declared after the contact repository, and so destroyed before it, because the service was
    // handed a reference to it.
    std::unique_ptr<SpreadsheetImportService> service;
};

} // namespace tamvoria::test
