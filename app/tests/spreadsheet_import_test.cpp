// The spreadsheet import on a real company database: the inspection before
// an import, and the contacts, products-with-stock and opening-balances
// importers with the journal entries they leave, worked out by hand.
#include "backup_test_support.h"
#include "core/services/xlsx_sheet_reader.h"
#include "core/utils/app_errors.h"
#include "core/utils/bidi_text.h"
#include "ledger_fixture.h"
#include "spreadsheet_test_support.h"
#include "tables/contacts.h"
#include "tables/inventory_movements.h"
#include "tables/journals.h"

namespace tamvoria::test {
namespace spreadsheet_import_tests {

// The rows' messages as the Arabic interface shows them.
QStringList inArabic(const QList<AppMessage>& messages) {
    return inLanguage(messages, QStringLiteral("ar"));
}

using Target = SpreadsheetImportTarget;

// Scans the (column, label) pairs in order and returns the first label for the column. A column
// the preview doesn't list gives a null string, so the comparison in the test fails with a
// readable message.
QString labelOf(const SpreadsheetImportPreview& preview, const QString& column) {
    for (const auto& [name, label] : preview.columnLabels)
        if (name == column)
            return label;
    return {};
}

// Runs f and returns the text of the std::exception it throws. An empty result means f finished
// without throwing, so tests check isEmpty() for success. Something thrown that is not a
// std::exception passes through and fails the test by itself.
QString importError(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return errorText(e);
    }
    return {};
}

// ---- inspection ---------------------------------------------------------------------

TEST_F(ImportTest, InspectionRecognisesHeadersByAliasAndSamplesTheirValues) {
    // Headers differ from the column names in case, spacing and wording, and one, Colour, belongs
    // to no column. The third file row fills only Colour, which separates what counts as a row
    // from what counts as a sample.
    const QString path = csvFile(QStringLiteral("products.csv"),
                                 {{"Product Name", "SKU", "Qty", "Colour", "notes", "Description"},
                                  {" Pens ", "P-1", "12", "blue", "by the box", "ballpoint"},
                                  {"", "", "", "red", "", ""}, // only an unknown column: no sample row
                                  {"Ink", "", "", "", "", ""}});
    const SpreadsheetImportPreview preview = service->inspectFile(path, Target::products());
    EXPECT_EQ(preview.path, path);
    // The red row counts here because it has a filled cell, even though no known column reads it.
    // That is why there are three rows but only two samples below.
    EXPECT_EQ(preview.rowCount, 3);
    // The list follows the importer's own column order, not the file's: the file has Qty and notes
    // before Description, yet description comes ahead of both here.
    EXPECT_EQ(preview.recognizedColumns,
              (QStringList{"name", "code", "description", "stock_quantity", "notes"}));
    EXPECT_TRUE(preview.missingColumns.isEmpty());
    EXPECT_TRUE(preview.canImport());
    ASSERT_EQ(preview.sampleRows.size(), 2u);
    // Sample values are trimmed, so " Pens " becomes "Pens", and they are keyed by column name
    // rather than by the file's header. Empty cells get no key at all, which is why the Ink sample
    // holds its name alone.
    EXPECT_EQ(preview.sampleRows[0], (QHash<QString, QString>{{"name", "Pens"},
                                                              {"code", "P-1"},
                                                              {"stock_quantity", "12"},
                                                              {"notes", "by the box"},
                                                              {"description", "ballpoint"}}));
    EXPECT_EQ(preview.sampleRows[1], (QHash<QString, QString>{{"name", "Ink"}}));
    EXPECT_EQ(labelOf(preview, QStringLiteral("name")), QStringLiteral("الاسم"));
    EXPECT_EQ(labelOf(preview, QStringLiteral("code")), QStringLiteral("الكود / SKU"));
    EXPECT_EQ(labelOf(preview, QStringLiteral("stock_quantity")), QStringLiteral("الكمية"));
    EXPECT_EQ(labelOf(preview, QStringLiteral("notes")), QStringLiteral("ملاحظات"));
    EXPECT_EQ(labelOf(preview, QStringLiteral("description")), QStringLiteral("الوصف"));
    EXPECT_EQ(rowCount(QStringLiteral("products")), 0) << "inspection writes nothing";
}

TEST_F(ImportTest, ArabicAndEnglishHeadersMeetTheSameColumns) {
    struct Case {
        const Target* target;
        QStringList headers;
        QStringList recognized;
    };
    // Matching ignores case and treats hyphens like spaces, and what a header means depends on the
    // target: الوصف is notes for contacts, while products have a description column of their own.
    // Expected lists are in the importer's order, so reorder_level precedes barcode although the
    // file has them the other way round.
    const Case cases[] = {
        {&Target::contacts(),
         {"الاسم", "الهاتف", "حد الائتمان", "مدة-السداد"},
         {"name", "phone", "credit_limit", "payment_term_days"}},
        {&Target::contacts(),
         {"Customer Name", "CELL", "Tax No", "الوصف"},
         {"name", "mobile", "tax_number", "notes"}},
        {&Target::products(),
         {"اسم الصنف", "سعر البيع", "الكمية", "رقم الرف"},
         {"name", "unit_price", "stock_quantity", "shelf_location"}},
        {&Target::products(),
         {"Item-Name", "Selling Price", "BAR CODE", "Min Quantity"},
         {"name", "unit_price", "reorder_level", "barcode"}},
        {&Target::openingBalances(),
         {"كود الحساب", "الرصيد الافتتاحي", "مدين/دائن", "التاريخ"},
         {"account_code", "balance", "balance_side", "date"}},
        {&Target::openingBalances(),
         {"Account Name", "Amount", "Normal Side"},
         {"account_name_en", "balance", "balance_side"}},
        {&Target::products(), {"إسم الصنف", "الكميه"}, {}}, // hamza and teh marbuta forms stay different
    };
    for (const Case& c : cases)
        EXPECT_EQ(recognizedSpreadsheetColumns(*c.target, c.headers), c.recognized)
            << c.headers.join(u',').toStdString();
}

// Every header no column reads from: unknown ones, those an earlier alias of
// the same column outranks, and the first of two columns of one header
// (a row keeps the last one's value). Blank headers are not named.
TEST_F(ImportTest, TheHeadersNoColumnReadsAreNamed) {
    // In the first case "name" wins over "Name", "code" over "SKU" and "qty" over الكمية, so each
    // loser is listed with its spelling from the file. "price" is listed because no column takes
    // it, and the blank header is left out. In the last case "code" loses to "account_code",
    // though alone it would serve as the account code.
    const struct {
        const Target* target;
        QStringList headers;
        QStringList unread;
    } cases[] = {
        {&Target::products(),
         {"name", "Name", "price", "SKU", "code", " ", "qty", "الكمية"},
         {"Name", "price", "SKU", "الكمية"}},
        {&Target::contacts(), {"name", "phone", "name"}, {"name"}},
        {&Target::contacts(), {"الاسم", "الهاتف"}, {}},
        {&Target::openingBalances(), {"balance", "code", "account_code", "cost"}, {"code", "cost"}},
    };
    for (const auto& c : cases) {
        // One data row with "1" under each header keeps the columns filled, so the result depends
        // on the headers alone.
        std::vector<QStringList> rows{c.headers, QStringList(c.headers.size(), QStringLiteral("1"))};
        EXPECT_EQ(service->inspectFile(csvFile(QStringLiteral("h.csv"), rows), *c.target).unreadHeaders, c.unread)
            << c.headers.join(u',').toStdString();
    }
}

TEST_F(ImportTest, MissingColumnsDecideWhetherAFileCanBeImported) {
    // Returns the whole preview, not just the missing columns, so the cases below can also look at
    // canImport, rowCount and the samples. The file name is reused for each case.
    const auto missing = [&](const Target& target, const std::vector<QStringList>& rows) {
        return service->inspectFile(csvFile(QStringLiteral("f.csv"), rows), target);
    };
    // An opening balance needs an account code or an account name, not both, so a name column
    // alone is enough.
    EXPECT_EQ(missing(Target::openingBalances(), {{"balance", "account_name"}, {"5", "Cash"}}).missingColumns,
              QStringList());
    // The either-or requirement is reported as one combined entry. Listing the two columns
    // separately would tell the user that both are needed.
    EXPECT_EQ(missing(Target::openingBalances(), {{"balance"}, {"5"}}).missingColumns,
              QStringList{"account_code/account_name"});
    EXPECT_EQ(missing(Target::openingBalances(), {{"x"}, {"5"}}).missingColumns,
              (QStringList{"balance", "account_code/account_name"}));
    EXPECT_EQ(missing(Target::products(), {{"SKU", "Qty"}, {"P1", "3"}}).missingColumns, QStringList{"name"});

    // Contacts need only a name column, so a file with a single column can be imported.
    const auto onlyName = missing(Target::contacts(), {{"الاسم"}, {"سامي"}});
    EXPECT_TRUE(onlyName.canImport());
    // The name header is present but the cells under it hold nothing or a space. Such rows are not
    // counted, and canImport turns false for lack of rows even though no column is missing.
    const auto blank = missing(Target::contacts(), {{"الاسم", "notes"}, {" ", ""}, {"", ""}});
    EXPECT_EQ(blank.rowCount, 0);
    EXPECT_FALSE(blank.canImport());
    EXPECT_TRUE(blank.sampleRows.empty());
}

TEST_F(ImportTest, SamplesStopAtTwentyRows) {
    std::vector<QStringList> rows = {{"name"}};
    for (int i = 1; i <= 30; ++i)
        rows.push_back({QStringLiteral("Item %1").arg(i)});
    // Only the samples are capped. rowCount still covers the whole file, so 30 rows give a count
    // of 30 beside 20 samples.
    const auto preview = service->inspectFile(csvFile(QStringLiteral("many.csv"), rows), Target::products());
    EXPECT_EQ(preview.rowCount, 30);
    EXPECT_EQ(preview.sampleRows.size(), 20u);
}

// ---- contacts -----------------------------------------------------------------------

std::optional<Contact> contactNamed(AppDatabase& db, const QString& name) {
    // Looks a contact up by name only and gives nullopt when there is none. Tests that rename a
    // contact use the new name here, which also proves that the rename was stored.
    return db.contacts().selectOne(QStringLiteral("WHERE name = ?"), {name});
}

TEST_F(ImportTest, ContactsAreCreatedWithTheirValuesAndNamelessRowsSkipped) {
    // Row numbers in messages count the header as row 1, so the nameless contact, the second data
    // row, is reported as row 3. Its filled type and phone don't save it: a contact without a name
    // is skipped, and the import goes on with Sami.
    const auto result = importCsv(
        Target::contacts(), {{"name", "type", "phone", "credit_limit", "payment_term_days", "الاسم بالعربي"},
                             {"Nile Traders", "Supplier", "0912", "٥٬٠٠٠", "2.5", "x"},
                             {"", "customer", "0913", "", "", ""},
                             {"Sami", "", "", "abc", "", ""}});
    EXPECT_EQ(result.created, 2);
    EXPECT_EQ(result.updated, 0);
    EXPECT_EQ(result.skipped, 1);
    EXPECT_EQ(inArabic(result.messages), QStringList{"تم تخطي صف جهات الاتصال رقم 3 لعدم وجود اسم."});
    const auto nile = contactNamed(*db, QStringLiteral("Nile Traders"));
    ASSERT_TRUE(nile);
    EXPECT_EQ(nile->contactType, QStringLiteral("vendor"));
    // A contact without a code gets one built from its type, and the numbering runs separately for
    // each type. Sami is the second contact made but still gets CUS0001.
    EXPECT_EQ(nile->code, QStringLiteral("VEN0001"));
    EXPECT_EQ(nile->phone, QStringLiteral("0912"));
    // The cell is written in Arabic digits with the Arabic thousands separator, and still reads as
    // 5000.
    EXPECT_EQ(nile->creditLimit, 5000.0);
    // Terms are whole days, and a half is rounded up: 2.5 becomes 3.
    EXPECT_EQ(nile->paymentTermDays, 3);
    const auto sami = contactNamed(*db, QStringLiteral("Sami"));
    ASSERT_TRUE(sami);
    EXPECT_EQ(sami->contactType, QStringLiteral("customer"));
    EXPECT_EQ(sami->code, QStringLiteral("CUS0001"));
    EXPECT_EQ(sami->creditLimit, 0.0) << "a limit that is no number reads as none";
    EXPECT_EQ(sami->nameAr, std::nullopt) << "an unknown header is ignored";
}

TEST_F(ImportTest, LaterRowsFindContactsEarlierRowsMade) {
    // "hassan " finds "Hassan" because names are compared without regard to case or outer spaces.
    // "c-7" finds "C-7" in the same way, and since the code decides that match, the differing name
    // is taken as a rename. Four rows therefore leave two contacts.
    const auto result = importCsv(Target::contacts(), {{"name", "code", "city"},
                                                       {"Hassan", "", "Omdurman"},
                                                       {"hassan ", "", "Bahri"},
                                                       {"Mona", "C-7", "Khartoum"},
                                                       {"Mona Ali", "c-7", ""}});
    EXPECT_EQ(result.created, 2);
    EXPECT_EQ(result.updated, 2);
    EXPECT_EQ(rowCount(QStringLiteral("contacts")), 2);
    EXPECT_EQ(contactNamed(*db, QStringLiteral("hassan"))->city, QStringLiteral("Bahri"));
    const auto mona = contactNamed(*db, QStringLiteral("Mona Ali"));
    ASSERT_TRUE(mona);
    // A match by code also takes over the later row's spelling of the code.
    EXPECT_EQ(mona->code, QStringLiteral("c-7"));
    EXPECT_EQ(mona->city, QStringLiteral("Khartoum")) << "a blank cell leaves the field";
}

TEST_F(ImportTest, ExistingContactsAreMatchedByCodeElseByName) {
    // This contact has a code, a limit and a term set, so that the blank cells of its row have
    // real values they could wrongly wipe out.
    contacts->createContact({.tenantId = tenant,
                             .name = QStringLiteral("Nile Supplies"),
                             .contactType = QStringLiteral("vendor"),
                             .code = QStringLiteral("VEN-9"),
                             .creditLimit = 1000,
                             .paymentTermDays = 30});
    contacts->createContact(
        {.tenantId = tenant, .name = QStringLiteral("Blue Cross"), .contactType = QStringLiteral("insurer")});
    contacts->createContact({.tenantId = tenant,
                             .name = QStringLiteral("Omer"),
                             .contactType = QStringLiteral("customer"),
                             .code = QStringLiteral("CUS-1")});
    // The last row carries a code nobody has. The row before it has already renamed the old Omer
    // and given him the code cus-1, so neither the code nor the name leads to an existing contact
    // and a new one is made.
    const auto result = importCsv(
        Target::contacts(),
        {{"name", "code", "type", "phone", "credit_limit", "payment_term_days"},
         {"nile supplies", "", " ", "0999", "", ""}, // by name; empty type, limit and term
         {"Blue Cross", "", "both", "", "", ""},     // an insurer turned into both
         {"Omer Renamed", "cus-1", "vendor", "", "250", "0"},
         {"Omer", "CUS-2", "", "", "", ""}}); // a new code: a new contact
    EXPECT_EQ(result.created, 1);
    EXPECT_EQ(result.updated, 3);
    const auto nile = contactNamed(*db, QStringLiteral("nile supplies"));
    ASSERT_TRUE(nile);
    EXPECT_EQ(nile->phone, QStringLiteral("0999"));
    EXPECT_EQ(nile->contactType, QStringLiteral("vendor")) << "an empty type cell keeps the supplier";
    EXPECT_EQ(nile->creditLimit, 1000.0);
    EXPECT_EQ(nile->paymentTermDays, 30);
    EXPECT_EQ(nile->code, QStringLiteral("VEN-9"));
    EXPECT_EQ(contactNamed(*db, QStringLiteral("Blue Cross"))->contactType, QStringLiteral("both"));
    const auto renamed = contactNamed(*db, QStringLiteral("Omer Renamed"));
    ASSERT_TRUE(renamed);
    EXPECT_EQ(renamed->code, QStringLiteral("cus-1"));
    EXPECT_EQ(renamed->contactType, QStringLiteral("vendor"));
    EXPECT_EQ(renamed->creditLimit, 250.0) << "filled cells still change the terms";
    EXPECT_EQ(renamed->paymentTermDays, 0);
    const auto added = contactNamed(*db, QStringLiteral("Omer"));
    ASSERT_TRUE(added);
    EXPECT_EQ(added->contactType, QStringLiteral("customer")) << "a new contact takes the defaults";
    EXPECT_EQ(added->creditLimit, 0.0);
    EXPECT_EQ(added->paymentTermDays, 0);
}

TEST_F(ImportTest, AContactRowTheDatabaseRefusesEndsTheImportAndKeepsTheRowsBefore) {
    // Thirty digits exceed the 20 characters allowed for a phone, which makes the second contact
    // fail when it is saved, after the first one has been.
    const QString tooLong(30, u'9');
    const QString error = importError([&] {
        importCsv(Target::contacts(),
                  {{"name", "phone"}, {"First", "1"}, {"Second", tooLong}, {"Third", "3"}});
    });
    EXPECT_EQ(error, QStringLiteral("الصف 3: الهاتف أطول من 20 حرفاً")) << "the row and the field, for a person";
    // The failure does not undo the rows before it. Importing the corrected file again is
    // harmless, since First would be found by name and updated rather than added twice.
    EXPECT_TRUE(contactNamed(*db, QStringLiteral("First")));
    EXPECT_FALSE(contactNamed(*db, QStringLiteral("Second")));
    EXPECT_FALSE(contactNamed(*db, QStringLiteral("Third"))) << "rows after the failure are not read";
}

TEST_F(ImportTest, RowsOfEarlierCommitsAndOfTheFailingOnesBatchStay) {
    std::vector<QStringList> rows = {{"name", "phone"}};
    // The bad phone sits at contact 1103, far enough in that earlier commits are already done and
    // a batch is under way. Exactly 1102 contacts must remain: losing the open batch would leave
    // fewer, and carrying on after the failure would leave more.
    for (int i = 1; i <= 1205; ++i)
        rows.push_back(
            {QStringLiteral("Contact %1").arg(i), i == 1103 ? QString(30, u'9') : QStringLiteral("1")});
    EXPECT_FALSE(importError([&] { importCsv(Target::contacts(), rows); }).isEmpty());
    EXPECT_EQ(rowCount(QStringLiteral("contacts")), 1102)
        << "every row before the failing one, across commits";
}

// ---- products -----------------------------------------------------------------------

std::vector<InventoryMovement> movementsOf(AppDatabase& db, const QString& productId) {
    // The rowid breaks ties between movements with the same creation time, so back() is the one
    // inserted last. Without it, the order of movements made at one instant would be undefined.
    return db.inventoryMovements().select(QStringLiteral("WHERE item_id = ? ORDER BY created_at, rowid"),
                                          {productId});
}

// Rows used with these headers must give their six cells in this order, with empty strings for
// cells left blank.
const QStringList kProductHeaders = {"name", "code", "cost_price", "unit_price", "stock_quantity", "unit"};

TEST_F(ImportTest, ANewTrackedProductGetsItsOpeningStockAndEntry) {
    const auto result =
        importCsv(Target::products(), {kProductHeaders, {"Pens", "P1", "180", "250", "40", "علبة"}});
    EXPECT_EQ(result.created, 1);
    EXPECT_TRUE(result.messages.isEmpty());
    const auto pens = productByCode(QStringLiteral("P1"));
    ASSERT_TRUE(pens);
    EXPECT_EQ(pens->stockQuantity, 40.0);
    EXPECT_EQ(pens->costPrice, 180.0);
    // The unit is typed as an Arabic word but stored under its internal name, "box".
    EXPECT_EQ(pens->unit, QStringLiteral("box"));
    // The file has no currency column, so the product takes the default.
    EXPECT_EQ(pens->currency, QStringLiteral("SDG"));
    EXPECT_TRUE(pens->trackInventory);
    // A new product's quantity is not simply written into its row. It arrives as one movement at
    // the row's cost, and that movement points to the journal entry that books its value.
    const auto moves = movementsOf(*db, pens->id);
    ASSERT_EQ(moves.size(), 1u);
    EXPECT_EQ(moves[0].movementType, QStringLiteral("in"));
    EXPECT_EQ(moves[0].reason, QStringLiteral("opening"));
    EXPECT_EQ(moves[0].quantity, 40.0);
    EXPECT_EQ(moves[0].unitCost, 180.0);
    // Asserted first because the next check dereferences it: a movement without an entry would
    // mean stock on hand that the ledger knows nothing about.
    ASSERT_TRUE(moves[0].transactionId);
    // 40 x 180 = 7,200 into stock against opening-balance equity.
    EXPECT_EQ(linesOf(*moves[0].transactionId), (std::vector<std::tuple<QString, double, double, QString>>{
                                                    {"1400", 7200, 0, ""}, {"3900", 0, 7200, ""}}));
    EXPECT_EQ(balanceOf(QStringLiteral("1400")), 7200.0);

    // The same file again: found by its code, nothing moves.
    const auto again =
        importCsv(Target::products(), {kProductHeaders, {"Pens", "P1", "180", "250", "40", "علبة"}});
    EXPECT_EQ(again.created, 0);
    EXPECT_EQ(again.updated, 1);
    EXPECT_TRUE(again.messages.isEmpty());
    EXPECT_EQ(movementsOf(*db, pens->id).size(), 1u);
}

TEST_F(ImportTest, AnExistingProductsStockIsMovedToTheRowsQuantity) {
    // The starting points differ on purpose: Pens has 40 at 180 and Tape 1 at 4, while Ink costs
    // 10 but has never had stock.
    const Product pens = stockedGood(QStringLiteral("Pens"), 40, 180);
    const Product ink = createGood(QStringLiteral("Ink"), 10);
    const Product tape = stockedGood(QStringLiteral("Tape"), 1, 4);
    // Each row is turned into the difference from the present stock: 35 - 40 = -5, 12 - 0 = +12
    // and 2.5 - 1 = +1.5. Ink has no stock before, so its quantity counts as opening stock; the
    // other two are booked as count differences.
    const auto result = importCsv(
        Target::products(), {{"name", "stock_quantity"}, {"Pens", "35"}, {"Ink", "12"}, {"Tape", "2.5"}});
    EXPECT_EQ(result.updated, 3);
    // Each figure isolated: "-5" never reads "5-" in the Arabic sentence.
    EXPECT_EQ(inArabic(result.messages),
              (QStringList{QStringLiteral("الصف 2 (Pens): المخزون عُدِّل كفرق جرد ") + ltrIsolated("-5"),
                           QStringLiteral("الصف 3 (Ink): المخزون افتتاحي ") + ltrIsolated("+12"),
                           QStringLiteral("الصف 4 (Tape): المخزون عُدِّل كفرق جرد ") + ltrIsolated("+1.5")}));
    EXPECT_EQ(products->getProduct(pens.id)->stockQuantity, 35.0);
    const auto pensMoves = movementsOf(*db, pens.id);
    EXPECT_EQ(pensMoves.back().movementType, QStringLiteral("out"));
    EXPECT_EQ(pensMoves.back().reason, QStringLiteral("count_difference"));
    // The movement's quantity stays positive and its type gives the direction, so a difference of
    // -5 is stored as "out" with 5.
    EXPECT_EQ(pensMoves.back().quantity, 5.0);
    EXPECT_EQ(pensMoves.back().notes, QStringLiteral("استيراد من ملف (صف 2)"));
    const auto inkMoves = movementsOf(*db, ink.id);
    ASSERT_EQ(inkMoves.size(), 1u);
    EXPECT_EQ(inkMoves[0].reason, QStringLiteral("opening"));
    // 7,200 + 4 - 5 x 180 + 12 x 10 + 1.5 x 4 = 6,430.
    EXPECT_EQ(balanceOf(QStringLiteral("1400")), 6430.0);
    // Only opening stock is booked against 3900: 7,200 for Pens, 4 for Tape and 12 x 10 = 120 for
    // Ink. The two count differences change 1400 but leave this account alone.
    EXPECT_EQ(balanceOf(QStringLiteral("3900")), 7200.0 + 4 + 120);
    EXPECT_EQ(products->getProduct(tape.id)->stockQuantity, 2.5);
}

TEST_F(ImportTest, TheCostOfGoodsOnHandIsNotOverwritten) {
    // Both products start at a cost of 180 and get the same row; the only difference is that one
    // has 10 pieces on hand.
    const Product held = stockedGood(QStringLiteral("Held"), 10, 180);
    const Product empty = createGood(QStringLiteral("Empty"), 180);
    const auto result =
        importCsv(Target::products(),
                  {{"name", "cost_price", "unit_price"}, {"Held", "200", "260"}, {"Empty", "200", "260"}});
    EXPECT_EQ(inArabic(result.messages),
              QStringList{"الصف 2 (Held): لم تُغيَّر التكلفة لأن عليه مخزون؛ التكلفة تتغير بفواتير الشراء."});
    // Those 10 pieces stand in the books at 10 x 180 = 1,800. A cost of 200 would value them at
    // 2,000 with no journal entry for the difference.
    EXPECT_EQ(products->getProduct(held.id)->costPrice, 180.0);
    EXPECT_EQ(products->getProduct(held.id)->unitPrice, 260.0) << "the rest of the row is written";
    // With nothing on hand there is no stock value to contradict, so the new cost is taken without
    // a message.
    EXPECT_EQ(products->getProduct(empty.id)->costPrice, 200.0);
}

TEST_F(ImportTest, AProductStockedByAnEarlierRowKeepsItsCost) {
    // The first row creates the product and brings in 40 pieces, and the second must already see
    // that stock when it offers a cost of 200. Its blank quantity means "leave the stock alone",
    // not zero.
    const auto result = importCsv(
        Target::products(),
        {kProductHeaders, {"Pens", "P1", "180", "250", "40", ""}, {"Pens", "P1", "200", "", "", ""}});
    EXPECT_EQ(result.created, 1);
    EXPECT_EQ(result.updated, 1);
    EXPECT_EQ(result.messages.size(), 1);
    EXPECT_EQ(productByCode(QStringLiteral("P1"))->costPrice, 180.0);
}

TEST_F(ImportTest, ProductRowsOfEveryKind) {
    createGood(QStringLiteral("Glue"));
    // The four products created are Repair, the second Glue, Broken and Scanner; Scanner Pro is
    // the one update. A filled code that matches nothing makes a new product even when the name is
    // already known, as with Glue.
    const auto result =
        importCsv(Target::products(),
                  {{"name", "code", "barcode", "type", "stock_quantity", "track_inventory", "currency"},
                   {"Repair", "", "", "خدمة", "5", "", ""},
                   {"Glue", "G-NEW", "", "", "", "", "USD"},
                   {"Broken", "B1", "", "", "-3", "", ""},
                   {"Scanner", "", "6001", "", "", "", ""},
                   {"Scanner Pro", "", "6001", "", "", "no", ""}});
    EXPECT_EQ(result.created, 4);
    EXPECT_EQ(result.updated, 1);
    // Only the negative quantity is reported. The 5 in the service's row is dropped without a
    // message, because a service keeps no stock.
    EXPECT_EQ(inArabic(result.messages), QStringList{"الصف 4: الكمية سالبة، تم تجاهلها."});
    const auto repair = db->products().selectOne(QStringLiteral("WHERE name = 'Repair'"));
    ASSERT_TRUE(repair);
    EXPECT_EQ(repair->productType, QStringLiteral("service"));
    EXPECT_FALSE(repair->trackInventory);
    EXPECT_EQ(repair->stockQuantity, 0.0);
    // Generated codes follow the kind of item, so a service gets the SRV prefix.
    EXPECT_EQ(repair->code, QStringLiteral("SRV0001"));
    EXPECT_EQ(db->products().select(QStringLiteral("WHERE name = 'Glue'")).size(), 2u)
        << "a new code is a new product";
    EXPECT_EQ(productByCode(QStringLiteral("G-NEW"))->currency, QStringLiteral("USD"));
    // A bad quantity does not cost the user the row: the product is still created, just with no
    // stock.
    EXPECT_EQ(productByCode(QStringLiteral("B1"))->stockQuantity, 0.0);
    const auto scanner = db->products().selectOne(QStringLiteral("WHERE barcode = '6001'"));
    ASSERT_TRUE(scanner);
    EXPECT_EQ(scanner->name, QStringLiteral("Scanner Pro"))
        << "the second row found the first by its barcode";
    EXPECT_FALSE(scanner->trackInventory);
    // No row here leads to a movement: one is a service, one has a negative quantity and the rest
    // leave the quantity blank.
    EXPECT_EQ(rowCount(QStringLiteral("inventory_movements")), 0);
}

TEST_F(ImportTest, AProductCodeInUseEndsTheImportWithTheRowsBeforeKept) {
    const Product old = createGood(QStringLiteral("Old"));
    // A deleted product keeps its code reserved. The import can't match the row to it, and
    // creating a new product with that code is refused.
    products->deleteProduct(old.id);
    const QString error = importError([&] {
        importCsv(Target::products(), {{"name", "code", "stock_quantity"},
                                       {"First", "F1", "4"},
                                       {"Second", *old.code, ""},
                                       {"Third", "T1", ""}});
    });
    EXPECT_EQ(error, QStringLiteral("رمز الصنف مستخدم بالفعل: ") + *old.code);
    // A try block is used here instead of importError because the test needs the exception object,
    // which carries the number of rows imported before the stop. A different exception type would
    // escape and fail the test.
    try {
        importCsv(Target::products(), {{"name", "code"}, {"Fourth", "F4"}, {"Fifth", "F5"}, {"Again", *old.code}});
        ADD_FAILURE() << "the code in use was taken";
    } catch (const SpreadsheetImportStopped& stopped) {
        EXPECT_EQ(stopped.importedBefore(), 2) << "the two rows before it";
    }
    ASSERT_TRUE(productByCode(QStringLiteral("F1")));
    // The stock of a row is kept along with its product, so stopping on a later row does not leave
    // F1 without its 4 pieces.
    EXPECT_EQ(productByCode(QStringLiteral("F1"))->stockQuantity, 4.0);
    EXPECT_FALSE(productByCode(QStringLiteral("T1")));
}

// A company file marked read-only while it is open: its handle could still
// write, so the import asks the file's mark first and writes nothing.
TEST_F(ImportTest, ACompanyMarkedReadOnlyWhileOpenRefusesTheImport) {
    const QString path = csvFile(QStringLiteral("p.csv"), {{"name", "code"}, {"Pens", "P1"}});
    db->select(QStringLiteral("SELECT 1")); // the handle opens, and makes its file, on its first statement
    // Goes through the ways of marking the company read-only one at a time, so that each has to be
    // noticed by itself. The trace names the mark in use when a check fails.
    for (const ReadOnlyMark& c : readOnlyMarks(dbPath())) {
        SCOPED_TRACE(c.what);
        ASSERT_TRUE(QFile::setPermissions(c.path, c.marked));
        try {
            service->importFile(path, Target::products(), tenant);
            ADD_FAILURE() << "imported into a read-only company";
        } catch (const AppMessageError& e) {
            EXPECT_TRUE(e.appMessage().in(QStringLiteral("ar")).startsWith(QStringLiteral("لا يمكن حفظ أي تغيير:")));
            EXPECT_TRUE(e.appMessage().in(QStringLiteral("en")).startsWith(QStringLiteral("No change can be saved:")));
        }
        // The rights are put back before the next mark is tried; otherwise a refusal could be
        // caused by the mark of the round before.
        ASSERT_TRUE(QFile::setPermissions(c.path, kWritableRights));
        EXPECT_FALSE(productByCode(QStringLiteral("P1")));
    }
    // The same service and the same open database accept the file once the marks are gone, so a
    // refusal is not remembered.
    EXPECT_EQ(service->importFile(path, Target::products(), tenant).created, 1);
}

TEST_F(ImportTest, StockWithoutAStockServiceIsAnInternalError) {
    // Everything but the stock service is supplied here, to show that the service can be built
    // without it and that only rows moving stock depend on it.
    SpreadsheetImportService bare({.database = *db,
                                   .clock = clock,
                                   .accountRepository = *accounts,
                                   .contactRepository = *contacts,
                                   .productRepository = *products,
                                   .transactionRepository = *transactions});
    const QString path = csvFile(QStringLiteral("p.csv"), {{"name", "qty"}, {"Pens", "3"}});
    EXPECT_EQ(importError([&] { bare.importFile(path, Target::products(), tenant); }),
              QStringLiteral("Stock import needs a StockService"));
    // A quantity of 0 for a new product needs no movement, so the missing stock service is not
    // asked for. That Pens counts as created, not updated, also shows that the failed import above
    // left no such product behind.
    const QString none = csvFile(QStringLiteral("q.csv"), {{"name", "qty"}, {"Pens", "0"}});
    EXPECT_EQ(bare.importFile(none, Target::products(), tenant).created, 1);
}

// ---- opening balances ------------------------------------------------------------------

QString accountOfType(AccountRepository& accounts, const QString& tenant, const QString& code,
                      const QString& type, const QString& name = {}) {
    // Accounts refer to their type by id, so the type's code is looked up first. The id stays 0
    // when no type has that code, so callers must pass an existing one. Without a name, the
    // account is named after its code.
    qint64 typeId = 0;
    for (const auto& t : accounts.getAccountTypes())
        if (t.code == type)
            typeId = t.id;
    return accounts
        .createAccount({.accountTypeId = typeId,
                        .code = code,
                        .nameEn = name.isEmpty() ? code : name,
                        .tenantId = tenant})
        .id;
}

std::optional<Transaction> openingEntry(AppDatabase& db) {
    // The importer marks its entry with this reference, which sets it apart from other entries in
    // the ledger.
    return db.transactions().selectOne(QStringLiteral("WHERE reference = 'OPENING-IMPORT'"));
}

TEST_F(ImportTest, OneOpeningBalanceIsBalancedOnTheOpeningEquityAccount) {
    accountOfType(*accounts, tenant, QStringLiteral("1010"), QStringLiteral("asset"));
    const auto result = importCsv(Target::openingBalances(),
                                  {{"account_code", "balance", "balance_side"}, {"1010", "125000", ""}});
    // The count is of journal entries, not of rows or lines: a whole file of balances becomes one
    // entry.
    EXPECT_EQ(result.created, 1);
    EXPECT_EQ(result.updated, 0);
    EXPECT_EQ(result.skipped, 0);
    EXPECT_EQ(inArabic(result.messages),
              QStringList{"تمت إضافة حساب الأرصدة الافتتاحية لموازنة القيد بمبلغ 125000.00."});
    const auto entry = openingEntry(*db);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->status, QStringLiteral("posted"));
    EXPECT_EQ(entry->description, QStringLiteral("استيراد أرصدة افتتاحية من ملف خارجي"));
    // The file gives no date, so the entry is dated by the service's clock.
    EXPECT_EQ(entry->transactionDate, clock.now());
    // The row_count of 2 includes the balancing line: one row came from the file and one was added
    // for the equity side.
    EXPECT_EQ(
        entry->metadata,
        QStringLiteral(R"({"source":"spreadsheet_import","import_kind":"opening_balances","row_count":2})"));
    // The blank side falls back on the account type, and an asset's normal side is debit. That
    // leaves 125,000 without a counterpart, which OPEN_EQ takes as a credit.
    EXPECT_EQ(linesOf(entry->id),
              (std::vector<std::tuple<QString, double, double, QString>>{
                  {"1010", 125000, 0, "رصيد افتتاحي"}, {"OPEN_EQ", 0, 125000, "موازنة الأرصدة الافتتاحية"}}));
    const auto journal = db->journals().selectOne(QStringLiteral("WHERE id = ?"), {entry->journalId});
    EXPECT_EQ(journal->code, QStringLiteral("OPEN"));
    // The test never creates this account; the importer does so itself. It is separate from 3900,
    // which takes the value of opening stock in the product import.
    const auto equity = db->accounts().selectOne(QStringLiteral("WHERE code = 'OPEN_EQ'"));
    ASSERT_TRUE(equity);
    EXPECT_EQ(equity->nameEn, QStringLiteral("Opening Balance Equity"));
    EXPECT_EQ(equity->nameAr, QStringLiteral("حقوق ملكية الأرصدة الافتتاحية"));
    EXPECT_EQ(balanceOf(QStringLiteral("1010")), 125000.0);
}

TEST_F(ImportTest, BalancedRowsTakeTheirSidesFromTheFileOrTheAccountType) {
    accountOfType(*accounts, tenant, QStringLiteral("1010"), QStringLiteral("asset"));
    accountOfType(*accounts, tenant, QStringLiteral("2010"), QStringLiteral("liability"));
    accountOfType(*accounts, tenant, QStringLiteral("2020"), QStringLiteral("liability"));
    accountOfType(*accounts, tenant, QStringLiteral("3010"), QStringLiteral("equity"));
    // Debits are 1,000 + 500 and credits 500 + 1,000, so both sides come to 1,500. A negative
    // amount flips the side only when that side comes from the account type: 2010 becomes a debit,
    // while 2020 says credit and stays one, with the minus sign dropped.
    const auto result =
        importCsv(Target::openingBalances(), {{"code", "amount", "side", "description"},
                                              {"1010", "1000", "", "  cash in the till "},
                                              {"2010", "-500", "", ""}, // the other side: a debit
                                              {"2020", "-500", "credit", ""},
                                              {"3010", "1000", "", ""}});
    EXPECT_TRUE(result.messages.isEmpty()) << "no balancing line";
    const auto entry = openingEntry(*db);
    ASSERT_TRUE(entry);
    EXPECT_EQ(linesOf(entry->id), (std::vector<std::tuple<QString, double, double, QString>>{
                                      {"1010", 1000, 0, "cash in the till"},
                                      {"2010", 500, 0, "رصيد افتتاحي"},
                                      {"2020", 0, 500, "رصيد افتتاحي"},
                                      {"3010", 0, 1000, "رصيد افتتاحي"}}));
}

TEST_F(ImportTest, AccountsMissingFromTheChartAreCreatedOrTheirRowsSkipped) {
    accountOfType(*accounts, tenant, QStringLiteral("1010"), QStringLiteral("asset"));
    accountOfType(*accounts, tenant, QStringLiteral("5100"), QStringLiteral("expense"),
                  QStringLiteral("Power"));
    // Rows 2, 3, 4 and 6 are imported, all as debits: 300 + 50 + 25 + 40 = 415, the amount of the
    // balancing line. Row 6 shows that the type cell matters only when an account has to be
    // created, since 1010 already exists.
    const auto result =
        importCsv(Target::openingBalances(),
                  {{"account_code", "account_name", "account_name_ar", "account_type", "balance", "date"},
                   {"", "", "الخزنة", "أصل", "300", ""},
                   {"", "", "كهرباء", "expenses", "50", "2026-01-01"},
                   {"", "Power", "", "المصروفات", "25", "2026-02-01"},
                   {"9999", "", "", "", "10", ""},         // unknown code, no type
                   {"1010", "", "", "nonsense", "40", ""}, // existing: any type
                   {"", "", "", "asset", "70", ""},        // neither code nor name
                   {"1010", "", "", "", "0", ""},
                   {"1010", "", "", "", "", ""},
                   {"1010", "", "", "", "lots", ""}});
    EXPECT_EQ(result.created, 1);
    // The five are rows 5 and 7 to 10. Only rows 5 and 7 get a message; a zero, blank or
    // non-numeric balance is passed over quietly.
    EXPECT_EQ(result.skipped, 5);
    EXPECT_EQ(inArabic(result.messages),
              (QStringList{"تم تخطي صف الأرصدة رقم 5 لأن نوع الحساب غير معروف.",
                           "تم تخطي صف الأرصدة رقم 7 لعدم وجود كود أو اسم حساب.",
                           "تمت إضافة حساب الأرصدة الافتتاحية لموازنة القيد بمبلغ 415.00."}));
    // An account without a code gets one from its type and a running number. With no English name
    // given, the Arabic one fills both name fields.
    const auto ast1 = db->accounts().selectOne(QStringLiteral("WHERE code = 'AST1'"));
    ASSERT_TRUE(ast1);
    EXPECT_EQ(ast1->nameEn, QStringLiteral("الخزنة"));
    EXPECT_EQ(ast1->nameAr, QStringLiteral("الخزنة"));
    EXPECT_TRUE(db->accounts().selectOne(QStringLiteral("WHERE code = 'EXP1'")));
    const auto exp2 = db->accounts().selectOne(QStringLiteral("WHERE code = 'EXP2'"));
    ASSERT_TRUE(exp2) << "a name never finds an account";
    EXPECT_EQ(exp2->nameEn, QStringLiteral("Power"));
    const auto entry = openingEntry(*db);
    ASSERT_TRUE(entry);
    EXPECT_EQ(entry->transactionDate, at(2026, 1, 1)) << "the first imported row with a date";
    // Four imported rows and the balancing line.
    EXPECT_EQ(linesOf(entry->id).size(), 5u);
}

TEST_F(ImportTest, ASecondOpeningImportIsRefusedHoweverManyEntriesCameAfterTheFirst) {
    accountOfType(*accounts, tenant, QStringLiteral("1010"), QStringLiteral("asset"));
    // Dated well before the entries that follow, so that it falls off the end of a list of the
    // newest entries.
    importCsv(Target::openingBalances(), {{"code", "balance", "date"}, {"1010", "100", "2020-01-01"}});
    // 1,001 later entries, so the first import is not among the latest thousand.
    LedgerFixture ledger(*db);
    const QString cash = accountOfType(*accounts, tenant, QStringLiteral("1100"), QStringLiteral("asset"));
    const QString sales = accountOfType(*accounts, tenant, QStringLiteral("4100"), QStringLiteral("revenue"));
    // Wrapping the loop in one transaction means a single commit instead of 1,001. The entries are
    // a second apart, so their order is definite.
    db->transaction([&] {
        for (int i = 0; i < 1001; ++i)
            ledger.entry(at(2024, 1, 1).addSecs(i), QStringLiteral("posted"), {{cash, 1, 0}, {sales, 0, 1}});
    });
    // Checks the setup itself: the default list of transactions must no longer contain the first
    // import. If it did, a refusal based on that list would pass too and the test would prove
    // nothing.
    ASSERT_EQ(std::ranges::count_if(transactions->getTransactions(tenant),
                                    [](const Transaction& t) { return t.reference == u"OPENING-IMPORT"; }),
              0);
    // The file named here was never written. Had the import tried to open it before looking for an
    // earlier opening entry, the error would be about the file instead.
    const QString refused = importError([&] {
        service->importFile(files.filePath(QStringLiteral("never-read.csv")), Target::openingBalances(),
                            tenant);
    });
    EXPECT_EQ(refused, QStringLiteral("تم استيراد أرصدة افتتاحية مسبقاً. استخدم النسخ الاحتياطي أو أنشئ قيداً "
                                      "عكسياً قبل إعادة الاستيراد."))
        << "refused before the file is read";
}

TEST_F(ImportTest, AFileWithoutUsableBalancesPostsNothing) {
    // The only row has a balance of 0 and is skipped, which leaves no lines to post. The import
    // reports this as an error rather than posting an empty entry.
    EXPECT_EQ(importError([&] {
                  importCsv(Target::openingBalances(), {{"balance", "name"}, {"0", "Cash"}});
              }),
              QStringLiteral("لا توجد أرصدة صالحة للاستيراد."));
    EXPECT_FALSE(openingEntry(*db));
    EXPECT_TRUE(db->accounts().selectOne(QStringLiteral("WHERE code = 'OPEN_EQ'"))) << "made before the rows";
}

TEST(OpeningBalanceRulesTest, SidesTypesAndGeneratedCodes) {
    using S = SpreadsheetImportService;
    // The arguments are the normal side of the account's type, the side cell of the file and the
    // amount. With no side in the file, the normal side applies and a negative amount turns it
    // round; an empty cell counts the same as none.
    EXPECT_EQ(S::resolveBalanceSide("debit", std::nullopt, 5), "debit");
    EXPECT_EQ(S::resolveBalanceSide("debit", QStringLiteral(""), -5), "credit");
    EXPECT_EQ(S::resolveBalanceSide("credit", std::nullopt, -5), "debit");
    // A side the importer recognises wins over both the account type and the sign, so دائن with -5
    // stays a credit. Text it doesn't recognise, such as "both", is treated as if the cell were
    // blank, and an amount of 0 does not flip the side.
    EXPECT_EQ(S::resolveBalanceSide("credit", QStringLiteral(" DR "), 5), "debit");
    EXPECT_EQ(S::resolveBalanceSide("debit", QStringLiteral("دائن"), -5), "credit");
    EXPECT_EQ(S::resolveBalanceSide("debit", QStringLiteral("both"), 0), "debit");

    // Type names are accepted in Arabic or English, singular or plural, in any case. A nullptr
    // marks text that must not be recognised: the import then skips the row if its account would
    // have to be created.
    const std::pair<const char*, const char*> types[] = {
        {"Assets", "asset"},   {"أصل", "asset"},         {"الخصوم", "liability"}, {"حقوق الملكية", "equity"},
        {"INCOME", "revenue"}, {"الإيرادات", "revenue"}, {"expenses", "expense"}, {"cost", nullptr},
    };
    for (const auto& [text, code] : types)
        EXPECT_EQ(S::parseAccountTypeCode(QString::fromUtf8(text)),
                  code ? std::optional(QString::fromLatin1(code)) : std::nullopt)
            << text;

    // The chart is keyed by lower-case code, and only its keys matter here. The search ignores
    // case: AST1 and AST2 are taken by "ast1" and "ast2", so the next free code is AST3.
    QHash<QString, Account> chart;
    chart.insert(QStringLiteral("ast1"), Account{});
    chart.insert(QStringLiteral("ast2"), Account{});
    EXPECT_EQ(S::generateImportedAccountCode(QStringLiteral("asset"), chart), QStringLiteral("AST3"));
    EXPECT_EQ(S::generateImportedAccountCode(QStringLiteral("liability"), chart), QStringLiteral("LIA1"));
    // A type without a prefix of its own falls back on ACC.
    EXPECT_EQ(S::generateImportedAccountCode(QStringLiteral("other"), chart), QStringLiteral("ACC1"));
}

} // namespace spreadsheet_import_tests
} // namespace tamvoria::test
