// The declarations of contacts, debts, debt_payments, bank_transactions,
// invoices and invoice_lines: create statements and column limits transcribed
// from the column lists, the insert forms, defaults as stored, unique keys, and
// every column mapped to its own field.
#include "parties_tables_fixture.h"
#include "table_checks.h"

#include "database/database_errors.h"

using namespace tamvoria;
using namespace tamvoria::test;
using tamvoria::test::PartiesTablesDb;

// Compares whole statements, so a change in column order, a default, a null rule or a reference
// fails here even when inserts and reads would still work.
TEST(PartiesTablesSchema, CreateStatementsAreExact) {
    // Shared ending of the tables that carry a sync flag. As a std::string it also makes the +
    // below valid: neighbouring literals are joined first, then the flag is added to the result.
    const std::string isSynced = R"("is_synced" INTEGER NOT NULL DEFAULT 0 CHECK ("is_synced" IN (0, 1)))";
    // The two account ids carry no REFERENCES clause, and the code has no UNIQUE one. The credit
    // limit defaults to 0.0, while the coverage percent may be null and has no default.
    EXPECT_EQ(
        Contact::schema().createStatement().toStdString(),
        R"(CREATE TABLE IF NOT EXISTS "contacts" ("id" TEXT NOT NULL, "tenant_id" TEXT NOT NULL, )"
        R"("name" TEXT NOT NULL, "name_ar" TEXT NULL, "contact_type" TEXT NOT NULL, "code" TEXT NULL, )"
        R"("phone" TEXT NULL, "mobile" TEXT NULL, "email" TEXT NULL, "address" TEXT NULL, "city" TEXT NULL, )"
        R"("country" TEXT NULL, "tax_number" TEXT NULL, "receivable_account_id" TEXT NULL, )"
        R"("payable_account_id" TEXT NULL, "credit_limit" REAL NOT NULL DEFAULT 0.0, )"
        R"("payment_term_days" INTEGER NOT NULL DEFAULT 0, "default_coverage_percent" REAL NULL, )"
        R"("price_level" TEXT NOT NULL DEFAULT 'retail', "notes" TEXT NULL, )"
        R"("is_active" INTEGER NOT NULL DEFAULT 1 CHECK ("is_active" IN (0, 1)), )"
        R"("created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, "deleted_at" INTEGER NULL, )"
        R"("version" INTEGER NOT NULL DEFAULT 1, )" +
            isSynced + R"(, PRIMARY KEY ("id"));)");
    // Neither amount has a default, so an insert must state both. The transaction id is nullable
    // and without a reference, which lets a debt exist without a journal entry.
    EXPECT_EQ(
        Debt::schema().createStatement().toStdString(),
        R"(CREATE TABLE IF NOT EXISTS "debts" ("id" TEXT NOT NULL, "tenant_id" TEXT NOT NULL, )"
        R"("contact_id" TEXT NOT NULL REFERENCES contacts (id), "debt_type" TEXT NOT NULL, )"
        R"("original_amount" REAL NOT NULL, "remaining_amount" REAL NOT NULL, )"
        R"("currency" TEXT NOT NULL DEFAULT 'SDG', "exchange_rate" REAL NULL, "description" TEXT NULL, )"
        R"("due_date" INTEGER NULL, "debt_date" INTEGER NOT NULL, "status" TEXT NOT NULL DEFAULT 'open', )"
        R"("transaction_id" TEXT NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, )"
        R"("deleted_at" INTEGER NULL, "version" INTEGER NOT NULL DEFAULT 1, )" +
            isSynced + R"(, PRIMARY KEY ("id"));)");
    // There is neither a tenant column nor an updated_at here, unlike in debts.
    EXPECT_EQ(
        DebtPayment::schema().createStatement().toStdString(),
        R"(CREATE TABLE IF NOT EXISTS "debt_payments" ("id" TEXT NOT NULL, )"
        R"("debt_id" TEXT NOT NULL REFERENCES debts (id), "amount" REAL NOT NULL, )"
        R"("payment_method" TEXT NOT NULL DEFAULT 'cash', "notes" TEXT NULL, )"
        R"("payment_date" INTEGER NOT NULL, "transaction_id" TEXT NULL, "created_at" INTEGER NOT NULL, )"
        R"("deleted_at" INTEGER NULL, "version" INTEGER NOT NULL DEFAULT 1, )" +
            isSynced + R"(, PRIMARY KEY ("id"));)");
    // The unique key leaves out deleted_at, so a transfer marked as deleted still holds its
    // reference number within the tenant.
    EXPECT_EQ(
        BankTransaction::schema().createStatement().toStdString(),
        R"(CREATE TABLE IF NOT EXISTS "bank_transactions" ("id" TEXT NOT NULL, "tenant_id" TEXT NOT NULL, )"
        R"("invoice_id" TEXT NULL REFERENCES invoices (id), "debt_id" TEXT NULL REFERENCES debts (id), )"
        R"("reference_number" TEXT NOT NULL, "amount" REAL NOT NULL, "currency" TEXT NOT NULL DEFAULT 'SDG', )"
        R"("sender_name" TEXT NULL, "sender_phone" TEXT NULL, "receiver_name" TEXT NULL, )"
        R"("receiver_phone" TEXT NULL, "transaction_date" INTEGER NULL, "extracted_text" TEXT NULL, )"
        R"("image_hash" TEXT NULL, "verification_method" TEXT NOT NULL DEFAULT 'ocr', )"
        R"("status" TEXT NOT NULL DEFAULT 'pending', "notes" TEXT NULL, "created_at" INTEGER NOT NULL, )"
        R"("updated_at" INTEGER NOT NULL, "deleted_at" INTEGER NULL, "verified_at" INTEGER NULL, )"
        R"("version" INTEGER NOT NULL DEFAULT 1, )" +
            isSynced + R"(, PRIMARY KEY ("id"), UNIQUE ("tenant_id", "reference_number"));)");
    // Contact and insurer are both nullable references to contacts, while the links to debts, to
    // the transaction and to the returned invoice are plain texts. As with transfers, an invoice
    // marked as deleted keeps its number taken.
    EXPECT_EQ(
        Invoice::schema().createStatement().toStdString(),
        R"(CREATE TABLE IF NOT EXISTS "invoices" ("id" TEXT NOT NULL, "tenant_id" TEXT NOT NULL, )"
        R"("contact_id" TEXT NULL REFERENCES contacts (id), )"
        R"("insurer_contact_id" TEXT NULL REFERENCES contacts (id), "invoice_number" TEXT NOT NULL, )"
        R"("invoice_type" TEXT NOT NULL, "invoice_date" INTEGER NOT NULL, "due_date" INTEGER NULL, )"
        R"("subtotal" REAL NOT NULL DEFAULT 0.0, "tax_amount" REAL NOT NULL DEFAULT 0.0, )"
        R"("discount_amount" REAL NOT NULL DEFAULT 0.0, "total_amount" REAL NOT NULL DEFAULT 0.0, )"
        R"("paid_amount" REAL NOT NULL DEFAULT 0.0, "insurance_coverage_percent" REAL NULL, )"
        R"("insurance_coverage_amount" REAL NULL, "patient_copay_amount" REAL NULL, )"
        R"("currency" TEXT NOT NULL DEFAULT 'SDG', "exchange_rate" REAL NULL, )"
        R"("status" TEXT NOT NULL DEFAULT 'draft', "claim_reference" TEXT NULL, "notes" TEXT NULL, )"
        R"("transaction_id" TEXT NULL, "debt_id" TEXT NULL, "insurer_debt_id" TEXT NULL, )"
        R"("return_of_invoice_id" TEXT NULL, "created_at" INTEGER NOT NULL, "updated_at" INTEGER NOT NULL, )"
        R"("deleted_at" INTEGER NULL, "version" INTEGER NOT NULL DEFAULT 1, )" +
            isSynced + R"(, PRIMARY KEY ("id"), UNIQUE ("tenant_id", "invoice_number"));)");
    // Lines have no timestamps, deletion mark, version or sync flag of their own, so the shared
    // ending is not added here.
    EXPECT_EQ(
        InvoiceLine::schema().createStatement().toStdString(),
        R"(CREATE TABLE IF NOT EXISTS "invoice_lines" ("id" TEXT NOT NULL, )"
        R"("invoice_id" TEXT NOT NULL REFERENCES invoices (id), )"
        R"("item_id" TEXT NULL REFERENCES inventory_items (id), "description" TEXT NOT NULL, )"
        R"("quantity" REAL NOT NULL DEFAULT 1.0, "unit_price" REAL NOT NULL, "sale_unit" TEXT NULL, )"
        R"("sale_unit_factor" REAL NULL, "inventory_quantity" REAL NULL, )"
        R"("discount_percent" REAL NOT NULL DEFAULT 0.0, "discount_amount" REAL NOT NULL DEFAULT 0.0, )"
        R"("unit_name" TEXT NULL, "unit_factor" REAL NOT NULL DEFAULT 1.0, )"
        R"("tax_percent" REAL NOT NULL DEFAULT 0.0, "line_total" REAL NOT NULL, )"
        R"("line_order" INTEGER NOT NULL DEFAULT 0, "account_id" TEXT NULL, "return_of_line_id" TEXT NULL, )"
        R"(PRIMARY KEY ("id"));)");
}

// The create statement does not carry text limits; this is their transcription
// check, and the insert check's at each limit.
TEST(PartiesTablesSchema, TextLimitsOfEveryTextColumn) {
    // A limit of -1 means that the column takes text of any length. A new text column needs an
    // entry here as well as in the create statement above.
    const struct {
        const TableSchema* schema;
        TextLimits limits;
    } tables[] = {
        {&Contact::schema(),
         {{"id", 36},
          {"tenant_id", 36},
          {"name", 255},
          {"name_ar", 255},
          {"contact_type", 20},
          {"code", 20},
          {"phone", 20},
          {"mobile", 20},
          {"email", 255},
          {"address", -1},
          {"city", 100},
          {"country", 100},
          {"tax_number", 50},
          {"receivable_account_id", 36},
          {"payable_account_id", 36},
          {"price_level", 20},
          {"notes", -1}}},
        {&Debt::schema(),
         {{"id", 36},
          {"tenant_id", 36},
          {"contact_id", 36},
          {"debt_type", 20},
          {"currency", 3},
          {"description", -1},
          {"status", 20},
          {"transaction_id", 36}}},
        {&DebtPayment::schema(),
         {{"id", 36}, {"debt_id", 36}, {"payment_method", 20}, {"notes", -1}, {"transaction_id", 36}}},
        {&BankTransaction::schema(),
         {{"id", 36},
          {"tenant_id", 36},
          {"invoice_id", 36},
          {"debt_id", 36},
          {"reference_number", 50},
          {"currency", 3},
          {"sender_name", 100},
          {"sender_phone", 20},
          {"receiver_name", 100},
          {"receiver_phone", 20},
          {"extracted_text", -1},
          {"image_hash", 64},
          {"verification_method", 20},
          {"status", 20},
          {"notes", -1}}},
        {&Invoice::schema(),
         {{"id", 36},
          {"tenant_id", 36},
          {"contact_id", 36},
          {"insurer_contact_id", 36},
          {"invoice_number", 50},
          {"invoice_type", 20},
          {"currency", 3},
          {"status", 20},
          {"claim_reference", 100},
          {"notes", -1},
          {"transaction_id", 36},
          {"debt_id", 36},
          {"insurer_debt_id", 36},
          {"return_of_invoice_id", 36}}},
        {&InvoiceLine::schema(),
         {{"id", 36},
          {"invoice_id", 36},
          {"item_id", 36},
          {"description", -1},
          {"sale_unit", 20},
          {"unit_name", 30},
          {"account_id", 36},
          {"return_of_line_id", 36}}},
    };
    // One table at a time, each against its own list only, so equal column names such as "status"
    // do not mix.
    for (const auto& t : tables)
        expectTextLimits(*t.schema, t.limits);
}

// A field is required when its column is NOT NULL and has no default. In debts, "remaining_amount"
// qualifies, "currency" does not because it falls back to 'SDG', and "due_date" does not because
// it may be null.
TEST(PartiesTablesSchema, InsertFormsRequireTheMandatoryColumns) {
    const struct {
        const TableSchema* schema;
        // These are the field names of the row types, such as "tenantId", and not the column
        // names. The lists are compared in order, so they follow the order of the columns.
        QStringList required;
    } cases[] = {
        {&Contact::schema(), {"id", "tenantId", "name", "contactType", "createdAt", "updatedAt"}},
        {&Debt::schema(),
         {"id", "tenantId", "contactId", "debtType", "originalAmount", "remainingAmount", "debtDate",
          "createdAt", "updatedAt"}},
        {&DebtPayment::schema(), {"id", "debtId", "amount", "paymentDate", "createdAt"}},
        {&BankTransaction::schema(),
         {"id", "tenantId", "referenceNumber", "amount", "createdAt", "updatedAt"}},
        {&Invoice::schema(),
         {"id", "tenantId", "invoiceNumber", "invoiceType", "invoiceDate", "createdAt", "updatedAt"}},
        {&InvoiceLine::schema(), {"id", "invoiceId", "description", "unitPrice", "lineTotal"}},
    };
    // The table name is added to the message because the loop would otherwise hide which case
    // failed.
    for (const auto& c : cases)
        EXPECT_EQ(requiredFields(*c.schema), c.required) << c.schema->tableName.toStdString();
}

// Pins the text form of an empty change set, in which every field shows as absent. For debts it
// must start with "DebtsCompanion(id: Value.absent(), " and end with ", rowid: Value.absent())".
TEST(PartiesTablesSchema, ChangeSetNamesAndRowIdEntry) {
    // Matched with the names below by position, so an added table must take the same place in both
    // arrays.
    const TableSchema* schemas[] = {&Contact::schema(),         &Debt::schema(),    &DebtPayment::schema(),
                                    &BankTransaction::schema(), &Invoice::schema(), &InvoiceLine::schema()};
    const char* names[] = {"ContactsCompanion",         "DebtsCompanion",    "DebtPaymentsCompanion",
                           "BankTransactionsCompanion", "InvoicesCompanion", "InvoiceLinesCompanion"};
    // The bound comes from the schemas alone; the names array has to be just as long.
    for (size_t i = 0; i < std::size(schemas); ++i) {
        const QString text = ChangeSet(*schemas[i]).toText();
        EXPECT_TRUE(text.startsWith(QString::fromLatin1(names[i]) + QStringLiteral("(id: Value.absent(), ")))
            << text.toStdString();
        // The rowid entry closes the text although no create statement above lists such a column.
        EXPECT_TRUE(text.endsWith(QStringLiteral(", rowid: Value.absent())"))) << text.toStdString();
    }
}

// Only the required values given: every SQL default must read back as the
// row type's own default, and optional columns stay empty (never 0).
TEST_F(PartiesTablesDb, RequiredOnlyInsertsReadBackWithTheColumnDefaults) {
    // The tables are filled in the order of their references: the contact first, then a debt for
    // "c1", then a payment for "d1". The Arabic name also shows that text beyond ASCII survives
    // the round trip.
    const Contact contact = expectRequiredOnlyReadsBack(*db, Contact{.id = QStringLiteral("c1"),
                                                                     .tenantId = QStringLiteral("t1"),
                                                                     .name = QStringLiteral("عميل"),
                                                                     .contactType = QStringLiteral("insurer"),
                                                                     .createdAt = secs(10),
                                                                     .updatedAt = secs(10)});
    // The helper compares the stored defaults with those of the row type. The literals here and
    // below pin the values themselves, which would otherwise pass if both sides changed together.
    EXPECT_EQ(contact.priceLevel, QStringLiteral("retail"));
    // Empty is a state of its own and must not turn into 0 percent. The credit limit, by contrast,
    // does default to 0.0.
    EXPECT_FALSE(contact.defaultCoveragePercent.has_value());
    EXPECT_TRUE(contact.isActive);

    // Currency, status and version are left out on purpose, so that the values checked below can
    // only come from defaults.
    const Debt debt = expectRequiredOnlyReadsBack(*db, Debt{.id = QStringLiteral("d1"),
                                                            .tenantId = QStringLiteral("t1"),
                                                            .contactId = QStringLiteral("c1"),
                                                            .debtType = QStringLiteral("receivable"),
                                                            .originalAmount = 50.0,
                                                            .remainingAmount = 50.0,
                                                            .debtDate = secs(20),
                                                            .createdAt = secs(20),
                                                            .updatedAt = secs(20)});
    EXPECT_EQ(debt.currency, QStringLiteral("SDG"));
    EXPECT_EQ(debt.status, QStringLiteral("open"));
    // Each optional counts as true when it holds a value, so a single filled one fails the check.
    // An exchange rate of 0 would be caught too, since it is the presence that is tested and not
    // the number.
    EXPECT_FALSE(debt.exchangeRate || debt.description || debt.dueDate || debt.transactionId ||
                 debt.deletedAt);
    // A new row starts at version 1 and unsynced, without the insert saying so.
    EXPECT_EQ(debt.version, 1);
    EXPECT_FALSE(debt.isSynced);

    // Refers to the debt "d1" stored above and gives no payment method.
    const DebtPayment payment = expectRequiredOnlyReadsBack(*db, DebtPayment{.id = QStringLiteral("p1"),
                                                                             .debtId = QStringLiteral("d1"),
                                                                             .amount = 5.0,
                                                                             .paymentDate = secs(30),
                                                                             .createdAt = secs(30)});
    EXPECT_EQ(payment.paymentMethod, QStringLiteral("cash"));

    const BankTransaction transfer =
        expectRequiredOnlyReadsBack(*db, BankTransaction{.id = QStringLiteral("b1"),
                                                         .tenantId = QStringLiteral("t1"),
                                                         .referenceNumber = QStringLiteral("123456789"),
                                                         .amount = 7.5,
                                                         .createdAt = secs(40),
                                                         .updatedAt = secs(40)});
    // A transfer entered without further details counts as read by 'ocr' and still 'pending', so
    // code that stores transfers of another kind has to set both columns itself.
    EXPECT_EQ(transfer.verificationMethod, QStringLiteral("ocr"));
    EXPECT_EQ(transfer.status, QStringLiteral("pending"));

    // No amounts are given: subtotal, tax, discount, total and paid amount are all left to their
    // default of 0.0.
    const Invoice invoice =
        expectRequiredOnlyReadsBack(*db, Invoice{.id = QStringLiteral("i1"),
                                                 .tenantId = QStringLiteral("t1"),
                                                 .invoiceNumber = QStringLiteral("INV-2026-00001"),
                                                 .invoiceType = QStringLiteral("sales"),
                                                 .invoiceDate = secs(50),
                                                 .createdAt = secs(50),
                                                 .updatedAt = secs(50)});
    EXPECT_EQ(invoice.status, QStringLiteral("draft"));
    EXPECT_EQ(invoice.currency, QStringLiteral("SDG"));

    // The description is a null QString while its column is NOT NULL. It has to be stored as empty
    // text, since an SQL NULL would make the insert fail.
    const InvoiceLine line = expectRequiredOnlyReadsBack(*db, InvoiceLine{.id = QStringLiteral("l1"),
                                                                          .invoiceId = QStringLiteral("i1"),
                                                                          .description = QString(),
                                                                          .unitPrice = 3.0,
                                                                          .lineTotal = 3.0});
    // One unit at 3.0 gives the line total of 3.0. A default quantity of 0 would contradict the
    // total.
    EXPECT_EQ(line.quantity, 1.0);
    EXPECT_EQ(line.unitFactor, 1.0);
}

// Each case tries one character above the limit and then exactly the limit, which catches a check
// that is off by one in either direction.
TEST_F(PartiesTablesDb, OverlongTextsAreRefusedAndWriteNothing) {
    const struct {
        const TableBase* table;
        // Held as a general change set, so that any column can be overwritten by its SQL name
        // whichever table it belongs to.
        ChangeSet base;
        const char* column;
        int limit;
    } cases[] = {
        {&db->table<Contact>(), minimalContact(QStringLiteral("c")), "phone", 20},
        {&db->table<Contact>(), minimalContact(QStringLiteral("c")), "email", 255},
        {&db->table<Debt>(), minimalDebt(QStringLiteral("d")), "currency", 3},
        {&db->table<DebtPayment>(), minimalPayment(QStringLiteral("p")), "payment_method", 20},
        {&db->table<BankTransaction>(), minimalTransfer(QStringLiteral("b"), QStringLiteral("r")),
         "reference_number", 50},
        {&db->table<Invoice>(), minimalInvoice(QStringLiteral("i"), QStringLiteral("n")), "claim_reference",
         100},
        {&db->table<InvoiceLine>(), minimalLine(QStringLiteral("l")), "unit_name", 30},
        {&db->table<InvoiceLine>(), minimalLine(QStringLiteral("l")), "id", 36},
    };
    for (const auto& c : cases) {
        const QString column = QString::fromLatin1(c.column);
        // Works on a copy, because the same base is needed again for the value at the limit.
        ChangeSet over = c.base;
        // The fill character is an Arabic letter that takes two bytes in UTF-8. Limits count
        // characters: for "phone" 21 letters must be refused, while 20 letters, which are 40
        // bytes, must pass. A check on bytes would fail the second half.
        over.setColumn(column, QString(c.limit + 1, QChar(0x0645)));
        // The create statements carry no length rules, so SQL itself would accept this text. The
        // refusal comes from the table layer, with an error type different from the one expected
        // for broken unique keys.
        EXPECT_THROW(c.table->insertChangeSet(over), InvalidDataError) << c.column;
        // Proves that the check comes before the write. It relies on the table being empty when
        // the case starts.
        EXPECT_TRUE(c.table->selectRows().empty()) << c.column;

        ChangeSet atLimit = c.base;
        atLimit.setColumn(column, QString(c.limit, QChar(0x0645)));
        // For the "id" case this stores a key of exactly 36 letters.
        EXPECT_NO_THROW(c.table->insertChangeSet(atLimit)) << c.column;
        // Without a condition this removes every row. The next case may use the same table and the
        // same id, as the two contact cases do, and would otherwise hit the primary key and the
        // check for an empty table.
        c.table->deleteWhere();
    }
    // Texts without a limit take any length.
    ChangeSet longNote = minimalInvoice(QStringLiteral("i"), QStringLiteral("n"));
    // The loop has emptied the invoices table, so the id "i" and number "n" are free again.
    longNote.setColumn(QStringLiteral("notes"), QString(10000, u'x'));
    EXPECT_NO_THROW(db->table<Invoice>().insertChangeSet(longNote));
}

// Covers both unique keys in three directions: the same tenant and value clash, another tenant may
// reuse the value, and values that differ in a single character count as different.
TEST_F(PartiesTablesDb, UniqueKeysArePerTenantAndExact) {
    auto& invoices = db->table<Invoice>();
    invoices.insertChangeSet(minimalInvoice(QStringLiteral("i1"), QStringLiteral("INV-2026-00001")));
    // The id differs, so only the pair of tenant and invoice number can cause the refusal.
    EXPECT_THROW(
        invoices.insertChangeSet(minimalInvoice(QStringLiteral("i2"), QStringLiteral("INV-2026-00001"))),
        DatabaseError);
    // The same number once more, with the tenant as the only part of the key that changes.
    ChangeSet otherTenant = minimalInvoice(QStringLiteral("i3"), QStringLiteral("INV-2026-00001"));
    otherTenant.setColumn(QStringLiteral("tenant_id"), QStringLiteral("t2"));
    EXPECT_NO_THROW(invoices.insertChangeSet(otherTenant));
    // "i1" and "i3" remain; the refused "i2" left no row.
    EXPECT_EQ(invoices.select().size(), 2u);

    auto& transfers = db->table<BankTransaction>();
    transfers.insertChangeSet(minimalTransfer(QStringLiteral("b1"), QStringLiteral("123456789")));
    // As with the invoices, a fresh id makes sure that it is the reference number that clashes and
    // not the primary key.
    EXPECT_THROW(
        transfers.insertChangeSet(minimalTransfer(QStringLiteral("b2"), QStringLiteral("123456789"))),
        DatabaseError);
    // A trailing space makes this another reference. The table neither trims nor normalises, so
    // code that wants "123456789" and "123456789 " to be one transfer must clean the text before
    // storing it.
    EXPECT_NO_THROW(
        transfers.insertChangeSet(minimalTransfer(QStringLiteral("b3"), QStringLiteral("123456789 "))));
    ChangeSet transferOtherTenant = minimalTransfer(QStringLiteral("b4"), QStringLiteral("123456789"));
    transferOtherTenant.setColumn(QStringLiteral("tenant_id"), QStringLiteral("t2"));
    EXPECT_NO_THROW(transfers.insertChangeSet(transferOtherTenant));
    // "b1", "b3" and "b4" remain, without the refused "b2".
    EXPECT_EQ(transfers.select().size(), 3u);

    // Contacts have no unique key: one tenant may hold the same code twice.
    ChangeSet first = minimalContact(QStringLiteral("c1"));
    // Both contacts stay in tenant "t1" with different ids, so the shared code is the only thing
    // that could clash.
    first.setColumn(QStringLiteral("code"), QStringLiteral("CUS0001"));
    ChangeSet second = minimalContact(QStringLiteral("c2"));
    second.setColumn(QStringLiteral("code"), QStringLiteral("CUS0001"));
    db->table<Contact>().insertChangeSet(first);
    // Code that looks up a contact by its code must therefore be ready for more than one match.
    EXPECT_NO_THROW(db->table<Contact>().insertChangeSet(second));
}

// Shows which mistakes the tables let through, so that nobody drops a check in a service in the
// belief that the database repeats it.
TEST_F(PartiesTablesDb, TheTablesCheckNoValueDomains) {
    // Only the services keep these rules: the rows are stored as given.
    ChangeSet debt = minimalDebt(QStringLiteral("d1"));
    // With 500.0 remaining on an original amount of -3.0, the row breaks both the sign and the
    // relation between the amounts.
    debt.setColumn(QStringLiteral("remaining_amount"), 500.0);
    debt.setColumn(QStringLiteral("original_amount"), -3.0);
    debt.setColumn(QStringLiteral("status"), QStringLiteral("whatever"));
    // The contacts table is empty at this point, so the insert also shows that the REFERENCES
    // clause is not enforced on this connection.
    debt.setColumn(QStringLiteral("contact_id"), QStringLiteral("no-such-contact"));
    db->table<Debt>().insertChangeSet(debt);
    // Read back to show that the values were kept unchanged and not clamped or replaced by the
    // defaults: the status stays "whatever" and does not become "open".
    const Debt stored = *db->table<Debt>().selectOne(QStringLiteral("WHERE id = 'd1'"));
    EXPECT_EQ(stored.remainingAmount, 500.0);
    EXPECT_EQ(stored.status, QStringLiteral("whatever"));

    ChangeSet blankName = minimalContact(QStringLiteral("c1"));
    // A null QString passes the NOT NULL rule because it is bound as empty text. NOT NULL
    // therefore does not guarantee a name that can be shown.
    blankName.setColumn(QStringLiteral("name"), QString());
    // The column limits only the length, to 20 characters; no list of allowed types exists at this
    // level.
    blankName.setColumn(QStringLiteral("contact_type"), QStringLiteral("martian"));
    EXPECT_NO_THROW(db->table<Contact>().insertChangeSet(blankName));
}
