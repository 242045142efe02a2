// The alias and label tables of the three import targets. Aliases are in the
// order they are tried, so the first one names the column a file is read by.
#include "core/services/spreadsheet_import_targets.h"

#include "database/database_errors.h"

#include <QHash>
#include <QSet>

namespace tamvoria {

namespace spreadsheet_targets_detail {

// Matches the header row of a user's file to the canonical columns of one import target, and words
// the message when the tables refuse a row. The alias and label tables are function-local statics,
// built on first use and only read afterwards, so references into them stay valid while the
// program runs. The public lookups reach them through tablesOf, which picks by the target's key
// and throws for an unknown one. Headers meet aliases in normalised form, whereas columns are
// found by canonical name, so that name must be spelled alike in the alias table, the label table
// and the rename maps.
struct TargetTables {
    std::vector<SpreadsheetColumn> columns;
    std::vector<std::pair<QString, QString>> labels;
};

SpreadsheetColumn column(const char* name, std::initializer_list<const char*> aliases) {
    return {QString::fromUtf8(name), SpreadsheetAliases(aliases)};
}

// The result is a vector and not a hash because callers receive the labels in the order written
// here; a lookup by name scans it.
std::vector<std::pair<QString, QString>>
labels(std::initializer_list<std::pair<const char*, const char*>> list) {
    std::vector<std::pair<QString, QString>> out;
    for (const auto& [name, label] : list)
        out.emplace_back(QString::fromUtf8(name), QString::fromUtf8(label));
    return out;
}

// Here "description" is an alias of notes and not a column of its own. A file with both headers
// fills notes from "notes", the earlier alias, and "description" is then reported as unread.
// Moving an alias within its list changes which header wins in such files.
const TargetTables& contactTables() {
    static const TargetTables tables{
        {column("name", {"name", "contact_name", "customer_name", "vendor_name", "الاسم", "اسم"}),
         column("name_ar", {"name_ar", "arabic_name", "الاسم_عربي", "الاسم_بالعربي"}),
         column("type", {"type", "contact_type", "النوع", "نوع"}),
         column("code", {"code", "contact_code", "customer_code", "رمز", "الكود"}),
         column("phone", {"phone", "telephone", "الهاتف", "تلفون"}),
         column("mobile", {"mobile", "cell", "الجوال", "الموبايل"}),
         column("email", {"email", "البريد", "البريد_الالكتروني"}), column("address", {"address", "العنوان"}),
         column("city", {"city", "المدينة"}), column("country", {"country", "الدولة"}),
         column("tax_number", {"tax_number", "tax_no", "الرقم_الضريبي"}),
         column("credit_limit", {"credit_limit", "limit", "حد_الائتمان"}),
         column("payment_term_days", {"payment_term_days", "payment_days", "مدة_السداد", "ايام_السداد"}),
         column("notes", {"notes", "description", "ملاحظات", "الوصف"})},
        labels({{"name", "الاسم"},
                {"name_ar", "الاسم بالعربي"},
                {"type", "النوع"},
                {"code", "الكود"},
                {"phone", "الهاتف"},
                {"mobile", "الجوال"},
                {"email", "البريد الإلكتروني"},
                {"address", "العنوان"},
                {"city", "المدينة"},
                {"country", "الدولة"},
                {"tax_number", "الرقم الضريبي"},
                {"credit_limit", "حد الائتمان"},
                {"payment_term_days", "مدة السداد بالأيام"},
                {"notes", "ملاحظات"}})};
    return tables;
}

// The labels follow a different order from the columns (barcode comes right after code), which is
// harmless because the two lists are joined by name and not by position. A column added to one
// list needs its entry in the other: without a label, a refusal of that column falls back to the
// general row message. Unlike in the contacts table, description and notes are separate columns.
const TargetTables& productTables() {
    static const TargetTables tables{
        {column("name", {"name", "product_name", "item_name", "الاسم", "اسم_الصنف"}),
         column("name_ar", {"name_ar", "arabic_name", "الاسم_عربي"}),
         column("type", {"type", "product_type", "item_type", "النوع"}),
         column("code", {"code", "sku", "product_code", "رمز", "كود_الصنف"}),
         column("description", {"description", "الوصف"}), column("category", {"category", "الفئة"}),
         column("unit_price", {"unit_price", "sale_price", "selling_price", "سعر_البيع"}),
         column("cost_price", {"cost_price", "purchase_price", "سعر_التكلفة"}),
         column("unit", {"unit", "الوحدة"}), column("tax_rate", {"tax_rate", "vat", "الضريبة"}),
         column("currency", {"currency", "العملة"}),
         column("track_inventory", {"track_inventory", "inventory", "تتبع_المخزون"}),
         column("stock_quantity", {"stock_quantity", "quantity", "qty", "الكمية"}),
         column("reorder_level", {"reorder_level", "min_quantity", "حد_إعادة_الطلب"}),
         column("barcode", {"barcode", "bar_code", "الباركود", "qr"}),
         column("shelf_location",
                {"shelf_location", "shelf", "location", "bin", "الرف", "رقم_الرف", "الموقع", "موقع_الصنف"}),
         column("notes", {"notes", "ملاحظات"})},
        labels({{"name", "الاسم"},
                {"name_ar", "الاسم بالعربي"},
                {"type", "النوع"},
                {"code", "الكود / SKU"},
                {"barcode", "الباركود"},
                {"description", "الوصف"},
                {"category", "الفئة"},
                {"unit_price", "سعر البيع"},
                {"cost_price", "سعر التكلفة"},
                {"unit", "الوحدة"},
                {"tax_rate", "نسبة الضريبة"},
                {"currency", "العملة"},
                {"track_inventory", "تتبع المخزون"},
                {"stock_quantity", "الكمية"},
                {"reorder_level", "حد إعادة الطلب"},
                {"shelf_location", "موقع الصنف (الرف)"},
                {"notes", "ملاحظات"}})};
    return tables;
}

// The canonical name account_name_en is not its own first alias: a file with both "account_name"
// and "account_name_en" is read by "account_name". Plain "code", "name" and "type" are accepted
// too, but here they mean the account's code, English name and type.
const TargetTables& openingBalanceTables() {
    static const TargetTables tables{
        {column("account_code", {"account_code", "code", "كود_الحساب", "رقم_الحساب"}),
         column("account_name_en", {"account_name", "account_name_en", "name", "اسم_الحساب"}),
         column("account_name_ar", {"account_name_ar", "name_ar", "اسم_الحساب_عربي"}),
         column("account_type", {"account_type", "type", "نوع_الحساب"}),
         column("balance", {"balance", "opening_balance", "amount", "الرصيد", "الرصيد_الافتتاحي", "المبلغ"}),
         column("balance_side", {"balance_side", "side", "normal_side", "مدين_دائن", "الجانب"}),
         column("date", {"date", "as_of_date", "opening_date", "التاريخ"}),
         column("description", {"description", "notes", "الوصف", "ملاحظات"})},
        labels({{"account_code", "كود الحساب"},
                {"account_name_en", "اسم الحساب بالإنجليزية"},
                {"account_name_ar", "اسم الحساب بالعربية"},
                {"account_type", "نوع الحساب"},
                {"balance", "الرصيد"},
                {"balance_side", "الجانب"},
                {"date", "التاريخ"},
                {"description", "الوصف"}})};
    return tables;
}

// Targets compare equal by key alone, so a copied target finds its tables as well as the shared
// instance does. A new target needs a branch here, or each lookup for it ends in the throw. No
// return follows the throw because the function is declared noreturn.
const TargetTables& tablesOf(const SpreadsheetImportTarget& target) {
    if (target == SpreadsheetImportTarget::contacts())
        return contactTables();
    if (target == SpreadsheetImportTarget::products())
        return productTables();
    if (target == SpreadsheetImportTarget::openingBalances())
        return openingBalanceTables();
    throwUnsupportedImportTarget(target);
}

} // namespace spreadsheet_targets_detail

// The key is the target's identity: equality, the table lookup and the template file name depend
// on it. Required columns are given by canonical name, so a file may satisfy "name" through an
// alias such as "customer_name".
const SpreadsheetImportTarget& SpreadsheetImportTarget::contacts() {
    static const SpreadsheetImportTarget target{QStringLiteral("contacts"),
                                                QStringLiteral("العملاء والموردون"),
                                                QStringLiteral("استيراد جهات الاتصال من ملف Excel أو CSV"),
                                                {QStringLiteral("name")}};
    return target;
}

const SpreadsheetImportTarget& SpreadsheetImportTarget::products() {
    static const SpreadsheetImportTarget target{
        QStringLiteral("products"),
        QStringLiteral("الأصناف والخدمات"),
        QStringLiteral("استيراد الأصناف والخدمات من ملف Excel أو CSV"),
        {QStringLiteral("name")}};
    return target;
}

// Only balance is listed as required. The account can be given by code or by name, and a plain
// list of required columns cannot express "one of these two".
const SpreadsheetImportTarget& SpreadsheetImportTarget::openingBalances() {
    static const SpreadsheetImportTarget target{QStringLiteral("opening-balances"),
                                                QStringLiteral("الأرصدة الافتتاحية"),
                                                QStringLiteral("استيراد أرصدة افتتاحية كقيد محاسبي مرحل"),
                                                {QStringLiteral("balance")}};
    return target;
}

void throwUnsupportedImportTarget(const SpreadsheetImportTarget& target) {
    throw AppException(QStringLiteral("Unsupported spreadsheet import target: ") + target.key);
}

const std::vector<SpreadsheetColumn>& spreadsheetColumnsOf(const SpreadsheetImportTarget& target) {
    return spreadsheet_targets_detail::tablesOf(target).columns;
}

const std::vector<std::pair<QString, QString>>&
spreadsheetColumnLabels(const SpreadsheetImportTarget& target) {
    return spreadsheet_targets_detail::tablesOf(target).labels;
}

// Returns a copy, and accepts a column the table lacks by treating its own name as the single
// alias. SpreadsheetColumnReader::aliases is the strict counterpart for names fixed in code.
SpreadsheetAliases spreadsheetAliasesFor(const SpreadsheetImportTarget& target, const QString& column) {
    for (const SpreadsheetColumn& c : spreadsheetColumnsOf(target))
        if (c.name == column)
            return c.aliases;
    return SpreadsheetAliases(QStringList{column});
}

// Binds to the static table without copying it, so a reader is cheap to create and does not depend
// on the lifetime of the target passed in. An unknown target throws here, before any row is read.
SpreadsheetColumnReader::SpreadsheetColumnReader(const SpreadsheetImportTarget& target)
    : _columns(spreadsheetColumnsOf(target)) {}

// The name is compared as Latin-1, so callers pass the canonical ASCII name and not an Arabic
// alias. A misspelled name stops a debug build at the assertion; where assertions are disabled, it
// gets the empty list below.
const SpreadsheetAliases& SpreadsheetColumnReader::aliases(const char* column) const {
    for (const SpreadsheetColumn& c : _columns)
        if (c.name == QLatin1String(column))
            return c.aliases;
    // Importers ask only for the columns of their own table.
    Q_ASSERT_X(false, "SpreadsheetColumnReader", column);
    // Static because the function returns a reference, which a local object would leave dangling.
    static const SpreadsheetAliases none;
    return none;
}

// Collects the normalised headers in a set, then walks the table, so the result follows table
// order whatever the order in the file. Duplicate headers collapse in the set.
QStringList recognizedSpreadsheetColumns(const SpreadsheetImportTarget& target, const QStringList& headers) {
    QSet<QString> forms;
    for (const QString& header : headers)
        forms.insert(normalizeSpreadsheetHeader(header));
    QStringList recognized;
    for (const SpreadsheetColumn& c : spreadsheetColumnsOf(target))
        for (const QString& form : c.aliases.comparisonForms())
            if (forms.contains(form)) {
                recognized << c.name;
                // One matching alias is enough. Without the break, a file with both "sku" and
                // "product_code" would list code twice.
                break;
            }
    return recognized;
}

// Works by position: it marks the header that supplies each recognised column, then gathers the
// unmarked ones. It has to try aliases in the same order as the row readers, or it would name a
// header whose values are in fact imported.
QStringList unreadSpreadsheetHeaders(const SpreadsheetImportTarget& target, const QStringList& headers) {
    // A list and not a set, because entry i must stay the form of header i for the index found
    // below to point back into headers.
    QStringList forms;
    for (const QString& header : headers)
        forms << normalizeSpreadsheetHeader(header);
    // The column each recognised column reads: its first alias the file
    // has, the first header of that form, and of that header's columns the
    // last (whose value a row keeps).
    std::vector<bool> read(size_t(headers.size()), false);
    for (const SpreadsheetColumn& c : spreadsheetColumnsOf(target))
        for (const QString& form : c.aliases.comparisonForms())
            if (const qsizetype first = forms.indexOf(form); first >= 0) {
                // With headers "qty" and "quantity", stock_quantity tries "quantity" first and
                // marks index 1, leaving "qty" unread. With "qty" twice, the first match is index
                // 0, but lastIndexOf on the original text marks index 1, so the earlier "qty" is
                // reported. Headers that differ in spelling but share a form are different texts
                // here, and the first of them is marked.
                read[size_t(headers.lastIndexOf(headers[first]))] = true;
                break;
            }
    QStringList unread;
    // Duplicates are dropped by the original text, not the normalised form, so the user sees
    // headers as the file spells them.
    for (qsizetype i = 0; i < headers.size(); ++i)
        if (!read[size_t(i)] && !headers[i].isEmpty() && !unread.contains(headers[i]))
            unread << headers[i];
    return unread;
}

namespace spreadsheet_targets_detail {

// The import column a stored column holds, where their names differ.
QString importColumnOf(const SpreadsheetImportTarget& target, const QString& sqlName) {
    // Keys are stored column names, values the canonical import names. For products, "sku" becomes
    // "code", which then finds the label "الكود / SKU".
    static const QHash<QString, QString> products{{QStringLiteral("product_type"), QStringLiteral("type")},
                                                  {QStringLiteral("sku"), QStringLiteral("code")},
                                                  {QStringLiteral("selling_price"), QStringLiteral("unit_price")},
                                                  {QStringLiteral("unit_cost"), QStringLiteral("cost_price")}};
    static const QHash<QString, QString> contacts{{QStringLiteral("contact_type"), QStringLiteral("type")}};
    static const QHash<QString, QString> balances{{QStringLiteral("code"), QStringLiteral("account_code")},
                                                  {QStringLiteral("name_en"), QStringLiteral("account_name_en")},
                                                  {QStringLiteral("name_ar"), QStringLiteral("account_name_ar")}};
    // The maps are kept per target because one stored name can mean different things: "name_ar"
    // becomes account_name_ar for opening balances but stays as it is for contacts and products.
    const QHash<QString, QString>& renamed = target == SpreadsheetImportTarget::products() ? products
                                             : target == SpreadsheetImportTarget::contacts() ? contacts
                                                                                             : balances;
    // A name without an entry passes through unchanged, such as "phone" for contacts. It may still
    // have no label, which the caller checks.
    return renamed.value(sqlName, sqlName);
}

// The Arabic count noun after a number: "أحرف" after 3 to 10, "حرفاً" after
// 11 to 99 (by the last two digits), "حرف" otherwise (100, 200).
const char16_t* lettersAfter(int count) {
    // A limit of 50 has tail 50 and takes "حرفاً"; 103 has tail 3 and takes "أحرف"; 101 and 102
    // have tails 1 and 2 and take the last form, like 100.
    const int tail = count % 100;
    if (tail >= 3 && tail <= 10)
        return u"أحرف";
    if (tail >= 11)
        return u"حرفاً";
    return u"حرف";
}

} // namespace spreadsheet_targets_detail

// Goes from the stored column through importColumnOf to the canonical name, and from there to the
// Arabic label. Only the first failing column is named, so a row with two bad values may be
// refused again after the first is corrected.
AppMessage spreadsheetRowRefusal(const SpreadsheetImportTarget& target, int rowNumber,
                                 const InvalidDataError& error) {
    using namespace spreadsheet_targets_detail;
    const QString row = QString::number(rowNumber);
    if (error.columns().empty())
        return {QStringLiteral("الصف %1: لم تُقبل قيم هذا الصف."), {row}};
    // The check above guarantees that there is a first entry.
    const InvalidColumn& column = error.columns().front();
    const QString name = importColumnOf(target, column.sqlName);
    QString label;
    for (const auto& [c, l] : spreadsheetColumnLabels(target))
        if (c == name)
            label = l;
    if (label.isEmpty()) // a value the importer makes itself, not one of the file's
        return {QStringLiteral("الصف %1: لم تُقبل قيم هذا الصف."), {row}};
    // The noun depends on the number, so it is appended to the pattern and not passed as an
    // argument. For a limit of 50 the pattern ends in "%3 حرفاً".
    if (column.problem == InvalidColumn::Problem::tooLong)
        return {QStringLiteral("الصف %1: %2 أطول من %3 ") + QString::fromUtf16(lettersAfter(column.maxLength)),
                {row, label, QString::number(column.maxLength)},
                {2}};
    // Any problem other than tooLong gets this "must be entered" wording, so a new kind of problem
    // needs its own branch above.
    return {QStringLiteral("الصف %1: يلزم إدخال %2"), {row, label}, {2}};
}

} // namespace tamvoria
