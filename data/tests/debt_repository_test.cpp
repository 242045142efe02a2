// The debt register: debts stored open, payments and reversals moving the
// remaining amount and status (with the 0.0001 tolerance both ways), their
// audit rows, the lists with their contacts, the open totals and the quick
// contact of the new-debt dialog.
#include "parties_services_fixture.h"

#include <QSignalSpy>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// The helpers call the repository directly, without the debt service, so nothing here posts a
// ledger entry and only the debt, payment, contact and audit rows are under test. A test creates a
// debt, moves it with payments or reversals, then reads the row again through state() or debt(),
// because the Debt it got at creation is a copy that later payments do not change.
class PartiesDebtRegister : public PartiesServicesTest {
  protected:
    Debt createDebt(double amount, const QDateTime& date = at(2026, 3, 1),
                    const QString& contactId = QStringLiteral("c1"),
                    const QString& type = QStringLiteral("receivable")) {
        return debts->createDebt({.terms = {.tenantId = QStringLiteral("t1"),
                                            .contactId = contactId,
                                            .debtType = type,
                                            .amount = amount,
                                            .currency = QStringLiteral("SDG"),
                                            .debtDate = date}});
    }
    DebtPayment recordPayment(const QString& debtId, double amount) {
        // The id "entry-1" only has to come back on the payment; no test in this class looks up an
        // entry by it.
        return debts->recordPayment({.debtId = debtId,
                                     .amount = amount,
                                     .paymentDate = clock.now(),
                                     .paymentMethod = QStringLiteral("cash"),
                                     .notes = std::nullopt,
                                     .transactionId = QStringLiteral("entry-1")});
    }
    // Returning both values as a pair lets one check catch an amount and a status that no longer
    // agree. The doubles are compared exactly, which works for whole amounts and because a settled
    // debt is stored as exactly 0.
    std::pair<double, QString> state(const QString& debtId) {
        const Debt d = debt(debtId);
        return {d.remainingAmount, d.status};
    }
};

} // namespace

TEST_F(PartiesDebtRegister, PaymentsAndReversalsMoveTheDebt) {
    const Debt d = debts->createDebt({.terms = {.tenantId = QStringLiteral("t1"),
                                                .contactId = QStringLiteral("c1"),
                                                .debtType = QStringLiteral("receivable"),
                                                .amount = 100,
                                                .currency = QStringLiteral("USD"),
                                                .debtDate = at(2026, 3, 1),
                                                .description = QStringLiteral("Loan"),
                                                .dueDate = at(2026, 4, 1)},
                                      .transactionId = QStringLiteral("tx-1")});
    EXPECT_EQ(d.originalAmount, 100);
    EXPECT_EQ(d.remainingAmount, 100);
    EXPECT_EQ(d.status, QStringLiteral("open"));
    // The register does not look up a rate, even for a USD debt. The debt service is what gives a
    // debt its booked rate.
    EXPECT_EQ(d.exchangeRate, std::nullopt);
    EXPECT_EQ(d.currency, QStringLiteral("USD"));
    EXPECT_EQ(d.dueDate, at(2026, 4, 1));
    EXPECT_EQ(d.transactionId, QStringLiteral("tx-1"));

    // Moving the clock makes updatedAt differ from the creation time, and gives the two payments
    // different times so that "newest first" has one answer.
    clock.advanceSecs(60);
    const DebtPayment p30 = recordPayment(d.id, 30);
    EXPECT_EQ(p30.debtId, d.id);
    EXPECT_EQ(p30.paymentMethod, QStringLiteral("cash"));
    EXPECT_EQ(p30.transactionId, QStringLiteral("entry-1"));
    EXPECT_EQ(state(d.id), std::make_pair(70.0, QStringLiteral("partial")));
    EXPECT_EQ(debt(d.id).updatedAt, clock.now());
    EXPECT_FALSE(debt(d.id).isSynced);
    clock.advanceSecs(60);
    const DebtPayment p70 = recordPayment(d.id, 70);
    EXPECT_EQ(state(d.id), std::make_pair(0.0, QStringLiteral("paid")));

    EXPECT_EQ(debts->getPayments(d.id).size(), 2u);
    EXPECT_EQ(debts->getPayments(d.id).front().id, p70.id); // newest first
    debts->reversePayment(p70.id);
    // The status follows from the restored amount: 0 + 70 is still below the original 100, so the
    // debt is partial; adding back the 30 reaches 100 and it is open again.
    EXPECT_EQ(state(d.id), std::make_pair(70.0, QStringLiteral("partial")));
    debts->reversePayment(p30.id);
    EXPECT_EQ(state(d.id), std::make_pair(100.0, QStringLiteral("open")));
    // A reversal is a soft delete: the payment leaves the list, but can still be fetched by its id
    // with deletedAt set.
    EXPECT_TRUE(debts->getPayments(d.id).empty());
    EXPECT_TRUE(debts->getPayment(p30.id)->deletedAt.has_value());

    // A second reversal has to be refused, or the debt would grow to 130 on an original amount of
    // 100.
    EXPECT_EQ(messageOf<AppException>([&] { debts->reversePayment(p30.id); }),
              QStringLiteral("هذه الدفعة معكوسة من قبل"));
    EXPECT_EQ(state(d.id), std::make_pair(100.0, QStringLiteral("open")));
    EXPECT_EQ(messageOf<AppException>([&] { debts->reversePayment(QStringLiteral("nope")); }),
              QStringLiteral("الدفعة غير موجودة"));
    EXPECT_EQ(messageOf<AppException>([&] { recordPayment(QStringLiteral("nope"), 1); }),
              QStringLiteral("الدين غير موجود"));

    const auto rows = auditRows(QStringLiteral("debt"));
    // One creation, two payments and two reversals make five rows. The three refused calls above
    // add none.
    ASSERT_EQ(rows.size(), 5u);
    EXPECT_EQ(rows[0].action, QStringLiteral("create"));
    EXPECT_EQ(rows[0].entityDescription, QStringLiteral("Loan"));
    // The JSON is compared as text, so the order of the keys and the ".0" of whole amounts are
    // part of what is checked.
    EXPECT_EQ(jsonOf(rows[0].newValue).dump(),
              R"({"debtType":"receivable","amount":100.0,"contactId":"c1","currency":"USD"})");
    EXPECT_EQ(rows[1].action, QStringLiteral("payment"));
    EXPECT_EQ(rows[1].entityDescription, QStringLiteral("Payment of 30.0"));
    EXPECT_EQ(jsonOf(rows[1].newValue).dump(),
              QStringLiteral(R"({"paymentId":"%1","amount":30.0,"newRemaining":70.0,"newStatus":"partial"})")
                  .arg(p30.id)
                  .toStdString());
    EXPECT_EQ(rows[3].action, QStringLiteral("reverse_payment"));
    EXPECT_EQ(rows[3].entityDescription,
              QStringLiteral("Reversed payment ") + p70.id + QStringLiteral(" of 70.0"));
    EXPECT_EQ(jsonOf(rows[3].oldValue).dump(),
              QStringLiteral(R"({"paymentId":"%1","amount":70.0})").arg(p70.id).toStdString());
    EXPECT_EQ(jsonOf(rows[3].newValue).dump(), R"({"restoredRemaining":70.0,"newStatus":"partial"})");
}

TEST_F(PartiesDebtRegister, ARemainderWithinTheToleranceSettlesAndComesBackOpen) {
    const Debt d = createDebt(100);
    // 100 - 99.99995 leaves 0.00005, which is under the tolerance, so the remainder is stored as 0
    // and not as a tiny open amount.
    const DebtPayment p = recordPayment(d.id, 99.99995);
    EXPECT_EQ(state(d.id), std::make_pair(0.0, QStringLiteral("paid")));
    debts->reversePayment(p.id);
    // Giving back 99.99995 falls 0.00005 short of the original, yet it counts as the whole debt;
    // an exact comparison would say partial.
    EXPECT_EQ(debt(d.id).status, QStringLiteral("open"));

    const Debt over = createDebt(100);
    // The overshoot of 0.0001 is cut to 0, so the remaining amount does not turn negative.
    recordPayment(over.id, 100.0001);
    EXPECT_EQ(state(over.id), std::make_pair(0.0, QStringLiteral("paid")));

    const Debt partial = createDebt(100);
    // Here 0.0002 is left, twice the tolerance, so the debt stays partial.
    recordPayment(partial.id, 99.9998);
    EXPECT_EQ(debt(partial.id).status, QStringLiteral("partial"));
}

TEST_F(PartiesDebtRegister, ListsJoinTheirContactsAndTotalsUseTheBookedRate) {
    const Contact amna = debts->createContact({.tenantId = QStringLiteral("t1"),
                                               .name = QStringLiteral("Amna"),
                                               .contactType = QStringLiteral("customer")});
    const Debt older = createDebt(10, at(2026, 3, 1), amna.id);
    // No contact has the id "gone". The debt must still be listed, with an empty contact, instead
    // of dropping out of the join.
    const Debt orphan = createDebt(4, at(2026, 3, 5), QStringLiteral("gone"));
    const Debt payable = createDebt(7, at(2026, 3, 3), amna.id, QStringLiteral("payable"));
    const Debt deleted = createDebt(99, at(2026, 3, 9), amna.id);
    db->debts().update(DebtsCompanion().set(&Debt::deletedAt, clock.now()), QStringLiteral("id = ?"),
                       {deleted.id});
    // The rate is written straight to the row because createDebt leaves it empty.
    db->debts().update(DebtsCompanion().set(&Debt::exchangeRate, 2.5), QStringLiteral("id = ?"), {older.id});
    recordPayment(payable.id, 7);

    const auto all = debts->getDebts(QStringLiteral("t1"));
    // The newest debt date comes first: 5, 3, then 1 March. This differs from the order of
    // creation, so sorting by insertion would fail. The deleted debt of 9 March would lead the
    // list if it were not left out.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].debt.id, orphan.id);
    EXPECT_EQ(all[0].contact, std::nullopt);
    EXPECT_EQ(all[1].debt.id, payable.id); // paid debts are listed too
    EXPECT_EQ(all[2].debt.id, older.id);
    ASSERT_TRUE(all[2].contact.has_value());
    EXPECT_EQ(all[2].contact->name, QStringLiteral("Amna"));

    // 10 at 2.5 and 4 without a rate; the paid payable adds nothing.
    EXPECT_DOUBLE_EQ(debts->getTotalReceivables(QStringLiteral("t1")), 29);
    EXPECT_DOUBLE_EQ(debts->getTotalPayables(QStringLiteral("t1")), 0);

    processEvents(); // change notices of the writes above arrive before the watch exists
    const auto watch = debts->watchDebts(QStringLiteral("t1"), QStringLiteral("receivable"));
    QSignalSpy updated(watch.get(), &QueryWatchBase::updated);
    // The first result may already be there. Waiting regardless could then run into the timeout,
    // as no further signal is due.
    if (!watch->latest()) {
        ASSERT_TRUE(updated.wait(2000));
    }
    // The two are the older debt and the orphan; the type filter drops the payable.
    EXPECT_EQ(watch->latest()->size(), 2u);
    // A contact edit reaches the debt list as well.
    ContactRepository(*db, clock).updateContact(amna.id, {.name = QStringLiteral("Amna Ali")});
    ASSERT_TRUE(updated.wait(2000));
    // The debt of 1 March is the oldest, so it is last in the list, and it is the one that belongs
    // to Amna.
    EXPECT_EQ(watch->latest()->back().contact->name, QStringLiteral("Amna Ali"));
}

TEST_F(PartiesDebtRegister, AQuickContactHasNoCodeAndNoAuditRow) {
    const Contact c = debts->createContact({.tenantId = QStringLiteral("t1"),
                                            .name = QStringLiteral("Walk-in"),
                                            .contactType = QStringLiteral("customer"),
                                            .phone = QStringLiteral("0911")});
    EXPECT_EQ(c.code, std::nullopt);
    EXPECT_TRUE(c.isActive);
    EXPECT_EQ(c.phone, QStringLiteral("0911"));
    EXPECT_EQ(c.priceLevel, QStringLiteral("retail"));
    EXPECT_EQ(c.creditLimit, 0);
    // Comparing whole rows shows that the returned contact, with its filled-in price level and
    // credit limit, is what was stored.
    EXPECT_EQ(debts->getContact(c.id), c);
    EXPECT_TRUE(auditRows(QStringLiteral("contact")).empty());
}
