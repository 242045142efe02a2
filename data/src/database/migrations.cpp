// Create step and numbered upgrade steps of the company database.
//
// 1. A new file (user version 0) gets every table and the seed rows in one
//    transaction, stamped with the current version.
// 2. An older file passes through every numbered step above its version; each
//    step commits together with its own number as the user version, so a failing
//    step leaves the file at the previous step and the next opening resumes there.
// 3. A file from a newer version of the application is refused, never re-stamped.
// Each step re-reads the version inside its transaction: another handle may have
// upgraded the file meanwhile.
#include "database/migrations.h"

#include "core/logger.h"
#include "database/app_database.h"
#include "database/database_errors.h"
#include "database/kept_posted_sums.h"
#include "database/schema_indexes.h"

namespace tamvoria {

namespace {

int storedVersion(AppDatabase& db) {
    return static_cast<int>(db.select(QStringLiteral("PRAGMA user_version")).at(0).at(0).toInt());
}

void setVersion(AppDatabase& db, int version) {
    db.execute(QStringLiteral("PRAGMA user_version = %1").arg(version));
}

// The table comes out as it is declared today, not as it was when the step was numbered. Contacts
// made by step 2 therefore already has the columns that step 5 adds, and steps that add columns
// have to cope with finding them there.
void createTable(AppDatabase& db, const QString& table) {
    db.execute(schemaNamed(table).createStatement());
}

// Fails when the column already exists. SQLite also refuses to add a PRIMARY KEY or UNIQUE column,
// or a NOT NULL one without a non-null default, so a column declared for an upgrade step must keep
// to that. Existing rows read the declared default, or NULL without one.
void addColumn(AppDatabase& db, const QString& table, const QString& column) {
    db.execute(QStringLiteral("ALTER TABLE \"%1\" ADD COLUMN %2;")
                   .arg(table, schemaNamed(table).column(column).definition()));
}

bool hasColumn(AppDatabase& db, const QString& table, const QString& column) {
    for (const auto& row : db.select(QStringLiteral("PRAGMA table_info(\"%1\")").arg(table)))
        if (row[QStringLiteral("name")].toText() == column)
            return true;
    return false;
}

// Looks at the name alone: a table that is already there keeps the columns it has, even when its
// declaration has gained more. Those need addColumnIfMissing afterwards, as step18 does for
// employees.
void createTableIfMissing(AppDatabase& db, const QString& table) {
    const auto rows = db.select(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table' AND name = ?"), {table});
    if (rows.empty())
        createTable(db, table);
}

// Unlike a step under guarded, only an existing column is passed over here. Another failure of the
// ALTER TABLE leaves the step as an exception and rolls it back.
void addColumnIfMissing(AppDatabase& db, const QString& table, const QString& column) {
    if (!hasColumn(db, table, column))
        addColumn(db, table, column);
}

// Runs statements until the first failure, which is logged and swallowed.
template <class F> void guarded(F&& block, const QString& message, bool withError) {
    // The exception ends here, so the step around it goes on and its number is still written.
    // Statements that ran before the failing one stay in the step's transaction.
    try {
        block();
    } catch (const std::exception& e) {
        Logger::warning(withError ? message + QString::fromUtf8(e.what()) : message);
    }
}

// Rewrites the classification of every asset and liability account, so it may run only right after
// the column was added; later it would overwrite values set since. An asset with code 1510 becomes
// non_current and one with 1200 current. CAST reads leading digits and gives 0 for a code without
// them, which lands in current.
void backfillAccountClassification(AppDatabase& db) {
    db.execute(QStringLiteral(
        "UPDATE accounts SET classification = CASE WHEN CAST(code AS INTEGER) BETWEEN 1500 AND 1999 "
        "THEN 'non_current' ELSE 'current' END "
        "WHERE account_type_id IN (SELECT id FROM account_types WHERE code = 'asset')"));
    // The same rule with the liabilities' own range: code 2600 becomes non_current, 2100 current.
    db.execute(QStringLiteral(
        "UPDATE accounts SET classification = CASE WHEN CAST(code AS INTEGER) BETWEEN 2500 AND 2999 "
        "THEN 'non_current' ELSE 'current' END "
        "WHERE account_type_id IN (SELECT id FROM account_types WHERE code = 'liability')"));
}

// One definition for both step18 and insertDefaultCurrencies, so upgraded and new files get the
// same row. Display order 6 places it after the five currencies seeded there.
ChangeSet kuwaitiDinar() {
    ChangeSet cs(schemaNamed(QStringLiteral("currencies")));
    cs.setColumn(QStringLiteral("code"), QStringLiteral("KWD"))
        .setColumn(QStringLiteral("name_ar"), QStringLiteral("الدينار الكويتي"))
        .setColumn(QStringLiteral("name_en"), QStringLiteral("Kuwaiti Dinar"))
        .setColumn(QStringLiteral("symbol"), QStringLiteral("د.ك"))
        .setColumn(QStringLiteral("decimals"), 3)
        .setColumn(QStringLiteral("is_default"), false)
        .setColumn(QStringLiteral("is_active"), true)
        .setColumn(QStringLiteral("display_order"), 6);
    return cs;
}

// A file coming from version 1 already got this row in step 2, through insertDefaultCurrencies.
// The insert therefore ignores a row that collides with a stored one instead of failing the step.
void insertKuwaitiDinar(AppDatabase& db) {
    TableBase(db, schemaNamed(QStringLiteral("currencies")))
        .insertChangeSet(kuwaitiDinar(), InsertMode::InsertOrIgnore);
}

// The step before this one is 11, so a file stamped anywhere from 11 to 17 runs all of it,
// whatever part of these changes it already has. That is why tables and columns are looked for
// before they are added.
void step18(AppDatabase& db) {
    const auto addAll = [&](const char* table, std::initializer_list<const char*> columns) {
        for (const char* c : columns)
            addColumnIfMissing(db, QString::fromLatin1(table), QString::fromLatin1(c));
    };
    addAll("products", {"generic_name", "generic_name_ar", "dispensing_unit", "dispensing_unit_factor",
                        "dispensing_unit_price", "pack_unit", "pack_unit_factor", "pack_unit_price"});
    addAll("invoice_lines", {"sale_unit", "sale_unit_factor", "inventory_quantity"});
    addAll("invoices", {"insurer_contact_id", "insurance_coverage_percent", "insurance_coverage_amount",
                        "patient_copay_amount", "claim_reference", "insurer_debt_id"});
    addAll("contacts", {"default_coverage_percent"});
    for (const char* t : {"audit_logs", "fiscal_periods", "local_profiles"})
        createTableIfMissing(db, QString::fromLatin1(t));
    // The test covers both calls: the backfill belongs to the moment the column appears, and
    // accounts that already have a classification keep it.
    if (!hasColumn(db, QStringLiteral("accounts"), QStringLiteral("classification"))) {
        addColumn(db, QStringLiteral("accounts"), QStringLiteral("classification"));
        backfillAccountClassification(db);
    }
    addAll("invoice_lines", {"discount_amount"});
    // Runs without a check, but writes the same name that insertDefaultAccountTypes seeds, so
    // repeating it changes nothing.
    db.execute(QStringLiteral("UPDATE account_types SET name_ar = ? WHERE code = ?"),
               {QStringLiteral("الخصوم / الالتزامات"), QStringLiteral("liability")});
    insertKuwaitiDinar(db);
    for (const char* t : {"product_units", "product_barcodes"})
        createTableIfMissing(db, QString::fromLatin1(t));
    addColumnIfMissing(db, QStringLiteral("invoice_lines"), QStringLiteral("unit_name"));
    addColumnIfMissing(db, QStringLiteral("invoice_lines"), QStringLiteral("unit_factor"));
    addColumnIfMissing(db, QStringLiteral("products"), QStringLiteral("wholesale_price"));
    addColumnIfMissing(db, QStringLiteral("products"), QStringLiteral("min_sale_price"));
    addColumnIfMissing(db, QStringLiteral("contacts"), QStringLiteral("price_level"));
    for (const char* t : {"stock_counts", "stock_count_lines", "employees", "employee_advances",
                          "payroll_runs", "payroll_lines"})
        createTableIfMissing(db, QString::fromLatin1(t));
    // Has to follow the creation of employees above. A table just created there already has these
    // columns; the additions matter for an employees table that existed before.
    addAll("employees", {"eos_paid_amount", "eos_paid_at", "eos_transaction_id"});
}

// The number is the user version the file carries once run has succeeded. As run is a plain
// function pointer, a lambda in the table below can capture nothing.
struct Step {
    int number;
    void (*run)(AppDatabase& db);
};

// Numbers must rise from entry to entry: migrateDatabase walks the table in order and passes over
// a step once the stored version has reached its number, so a lower number after a higher one
// would be skipped. Gaps are fine. No number may exceed AppDatabase::schemaVersion, or the
// upgraded file would be refused as newer at its next opening.
const Step kSteps[] = {
    {2,
     [](AppDatabase& db) {
         for (const char* t :
              {"contacts", "debts", "debt_payments", "currencies", "exchange_rates", "inventory_categories",
               "inventory_items", "inventory_movements", "invoices", "invoice_lines"})
             createTable(db, QString::fromLatin1(t));
         insertDefaultCurrencies(db);
     }},
    {3,
     [](AppDatabase& db) {
         createTable(db, QStringLiteral("warehouses"));
         // When step 2 has just created inventory_items from today's declaration, the column is
         // already there and the failure is expected.
         guarded([&] { addColumn(db, QStringLiteral("inventory_items"), QStringLiteral("warehouse_id")); },
                 QStringLiteral("warehouse_id column already exists, skipping"), false);
     }},
    {4, [](AppDatabase& db) { createTable(db, QStringLiteral("bank_transactions")); }},
    {5,
     [](AppDatabase& db) {
         // The loop ends at the first column that exists, so the table is taken to have either all
         // of these or none.
         guarded(
             [&] {
                 for (const char* c :
                      {"name_ar", "code", "mobile", "city", "country", "tax_number", "receivable_account_id",
                       "payable_account_id", "credit_limit", "payment_term_days"})
                     addColumn(db, QStringLiteral("contacts"), QString::fromLatin1(c));
             },
             QStringLiteral("Contact columns already exist, skipping: "), true);
     }},
    {6, [](AppDatabase& db) { createTable(db, QStringLiteral("products")); }},
    {7, [](AppDatabase& db) { createTable(db, QStringLiteral("tenants")); }},
    {8,
     [](AppDatabase& db) {
         guarded([&] { addColumn(db, QStringLiteral("transactions"), QStringLiteral("deleted_at")); },
                 QStringLiteral("transactions.deleted_at already exists, skipping: "), true);
     }},
    {9,
     [](AppDatabase& db) {
         guarded([&] { addColumn(db, QStringLiteral("exchange_rates"), QStringLiteral("deleted_at")); },
                 QStringLiteral("exchange_rates.deleted_at already exists, skipping: "), true);
     }},
    {10,
     [](AppDatabase& db) {
         const auto extras = {"expiry_date", "batch_number", "extra_field1", "extra_field2", "extra_field3"};
         guarded(
             [&] {
                 for (const char* c : extras)
                     addColumn(db, QStringLiteral("products"), QString::fromLatin1(c));
             },
             QStringLiteral("Products extra columns already exist, skipping: "), true);
         // Guarded apart from products, because the two tables can differ. A file at version 5
         // gets products from step 6 with these columns already in it, which ends the first loop
         // at expiry_date, while its older inventory_items may still need them.
         guarded(
             [&] {
                 for (const char* c : extras)
                     addColumn(db, QStringLiteral("inventory_items"), QString::fromLatin1(c));
             },
             QStringLiteral("InventoryItems extra columns already exist, skipping: "), true);
     }},
    {11,
     [](AppDatabase& db) {
         // Overwrites the flag on every row of this type, whatever it held. The version stamp
         // keeps it from running again on later openings.
         db.execute(QStringLiteral("UPDATE products SET track_inventory = 1 WHERE product_type = 'product'"));
     }},
    {18, &step18},
    {19,
     [](AppDatabase& db) {
         addColumnIfMissing(db, QStringLiteral("invoices"), QStringLiteral("return_of_invoice_id"));
         addColumnIfMissing(db, QStringLiteral("invoice_lines"), QStringLiteral("return_of_line_id"));
     }},
    {20,
     [](AppDatabase& db) {
         addColumnIfMissing(db, QStringLiteral("invoices"), QStringLiteral("exchange_rate"));
         addColumnIfMissing(db, QStringLiteral("debts"), QStringLiteral("exchange_rate"));
     }},
    {21, [](AppDatabase& db) { createTableIfMissing(db, QStringLiteral("cash_shifts")); }},
    {22,
     [](AppDatabase& db) {
         addColumnIfMissing(db, QStringLiteral("products"), QStringLiteral("shelf_location"));
     }},
};

} // namespace

// Compares names exactly, case included, and returns a reference to the listed declaration itself,
// not a copy.
const TableSchema& schemaNamed(const QString& table) {
    for (const auto* s : allSchemaEntities())
        if (s->tableName == table)
            return *s;
    throw std::logic_error("unknown table " + table.toStdString());
}

QString newerVersionMessage() {
    return QStringLiteral("هذه النسخة من إصدار أحدث من التطبيق. حدّث التطبيق ثم أعد المحاولة.");
}

QString readOnlyOlderVersionMessage() {
    return QStringLiteral(
        "ملف الشركة من إصدار أقدم وهو للقراءة فقط، فلا يمكن تحديثه. اسمح بالكتابة فيه ثم أعد "
        "تشغيل التطبيق.");
}

QString unreadableVersionMessage() {
    return QStringLiteral("ملف قاعدة البيانات تالف أو ليس من هذا التطبيق، ولا يمكن فتحه.");
}

// The codes are keys for other statements: step18 finds 'liability' by its code, and the
// classification backfill finds 'asset' and 'liability'. Changing one here means changing it
// there.
void insertDefaultAccountTypes(AppDatabase& db) {
    struct Seed {
        const char* code;
        const char16_t* nameAr;
        const char* nameEn;
        const char* normal;
        int order;
    };
    static const Seed seeds[] = {
        {"asset", u"الأصول", "Assets", "debit", 1},
        {"liability", u"الخصوم / الالتزامات", "Liabilities", "credit", 2},
        {"equity", u"حقوق الملكية", "Equity", "credit", 3},
        {"revenue", u"الإيرادات", "Revenue", "credit", 4},
        {"expense", u"المصروفات", "Expenses", "debit", 5},
    };
    const TableBase table(db, schemaNamed(QStringLiteral("account_types")));
    // Inside migrateDatabase this nests in the transaction that creates the file. Called by
    // itself, it makes the rows appear together or not at all.
    db.transaction([&] {
        for (const auto& s : seeds) {
            ChangeSet cs(table.schema());
            cs.setColumn(QStringLiteral("code"), QString::fromLatin1(s.code))
                .setColumn(QStringLiteral("name_en"), QString::fromLatin1(s.nameEn))
                .setColumn(QStringLiteral("name_ar"), QString::fromUtf16(s.nameAr))
                .setColumn(QStringLiteral("normal_balance"), QString::fromLatin1(s.normal))
                .setColumn(QStringLiteral("display_order"), s.order);
            table.insertChangeSet(cs, InsertMode::InsertOrIgnore);
        }
    });
}

// Exactly one seed, SDG, is marked as default, and the Kuwaiti dinar added after the loop is not.
// Step 2 and the creation of a new file both come through here.
void insertDefaultCurrencies(AppDatabase& db) {
    struct Seed {
        const char* code;
        const char16_t* nameAr;
        const char* nameEn;
        const char16_t* symbol;
        int decimals;
        bool isDefault;
        int order;
    };
    static const Seed seeds[] = {
        {"SDG", u"الجنيه السوداني", "Sudanese Pound", u"ج.س", 2, true, 1},
        {"USD", u"الدولار الأمريكي", "US Dollar", u"$", 2, false, 2},
        {"SAR", u"الريال السعودي", "Saudi Riyal", u"ر.س", 2, false, 3},
        {"AED", u"الدرهم الإماراتي", "UAE Dirham", u"د.إ", 2, false, 4},
        {"EGP", u"الجنيه المصري", "Egyptian Pound", u"ج.م", 2, false, 5},
    };
    const TableBase table(db, schemaNamed(QStringLiteral("currencies")));
    db.transaction([&] {
        for (const auto& s : seeds) {
            ChangeSet cs(table.schema());
            cs.setColumn(QStringLiteral("code"), QString::fromLatin1(s.code))
                .setColumn(QStringLiteral("name_ar"), QString::fromUtf16(s.nameAr))
                .setColumn(QStringLiteral("name_en"), QString::fromLatin1(s.nameEn))
                .setColumn(QStringLiteral("symbol"), QString::fromUtf16(s.symbol))
                .setColumn(QStringLiteral("decimals"), s.decimals)
                .setColumn(QStringLiteral("is_default"), s.isDefault)
                .setColumn(QStringLiteral("is_active"), true)
                .setColumn(QStringLiteral("display_order"), s.order);
            table.insertChangeSet(cs, InsertMode::InsertOrIgnore);
        }
        table.insertChangeSet(kuwaitiDinar(), InsertMode::InsertOrIgnore);
    });
}

void migrateDatabase(AppDatabase& db) {
    // Read outside a transaction, so it only picks the path. What is then written is decided by
    // the version read again inside each transaction.
    const int initial = storedVersion(db);
    if (initial > AppDatabase::schemaVersion)
        throw AppException(newerVersionMessage());
    // No version of the application writes a negative number: the file is not ours to upgrade.
    if (initial < 0)
        throw AppException(unreadableVersionMessage());
    if (initial == 0) {
        db.transaction([&] {
            if (storedVersion(db) != 0)
                return;
            // Tables come before the seed rows that go into them. A new file runs none of the
            // numbered steps, so rows that a step inserts must be seeded here as well, as the
            // Kuwaiti dinar is.
            for (const auto* table : allSchemaEntities())
                db.execute(table->createStatement());
            insertDefaultAccountTypes(db);
            insertDefaultCurrencies(db);
            setVersion(db, AppDatabase::schemaVersion);
        });
    } else if (initial < AppDatabase::schemaVersion) {
        // A file at version 9 passes over 2 to 9 and runs 10, 11, 18 and so on, each in its own
        // transaction. If 18 throws, the file stays at 11 and the steps after it are not tried.
        for (const auto& step : kSteps) {
            if (initial >= step.number)
                continue;
            db.transaction([&] {
                if (storedVersion(db) >= step.number)
                    return;
                step.run(db);
                setVersion(db, step.number);
            });
        }
        // Covers a schema version above the last step's number, which no step would stamp. The
        // comparison keeps it from lowering a number that another handle has written meanwhile.
        db.transaction([&] {
            if (storedVersion(db) < AppDatabase::schemaVersion)
                setVersion(db, AppDatabase::schemaVersion);
        });
    }
    // A read-only handle never writes: a file lacking an index of this version
    // is read without it (a viewer's folder may not be writable at all).
    if (!db.readOnly()) {
        // Reached on every writable opening, also when the file was already current, and placed
        // after the steps so that the tables and columns they add are there.
        createSchemaIndexes(db);
        createKeptPostedSums(db);
    }
}

} // namespace tamvoria
