// The import templates: a workbook per target with the canonical column names
// over one sample row and a few English notes ("Template"), and a guide that
// explains every column in Arabic ("Arabic Guide"). Imported unchanged, a
// template passes its target's inspection.
#include "core/services/spreadsheet_import_service.h"

#include "core/platform/file_dialogs.h"
#include "core/services/xlsx_workbook_writer.h"
#include "core/utils/app_errors.h"
#include "core/utils/file_save.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

namespace tamvoria {

namespace spreadsheet_templates_detail {

// Builds a sample workbook for an import target and saves it where the user chooses. Static
// definitions hold the columns and notes, and templateWorkbook lays them out on two sheets in one
// pass, taking the Arabic labels from the import's own label tables. Column names must therefore
// match the canonical names there, or the guide shows an empty label. saveTemplate joins the
// steps: it waits for the chosen path, then builds and writes the workbook on a pool thread. A
// target that is neither contacts nor products gets the opening-balances content.
struct TemplateColumn {
    const char* name;
    const char* sample;
    const char* guide;
    double width;
};

// The definitions are static and point at string literals, so the raw pointers stay valid for the
// whole run.
struct TemplateDefinition {
    std::vector<TemplateColumn> columns;
    // Written below the sample row, one note per row in the first column.
    std::vector<const char*> notes;
};

// The order of the entries sets the column order of the sheet and the row order of the guide.
// Header names, not positions, tie them to the import tables, so reordering changes the layout
// alone.
const TemplateDefinition& contactsTemplate() {
    static const TemplateDefinition definition{
        {{"name", "Sample Trading", "مطلوب. الاسم الأساسي لجهة الاتصال.", 24},
         {"name_ar", "النموذج للتجارة", "اختياري. الاسم العربي.", 24},
         {"type", "customer", "customer أو vendor أو both.", 16},
         {"code", "CUS-001", "إذا تطابق مع جهة اتصال موجودة يتم التحديث.", 16},
         {"phone", "2491234567", "اختياري.", 16},
         {"mobile", "249912345678", "اختياري.", 18},
         {"email", "sample@example.com", "اختياري.", 24},
         {"address", "Khartoum 2", "اختياري.", 24},
         {"city", "Khartoum", "اختياري.", 18},
         {"country", "Sudan", "اختياري.", 18},
         {"tax_number", "TX-100", "اختياري.", 18},
         {"credit_limit", "5000", "اختياري. رقم فقط.", 16},
         {"payment_term_days", "30", "اختياري. رقم صحيح.", 18},
         {"notes", "عميل جملة", "اختياري.", 24}},
        {"Required columns: name", "type values: customer, vendor, both",
         "If code matches an existing contact, the row updates that contact."}};
    return definition;
}

// Barcode stands beside code here, as in the label table, though the alias table has it further
// down. The sample for notes is an empty text, so that column shows a header with nothing under
// it.
const TemplateDefinition& productsTemplate() {
    static const TemplateDefinition definition{
        {{"name", "Paracetamol 500mg", "مطلوب. اسم الصنف أو الخدمة.", 24},
         {"name_ar", "باراسيتامول 500", "اختياري.", 24},
         {"type", "product", "product أو service.", 12},
         {"code", "PRD-001", "يستخدم للتحديث إذا كان موجوداً.", 14},
         {"barcode", "1234567890123", "يستخدم للتحديث إذا لم يوجد code.", 18},
         {"description", "Pain relief tablets", "اختياري.", 24},
         {"category", "Pharmacy", "اختياري.", 16},
         {"unit_price", "250", "اختياري. رقم فقط.", 12},
         {"cost_price", "180", "اختياري. رقم فقط.", 12},
         {"unit", "box", "بالعربي أو الإنجليزي: حبة، كيلو، علبة، كرتون، لتر (أو piece, kg, box).", 12},
         {"tax_rate", "0", "اختياري. رقم فقط.", 10},
         {"currency", "SDG", "مثل SDG أو USD.", 10},
         {"track_inventory", "true", "true أو false.", 16},
         {"stock_quantity", "40", "اختياري. رقم فقط.", 14},
         {"reorder_level", "10", "اختياري. رقم فقط.", 14},
         {"shelf_location", "رف 3", "اختياري. مكان الصنف في المحل، مثل: رف 3 أو ممر B.", 18},
         {"notes", "", "اختياري.", 24}},
        {"Required columns: name", "type values: product or service",
         "Rows update by code first, then barcode, then exact name."}};
    return definition;
}

// The header is account_name_en while the note speaks of account_name; both are aliases of the
// same import column, so either works in a file.
const TemplateDefinition& openingBalancesTemplate() {
    static const TemplateDefinition definition{
        {{"account_code", "1010", "مفضل لتحديد الحساب الموجود أو إنشاء حساب جديد.", 16},
         {"account_name_en", "Cash on Hand", "يستخدم إذا لم يوجد الحساب مسبقاً.", 24},
         {"account_name_ar", "الصندوق", "اختياري.", 24},
         {"account_type", "asset", "asset أو liability أو equity أو revenue أو expense.", 16},
         {"balance", "125000", "مطلوب. قيمة الرصيد الافتتاحي.", 14},
         {"balance_side", "debit", "debit أو credit. إذا تُرك فارغاً يستخدم الرصيد الطبيعي للحساب.", 14},
         {"date", "2026-01-01", "اختياري. تاريخ القيد الافتتاحي.", 16},
         {"description", "Opening balance from previous system", "اختياري.", 28}},
        {"Required columns: balance plus account_code or account_name",
         "account_type values: asset, liability, equity, revenue, expense",
         "balance_side values: debit or credit. If omitted, normal account balance is used."}};
    return definition;
}

// Contacts, products, and the opening-balances template for anything else.
const SpreadsheetImportTarget& templateTargetOf(const SpreadsheetImportTarget& target) {
    // Returns the shared instance that fits the content, not the argument. This matters for an
    // unknown target: looking up labels under its own key would throw, whereas the
    // opening-balances key finds its table.
    if (target == SpreadsheetImportTarget::contacts() || target == SpreadsheetImportTarget::products())
        return target == SpreadsheetImportTarget::contacts() ? SpreadsheetImportTarget::contacts()
                                                             : SpreadsheetImportTarget::products();
    return SpreadsheetImportTarget::openingBalances();
}

// The fallback has to agree with templateTargetOf, or the columns of one target would be looked up
// among the labels of another.
const TemplateDefinition& definitionOf(const SpreadsheetImportTarget& target) {
    if (target == SpreadsheetImportTarget::contacts())
        return contactsTemplate();
    if (target == SpreadsheetImportTarget::products())
        return productsTemplate();
    return openingBalancesTemplate();
}

QString labelOf(const SpreadsheetImportTarget& target, const QString& column) {
    for (const auto& [name, label] : spreadsheetColumnLabels(target))
        if (name == column)
            return label;
    return {};
}

// Creates missing parent folders, then writes through QSaveFile, which fills a temporary file and
// replaces the target on commit. A failure on the way throws and leaves a file already at that
// path as it was.
void writeFile(const QString& path, const QByteArray& bytes) {
    const QFileInfo info(path);
    if (!QDir().mkpath(info.absolutePath()))
        throw FileAccessError(QStringLiteral("The folder could not be created"), info.absolutePath());
    QSaveFile file(path);
    // The order counts: each step runs only if the one before succeeded, and a short write counts
    // as failure. Without commit, QSaveFile discards what was written.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit())
        throw FileAccessError(file.errorString(), path);
}

} // namespace spreadsheet_templates_detail

// Compares the key with literals, so these must change together with the keys in the target
// definitions. An unknown key gets a neutral name, although templateWorkbook fills that file with
// the opening-balances template.
QString SpreadsheetImportService::templateFileName(const SpreadsheetImportTarget& target) {
    if (target.key == u"contacts")
        return QStringLiteral("contacts_template.xlsx");
    if (target.key == u"products")
        return QStringLiteral("products_template.xlsx");
    if (target.key == u"opening-balances")
        return QStringLiteral("opening_balances_template.xlsx");
    return QStringLiteral("import_template.xlsx");
}

QByteArray SpreadsheetImportService::templateWorkbook(const SpreadsheetImportTarget& target) {
    using namespace spreadsheet_templates_detail;
    const SpreadsheetImportTarget& kind = templateTargetOf(target);
    const TemplateDefinition& definition = definitionOf(kind);
    // Both styles are passed by address to the sheet writers, so they are declared before the book
    // and live until after finish().
    const XlsxCellStyle header{.bold = true, .centred = true, .fill = 0xDDEBF7};
    const XlsxCellStyle note{.italic = true, .fill = 0xFFF2CC};

    XlsxWorkbookWriter book;
    XlsxSheetWriter sheet = book.addSheet(QStringLiteral("Template"));
    XlsxSheetWriter guide = book.addSheet(QStringLiteral("Arabic Guide"));
    // Entry i becomes column i of the first sheet but row i of the guide. For products, i = 3 is
    // "code": its name and the sample "PRD-001" go to rows 0 and 1 of column 3, and the guide's
    // row 3 holds name, label and explanation.
    for (int i = 0; i < static_cast<int>(definition.columns.size()); ++i) {
        const TemplateColumn& column = definition.columns[static_cast<size_t>(i)];
        const QString name = QString::fromUtf8(column.name);
        sheet.text(0, i, name, &header);
        sheet.text(1, i, QString::fromUtf8(column.sample));
        // A negative width leaves the column at its default.
        if (column.width >= 0)
            sheet.columnWidth(i, column.width);
        guide.text(i, 0, name, &header);
        guide.text(i, 1, labelOf(kind, name));
        guide.text(i, 2, QString::fromUtf8(column.guide));
    }
    guide.columnWidth(0, 24);
    guide.columnWidth(1, 24);
    guide.columnWidth(2, 42);
    // Starts at row 3, counted from 0, so row 2 stays blank between the sample and the notes. The
    // three notes for contacts fill rows 3 to 5.
    for (int j = 0; j < static_cast<int>(definition.notes.size()); ++j)
        sheet.text(3 + j, 0, QString::fromUtf8(definition.notes[static_cast<size_t>(j)]), &note);
    return book.finish();
}

QFuture<std::optional<QString>>
SpreadsheetImportService::saveTemplate(FileDialogs& dialogs, const SpreadsheetImportTarget& target) {
    // The target is captured by value because the continuation can run after the caller's
    // reference is gone. An exception from building or writing the workbook is carried by the
    // returned future and reaches whoever takes its result.
    return chooseSavePath(dialogs, templateFileName(target),
                          {{QStringLiteral("Excel template"), {QStringLiteral("xlsx")}}})
        // Written on a pool thread: the window stays painted meanwhile.
        .then(QtFuture::Launch::Async, [target](const std::optional<QString>& path) -> std::optional<QString> {
            // A cancelled dialog arrives as an empty path and is passed on before the workbook is
            // built.
            if (!path)
                return std::nullopt;
            spreadsheet_templates_detail::writeFile(*path, templateWorkbook(target));
            // Reached only after a successful commit, since writeFile throws otherwise.
            return finishSavedFile(*path);
        });
}

} // namespace tamvoria
