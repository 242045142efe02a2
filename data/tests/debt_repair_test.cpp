// The one-time repair of legacy debts: which debts and payments it books,
// the entries it posts, booking once over two runs, the fallback to today for
// a closed period, skipping a row that cannot be booked at all, and a real
// failure that stops the run with the earlier debts kept.
#include "parties_services_fixture.h"

#include "core/logger.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

class PartiesDebtRepair : public PartiesServicesTest {
  protected:
    void SetUp() override {
        PartiesServicesTest::SetUp();
        _previousSink =
            Logger::setSink([this](LogLevel level, const QString& message, const std::optional<QString>&) {
                if (level == LogLevel::Warning)
                    warnings << message;
            });
    }
    void TearDown() override {
        Logger::setSink(_previousSink);
        PartiesServicesTest::TearDown();
    }

    // A debt as older versions stored it: no entry, no rate.
    QString legacyDebt(const QString& id, const QString& type, double amount, double remaining,
                       const QDateTime& date, const QString& status = QStringLiteral("open"),
                       const std::optional<QString>& description = std::nullopt) {
        return storedDebt({.id = id,
                           .debtType = type,
                           .original = amount,
                           .remaining = remaining,
                           .status = status,
                           .date = date,
                           .description = description});
    }
    void legacyPayment(const QString& id, const QString& debtId, double amount, const QString& method,
                       const QDateTime& date, bool reversed = false) {
        auto row = DebtPaymentsCompanion()
                       .set(&DebtPayment::id, id)
                       .set(&DebtPayment::debtId, debtId)
                       .set(&DebtPayment::amount, amount)
                       .set(&DebtPayment::paymentMethod, method)
                       .set(&DebtPayment::paymentDate, date)
                       .set(&DebtPayment::createdAt, date);
        if (reversed)
            row.set(&DebtPayment::deletedAt, date);
        db->debtPayments().insert(row);
    }
    void invoiceOwning(const QString& id, const std::optional<QString>& debtId,
                       const std::optional<QString>& insurerDebtId, bool deleted) {
        auto row = InvoicesCompanion()
                       .set(&Invoice::id, id)
                       .set(&Invoice::tenantId, QStringLiteral("t1"))
                       .set(&Invoice::invoiceNumber, id)
                       .set(&Invoice::invoiceType, QStringLiteral("sales"))
                       .set(&Invoice::invoiceDate, at(2025, 6, 1))
                       .set(&Invoice::debtId, debtId)
                       .set(&Invoice::insurerDebtId, insurerDebtId)
                       .set(&Invoice::createdAt, at(2025, 6, 1))
                       .set(&Invoice::updatedAt, at(2025, 6, 1));
        if (deleted)
            row.set(&Invoice::deletedAt, at(2025, 6, 2));
        db->invoices().insert(row);
    }
    std::optional<QString> entryOfDebt(const QString& id) { return debt(id).transactionId; }
    std::optional<QString> entryOfPayment(const QString& id) { return debts->getPayment(id)->transactionId; }

    QStringList warnings;

  private:
    Logger::Sink _previousSink;
};

} // namespace

TEST_F(PartiesDebtRepair, BooksLegacyDebtsAndTheirPaymentsOnce) {
    legacyDebt("old-r", "receivable", 300, 150, at(2025, 5, 1, 9), "partial");
    legacyPayment("pay-cash", "old-r", 100, "cash", at(2025, 5, 10, 9));
    legacyPayment("pay-bank", "old-r", 50, "bank", at(2025, 5, 11, 9));
    legacyPayment("pay-undone", "old-r", 70, "cash", at(2025, 5, 12, 9), true);
    legacyDebt("old-p", "payable", 80, 50, at(2025, 5, 2, 9), "partial", QStringLiteral("Flour"));
    legacyPayment("pay-vendor", "old-p", 30, "mobile", at(2025, 5, 20, 9));
    // Left alone: cancelled, deleted, of an unknown type, owned by invoices
    // (even deleted ones), or booked already.
    legacyDebt("cancelled", "receivable", 10, 0, at(2025, 5, 3), "cancelled");
    legacyDebt("deleted", "receivable", 10, 10, at(2025, 5, 3));
    db->debts().update(DebtsCompanion().set(&Debt::deletedAt, at(2025, 5, 4)),
                       QStringLiteral("id = 'deleted'"));
    legacyDebt("loan", "loan", 10, 10, at(2025, 5, 3));
    legacyDebt("invoice-debt", "receivable", 10, 10, at(2025, 5, 3));
    legacyDebt("claim-debt", "receivable", 10, 10, at(2025, 5, 3));
    invoiceOwning("INV-1", QStringLiteral("invoice-debt"), std::nullopt, false);
    invoiceOwning("INV-2", std::nullopt, QStringLiteral("claim-debt"), true);
    const Debt booked = manualDebt(QStringLiteral("c1"), 40, at(2025, 5, 5));
    const auto entriesBefore = count(QStringLiteral("transactions"));

    EXPECT_EQ(debtService->repairUnbookedDebts(), 2);

    const QString rEntry = *entryOfDebt("old-r");
    EXPECT_EQ(entry(rEntry).transactionDate, at(2025, 5, 1, 9));
    EXPECT_EQ(entry(rEntry).description, QStringLiteral("رصيد سابق: دين لنا"));
    EXPECT_EQ(journalCodeOf(rEntry), QStringLiteral("GJ"));
    EXPECT_EQ(linesOf(rEntry), (std::vector<Line>{{"1200", 300, 0}, {"3900", 0, 300}}));
    EXPECT_EQ(lineTextsOf(rEntry), (QStringList{"رصيد سابق: دين لنا", "رصيد سابق: دين لنا"}));
    const QString cashEntry = *entryOfPayment("pay-cash");
    EXPECT_EQ(journalCodeOf(cashEntry), QStringLiteral("CRJ"));
    EXPECT_EQ(entry(cashEntry).transactionDate, at(2025, 5, 10, 9));
    EXPECT_EQ(entry(cashEntry).description, QStringLiteral("تحصيل دين سابق"));
    EXPECT_EQ(linesOf(cashEntry), (std::vector<Line>{{"1100", 100, 0}, {"1200", 0, 100}}));
    EXPECT_EQ(linesOf(*entryOfPayment("pay-bank")), (std::vector<Line>{{"1110", 50, 0}, {"1200", 0, 50}}));
    EXPECT_EQ(entryOfPayment("pay-undone"), std::nullopt);

    const QString pEntry = *entryOfDebt("old-p");
    EXPECT_EQ(entry(pEntry).description, QStringLiteral("رصيد سابق: Flour"));
    EXPECT_EQ(linesOf(pEntry), (std::vector<Line>{{"3900", 80, 0}, {"2000", 0, 80}}));
    EXPECT_EQ(entry(*entryOfPayment("pay-vendor")).description, QStringLiteral("سداد دين سابق"));
    EXPECT_EQ(linesOf(*entryOfPayment("pay-vendor")), (std::vector<Line>{{"2000", 30, 0}, {"1110", 0, 30}}));

    for (const char* untouched : {"cancelled", "deleted", "loan", "invoice-debt", "claim-debt"})
        EXPECT_EQ(entryOfDebt(QString::fromLatin1(untouched)), std::nullopt) << untouched;
    EXPECT_EQ(entryOfDebt(booked.id), booked.transactionId);
    EXPECT_EQ(count(QStringLiteral("transactions")), entriesBefore + 5);

    // Only the entry ids were written: amounts, status and times stay.
    const Debt r = debt(QStringLiteral("old-r"));
    EXPECT_EQ(std::make_tuple(r.remainingAmount, r.status, r.updatedAt, r.isSynced),
              std::make_tuple(150.0, QStringLiteral("partial"), at(2025, 5, 1, 9), false));
    // The ledger ends with what is still open: 150 owed to us and 50 by us
    // (the manual debt of 40 adds its own 40 to 1200 and 3900).
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("1200")), 150 + 40);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("2000")), 50);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("1100")), 100);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("1110")), 50 - 30);
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("3900")), 300 - 80 + 40);

    // A second run finds nothing left to book.
    EXPECT_EQ(debtService->repairUnbookedDebts(), 0);
    EXPECT_EQ(count(QStringLiteral("transactions")), entriesBefore + 5);
    EXPECT_TRUE(warnings.isEmpty());
}

TEST_F(PartiesDebtRepair, AClosedPeriodMovesTheEntryToTodayWithTheWantedDate) {
    closedPeriod(at(2025, 1, 1), at(2025, 12, 31, 23, 59, 59));
    legacyDebt("old", "receivable", 75, 75, at(2025, 7, 4, 9), "open", QStringLiteral("Tyres"));

    EXPECT_EQ(debtService->repairUnbookedDebts(), 1);
    const Transaction e = entry(*entryOfDebt("old"));
    EXPECT_EQ(e.transactionDate, clock.now());
    EXPECT_EQ(e.description, QStringLiteral("رصيد سابق: Tyres (2025-07-04)"));
    EXPECT_EQ(linesOf(e.id), (std::vector<Line>{{"1200", 75, 0}, {"3900", 0, 75}}));
    // The refused try left neither a draft nor a used number behind.
    EXPECT_EQ(e.transactionNumber, QStringLiteral("JV-000001"));
    EXPECT_EQ(count(QStringLiteral("transactions")), 1);
}

TEST_F(PartiesDebtRepair, ARowThatCannotBeBookedIsSkippedAndLogged) {
    legacyDebt("zero", "receivable", 0, 0, at(2025, 5, 1), "open");
    legacyDebt("fine", "receivable", 60, 60, at(2025, 5, 2), "open");
    legacyPayment("empty-payment", "fine", 0.0001, "cash", at(2025, 5, 3));
    legacyPayment("real-payment", "fine", 20, "cash", at(2025, 5, 4));

    EXPECT_EQ(debtService->repairUnbookedDebts(), 1);
    EXPECT_EQ(entryOfDebt("zero"), std::nullopt);
    EXPECT_TRUE(entryOfDebt("fine").has_value());
    EXPECT_EQ(entryOfPayment("empty-payment"), std::nullopt);
    EXPECT_TRUE(entryOfPayment("real-payment").has_value());
    ASSERT_EQ(warnings.size(), 2);
    EXPECT_TRUE(warnings[0].contains(QStringLiteral("zero")));
    EXPECT_TRUE(warnings[1].contains(QStringLiteral("empty-payment")));

    // The next run skips the same row again and books nothing twice.
    EXPECT_EQ(debtService->repairUnbookedDebts(), 0);
    EXPECT_EQ(count(QStringLiteral("transactions")), 2);
}

TEST_F(PartiesDebtRepair, ARealFailureStopsTheRunAndKeepsWhatWasBooked) {
    legacyDebt("first", "receivable", 10, 10, at(2025, 5, 1));
    legacyDebt("second", "receivable", 20, 20, at(2025, 6, 1));
    // Closed from June on, today included: the second debt cannot be booked on
    // its date nor today, which is not the row's fault.
    const QString closed = closedPeriod(at(2025, 6, 1), at(2026, 12, 31));

    EXPECT_THROW(debtService->repairUnbookedDebts(), TransactionValidationException);
    EXPECT_TRUE(entryOfDebt("first").has_value());
    EXPECT_EQ(entryOfDebt("second"), std::nullopt);
    EXPECT_EQ(count(QStringLiteral("transactions")), 1);

    // Once the period is open again, the next run books only what is left.
    FiscalPeriodService(*db, clock).reopenPeriod(closed);
    EXPECT_EQ(debtService->repairUnbookedDebts(), 1);
    EXPECT_EQ(count(QStringLiteral("transactions")), 2);
}
