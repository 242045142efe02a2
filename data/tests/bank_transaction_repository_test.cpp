// The bank-transfer register: a verified transfer stored once per company and
// operation number, the number compared in its stored form (blanks trimmed,
// Arabic-Indic digits made ASCII), and the company's list as a watch.
#include "parties_services_fixture.h"

#include "repositories/bank_transaction_repository.h"

#include <QSignalSpy>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Adds the register under test to the database and clock of the parties fixture. GoogleTest builds
// a fresh fixture object for each test, so rows stored by one test do not reach another through
// repo.
class PartiesTransfers : public PartiesServicesTest {
  protected:
    // The base set-up has to run first: the repository is built on *db. It gets the same clock
    // that the tests read and advance, so its time stamps can be compared exactly.
    void SetUp() override {
        PartiesServicesTest::SetUp();
        repo = std::make_unique<BankTransactionRepository>(*db, clock);
    }
    // Goes through createTransaction, so trimming, digit conversion and the length check apply. A
    // refusal leaves as an exception, which the EXPECT_THROW checks below rely on.
    BankTransaction record(const QString& reference, const QString& tenant = QStringLiteral("t1"),
                           double amount = 250.0) {
        return repo->createTransaction({.amount = amount, .referenceNumber = reference, .tenantId = tenant});
    }
    std::unique_ptr<BankTransactionRepository> repo;
};

} // namespace

TEST_F(PartiesTransfers, AVerifiedTransferIsStoredAsGiven) {
    const BankTransaction row = repo->createTransaction({.amount = 1500.5,
                                                         .referenceNumber = QStringLiteral("123456789"),
                                                         .tenantId = QStringLiteral("t1"),
                                                         .invoiceId = QStringLiteral("inv-1"),
                                                         .notes = QStringLiteral("at the counter")});
    EXPECT_EQ(row.id.size(), 36);
    EXPECT_EQ(row.tenantId, QStringLiteral("t1"));
    EXPECT_EQ(row.invoiceId, QStringLiteral("inv-1"));
    EXPECT_EQ(row.debtId, std::nullopt);
    EXPECT_EQ(row.amount, 1500.5);
    EXPECT_EQ(row.currency, QStringLiteral("SDG"));
    EXPECT_EQ(row.status, QStringLiteral("verified"));
    EXPECT_EQ(row.verificationMethod, QStringLiteral("manual"));
    EXPECT_EQ(row.notes, QStringLiteral("at the counter"));
    EXPECT_EQ(row.createdAt, clock.now());
    EXPECT_EQ(row.updatedAt, clock.now());
    // The status already reads verified, yet the time of verification stays empty; code must not
    // take one from the other.
    EXPECT_EQ(row.verifiedAt, std::nullopt);
    EXPECT_EQ(row.version, 1);
    EXPECT_FALSE(row.isSynced);

    // Without invoice or debt both links stay empty; it is still a verified manual entry.
    const BankTransaction bare = record(QStringLiteral("987654321"));
    EXPECT_EQ(bare.invoiceId, std::nullopt);
    EXPECT_EQ(bare.debtId, std::nullopt);
    EXPECT_EQ(bare.status, QStringLiteral("verified"));
    EXPECT_EQ(bare.verificationMethod, QStringLiteral("manual"));
    EXPECT_EQ(bare.notes, std::nullopt);
}

TEST_F(PartiesTransfers, ADuplicateIsRefusedInEitherDigitForm) {
    // Asked before anything is stored, so the later true answers can only come from the row
    // recorded next.
    EXPECT_FALSE(repo->isReferenceUsed(QStringLiteral("t1"), QStringLiteral("123456789")));
    const BankTransaction first = record(QString::fromUtf8("١٢٣٤٥٦٧٨٩"));
    // The returned row carries the stored form, not the text that was typed.
    EXPECT_EQ(first.referenceNumber, QStringLiteral("123456789"));

    // ASCII, Arabic-Indic and Persian digits, surrounding blanks, and a mix of two digit forms
    // with a trailing tab: each must reduce to 123456789.
    const QString sameNumber[] = {QStringLiteral("123456789"), QString::fromUtf8("١٢٣٤٥٦٧٨٩"),
                                  QString::fromUtf8("۱۲۳۴۵۶۷۸۹"), QStringLiteral(" 123456789 "),
                                  QString::fromUtf8("١٢٣456789\t")};
    for (const QString& typed : sameNumber) {
        SCOPED_TRACE(typed.toStdString());
        EXPECT_TRUE(repo->isReferenceUsed(QStringLiteral("t1"), typed));
        // Stops the test here if nothing is found, because the next line dereferences the
        // optional.
        ASSERT_TRUE(repo->getByReferenceNumber(QStringLiteral("t1"), typed).has_value());
        EXPECT_EQ(repo->getByReferenceNumber(QStringLiteral("t1"), typed)->id, first.id);
        // The table's unique key refuses it too, and nothing is stored.
        EXPECT_THROW(record(typed), DatabaseError);
    }
    // Five refused attempts leave the one row. Counted before t2 stores its own, since the count
    // spans companies.
    EXPECT_EQ(count(QStringLiteral("bank_transactions")), 1);

    // Another company may hold the same number; another number is another transfer.
    EXPECT_FALSE(repo->isReferenceUsed(QStringLiteral("t2"), QStringLiteral("123456789")));
    EXPECT_NO_THROW(record(QStringLiteral("123456789"), QStringLiteral("t2")));
    // One digit longer than the stored number: a prefix match would wrongly report it as used.
    EXPECT_FALSE(repo->isReferenceUsed(QStringLiteral("t1"), QStringLiteral("1234567890")));
    EXPECT_EQ(repo->getByReferenceNumber(QStringLiteral("t1"), QStringLiteral("1234567890")), std::nullopt);

    // A deleted row keeps its number used.
    db->bankTransactions().update(BankTransactionsCompanion().set(&BankTransaction::deletedAt, clock.now()),
                                  QStringLiteral("id = ?"), {first.id});
    // The deletion only stamps the row, which still occupies the unique key. If the lookup skipped
    // deleted rows, it would offer a number that the insert then refuses.
    EXPECT_TRUE(repo->isReferenceUsed(QStringLiteral("t1"), QStringLiteral("123456789")));
}

TEST_F(PartiesTransfers, AnOverlongNumberIsRefusedWhole) {
    // Fifty-one digits are one too many. Cutting the last one off would store a different number
    // under this transfer.
    EXPECT_THROW(record(QString(51, u'1')), InvalidDataError);
    EXPECT_EQ(count(QStringLiteral("bank_transactions")), 0);
    // Fifty digits after trimming fit.
    EXPECT_NO_THROW(record(QStringLiteral("  ") + QString(50, u'2') + QStringLiteral("  ")));
}

TEST_F(PartiesTransfers, TheRegisterListsNewestFirstAndFollowsChanges) {
    record(QStringLiteral("111111111"));
    // The minute gives the two t1 rows different creation times, so newest first has one right
    // answer.
    clock.advanceSecs(60);
    record(QStringLiteral("222222222"));
    record(QStringLiteral("333333333"), QStringLiteral("t2"));
    const auto listed = repo->getTransactions(QStringLiteral("t1"));
    ASSERT_EQ(listed.size(), 2u);
    EXPECT_EQ(listed[0].referenceNumber, QStringLiteral("222222222"));
    EXPECT_EQ(listed[1].referenceNumber, QStringLiteral("111111111"));

    processEvents(); // change notices of the writes above arrive before the watch exists
    const auto watch = repo->watchTransactions(QStringLiteral("t1"));
    // The spy is attached before latest() is read, so a first result arriving in between is not
    // missed. If the result is already there, waiting for another signal could time out.
    QSignalSpy updated(watch.get(), &QueryWatchBase::updated);
    if (!watch->latest()) {
        ASSERT_TRUE(updated.wait(2000));
    }
    EXPECT_EQ(watch->latest()->size(), 2u);
    clock.advanceSecs(60);
    record(QStringLiteral("444444444"));
    // Nothing here asks the watch to refresh: the write alone must make it run again, and the list
    // grows from two rows to three.
    ASSERT_TRUE(updated.wait(2000));
    ASSERT_EQ(watch->latest()->size(), 3u);
    EXPECT_EQ(watch->latest()->front().referenceNumber, QStringLiteral("444444444"));
}
