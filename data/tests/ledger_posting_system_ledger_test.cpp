// The system ledger: the 26 system accounts and the five journals found or
// created per company on first use, automatic postings inside the caller's
// transaction, and a small run of postings worked out by hand.
#include "ledger_posting_fixture.h"

#include "decimal_utils/rounding.h"

#include "services/fiscal_period_service.h"
#include "services/system_ledger.h"
#include "tables/account_types.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Company with no accounts or journals when a test starts, unlike the fixture's t1, so row counts
// for it show exactly what the ledger created.
const QString kCompany = QStringLiteral("c9");

class LedgerPostingSystemLedger : public LedgerPostingTest {
  protected:
    // The base SetUp has to run first, because the ledger is built on the db it prepares.
    void SetUp() override {
        LedgerPostingTest::SetUp();
        ledger = std::make_unique<SystemLedger>(*db, clock);
    }
    // The table name is joined into the SQL because an identifier cannot be bound; the tenant is
    // bound. Soft-deleted rows are counted too, as nothing filters on deleted_at. COUNT(*) yields
    // one row even for an empty table, so front() has something to return.
    qint64 rowsOf(const QString& table, const QString& tenant = kCompany) {
        return db
            ->select(QStringLiteral("SELECT COUNT(*) FROM ") + table + QStringLiteral(" WHERE tenant_id = ?"),
                     {tenant})
            .front()
            .at(0)
            .toInt();
    }
    // An account holds the id of its type, so the code takes a second look-up. The result is
    // dereferenced unchecked: the type row must exist.
    QString typeCodeOf(const Account& a) {
        return db->accountTypes().selectOne(QStringLiteral("WHERE id = ?"), {a.accountTypeId})->code;
    }
    // More than a look-up: a missing account is created by this call. Where it is called therefore
    // matters. Inside a db->transaction callback the new account belongs to that transaction and
    // goes away with it.
    QString id(const SystemAccount& a) { return ledger->account(kCompany, a).id; }

    std::unique_ptr<SystemLedger> ledger;
};

} // namespace

TEST_F(LedgerPostingSystemLedger, TheTwentySixAccountsAreCreatedOnceWithTheirTypeAndClassification) {
    // Typed as optionals so they compare directly with Account::classification. The empty one
    // stands for equity, revenue and expense accounts, which carry no classification.
    const std::optional<QString> current = QStringLiteral("current"),
                                 nonCurrent = QStringLiteral("non_current"), none;
    // Order matters: row i is compared with SystemAccount::all[i], so an account added to one list
    // needs the same position in the other.
    const std::vector<std::tuple<QString, QString, std::optional<QString>>> expected = {
        {"1100", "asset", current},        {"1110", "asset", current},     {"1200", "asset", current},
        {"1250", "asset", current},        {"1300", "asset", current},     {"1400", "asset", current},
        {"2000", "liability", current},    {"2100", "liability", current}, {"2200", "liability", current},
        {"2600", "liability", nonCurrent}, {"3900", "equity", none},       {"4000", "revenue", none},
        {"4900", "revenue", none},         {"5000", "expense", none},      {"5100", "expense", none},
        {"5150", "expense", none},         {"5160", "expense", none},      {"5200", "expense", none},
        {"5210", "expense", none},         {"5300", "expense", none},      {"5310", "expense", none},
        {"5320", "expense", none},         {"5330", "expense", none},      {"5340", "expense", none},
        {"5350", "expense", none},         {"5390", "expense", none},
    };
    // Fatal on purpose, since the loops below index SystemAccount::all up to expected.size().
    ASSERT_EQ(SystemAccount::all.size(), expected.size());
    QStringList ids;
    for (size_t i = 0; i < expected.size(); ++i) {
        const SystemAccount& sa = SystemAccount::all[i];
        SCOPED_TRACE(sa.code.toStdString());
        const Account a = ledger->account(kCompany, sa);
        // One tuple comparison checks code, type and classification together against the table
        // row.
        EXPECT_EQ(std::make_tuple(a.code, typeCodeOf(a), a.classification), expected[i]);
        EXPECT_EQ(a.nameEn, sa.nameEn);
        EXPECT_EQ(a.nameAr, sa.nameAr);
        EXPECT_EQ(a.tenantId, kCompany);
        // Accounts made from the system list are still stored with isSystem false.
        EXPECT_FALSE(a.isSystem);
        EXPECT_TRUE(a.isActive);
        EXPECT_FALSE(a.parentId.has_value());
        // Kept in table order, so the second round can compare id by id.
        ids << a.id;
    }
    EXPECT_EQ(rowsOf(QStringLiteral("accounts")), 26);
    // A second round finds every one and creates nothing.
    for (size_t i = 0; i < expected.size(); ++i)
        EXPECT_EQ(ledger->account(kCompany, SystemAccount::all[i]).id, ids[qsizetype(i)]);
    // Equal ids alone would not reveal an extra row; the unchanged count does.
    EXPECT_EQ(rowsOf(QStringLiteral("accounts")), 26);

    // The loop compares names with the constants themselves, so a wrong constant would pass there.
    // These two checks pin literal texts.
    EXPECT_EQ(SystemAccount::cash.nameAr, QStringLiteral("الصندوق"));
    EXPECT_EQ(SystemAccount::endOfServiceProvision.nameEn, QStringLiteral("End-of-Service Provision"));
    QStringList categories;
    for (const auto& c : SystemAccount::expenseCategories)
        categories << c.code;
    // The order is part of the check and is not ascending: 5200 stands between 5350 and 5390.
    EXPECT_EQ(categories.join(u' '), QStringLiteral("5300 5310 5320 5330 5340 5350 5200 5390"));
}

TEST_F(LedgerPostingSystemLedger, FiveJournalsByKindAreCreatedOnceAndUnknownKindsGoToTheGeneralJournal) {
    const struct {
        const char* kind;
        QString code, nameEn, nameAr;
    } kinds[] = {
        {"sales", "SJ", "Sales Journal", QStringLiteral("يومية المبيعات")},
        {"purchase", "PJ", "Purchase Journal", QStringLiteral("يومية المشتريات")},
        {"payment", "CRJ", "Cash Receipts Journal", QStringLiteral("يومية المقبوضات")},
        {"inventory", "IJ", "Inventory Journal", QStringLiteral("يومية المخزون")},
        {"general", "GJ", "General Journal", QStringLiteral("اليومية العامة")},
    };
    for (const auto& k : kinds) {
        SCOPED_TRACE(k.kind);
        // The first call for a kind creates the journal; the repeat at the end of the loop body
        // must return the same id.
        const QString jid = ledger->journalId(kCompany, QString::fromLatin1(k.kind));
        const auto j = db->journals().selectOne(QStringLiteral("WHERE id = ?"), {jid});
        ASSERT_TRUE(j.has_value());
        // The row's Arabic name is optional, so the expected one is wrapped to give both tuples
        // matching element types.
        EXPECT_EQ(std::tie(j->code, j->nameEn, j->nameAr),
                  std::make_tuple(k.code, k.nameEn, std::optional(k.nameAr)));
        EXPECT_EQ(j->journalType, QStringLiteral("general")); // whatever the kind
        EXPECT_EQ(ledger->journalId(kCompany, QString::fromLatin1(k.kind)), jid);
    }
    EXPECT_EQ(rowsOf(QStringLiteral("journals")), 5);
    const QString general = ledger->journalId(kCompany, QStringLiteral("general"));
    // Kinds match by exact case: "SALES" lands in the general journal, not in SJ, and an empty
    // kind is accepted the same way.
    for (const char* kind : {"General", "", "SALES", "anything"})
        EXPECT_EQ(ledger->journalId(kCompany, QString::fromLatin1(kind)), general) << kind;
    // The fallback reuses the GJ row and adds none under the unknown kind.
    EXPECT_EQ(rowsOf(QStringLiteral("journals")), 5);
}

TEST_F(LedgerPostingSystemLedger, TheFirstSaleCreatesWhatItNamesAndTheNextCreatesNothing) {
    // Posts one credit sale in its own transaction. The id() calls run while the argument of post
    // is built, so the accounts are created inside that transaction as well. For net 100 the tax
    // is 15 and the debit 115; for net 40 they are 6 and 46.
    const auto sell = [&](double net, const QString& number) {
        return db->transaction([&] {
            const double tax = round3(net * 0.15);
            return ledger->post({.tenantId = kCompany,
                                 .date = at(2025, 3, 10, 14, 0),
                                 .description = QStringLiteral("فاتورة بيع رقم ") + number,
                                 .journalKind = QStringLiteral("sales"),
                                 .lines = {dr(id(SystemAccount::accountsReceivable), net + tax),
                                           cr(id(SystemAccount::salesRevenue), net),
                                           cr(id(SystemAccount::salesTaxPayable), tax)},
                                 .reference = number});
        });
    };
    const QString first = sell(100, QStringLiteral("INV-1"));
    // Receivable, revenue and tax payable: just the accounts the lines name, not the whole list of
    // 26.
    EXPECT_EQ(rowsOf(QStringLiteral("accounts")), 3);
    EXPECT_EQ(rowsOf(QStringLiteral("journals")), 1);
    const auto entry = repo->getTransactionById(first, kCompany)->transaction;
    EXPECT_EQ(entry.status, QStringLiteral("posted"));
    // The number starts with JV although the entry sits in the sales journal, so the prefix does
    // not follow the journal code.
    EXPECT_EQ(entry.transactionNumber, QStringLiteral("JV-000001"));
    EXPECT_EQ(entry.reference, QStringLiteral("INV-1"));
    EXPECT_EQ(entry.transactionDate, at(2025, 3, 10, 14, 0));
    // This look-up could itself create a journal; the count of 1 after the second sale shows that
    // it found the existing one.
    EXPECT_EQ(entry.journalId, ledger->journalId(kCompany, QStringLiteral("sales")));
    EXPECT_FALSE(entry.metadata.has_value());

    sell(40, QStringLiteral("INV-2"));
    EXPECT_EQ(rowsOf(QStringLiteral("accounts")), 3);
    EXPECT_EQ(rowsOf(QStringLiteral("journals")), 1);
    EXPECT_EQ(rowsOf(QStringLiteral("transactions")), 2);
}

TEST_F(LedgerPostingSystemLedger, ARunOfPostingsGivesTheBalancesWorkedOutByHand) {
    // Each call is a transaction of its own. The lines come in by value so that they can be moved
    // into the posting.
    const auto post = [&](const char* kind, std::vector<TransactionLineInput> lines) {
        return db->transaction([&] {
            return ledger->post({.tenantId = kCompany,
                                 .date = atNoon(2025, 3, 10),
                                 .description = QStringLiteral("x"),
                                 .journalKind = QString::fromLatin1(kind),
                                 .lines = std::move(lines)});
        });
    };
    // Resolving the ids up front creates all five accounts before the first posting, so the
    // postings below add journals and entries but no accounts.
    const QString cashId = id(SystemAccount::cash), arId = id(SystemAccount::accountsReceivable),
                  revenueId = id(SystemAccount::salesRevenue), taxId = id(SystemAccount::salesTaxPayable),
                  rentId = id(SystemAccount::rent);
    post("sales", {dr(arId, 115), cr(revenueId, 100), cr(taxId, 15)});         // credit sale
    post("payment", {dr(cashId, 115), cr(arId, 115)});                         // customer pays
    // The id is kept because the next step reverses this entry.
    const QString expense = post("general", {dr(rentId, 40), cr(cashId, 40)}); // rent
    // The reversal is expected to cancel both sides: cash gets its 40 back and rent returns to 0.
    repo->reverseTransaction(expense, QStringLiteral("wrong month"));          // taken back
    post("sales", {dr(cashId, 57.5), cr(revenueId, 50), cr(taxId, 7.5)});      // cash sale
    // The sides differ by 0.0004 as given, yet the posting is accepted and rent ends at exactly
    // 10, so the fraction never reaches the balance.
    post("general", {dr(rentId, 10.0004), cr(cashId, 10)});                    // rounds to 10.0

    // Balances are positive on the account's own side: debits less credits for cash, receivable
    // and rent, credits less debits for revenue and tax. As a cross-check, 162.5 + 0 + 10 equals
    // 150 + 22.5.
    const std::vector<std::pair<QString, double>> balances = {
        {cashId, 162.5},    // 115 - 40 + 40 + 57.5 - 10
        {arId, 0.0},        // 115 - 115
        {revenueId, 150.0}, // 100 + 50
        {taxId, 22.5},      // 15 + 7.5
        {rentId, 10.0},     // 40 - 40 + 10
    };
    for (const auto& [account, balance] : balances)
        EXPECT_DOUBLE_EQ(db->calculateAccountBalance(account), balance);
    // Only the journals of the kinds used exist.
    EXPECT_EQ(rowsOf(QStringLiteral("journals")), 3);
}

TEST_F(LedgerPostingSystemLedger, AnExistingAccountWithASystemCodeIsUsedAsItIs) {
    // The fixture's company t1 already has 1100 named "Cash"; the user renames it.
    db->execute(QStringLiteral("UPDATE accounts SET name_en = 'Main till', name_ar = NULL WHERE id = ?"),
                {cash});
    // The match is by company and code, so the changed name does not lead to a second 1100.
    const Account found = ledger->account(QStringLiteral("t1"), SystemAccount::cash);
    EXPECT_EQ(found.id, cash);
    EXPECT_EQ(found.nameEn, QStringLiteral("Main till"));
    // A cleared Arabic name stays empty; it is not filled in again from the constant.
    EXPECT_FALSE(found.nameAr.has_value());
    // Soft-deleted rows are found as well; the code is the company's either way.
    db->execute(QStringLiteral("UPDATE accounts SET deleted_at = 1 WHERE id = ?"), {bank});
    EXPECT_EQ(ledger->account(QStringLiteral("t1"), SystemAccount::bank).id, bank);
    // Still the fixture's four accounts. The soft-deleted bank is among them because rowsOf does
    // not filter on deletion; a replacement would have made five.
    EXPECT_EQ(rowsOf(QStringLiteral("accounts"), QStringLiteral("t1")), 4);
}

TEST_F(LedgerPostingSystemLedger, AMissingAccountTypeIsNamedAndNothingIsCreated) {
    // Account types are looked up by code when an account is created, so removing this one blocks
    // expense accounts alone.
    db->execute(QStringLiteral("DELETE FROM account_types WHERE code = 'expense'"));
    EXPECT_EQ(messageOf<AppException>([&] { ledger->account(kCompany, SystemAccount::otherExpenses); }),
              QStringLiteral("نوع الحساب expense غير موجود"));
    // The failure leaves no half-made account row behind.
    EXPECT_EQ(rowsOf(QStringLiteral("accounts")), 0);
    // Cash is an asset, and its type is still there, so one missing type does not stop the other
    // accounts.
    EXPECT_EQ(ledger->account(kCompany, SystemAccount::cash).code, QStringLiteral("1100"));
}

TEST_F(LedgerPostingSystemLedger, ARefusedPostingTakesBackTheAccountsJournalAndDraftMadeForIt) {
    FiscalPeriodService periods(*db, clock);
    // The end date is midnight at the start of 31 March, while the posting below is dated 18:00
    // that day and is still refused: the last day counts in full.
    const auto march = periods.createPeriod({.tenantId = kCompany,
                                             .name = QStringLiteral("March"),
                                             .startDate = at(2025, 3, 1, 0, 0),
                                             .endDate = at(2025, 3, 31, 0, 0)});
    periods.closePeriod(march.id);
    // The exception has to leave the db->transaction callback for the rollback to happen, so
    // messageOf wraps the transaction and not just the post call.
    EXPECT_EQ(messageOf<TransactionValidationException>([&] {
                  db->transaction([&] {
                      ledger->post(
                          {.tenantId = kCompany,
                           .date = at(2025, 3, 31, 18, 0),
                           .description = QStringLiteral("x"),
                           .journalKind = QStringLiteral("general"),
                           .lines = {dr(id(SystemAccount::rent), 5), cr(id(SystemAccount::cash), 5)}});
                  });
              }),
              QStringLiteral("Cannot post to closed fiscal period: March"));
    // Both accounts were created by id() before post was entered, and still they are gone, because
    // they belonged to the same transaction.
    EXPECT_EQ(rowsOf(QStringLiteral("accounts")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("journals")), 0);
    EXPECT_EQ(rowsOf(QStringLiteral("transactions")), 0);
    // The company's number counter is rolled back too, so the refused posting uses up no number.
    EXPECT_FALSE(counter(kCompany).has_value());

    // A caller that catches the refusal inside its own transaction and posts
    // again dated today keeps only the second entry.
    clock.set(at(2025, 4, 2, 9, 0));
    db->transaction([&] {
        // The accounts are created here, outside the try block, so undoing the refused post must
        // leave them in place for the second one. The lines are const and copied into each
        // posting.
        const std::vector<TransactionLineInput> lines = {dr(id(SystemAccount::rent), 5),
                                                         cr(id(SystemAccount::cash), 5)};
        // The catch sits inside the callback: an exception that escaped would roll back the whole
        // transaction. This relies on post undoing its own draft while the caller's transaction
        // stays usable.
        try {
            ledger->post({.tenantId = kCompany,
                          .date = atNoon(2025, 3, 20),
                          .description = QStringLiteral("x"),
                          .journalKind = QStringLiteral("general"),
                          .lines = lines});
        } catch (const TransactionValidationException&) {
            // Dated 2 April, outside the closed March period; the original date survives in the
            // description.
            ledger->post({.tenantId = kCompany,
                          .date = clock.now(),
                          .description = QStringLiteral("x (2025-03-20)"),
                          .journalKind = QStringLiteral("general"),
                          .lines = lines});
        }
    });
    const auto entries = repo->getTransactions(kCompany);
    // A draft left by the refused post would show up here as a second entry. Fatal, because
    // front() needs an element.
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries.front().status, QStringLiteral("posted"));
    // First number of the company, so the refused attempt left no gap.
    EXPECT_EQ(entries.front().transactionNumber, QStringLiteral("JV-000001"));
}

TEST_F(LedgerPostingSystemLedger, OfSeveralJournalsWithOneCodeALiveOneThenTheOldestIsUsed) {
    // The clock is moved before each insert because the creation time decides the choice between
    // journals. The repository accepts several journals with the code GJ for one company.
    const auto make = [&](const QString& name, const QDateTime& created) {
        clock.set(created);
        return repo
            ->createJournal(
                {.tenantId = kCompany, .code = QStringLiteral("GJ"), .nameEn = name, .nameAr = name})
            .id;
    };
    const QString deletedOldest = make(QStringLiteral("a"), atNoon(2024, 1, 1));
    // Inserted before the March journal but created later, so picking by insertion order would
    // give the wrong one.
    const QString newer = make(QStringLiteral("b"), atNoon(2024, 6, 1));
    const QString older = make(QStringLiteral("c"), atNoon(2024, 3, 1));
    db->execute(QStringLiteral("UPDATE journals SET deleted_at = 1 WHERE id = ?"), {deletedOldest});
    // January is the oldest but deleted, so it loses to the live ones; of those, March comes
    // before June.
    EXPECT_EQ(ledger->journalId(kCompany, QStringLiteral("general")), older);
    db->execute(QStringLiteral("UPDATE journals SET deleted_at = 1 WHERE id IN (?, ?)"), {newer, older});
    // With none left alive the oldest deleted journal is used, and no fourth GJ is created.
    EXPECT_EQ(ledger->journalId(kCompany, QStringLiteral("general")), deletedOldest);
    EXPECT_EQ(rowsOf(QStringLiteral("journals")), 3);
}
