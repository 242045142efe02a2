// The ledger, settings, tenant, profile, audit and sync table declarations:
// create statements and limits transcribed by hand, the insert forms, the
// defaults as they read back, and the few rules the tables themselves keep.
#include "ledger_tables_fixture.h"
#include "table_checks.h"

#include "database/database_errors.h"

using namespace tamvoria;
using namespace tamvoria::test;
using tamvoria::test::stamp;

namespace {

using LedgerTablesTest = tamvoria::test::LedgerDbTest;

} // namespace

// Checks the table declarations from two sides. The plain tests read the schema objects directly
// and compare them with lists that hold one entry per table, so they open no database. The fixture
// tests write rows through db, into tables built by the same createStatement() texts, and look at
// what comes back. A new or changed column therefore tends to touch several places at once: the
// statement, the required fields if it is NOT NULL without a default, the text limits if it is
// TEXT, and the read-back rows.
TEST(LedgerTablesSchema, CreateStatementsAreExact) {
    const struct {
        // A reference, so the entry looks at the one shared schema object instead of a copy of it.
        const TableSchema& schema;
        // Adjacent raw literals are joined into one string. The space before each closing )"
        // belongs to the SQL, so losing it breaks the match. A closing parenthesis directly
        // followed by a double quote ends a raw literal, so a piece must not contain that pair
        // inside its text.
        const char* sql;
    } cases[] = {
        {Journal::schema(),
         R"(CREATE TABLE IF NOT EXISTS "journals" ("id" TEXT NOT NULL, "tenant_id" TEXT NOT NULL, )"
         R"("journal_type" TEXT NOT NULL DEFAULT 'general', "code" TEXT NOT NULL, "name_en" TEXT NOT NULL, )"
         R"("name_ar" TEXT NULL, "description" TEXT NULL, )"
         R"("is_active" INTEGER NOT NULL DEFAULT 1 CHECK ("is_active" IN (0, 1)), )"
         R"("is_system" INTEGER NOT NULL DEFAULT 0 CHECK ("is_system" IN (0, 1)), )"
         R"("created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, "deleted_at" INTEGER NULL, )"
         R"("version" INTEGER NOT NULL DEFAULT 1, "server_version" INTEGER NOT NULL DEFAULT 0, )"
         R"("is_synced" INTEGER NOT NULL DEFAULT 0 CHECK ("is_synced" IN (0, 1)), PRIMARY KEY ("id"));)"},
        {Transaction::schema(),
         R"(CREATE TABLE IF NOT EXISTS "transactions" ("id" TEXT NOT NULL, "tenant_id" TEXT NOT NULL, )"
         R"("journal_id" TEXT NOT NULL REFERENCES journals (id), "created_by_id" TEXT NOT NULL DEFAULT 'system', )"
         R"("reversed_by_id" TEXT NULL, "original_transaction_id" TEXT NULL, "transaction_number" TEXT NULL, )"
         R"("reference" TEXT NULL, "transaction_date" INTEGER NOT NULL, "description" TEXT NULL, )"
         R"("status" TEXT NOT NULL DEFAULT 'draft', "metadata" TEXT NULL, "posted_at" INTEGER NULL, )"
         R"("created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, "deleted_at" INTEGER NULL, )"
         R"("version" INTEGER NOT NULL DEFAULT 1, "server_version" INTEGER NOT NULL DEFAULT 0, )"
         R"("is_synced" INTEGER NOT NULL DEFAULT 0 CHECK ("is_synced" IN (0, 1)), PRIMARY KEY ("id"));)"},
        {TransactionLine::schema(),
         R"(CREATE TABLE IF NOT EXISTS "transaction_lines" ("id" TEXT NOT NULL, )"
         R"("transaction_id" TEXT NOT NULL REFERENCES transactions (id), )"
         R"("account_id" TEXT NOT NULL REFERENCES accounts (id), "debit" REAL NOT NULL DEFAULT 0.0, )"
         R"("credit" REAL NOT NULL DEFAULT 0.0, "description" TEXT NULL, "line_order" INTEGER NOT NULL DEFAULT 0, )"
         R"(PRIMARY KEY ("id"));)"},
        {FiscalPeriod::schema(),
         R"(CREATE TABLE IF NOT EXISTS "fiscal_periods" ("id" TEXT NOT NULL, "tenant_id" TEXT NOT NULL, )"
         R"("name" TEXT NOT NULL, "start_date" INTEGER NOT NULL, "end_date" INTEGER NOT NULL, )"
         R"("status" TEXT NOT NULL DEFAULT 'open', "closed_at" INTEGER NULL, "closed_by" TEXT NULL, )"
         R"("created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id"));)"},
        {Currency::schema(),
         R"(CREATE TABLE IF NOT EXISTS "currencies" ("code" TEXT NOT NULL, "name_en" TEXT NOT NULL, )"
         R"("name_ar" TEXT NOT NULL, "symbol" TEXT NOT NULL, "decimals" INTEGER NOT NULL DEFAULT 2, )"
         R"("is_active" INTEGER NOT NULL DEFAULT 1 CHECK ("is_active" IN (0, 1)), )"
         R"("is_default" INTEGER NOT NULL DEFAULT 0 CHECK ("is_default" IN (0, 1)), )"
         R"("display_order" INTEGER NOT NULL DEFAULT 0, PRIMARY KEY ("code"));)"},
        {ExchangeRate::schema(),
         R"(CREATE TABLE IF NOT EXISTS "exchange_rates" ("id" TEXT NOT NULL, "tenant_id" TEXT NOT NULL, )"
         R"("from_currency" TEXT NOT NULL, "to_currency" TEXT NOT NULL, "rate" REAL NOT NULL, )"
         R"("effective_date" INTEGER NOT NULL, "source" TEXT NULL, "notes" TEXT NULL, )"
         R"("created_at" INTEGER NOT NULL, "deleted_at" INTEGER NULL, "version" INTEGER NOT NULL DEFAULT 1, )"
         R"("is_synced" INTEGER NOT NULL DEFAULT 0 CHECK ("is_synced" IN (0, 1)), PRIMARY KEY ("id"));)"},
        {Tenant::schema(),
         R"(CREATE TABLE IF NOT EXISTS "tenants" ("id" TEXT NOT NULL, "company_name" TEXT NOT NULL, )"
         R"("company_name_ar" TEXT NULL, "logo_path" TEXT NULL, "email" TEXT NULL, "phone" TEXT NULL, )"
         R"("address" TEXT NULL, "city" TEXT NULL, "country" TEXT NOT NULL DEFAULT 'Sudan', )"
         R"("tax_number" TEXT NULL, "commercial_register" TEXT NULL, "currency" TEXT NOT NULL DEFAULT 'SDG', )"
         R"("website" TEXT NULL, "industry" TEXT NULL, "created_at" INTEGER NOT NULL, )"
         R"("updated_at" INTEGER NOT NULL, PRIMARY KEY ("id"));)"},
        {LocalProfile::schema(),
         R"(CREATE TABLE IF NOT EXISTS "local_profiles" ("id" TEXT NOT NULL, "tenant_id" TEXT NOT NULL, )"
         R"("name" TEXT NOT NULL, "pin_hash" TEXT NOT NULL, "role" TEXT NOT NULL, )"
         R"("is_active" INTEGER NOT NULL DEFAULT 1 CHECK ("is_active" IN (0, 1)), )"
         R"("created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, PRIMARY KEY ("id"));)"},
        {AuditLog::schema(),
         R"(CREATE TABLE IF NOT EXISTS "audit_logs" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
         R"("tenant_id" TEXT NOT NULL, "user_id" TEXT NOT NULL DEFAULT 'system', "action" TEXT NOT NULL, )"
         R"("entity_type" TEXT NOT NULL, "entity_id" TEXT NOT NULL, "entity_description" TEXT NULL, )"
         R"("old_value" TEXT NULL, "new_value" TEXT NULL, "metadata" TEXT NULL, "created_at" INTEGER NOT NULL);)"},
        {PendingSync::schema(),
         R"(CREATE TABLE IF NOT EXISTS "pending_syncs" ("id" INTEGER NOT NULL PRIMARY KEY AUTOINCREMENT, )"
         R"("entity_type" TEXT NOT NULL, "entity_id" TEXT NOT NULL, "operation" TEXT NOT NULL, )"
         R"("payload" TEXT NOT NULL, "created_at" INTEGER NOT NULL, "retry_count" INTEGER NOT NULL DEFAULT 0, )"
         R"("last_error" TEXT NULL);)"},
        {SyncConflict::schema(),
         R"(CREATE TABLE IF NOT EXISTS "sync_conflicts" ("id" TEXT NOT NULL, "entity_type" TEXT NOT NULL, )"
         R"("entity_id" TEXT NOT NULL, "client_payload" TEXT NOT NULL, "server_payload" TEXT NOT NULL, )"
         R"("local_data" TEXT NOT NULL, "resolution" TEXT NOT NULL, )"
         R"("is_resolved" INTEGER NOT NULL DEFAULT 0 CHECK ("is_resolved" IN (0, 1)), )"
         R"("resolved_at" INTEGER NULL, "created_at" INTEGER NOT NULL, PRIMARY KEY ("id"));)"},
    };
    // The whole text is compared, so column order, spacing and the place of the key all count: the
    // two AUTOINCREMENT tables carry PRIMARY KEY inside the id column, the others name it at the
    // end. EXPECT rather than ASSERT lets the loop go on, so one run reports each table that
    // differs, by name.
    for (const auto& c : cases)
        EXPECT_EQ(c.schema.createStatement().toStdString(), std::string(c.sql))
            << c.schema.tableName.toStdString();
}

// The expected texts are beginnings only, enough to pin the type name and the first field. For
// journals the row name "Journal", a parenthesis, the field "id" and ": " give "Journal(id: ",
// while the change set starts with the plural "JournalsCompanion(id: ".
TEST(LedgerTablesSchema, NamesOfRowsAndChangeSets) {
    const struct {
        const TableSchema& schema;
        // Put together from rowTypeName and the first column's fieldName; no row is built or
        // printed for this check.
        const char* rowStart;
        const char* changeSetStart; // "" where the table has no change-set type
        // Whether the printed change set closes with a rowid entry. It is false where the id is an
        // INTEGER PRIMARY KEY, since SQLite makes such a column another name for the rowid; tables
        // with a TEXT key still have a rowid of their own. It is consulted only for entries with a
        // change-set name.
        bool rowidEntry;
    } cases[] = {
        {Journal::schema(), "Journal(id: ", "JournalsCompanion(id: ", true},
        {Transaction::schema(), "Transaction(id: ", "TransactionsCompanion(id: ", true},
        {TransactionLine::schema(), "TransactionLine(id: ", "TransactionLinesCompanion(id: ", true},
        {FiscalPeriod::schema(), "FiscalPeriod(id: ", "FiscalPeriodsCompanion(id: ", true},
        {Currency::schema(), "Currency(code: ", "CurrenciesCompanion(code: ", true},
        {ExchangeRate::schema(), "ExchangeRate(id: ", "ExchangeRatesCompanion(id: ", true},
        {Tenant::schema(), "Tenant(id: ", "TenantsCompanion(id: ", true},
        {LocalProfile::schema(), "LocalProfile(id: ", "LocalProfilesCompanion(id: ", true},
        {AuditLog::schema(), "AuditLog(id: ", "AuditLogsCompanion(id: ", false},
        {PendingSync::schema(), "PendingSync(id: ", "", false},
        {SyncConflict::schema(), "SyncConflict(id: ", "", true},
    };
    // Entries with a change-set name and entries without one take different branches, but both
    // have their row name checked first.
    for (const auto& c : cases) {
        const std::string table = c.schema.tableName.toStdString();
        // front() needs at least one column in the schema. Because the first column is used,
        // currencies yields "Currency(code: " while the other tables yield "id".
        EXPECT_EQ(c.schema.rowTypeName + u'(' + c.schema.columns.front().fieldName + QStringLiteral(": "),
                  QString::fromLatin1(c.rowStart))
            << table;
        // Tests the first character: an empty literal starts with the terminating zero and so
        // counts as false.
        if (*c.changeSetStart) {
            // The change set is built from the schema alone with nothing set, and its text must
            // still start with the first field. Fields without a value are therefore printed, not
            // skipped.
            const QString text = ChangeSet(c.schema).toText();
            EXPECT_TRUE(text.startsWith(QString::fromLatin1(c.changeSetStart))) << text.toStdString();
            // Comparing the two booleans checks both directions: audit_logs fails if the rowid
            // entry appears, the other named change sets fail if it is missing.
            EXPECT_EQ(text.endsWith(QStringLiteral("rowid: Value.absent())")), c.rowidEntry)
                << text.toStdString();
        } else {
            // An empty companionName is how a schema says that it has no named change set, so
            // giving one to pending_syncs or sync_conflicts means filling in changeSetStart above
            // as well.
            EXPECT_TRUE(c.schema.companionName.isEmpty()) << table;
        }
    }
}

// The required fields are the NOT NULL columns that have neither a default nor an AUTOINCREMENT
// number. In transaction_lines, debit, credit and line_order have defaults and description may be
// null, which leaves id, transactionId and accountId. Adding a default to a column, or making it
// nullable, takes it off its list.
TEST(LedgerTablesSchema, InsertFormsRequireExactlyTheirColumns) {
    const struct {
        const TableSchema& schema;
        // Field names as the row types spell them, such as "tenantId", not the column names, in
        // the order in which the columns are declared.
        QStringList required;
    } cases[] = {
        {Journal::schema(), {"id", "tenantId", "code", "nameEn", "createdAt", "updatedAt"}},
        {Transaction::schema(), {"id", "tenantId", "journalId", "transactionDate", "createdAt", "updatedAt"}},
        {TransactionLine::schema(), {"id", "transactionId", "accountId"}},
        {FiscalPeriod::schema(),
         {"id", "tenantId", "name", "startDate", "endDate", "createdAt", "updatedAt"}},
        {Currency::schema(), {"code", "nameEn", "nameAr", "symbol"}},
        {ExchangeRate::schema(),
         {"id", "tenantId", "fromCurrency", "toCurrency", "rate", "effectiveDate", "createdAt"}},
        {Tenant::schema(), {"id", "companyName", "createdAt", "updatedAt"}},
        {LocalProfile::schema(), {"id", "tenantId", "name", "pinHash", "role", "createdAt", "updatedAt"}},
        {AuditLog::schema(), {"tenantId", "action", "entityType", "entityId", "createdAt"}},
        {PendingSync::schema(), {"entityType", "entityId", "operation", "payload", "createdAt"}},
        {SyncConflict::schema(),
         {"id", "entityType", "entityId", "clientPayload", "serverPayload", "localData", "resolution",
          "createdAt"}},
    };
    for (const auto& c : cases)
        EXPECT_EQ(requiredFields(c.schema), c.required) << c.schema.tableName.toStdString();
}

// The create statements say plain TEXT with no length, so a changed limit would pass the
// exact-statement test and shows up here instead. The lists use column names and cover the TEXT
// columns of each table, including those declared with -1; integer and real columns have no entry.
TEST(LedgerTablesSchema, TextLimitsAsDeclared) {
    const struct {
        const TableSchema& schema;
        TextLimits limits;
    } cases[] = {
        {Journal::schema(),
         {{"id", 36},
          {"tenant_id", 36},
          {"journal_type", 20},
          {"code", 10},
          {"name_en", 100},
          {"name_ar", 100},
          {"description", -1}}},
        {Transaction::schema(),
         {{"id", 36},
          {"tenant_id", 36},
          {"journal_id", 36},
          {"created_by_id", 36},
          {"reversed_by_id", 36},
          {"original_transaction_id", 36},
          {"transaction_number", 50},
          {"reference", 50},
          {"description", -1},
          {"status", 20},
          {"metadata", -1}}},
        {TransactionLine::schema(),
         {{"id", 36}, {"transaction_id", 36}, {"account_id", 36}, {"description", -1}}},
        {FiscalPeriod::schema(),
         {{"id", 36}, {"tenant_id", 36}, {"name", 100}, {"status", 20}, {"closed_by", 36}}},
        {Currency::schema(), {{"code", 3}, {"name_en", 50}, {"name_ar", 50}, {"symbol", 5}}},
        {ExchangeRate::schema(),
         {{"id", 36},
          {"tenant_id", 36},
          {"from_currency", 3},
          {"to_currency", 3},
          {"source", 50},
          {"notes", -1}}},
        {Tenant::schema(),
         {{"id", 36},
          {"company_name", 255},
          {"company_name_ar", 255},
          {"logo_path", -1},
          {"email", -1},
          {"phone", -1},
          {"address", -1},
          {"city", -1},
          {"country", -1},
          {"tax_number", -1},
          {"commercial_register", -1},
          {"currency", -1},
          {"website", -1},
          {"industry", -1}}},
        {LocalProfile::schema(),
         {{"id", 36}, {"tenant_id", 36}, {"name", 100}, {"pin_hash", 128}, {"role", 20}}},
        {AuditLog::schema(),
         {{"tenant_id", 36},
          {"user_id", 36},
          {"action", 20},
          {"entity_type", 50},
          {"entity_id", 36},
          {"entity_description", -1},
          {"old_value", -1},
          {"new_value", -1},
          {"metadata", -1}}},
        {PendingSync::schema(),
         {{"entity_type", 50}, {"entity_id", 36}, {"operation", 20}, {"payload", -1}, {"last_error", -1}}},
        {SyncConflict::schema(),
         {{"id", 36},
          {"entity_type", 50},
          {"entity_id", 36},
          {"client_payload", -1},
          {"server_payload", -1},
          {"local_data", -1},
          {"resolution", 20}}},
    };
    for (const auto& c : cases)
        expectTextLimits(c.schema, c.limits);
}

// Only the required values given: every other field must read back as the
// row type's own initialiser, which is where one that disagrees with the
// column's SQL default shows.
TEST_F(LedgerTablesTest, RequiredColumnsAloneReadBackWithTheDefaults) {
    // Designated initialisers must follow the order of the struct's members. What is left out
    // here, such as journalType or isActive, takes the member's own initialiser, which has to
    // agree with 'general' and 1 in the create statement. The two stamps differ, so swapped time
    // columns would be noticed.
    expectRequiredOnlyReadsBack(*db, Journal{.id = QStringLiteral("j1"),
                                             .tenantId = QStringLiteral("t1"),
                                             .code = QStringLiteral("OPEN"),
                                             .nameEn = QStringLiteral("Opening Balance Journal"),
                                             .createdAt = stamp(1),
                                             .updatedAt = stamp(2)});
    // The transaction date is 86400 seconds, one day, before the base of stamp(), well apart from
    // the creation time, so a mix-up between the two columns cannot go unnoticed. The status is
    // left out and should come back as 'draft'.
    expectRequiredOnlyReadsBack(*db, Transaction{.id = QStringLiteral("e1"),
                                                 .tenantId = QStringLiteral("t1"),
                                                 .journalId = QStringLiteral("j1"),
                                                 .transactionDate = stamp(-86400),
                                                 .createdAt = stamp(3),
                                                 .updatedAt = stamp(3)});
    // Both amounts and the line order are left to their defaults, so they should return as zero,
    // and the description as null.
    expectRequiredOnlyReadsBack(*db, TransactionLine{.id = QStringLiteral("l1"),
                                                     .transactionId = QStringLiteral("e1"),
                                                     .accountId = QStringLiteral("a1")});
    // startOfDay() gives local midnight, which is a whole second and so survives storage as an
    // integer. The end date is the start of 31 December, not the last moment of that day.
    expectRequiredOnlyReadsBack(*db, FiscalPeriod{.id = QStringLiteral("p1"),
                                                  .tenantId = QStringLiteral("t1"),
                                                  .name = QStringLiteral("2026"),
                                                  .startDate = QDate(2026, 1, 1).startOfDay(),
                                                  .endDate = QDate(2026, 12, 31).startOfDay(),
                                                  .createdAt = stamp(4),
                                                  .updatedAt = stamp(4)});
    // The decimals are left out on purpose of this check: even for this currency the column
    // default of 2 is expected, and a different value has to be given explicitly. The Arabic name
    // and symbol also take non-Latin text through the round trip.
    expectRequiredOnlyReadsBack(*db, Currency{.code = QStringLiteral("KWD"),
                                              .nameEn = QStringLiteral("Kuwaiti Dinar"),
                                              .nameAr = QStringLiteral("الدينار الكويتي"),
                                              .symbol = QStringLiteral("د.ك")});
    // 600.5 has an exact binary form, so the rate can be compared for equality after passing
    // through a REAL column.
    expectRequiredOnlyReadsBack(*db, ExchangeRate{.id = QStringLiteral("r1"),
                                                  .tenantId = QStringLiteral("t1"),
                                                  .fromCurrency = QStringLiteral("USD"),
                                                  .toCurrency = QStringLiteral("SDG"),
                                                  .rate = 600.5,
                                                  .effectiveDate = stamp(5),
                                                  .createdAt = stamp(6)});
    // Rows above already use "t1" as their tenant. The order does not matter, because the
    // tenant_id columns are declared without REFERENCES. The country and currency left out here
    // should return as 'Sudan' and 'SDG'.
    expectRequiredOnlyReadsBack(*db, Tenant{.id = QStringLiteral("t1"),
                                            .companyName = QStringLiteral("Nile Pharmacy"),
                                            .createdAt = stamp(7),
                                            .updatedAt = stamp(7)});
    // The hash is a filler of 64 characters, within the declared limit of 128.
    expectRequiredOnlyReadsBack(*db, LocalProfile{.id = QStringLiteral("u1"),
                                                  .tenantId = QStringLiteral("t1"),
                                                  .name = QStringLiteral("أمين"),
                                                  .pinHash = QString(64, u'a'),
                                                  .role = QStringLiteral("cashier"),
                                                  .createdAt = stamp(8),
                                                  .updatedAt = stamp(8)});
    // No id is given, since the database assigns it and it is not among the required fields. The
    // user is left out too and should read back as 'system'.
    expectRequiredOnlyReadsBack(*db, AuditLog{.tenantId = QStringLiteral("t1"),
                                              .action = QStringLiteral("create"),
                                              .entityType = QStringLiteral("invoice"),
                                              .entityId = QStringLiteral("i1"),
                                              .createdAt = stamp(9)});
    // The id again comes from the database; the retry count should start at 0 and the last error
    // at null.
    expectRequiredOnlyReadsBack(*db, PendingSync{.entityType = QStringLiteral("invoice"),
                                                 .entityId = QStringLiteral("i1"),
                                                 .operation = QStringLiteral("update"),
                                                 .payload = QStringLiteral("{}"),
                                                 .createdAt = stamp(10)});
    // Unlike the two numbered tables, this one has a TEXT id that the caller must supply. The
    // resolution has no default either, so it is needed even though the row starts as unresolved.
    // The client and server payloads differ, so exchanging them would show.
    expectRequiredOnlyReadsBack(*db, SyncConflict{.id = QStringLiteral("c1"),
                                                  .entityType = QStringLiteral("invoice"),
                                                  .entityId = QStringLiteral("i1"),
                                                  .clientPayload = QStringLiteral("{\"a\":1}"),
                                                  .serverPayload = QStringLiteral("{\"a\":2}"),
                                                  .localData = QStringLiteral("{}"),
                                                  .resolution = QStringLiteral("server_wins"),
                                                  .createdAt = stamp(11)});
}

// Plain SQLite row numbers may be reused: after the highest rows are deleted, the next insert
// continues from whatever is left, and an empty table starts at 1 again. AUTOINCREMENT remembers
// the highest number handed out, so an old id cannot come to mean a new row.
TEST_F(LedgerTablesTest, AutoIncrementNumbersAreNeverGivenTwice) {
    auto& logs = db->table<AuditLog>();
    // Leaves out the id so that the database picks it; only the action differs between the rows.
    const auto logRow = [](const char* action) {
        return AuditLogsCompanion()
            .set(&AuditLog::tenantId, QStringLiteral("t1"))
            .set(&AuditLog::action, QString::fromLatin1(action))
            .set(&AuditLog::entityType, QStringLiteral("contact"))
            .set(&AuditLog::entityId, QStringLiteral("c1"))
            .set(&AuditLog::createdAt, stamp(0));
    };
    // insert() returns the id of the new row, which is what the test follows from here on.
    EXPECT_EQ(logs.insert(logRow("create")), 1);
    EXPECT_EQ(logs.insert(logRow("update")), 2);
    // Without a condition the call removes all rows and returns how many there were. Both must be
    // gone, or the next number would prove nothing.
    EXPECT_EQ(logs.deleteWhere(), 2); // as the data wipe does
    // Without AUTOINCREMENT this would be 1, because the table is empty at this point.
    EXPECT_EQ(logs.insert(logRow("delete")), 3);

    auto& pending = db->table<PendingSync>();
    // The generic Companion template is used, as this table has no named change set. The payload
    // is a null QString going into a NOT NULL column, so the inserts below pass only if it is
    // stored as text and not as SQL NULL.
    const auto pendingRow = Companion<PendingSync>()
                                .set(&PendingSync::entityType, QStringLiteral("debt"))
                                .set(&PendingSync::entityId, QStringLiteral("d1"))
                                .set(&PendingSync::operation, QStringLiteral("insert"))
                                .set(&PendingSync::payload, QString())
                                .set(&PendingSync::createdAt, stamp(0));
    // Numbering is kept per table: the log rows above have reached 3, yet this one starts at 1.
    EXPECT_EQ(pending.insert(pendingRow), 1);
    pending.deleteWhere();
    // The same change set can be inserted again because it carries no id, and the number moves on
    // although the first row is gone.
    EXPECT_EQ(pending.insert(pendingRow), 2);
}

// A change set tells three states apart: absent, present with a value, and present but null. On a
// conflict the absent fields must stay out of the update, otherwise saving a partly filled form
// would overwrite stored settings with defaults.
TEST_F(LedgerTablesTest, TenantSaveUpdatesOnlyThePresentValues) {
    auto& tenants = db->table<Tenant>();
    // No row has this id yet, so this call inserts. The country is absent and gets its column
    // default.
    tenants.insertOnConflictUpdate(TenantsCompanion()
                                       .set(&Tenant::id, QStringLiteral("t1"))
                                       .set(&Tenant::companyName, QStringLiteral("Nile"))
                                       .set(&Tenant::currency, QStringLiteral("KWD"))
                                       .set(&Tenant::phone, QStringLiteral("0912"))
                                       .set(&Tenant::createdAt, stamp(0))
                                       .set(&Tenant::updatedAt, stamp(0)));
    // The same id makes this an update. The company name and both times are still given because
    // SQLite checks NOT NULL for the attempted insert before it turns to the conflict. The
    // currency is left out and the phone is set to null, the two cases to compare.
    tenants.insertOnConflictUpdate(TenantsCompanion()
                                       .set(&Tenant::id, QStringLiteral("t1"))
                                       .set(&Tenant::companyName, QStringLiteral("Nile Pharmacy"))
                                       .set(&Tenant::phone, std::nullopt)
                                       .set(&Tenant::createdAt, stamp(50))
                                       .set(&Tenant::updatedAt, stamp(50)));
    const auto rows = tenants.select();
    // ASSERT stops the test here if the count is wrong, since the checks below index rows[0]. A
    // count of 2 would mean that the second save added a row.
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].companyName, QStringLiteral("Nile Pharmacy"));
    EXPECT_EQ(rows[0].currency, QStringLiteral("KWD")); // absent: kept, not reset to the default
    // Absent in both saves, so this is the default from the first insert, untouched by the second.
    EXPECT_EQ(rows[0].country, QStringLiteral("Sudan"));
    EXPECT_FALSE(rows[0].phone.has_value()); // present null: cleared
    EXPECT_EQ(rows[0].updatedAt, stamp(50));
}

// This table has no id column; the three-letter code is the primary key, and a second row with the
// same code must be refused or skipped depending on the insert mode.
TEST_F(LedgerTablesTest, CurrencyCodeIsTheKey) {
    auto& currencies = db->table<Currency>();
    // Builds rows with the same key but a different English name, so the name that survives tells
    // which insert took effect.
    const auto kwd = [](const char* name) {
        return CurrenciesCompanion()
            .set(&Currency::code, QStringLiteral("KWD"))
            .set(&Currency::nameEn, QString::fromLatin1(name))
            .set(&Currency::nameAr, QStringLiteral("الدينار الكويتي"))
            .set(&Currency::symbol, QStringLiteral("د.ك"))
            .set(&Currency::decimals, 3);
    };
    currencies.insert(kwd("Kuwaiti Dinar"));
    // The plain insert mode reports a duplicate key as an exception rather than replacing the row.
    EXPECT_THROW(currencies.insert(kwd("Other")), DatabaseError);
    // This mode drops the clashing row silently, and the existing row keeps its values.
    currencies.insert(kwd("Other"), InsertMode::InsertOrIgnore);
    const auto rows = currencies.select();
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].nameEn, QStringLiteral("Kuwaiti Dinar"));
    // The value given at insert, which differs from the column default of 2.
    EXPECT_EQ(rows[0].decimals, 3);
}

// The line names a transaction and an account that this test does not insert. The create statement
// declares both references, but SQLite enforces them only on connections where foreign keys are
// switched on.
TEST_F(LedgerTablesTest, LinesKeepAmountsAsGivenInDeclaredColumnOrder) {
    auto& lines = db->table<TransactionLine>();
    lines.insert(TransactionLinesCompanion()
                     .set(&TransactionLine::id, QStringLiteral("l1"))
                     .set(&TransactionLine::transactionId, QStringLiteral("e1"))
                     .set(&TransactionLine::accountId, QStringLiteral("a1"))
                     .set(&TransactionLine::debit, 12.345)
                     .set(&TransactionLine::credit, -0.0004) // the table neither rounds nor checks signs
                     .set(&TransactionLine::lineOrder, 1));
    // Held by value, so it does not depend on the lifetime of the list that select() returns.
    const auto line = lines.select().at(0);
    // Exact comparison is right here: a REAL column stores an 8-byte double, so the value comes
    // back bit for bit. Rounding to two or three places anywhere on the way would turn the credit
    // below into zero.
    EXPECT_EQ(line.debit, 12.345);
    EXPECT_EQ(line.credit, -0.0004);
    // The keys must come out in column order, not sorted: in alphabetical order "accountId" would
    // precede "id". The JSON type behind toJson() therefore has to keep insertion order.
    const auto json = toJson(line);
    std::vector<std::string> keys;
    for (const auto& [key, value] : json.items())
        keys.push_back(key);
    // The description was not set, yet its key is expected, so null fields are written out and not
    // dropped. The parentheses around the vector keep the macro from splitting its arguments at
    // the commas inside the braces.
    EXPECT_EQ(keys, (std::vector<std::string>{"id", "transactionId", "accountId", "debit", "credit",
                                              "description", "lineOrder"}));
    // The number is written in its short form, without the trailing digits that a fixed long
    // precision would add to a double such as 12.345.
    EXPECT_EQ(json["debit"].dump(), "12.345");
}
