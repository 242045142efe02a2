// Collections: an amount spread over a contact's open debts oldest first, a
// debt owned by an invoice paid through the invoice payment (here a recording
// stand-in), the due-amount and currency checks, all-or-nothing booking, and
// the open debts and their totals per currency.
#include "parties_services_fixture.h"

#include "services/collection_service.h"
#include "services/invoice_payment_recorder.h"
#include "tables/debt_rules.h"

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Records each invoice payment it is asked for; a refusal can be set up front.
class RecordingInvoicePayments final : public InvoicePaymentRecorder {
  public:
    // One accepted call, its arguments copied so that they can still be read after collect() has
    // returned. A refused call leaves no entry.
    struct Call {
        QString invoiceId, paymentMethod, tenantId;
        double amount = 0.0;
        InvoicePaymentOptions options;
    };

    // Keeps a reference to the database, so the database must outlive this object.
    explicit RecordingInvoicePayments(AppDatabase& db) : _db(db) {}

    // Books nothing: the invoice is read back as stored and returned, and the debt behind it keeps
    // its remaining amount. The result of selectOne is dereferenced without a check, so the id has
    // to name a row that exists, such as one inserted by invoiceDebt().
    Invoice recordPayment(const QString& invoiceId, const QString& paymentMethod, const QString& tenantId,
                          double amount, const InvoicePaymentOptions& options) override {
        // The refusal comes before the call is noted, so the exception reaches the collection
        // while `calls` stays as it was.
        if (refusal)
            throw AppException(*refusal);
        calls.push_back({invoiceId, paymentMethod, tenantId, amount, options});
        return *_db.invoices().selectOne(QStringLiteral("WHERE id = ?"), {invoiceId});
    }

    std::vector<Call> calls;
    // Nothing here resets it after a throw: once set, each later call is refused with the same
    // text.
    std::optional<QString> refusal;

  private:
    AppDatabase& _db;
};

// Runs a CollectionService over the fixture's debt service and the recording invoice payments, for
// one customer. Manual debts are therefore really paid and booked, while an invoice's share ends
// up as an entry in invoices->calls.
class PartiesCollections : public PartiesServicesTest {
  protected:
    void SetUp() override {
        // The inherited db and debtService are dereferenced right below, so the base set-up has to
        // come first.
        PartiesServicesTest::SetUp();
        // The recorder is handed to the service by dereferencing this pointer, so it must be
        // created before the service.
        invoices = std::make_unique<RecordingInvoicePayments>(*db);
        service = std::make_unique<CollectionService>(*db, *invoices, *debtService);
        customer = contact(QStringLiteral("Customer")).id;
    }

    // The customer's debt of a sales invoice, as the invoice services store it.
    QString invoiceDebt(const QString& number, double amount, const QDateTime& date,
                        bool insurerClaim = false) {
        // The debt is made before the invoice because the invoice row carries the debt's id.
        const Debt d = debts->createDebt({.terms = {.tenantId = QStringLiteral("t1"),
                                                    .contactId = customer,
                                                    .debtType = QStringLiteral("receivable"),
                                                    .amount = amount,
                                                    .currency = QStringLiteral("SDG"),
                                                    .debtDate = date}});
        // The flag decides which column links the invoice to the debt, insurerDebtId or debtId;
        // the other stays unset. The row's id is "id-" plus the number, which is how a recorded
        // call is matched to its invoice, as in id-INV-2026-00007.
        db->invoices().insert(InvoicesCompanion()
                                  .set(&Invoice::id, QStringLiteral("id-") + number)
                                  .set(&Invoice::tenantId, QStringLiteral("t1"))
                                  .set(&Invoice::contactId, customer)
                                  .set(&Invoice::invoiceNumber, number)
                                  .set(&Invoice::invoiceType, QStringLiteral("sales"))
                                  .set(&Invoice::invoiceDate, date)
                                  .set(&Invoice::totalAmount, amount)
                                  .set(&Invoice::status, QStringLiteral("pending"))
                                  .set(insurerClaim ? &Invoice::insurerDebtId : &Invoice::debtId, d.id)
                                  .set(&Invoice::createdAt, date)
                                  .set(&Invoice::updatedAt, date));
        // This is the id of the debt, not of the invoice, so it can be passed to state() and
        // getPayments().
        return d.id;
    }

    // Collects from the fixture's customer in cash. Passing nullopt as the currency stands for a
    // user who chose none, and a missing rate leaves the service without a confirmed one.
    std::vector<AppliedPayment> collect(double amount,
                                        std::optional<QString> currency = QStringLiteral("SDG"),
                                        const QString& type = QStringLiteral("receivable"),
                                        std::optional<double> rate = std::nullopt) {
        return service->collect({.tenantId = QStringLiteral("t1"),
                                 .contactId = customer,
                                 .debtType = type,
                                 .amount = amount,
                                 .currency = std::move(currency),
                                 .exchangeRate = rate,
                                 .paymentMethod = QStringLiteral("cash")});
    }
    // Reads the debt again by its id, so the pair shows what is stored after a collection and not
    // the copy returned at creation.
    std::pair<double, QString> state(const QString& debtId) {
        const Debt d = debt(debtId);
        return {d.remainingAmount, d.status};
    }
    QStringList idsOf(const std::vector<Debt>& list) {
        QStringList out;
        for (const auto& d : list)
            out << d.id;
        return out;
    }

    // Declared before the service so that it is destroyed after it: members go in reverse order of
    // declaration.
    std::unique_ptr<RecordingInvoicePayments> invoices;
    std::unique_ptr<CollectionService> service;
    QString customer;
};

} // namespace

TEST_F(PartiesCollections, AnAmountIsSpreadOldestFirstThroughTheRightPayment) {
    // The debts are created in a different order from their dates, so paying them in order of
    // creation or of id would not give the split expected below.
    const QString youngest = manualDebt(customer, 50, at(2026, 3, 3)).id;
    const QString oldest = manualDebt(customer, 100, at(2026, 3, 1)).id;
    const QString ofInvoice = invoiceDebt(QStringLiteral("INV-2026-00007"), 80, at(2026, 3, 2));

    // 200 covers the 100 of 1 March and the 80 of 2 March, which leaves 20 for the 50 of 3 March.
    // One entry comes back for each debt paid, in the order of payment, and it has an invoice
    // number just when the debt belongs to an invoice.
    const auto applied = collect(200);
    EXPECT_EQ(applied, (std::vector<AppliedPayment>{
                           {std::nullopt}, {QStringLiteral("INV-2026-00007")}, {std::nullopt}}));

    EXPECT_EQ(state(oldest), std::make_pair(0.0, QStringLiteral("paid")));
    EXPECT_EQ(state(youngest), std::make_pair(30.0, QStringLiteral("partial")));
    // The invoice's share went to the invoice payment, for its own debt, and nowhere else.
    ASSERT_EQ(invoices->calls.size(), 1u);
    const auto& call = invoices->calls[0];
    EXPECT_EQ(call.invoiceId, QStringLiteral("id-INV-2026-00007"));
    EXPECT_EQ(call.paymentMethod, QStringLiteral("cash"));
    EXPECT_EQ(call.tenantId, QStringLiteral("t1"));
    EXPECT_EQ(call.amount, 80);
    EXPECT_EQ(call.options.targetDebtId, ofInvoice);
    EXPECT_EQ(call.options.exchangeRate, std::nullopt);
    EXPECT_EQ(call.options.notes, std::nullopt);
    EXPECT_EQ(call.options.reference, std::nullopt);
    // The recorder writes no payment, so a row here could only come from the collection paying the
    // invoice's debt directly, which would count the money twice once the invoice payment books it
    // too.
    EXPECT_TRUE(debts->getPayments(ofInvoice).empty());

    // The manual parts are booked in the cash receipts journal: 100 + 20 into the cash box.
    const auto oldestPayments = debts->getPayments(oldest);
    ASSERT_EQ(oldestPayments.size(), 1u);
    EXPECT_EQ(oldestPayments[0].notes, std::nullopt);
    // Each line is an account code, a debit and a credit.
    EXPECT_EQ(linesOf(*oldestPayments[0].transactionId),
              (std::vector<Line>{{"1100", 100, 0}, {"1200", 0, 100}}));
    EXPECT_EQ(linesOf(*debts->getPayments(youngest)[0].transactionId),
              (std::vector<Line>{{"1100", 20, 0}, {"1200", 0, 20}}));
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("1100")), 120);
    // The 150 is the two manual debts, 100 + 50. The invoice's 80 is absent from this account,
    // since invoiceDebt() stores the debt and the invoice row without an entry for the sale.
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("1200")), 150 - 120);
}

TEST_F(PartiesCollections, DebtsOfOneDayArePaidInTheOrderTheyWereCreated) {
    const QString first = manualDebt(customer, 100, at(2026, 3, 1)).id;
    // Both debts have the same date, so the five seconds between their creation are what puts them
    // in order.
    clock.advanceSecs(5);
    const QString second = manualDebt(customer, 50, at(2026, 3, 1)).id;
    // The insurer's claim of an invoice counts as the invoice's debt too.
    clock.advanceSecs(5);
    invoiceDebt(QStringLiteral("INV-2026-00001"), 10, at(2026, 3, 1), true);

    // The comparison stops after two ids because the id of the third debt, the insurer's claim, is
    // not kept.
    EXPECT_EQ(
        idsOf(service->openDebts(QStringLiteral("t1"), customer, QStringLiteral("receivable"))).mid(0, 2),
        (QStringList{first, second}));
    // 100 + 20 uses up the amount within two debts, so the third gets no entry, not even one of
    // zero.
    const auto applied = collect(120);
    EXPECT_EQ(applied.size(), 2u);
    EXPECT_EQ(state(first), std::make_pair(0.0, QStringLiteral("paid")));
    EXPECT_EQ(state(second), std::make_pair(30.0, QStringLiteral("partial")));

    // The 30 left on the second debt and the 10 of the claim make up the 40, so the last entry is
    // the claim's. Its invoice number shows that the invoice was found through insurerDebtId.
    EXPECT_EQ(collect(40).back().invoiceNumber, QStringLiteral("INV-2026-00001"));
}

TEST_F(PartiesCollections, TheAmountMayNotExceedWhatIsDue) {
    const QString a = manualDebt(customer, 100, at(2026, 3, 1)).id;
    const QString b = manualDebt(customer, 50, at(2026, 3, 2)).id;
    // This excess of 0.0002 is refused while the 0.00005 further down is accepted, so the
    // tolerance lies between the two. The message rounds the due amount to two decimals.
    EXPECT_EQ(messageOf<AppException>([&] { collect(150.0002); }),
              QStringLiteral("المبلغ أكبر من المستحق (150.00)"));
    EXPECT_EQ(messageOf<AppException>([&] { collect(0); }), QStringLiteral("المبلغ يجب أن يكون أكبر من صفر"));
    // The due amount is taken per debt type: the customer's 150 of receivables do not count for a
    // payable, where 0 is due.
    EXPECT_EQ(messageOf<AppException>([&] { collect(5, QStringLiteral("SDG"), QStringLiteral("payable")); }),
              QStringLiteral("المبلغ أكبر من المستحق (0.00)"));
    EXPECT_EQ(count(QStringLiteral("debt_payments")), 0);

    // Within the tolerance every debt is paid in full and the excess is booked nowhere.
    EXPECT_EQ(collect(150.00005).size(), 2u);
    EXPECT_EQ(state(a), std::make_pair(0.0, QStringLiteral("paid")));
    EXPECT_EQ(state(b), std::make_pair(0.0, QStringLiteral("paid")));
    // The cash box receives the 150 that was due and not the 150.00005 handed in; the comparison
    // is fine enough to notice the difference.
    EXPECT_DOUBLE_EQ(balance(QStringLiteral("1100")), 150);
}

TEST_F(PartiesCollections, OneCurrencyAtATime) {
    recordRate(QStringLiteral("USD"), 2.5, at(2026, 3, 1));
    const QString sdg = manualDebt(customer, 100, at(2026, 3, 1)).id;
    const QString usd =
        manualDebt(customer, 40, at(2026, 3, 2), QStringLiteral("receivable"), QStringLiteral("USD")).id;
    // The refusal concerns the missing choice and not the size of the amount: 10 would fit into
    // either debt.
    EXPECT_EQ(messageOf<AppException>([&] { collect(10, std::nullopt); }),
              QStringLiteral("لهذه الجهة ديون بأكثر من عملة. اختر عملة المبلغ."));

    // In dollars only the dollar debt is paid, at the rate the user confirmed.
    collect(40, QStringLiteral("USD"), QStringLiteral("receivable"), 2.6);
    EXPECT_EQ(state(usd), std::make_pair(0.0, QStringLiteral("paid")));
    EXPECT_EQ(state(sdg), std::make_pair(100.0, QStringLiteral("open")));
    // At the confirmed rate 40 dollars bring in 40 x 2.6 = 104, but the debt was booked at 2.5 and
    // so clears 40 x 2.5 = 100. The difference of 4 goes to account 4900, which keeps the entry
    // balanced.
    EXPECT_EQ(linesOf(*debts->getPayments(usd)[0].transactionId),
              (std::vector<Line>{{"1100", 104, 0}, {"1200", 0, 100}, {"4900", 0, 4}}));

    // With one currency left, no currency is needed.
    collect(60, std::nullopt);
    EXPECT_EQ(state(sdg), std::make_pair(40.0, QStringLiteral("partial")));
}

TEST_F(PartiesCollections, AFailedPartUndoesTheWholeCollection) {
    // The manual debt is the older one, so its 100 is paid before the invoice's 80 is refused.
    // With the dates swapped, the refusal would come first and there would be nothing to undo.
    const QString manual = manualDebt(customer, 100, at(2026, 3, 1)).id;
    invoiceDebt(QStringLiteral("INV-2026-00002"), 80, at(2026, 3, 2));
    // Counted after the debts exist, so that rows written while preparing them are not taken for
    // leftovers of the failed collection.
    const auto entries = count(QStringLiteral("transactions"));
    const auto auditRowsBefore = count(QStringLiteral("audit_logs"));
    invoices->refusal = QStringLiteral("مبلغ الدفعة أكبر من المتبقي على الفاتورة");

    EXPECT_EQ(messageOf<AppException>([&] { collect(180); }),
              QStringLiteral("مبلغ الدفعة أكبر من المتبقي على الفاتورة"));
    EXPECT_EQ(state(manual), std::make_pair(100.0, QStringLiteral("open")));
    EXPECT_EQ(count(QStringLiteral("debt_payments")), 0);
    EXPECT_EQ(count(QStringLiteral("transactions")), entries);
    EXPECT_EQ(count(QStringLiteral("audit_logs")), auditRowsBefore);
}

TEST_F(PartiesCollections, PayingAVendorTakesMoneyOut) {
    const QString d = manualDebt(customer, 70, at(2026, 3, 1), QStringLiteral("payable")).id;
    collect(70, QStringLiteral("SDG"), QStringLiteral("payable"));
    EXPECT_EQ(state(d), std::make_pair(0.0, QStringLiteral("paid")));
    // The mirror of a customer's payment: the payable account is debited and the cash box
    // credited.
    EXPECT_EQ(linesOf(*debts->getPayments(d)[0].transactionId),
              (std::vector<Line>{{"2000", 70, 0}, {"1100", 0, 70}}));
}

TEST_F(PartiesCollections, OpenDebtsAndTheirTotalsPerCurrency) {
    // Stores a debt directly with the status and remaining amount given, which allows combinations
    // such as a paid debt with 9 remaining. No debt type is passed; the receivable queries below
    // find these rows and the payable one finds none.
    const auto raw = [&](const QString& id, double remaining, const QString& currency, const QString& status,
                         const QDateTime& date, bool deleted = false) {
        storedDebt({.id = id,
                    .remaining = remaining,
                    .status = status,
                    .date = date,
                    .contactId = customer,
                    .currency = currency,
                    .deleted = deleted});
    };
    raw("usd-7", 7, "USD", "open", at(2026, 3, 1));
    raw("sdg-10", 10, "SDG", "partial", at(2026, 3, 2));
    raw("sdg-5", 5, "SDG", "open", at(2026, 3, 3));
    // These three keep 9 remaining, so it is their status or deletion, not their amount, that must
    // keep them out.
    raw("paid", 9, "SDG", "paid", at(2026, 3, 1));
    raw("cancelled", 9, "SDG", "cancelled", at(2026, 3, 1));
    raw("deleted", 9, "SDG", "open", at(2026, 3, 1), true);
    // This row and the next enclose the limit of an open debt: 0.0001 remaining is treated as
    // settled and 0.0002 is still owed.
    raw("dust", 0.0001, "SDG", "partial", at(2026, 3, 1));
    raw("just-open", 0.0002, "EUR", "partial", at(2026, 3, 4));

    // SDG adds up to 10 + 5. The currencies follow the date of their oldest open debt, 1, 2 and 4
    // March, and neither the alphabet nor the size of the total.
    EXPECT_EQ(service->totalsByCurrency(QStringLiteral("t1"), customer, QStringLiteral("receivable")),
              (std::vector<CurrencyTotal>{{"USD", 7}, {"SDG", 15}, {"EUR", 0.0002}}));
    EXPECT_EQ(idsOf(service->openDebts(QStringLiteral("t1"), customer, QStringLiteral("receivable"),
                                       QStringLiteral("SDG"))),
              (QStringList{"sdg-10", "sdg-5"}));
    EXPECT_TRUE(service->totalsByCurrency(QStringLiteral("t1"), customer, QStringLiteral("payable")).empty());

    // The SQL filter and the row rule agree on every debt.
    const auto open = idsOf(service->openDebts(QStringLiteral("t1"), customer, QStringLiteral("receivable")));
    // Comparing both answers for equality catches a debt wrongly listed as well as one wrongly
    // left out. It works because the debts here share one contact and one type, so being open is
    // all that separates them.
    for (const Debt& d : db->debts().select())
        EXPECT_EQ(open.contains(d.id), isOpenDebt(d)) << d.id.toStdString();
}
