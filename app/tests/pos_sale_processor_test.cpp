// The sale processor over a real database, through the application's
// container: what each way of paying writes, the refusals that write nothing
// and leave the cart as it was, and a payment failing inside the transaction
// taking the invoice back with it.
#include "pos_test_support.h"

#include "tables/debts.h"
#include "tables/transactions.h"

namespace tamvoria::test {
namespace pos_sale_processor_tests {

// Sells straight from the cart, without a screen, and reads the database back after each try. The
// fixture adds nothing of its own to PosTest; the name keeps these tests in a suite apart.
class PosSaleProcessorTest : public PosTest {};

TEST_F(PosSaleProcessorTest, WalkInCashSaleIsPaidInFullWithoutADebt) {
    const auto tea = stocked(QStringLiteral("Tea"), 432.5, 10, 100);
    cart().addProduct(tea);
    cart().setAmountReceived(500);
    const PosCartState sold = cart().state();

    const PosSaleResult result = sell();
    ASSERT_TRUE(result.success) << result.error.value_or(QString()).toStdString();
    const Invoice inv = invoice(*result.invoiceId);
    EXPECT_EQ(result.invoiceNumber, inv.invoiceNumber);
    EXPECT_TRUE(inv.invoiceNumber.startsWith(QStringLiteral("INV-2025-")));
    EXPECT_FALSE(inv.contactId.has_value());
    EXPECT_FALSE(inv.debtId.has_value());
    EXPECT_EQ(inv.status, QStringLiteral("paid"));
    // The invoice is paid with its own total of 432.5, not with the 500 handed over. The
    // difference of 67.50 is change and shows up in the notes.
    EXPECT_DOUBLE_EQ(inv.paidAmount, 432.5);
    EXPECT_EQ(
        inv.notes,
        QStringLiteral("بيع من نقطة البيع\nطريقة الدفع: نقداً\nالمبلغ المستلم: 500.00\nالباقي: 67.50\n"));
    // One receipt in the cash journal, referenced by the clock's milliseconds.
    const auto payments = db().transactions().select(QStringLiteral("WHERE reference LIKE 'POS-%'"));
    ASSERT_EQ(payments.size(), 1u);
    // The exact match holds because the test's clock does not move between the sale and this line.
    // A walk-in sale has no debt to look the payment up by, so the reference is what finds it.
    EXPECT_EQ(payments[0].reference,
              QStringLiteral("POS-") + QString::number(clock.now().toMSecsSinceEpoch()));
    EXPECT_EQ(count(QStringLiteral("debts")), 0);
    EXPECT_EQ(c().read(productRepositoryProvider).getProduct(tea->id)->stockQuantity, 9);

    // The live cart is reset; the result keeps the cart as sold.
    EXPECT_TRUE(cart().state().isEmpty());
    EXPECT_FALSE(cart().state().isProcessing());
    ASSERT_TRUE(result.cart.has_value());
    EXPECT_EQ(result.cart->items().size(), sold.items().size());
    EXPECT_DOUBLE_EQ(result.cart->amountReceived(), 500);
}

TEST_F(PosSaleProcessorTest, EachWayOfPayingWritesItsOwnDebtsAndPayments) {
    const auto bread = stocked(QStringLiteral("Bread"), 250);
    const QString buyer = contact(QStringLiteral("Amna"));
    // Four pieces at 250 make each sale 1000. `owed` is what remains of the debt, so paid and owed
    // add up to 1000 in each case; `account` is null where no money comes in and there is no
    // payment to trace.
    const struct {
        QString method;
        QString status;
        double paid;
        double owed;
        int payments;
        const char* account; // where the money went
    } cases[] = {
        {pos_payment::cash, QStringLiteral("paid"), 1000, 0, 1, "1100"},
        {pos_payment::card, QStringLiteral("paid"), 1000, 0, 1, "1110"},
        {pos_payment::bankak, QStringLiteral("paid"), 1000, 0, 1, "1110"},
        {pos_payment::credit, QStringLiteral("pending"), 0, 1000, 0, nullptr},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.method.toStdString());
        cart().addProduct(bread);
        cart().updateQuantity(cart().state().items()[0].key(), 4);
        cart().setCustomer(buyer, QStringLiteral("Amna"));
        cart().setPaymentMethod(k.method);
        const PosSaleResult result = sell();
        ASSERT_TRUE(result.success) << result.error.value_or(QString()).toStdString();
        const Invoice inv = invoice(*result.invoiceId);
        EXPECT_EQ(inv.contactId, buyer);
        EXPECT_EQ(inv.status, k.status);
        EXPECT_DOUBLE_EQ(inv.paidAmount, k.paid);
        // A sale to a known customer writes a debt even when it is paid on the spot, with nothing
        // remaining on it. The walk-in sale above writes none.
        const Debt debt = *db().debts().selectOne(QStringLiteral("WHERE id = ?"), {*inv.debtId});
        EXPECT_DOUBLE_EQ(debt.remainingAmount, k.owed);
        const auto payments = paymentsOf(inv.debtId);
        ASSERT_EQ(int(payments.size()), k.payments);
        if (k.account) {
            EXPECT_EQ(payments[0].paymentMethod, k.method);
            // Follows the payment to its journal transaction and takes the line that is debited,
            // which is the account the money went into: 1100 for cash, 1110 for card and for
            // bankak.
            const auto debit = db().select(
                QStringLiteral(
                    "SELECT a.code FROM transaction_lines l JOIN accounts a ON a.id = l.account_id "
                    "WHERE l.transaction_id = ? AND l.debit > 0"),
                {Value(*payments[0].transactionId)});
            EXPECT_EQ(debit.at(0).at(0).toText(), QString::fromLatin1(k.account));
        }
        // The next sale starts with the same way of paying.
        EXPECT_EQ(cart().state().paymentMethod(), k.method);
    }
}

TEST_F(PosSaleProcessorTest, InsuredSalesCollectOnlyThePatientsShare) {
    const auto drug = stocked(QStringLiteral("Drug"), 1000);
    const QString patient = contact(QStringLiteral("Patient"));
    const QString insurance = insurer(QStringLiteral("Shiekan"));
    // Of 1000 at 80 % the patient pays 200 and the insurer is left owing 800. At 100 % the patient
    // pays nothing, and that means no payment row at all, not a row of zero.
    const struct {
        double coverage;
        double patientPaid;
        int payments;
    } cases[] = {{80, 200, 1}, {100, 0, 0}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.coverage);
        cart().addProduct(drug);
        cart().setCustomer(patient, QStringLiteral("Patient"));
        cart().setInsurance(QStringLiteral("CL-7"), insurance, QStringLiteral("Shiekan"), k.coverage);
        const PosSaleResult result = sell();
        ASSERT_TRUE(result.success) << result.error.value_or(QString()).toStdString();
        const Invoice inv = invoice(*result.invoiceId);
        EXPECT_DOUBLE_EQ(inv.insuranceCoverageAmount.value_or(0), 1000 * k.coverage / 100);
        EXPECT_DOUBLE_EQ(inv.paidAmount, k.patientPaid);
        EXPECT_EQ(inv.claimReference, QStringLiteral("CL-7"));
        // The insured part is a debt of its own, beside the patient's: the payment at the counter
        // belongs to the patient's debt, and the claim stays open in full with no payment on it.
        const Debt claim = *db().debts().selectOne(QStringLiteral("WHERE id = ?"), {*inv.insurerDebtId});
        EXPECT_DOUBLE_EQ(claim.remainingAmount, 1000 * k.coverage / 100);
        EXPECT_EQ(int(paymentsOf(inv.debtId).size()), k.payments);
        EXPECT_TRUE(paymentsOf(inv.insurerDebtId).empty());
        EXPECT_TRUE(inv.notes->contains(QStringLiteral("تأمين: Shiekan\n")));
    }
}

TEST_F(PosSaleProcessorTest, RefusalsWriteNothingAndKeepTheCart) {
    const auto drug = stocked(QStringLiteral("Drug"), 100);
    const QString insurance = insurer(QStringLiteral("Shiekan"));
    const QString buyer = contact(QStringLiteral("Buyer"));
    int processingPublished = 0;
    // `arrange` runs on a cart that already holds one product and a discount. An empty `error`
    // means that only the beginning of the message is checked. `flagSet` tells early refusals from
    // late ones: credit without a customer is turned down before processing starts, the other two
    // after.
    const struct {
        const char* name;
        std::function<void()> arrange;
        QString error;
        bool flagSet; // whether the processing flag was raised before the refusal
    } cases[] = {
        {"credit without a customer", [&] { cart().setPaymentMethod(pos_payment::credit); },
         QStringLiteral("يجب اختيار عميل للبيع الآجل"), false},
        {"insurance without a customer",
         [&] { cart().setInsurance(QString(), insurance, QStringLiteral("Shiekan"), 80); },
         QStringLiteral("فشل إتمام البيع: يجب اختيار عميل عند استخدام التأمين"), true},
        {"a closed month",
         [&] {
             cart().setCustomer(buyer, QStringLiteral("Buyer"));
             // Nothing in the loop opens the month again, so this case has to stay the last.
             closeTheMonth();
         },
         QString(), true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        // A refused sale keeps its cart, so the lines of the case before have to be removed here.
        cart().clearCart();
        cart().addProduct(drug);
        cart().setGlobalDiscount(5);
        k.arrange();
        const PosCartState before = cart().state();
        const std::vector<int> rowsBefore = writtenRows();
        processingPublished = 0;
        // Every state the cart publishes, not only the last of an event-loop turn.
        const QMetaObject::Connection watching = QObject::connect(&cart(), &PosCartNotifier::changed, [&] {
            // The flag is down again when `sell` returns, so looking at the cart afterwards could
            // not show that it had been raised.
            if (cart().state().isProcessing())
                ++processingPublished;
        });
        const PosSaleResult result = sell();
        EXPECT_FALSE(result.success);
        if (!k.error.isEmpty())
            EXPECT_EQ(result.error, k.error);
        else
            EXPECT_TRUE(result.error->startsWith(QStringLiteral("فشل إتمام البيع: ")));
        EXPECT_FALSE(result.invoiceId.has_value());
        EXPECT_EQ(writtenRows(), rowsBefore);
        // The connection ends with the case; left in place, it would go on counting beside the
        // next case's own.
        QObject::disconnect(watching);
        EXPECT_EQ(processingPublished > 0, k.flagSet);
        const PosCartState& after = cart().state();
        EXPECT_FALSE(after.isProcessing());
        EXPECT_EQ(after.items().size(), before.items().size());
        EXPECT_EQ(after.customerId(), before.customerId());
        EXPECT_EQ(after.insurerContactId(), before.insurerContactId());
        EXPECT_DOUBLE_EQ(after.globalDiscount(), 5);
        EXPECT_EQ(after.paymentMethod(), before.paymentMethod());
    }
    // The month is still closed here, yet the empty cart is what gets reported: that check comes
    // before the posting.
    cart().clearCart();
    EXPECT_EQ(sell().error, QStringLiteral("السلة فارغة"));
}

TEST_F(PosSaleProcessorTest, AFailedPaymentTakesTheInvoiceBackWithIt) {
    const auto tea = stocked(QStringLiteral("Tea"), 50, 10);
    // The receipt entry is refused by the database itself, after the invoice,
    // its stock movement and its sales entry were written in the same transaction.
    db().execute(
        QStringLiteral("CREATE TRIGGER refuse_counter_receipts BEFORE INSERT ON transactions "
                       "WHEN NEW.reference LIKE 'POS-%' BEGIN SELECT RAISE(ABORT, 'receipt refused'); END"));
    const std::vector<int> rowsBefore = writtenRows();
    cart().addProduct(tea);
    const PosSaleResult result = sell();
    EXPECT_FALSE(result.success);
    // The database's own words and the statement are the log's, not the cashier's.
    EXPECT_EQ(result.error, QStringLiteral("فشل إتمام البيع: حدث خطأ في قاعدة البيانات. أعد المحاولة، وإن "
                                           "تكرر خذ صورة للشاشة وأرسلها للدعم."));
    EXPECT_EQ(writtenRows(), rowsBefore);
    EXPECT_EQ(c().read(productRepositoryProvider).getProduct(tea->id)->stockQuantity, 10);
    EXPECT_EQ(cart().state().items().size(), 1u);
    db().execute(QStringLiteral("DROP TRIGGER refuse_counter_receipts"));
    // The very cart that was refused now sells, so the failure left neither a raised flag nor an
    // unfinished transaction in the way.
    EXPECT_TRUE(sell().success);
}

// A disk with no room left (the file may not grow by a page): the sale is
// refused whole, told in the interface's language without SQLite's words,
// and goes through once there is room again.
TEST_F(PosSaleProcessorTest, AFullDiskIsSaidInTheInterfacesLanguageAndTheSaleWaits) {
    // The default locale belongs to the whole process. A destructor puts it back however the test
    // is left, so later tests do not inherit Arabic or English.
    struct Restore {
        ~Restore() { QLocale::setDefault(QLocale::c()); }
    } restore;
    const auto tea = stocked(QStringLiteral("Tea"), 50, 10);
    const auto pages = [&] { return db().select(QStringLiteral("PRAGMA page_count")).at(0).at(0).toInt(); };
    // Every sale needs room of its own: its invoice brings a page-sized note.
    db().execute(QStringLiteral("CREATE TABLE room (b BLOB)"));
    db().execute(QStringLiteral("CREATE TRIGGER needs_room AFTER INSERT ON invoices "
                                "BEGIN INSERT INTO room VALUES (zeroblob(65536)); END"));
    const std::vector<int> rowsBefore = writtenRows();
    const struct {
        QLocale locale;
        const char* shown;
    } cases[] = {
        {QLocale(QLocale::Arabic), "فشل إتمام البيع: القرص ممتلئ: لم تُحفظ العملية. أفرغ مساحة ثم أعد المحاولة."},
        {QLocale(QLocale::English),
         "The sale could not be completed: The disk is full: nothing was saved. Free some space, then try again."},
    };
    for (const auto& c : cases) {
        // Set before the sale, as the message is worded while the sale is being refused. Inside
        // this loop `c` is the case, and hides the fixture's c() container.
        QLocale::setDefault(c.locale);
        cart().clearCart();
        cart().addProduct(tea);
        // The limit is set to the pages the file already has, so it cannot grow by one more. The
        // 65536 bytes added by the trigger then find no room and the whole sale fails. The count
        // is read again for each case.
        db().select(QStringLiteral("PRAGMA max_page_count = %1").arg(pages()));
        const PosSaleResult result = sell();
        EXPECT_FALSE(result.success);
        EXPECT_EQ(result.error, QString::fromUtf8(c.shown));
        EXPECT_EQ(writtenRows(), rowsBefore);
        EXPECT_EQ(cart().state().items().size(), 1u) << "the cart waits for another try";
    }
    // Raises the limit far above the file's size. The cart still holds the tea from the last
    // refusal, and that is what is sold next.
    db().select(QStringLiteral("PRAGMA max_page_count = 1073741823"));
    EXPECT_TRUE(sell().success);
}

TEST_F(PosSaleProcessorTest, AStripChosenForThePlainLineLeavesTheCartonLine) {
    NewProduct packaged;
    packaged.unit = QStringLiteral("tablet");
    packaged.dispensingUnit = QStringLiteral("strip");
    packaged.dispensingUnitFactor = 10;
    packaged.packUnit = QStringLiteral("box");
    packaged.packUnitFactor = 30;
    const auto pills = stocked(QStringLiteral("Pills"), 1, 500, 0, 0, packaged);
    // The carton has a price and size of its own, 100 for 120 tablets; the plain line sells single
    // tablets at 1. Both are lines of one product.
    cart().addProduct(pills, QStringLiteral("carton"), 100.0, 120);
    cart().addProduct(pills);
    // The plain line goes by the bare product id, so the change reaches it and not the carton. A
    // box of 30 tablets at 1 each costs 30.
    cart().updateSaleUnit(pills->id, resolveProductSaleUnit(*pills, QStringLiteral("box")));
    const PosSaleResult result = sell();
    ASSERT_TRUE(result.success) << result.error.value_or(QString()).toStdString();
    const auto lines = db().invoiceLines().select(QStringLiteral("WHERE invoice_id = ? ORDER BY line_order"),
                                                  {*result.invoiceId});
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].description, QStringLiteral("Pills (carton)"));
    EXPECT_DOUBLE_EQ(lines[0].unitPrice, 100);
    EXPECT_DOUBLE_EQ(lines[1].unitPrice, 30);
    // A carton of 120 tablets and a box of 30.
    EXPECT_EQ(c().read(productRepositoryProvider).getProduct(pills->id)->stockQuantity, 500 - 120 - 30);
    EXPECT_DOUBLE_EQ(invoice(*result.invoiceId).totalAmount, 130);
}

TEST_F(PosSaleProcessorTest, WithoutACompanyNothingIsTried) {
    accounts.deleteAccount();
    // The sign-in is published again so that the application takes notice of the deleted account
    // before the sale is tried.
    republishSignIn();
    cart().addProduct(stocked(QStringLiteral("Tea"), 5));
    // Counted after the product is stocked, since stocking writes rows too.
    const std::vector<int> rowsBefore = writtenRows();
    EXPECT_EQ(sell().error, QStringLiteral("لم يتم تحديد المستأجر"));
    EXPECT_EQ(writtenRows(), rowsBefore);
    EXPECT_FALSE(cart().state().isProcessing());
}

} // namespace pos_sale_processor_tests
} // namespace tamvoria::test
