// Row rules of contacts, debts, payments, transfers, invoices and invoice lines,
// as tables of cases worked out by hand.
#include "tables/bank_transaction_rules.h"
#include "tables/base_amount.h"
#include "tables/contact_rules.h"
#include "tables/debt_rules.h"
#include "tables/invoice_line_rules.h"
#include "tables/invoice_rules.h"
#include "test_support.h"

#include "database/database_errors.h"

#include <cmath>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

// Epoch seconds name a fixed instant, so expected times do not depend on the time zone of the
// machine that runs the tests.
QDateTime newYear2026Plus(qint64 s) {
    return QDateTime::fromSecsSinceEpoch(1767225600 + s);
}

// No exchange rate and no deletedAt are set: the debt is live and counts at a rate of 1 unless a
// test changes it.
Debt debtOf(double original, double remaining, const QString& status = QStringLiteral("open")) {
    Debt d;
    d.originalAmount = original;
    d.remainingAmount = remaining;
    d.status = status;
    return d;
}

// Only the figures the payment rules work on are filled; everything else keeps the defaults of
// Invoice.
Invoice invoiceOf(double total, double paid, const QString& status) {
    Invoice i;
    i.totalAmount = total;
    i.paidAmount = paid;
    i.status = status;
    return i;
}

// The unit factors and the inventory quantity stay unset, so tests of base quantities add them on
// their own. The default description matters too: the refusal message for a discount ends with it.
InvoiceLine lineOf(double quantity, double price, double discountPercent, double discountAmount,
                   double taxPercent, const QString& description = QStringLiteral("بند")) {
    InvoiceLine l;
    l.description = description;
    l.quantity = quantity;
    l.unitPrice = price;
    l.discountPercent = discountPercent;
    l.discountAmount = discountAmount;
    l.taxPercent = taxPercent;
    return l;
}

// An empty result stands for "nothing was thrown", which the discount test uses to tell accepted
// lines from refused ones. Only AppException is caught; another exception leaves the helper and
// fails the test.
template <class F> QString messageOf(F&& f) {
    try {
        f();
    } catch (const AppException& e) {
        return e.message();
    }
    return {};
}

} // namespace

// ---- contacts --------------------------------------------------------------------

TEST(PartiesTablesContactRules, TypesAndCodePrefixes) {
    // Types are compared case-sensitively, so "Customer" is neither customer nor vendor. Only the
    // two exact single roles have their own prefix; "both", insurers and unknown types all get
    // CON.
    const struct {
        const char* type;
        bool customer, vendor;
        const char* prefix;
    } cases[] = {
        {"customer", true, false, "CUS"}, {"vendor", false, true, "VEN"},    {"both", true, true, "CON"},
        {"insurer", false, false, "CON"}, {"Customer", false, false, "CON"}, {"", false, false, "CON"},
    };
    for (const auto& c : cases) {
        const QString type = QString::fromLatin1(c.type);
        EXPECT_EQ(isCustomerType(type), c.customer) << c.type;
        EXPECT_EQ(isVendorType(type), c.vendor) << c.type;
        EXPECT_EQ(contactCodePrefix(type), QString::fromLatin1(c.prefix)) << c.type;
    }
}

TEST(PartiesTablesContactRules, NextCodeContinuesFromTheHighest) {
    // The rule removes the prefix, reads the rest as a number and adds 1. For "CUS12CUS3" the rest
    // is "123", so 124 follows. It works on whatever code it is handed and is more lenient than
    // the SQL read, which looks for all-digit codes.
    const struct {
        const char* prefix;
        std::optional<QString> highest;
        const char* next;
    } cases[] = {
        {"CUS", std::nullopt, "CUS0001"},
        {"CUS", QStringLiteral("CUS0009"), "CUS0010"},
        {"VEN", QStringLiteral("VEN0041"), "VEN0042"},
        {"CUS", QStringLiteral("CUS9999"), "CUS10000"},
        {"CUS", QStringLiteral("CUSTOM"), "CUS0001"},    // rest "TOM" is no number: counts as 0
        {"CUS", QStringLiteral("CUS12CUS3"), "CUS0124"}, // every occurrence of the prefix goes
        {"CUS", QStringLiteral("CUS"), "CUS0001"},       // empty rest
        {"CON", QStringLiteral("CON-001"), "CON0000"},   // "-001" reads as -1
        {"CUS", QStringLiteral("cus0100"), "CUS0001"},   // the prefix is removed case-sensitively
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextContactCode(QString::fromLatin1(c.prefix), c.highest), QString::fromLatin1(c.next))
            << c.highest.value_or(QStringLiteral("<none>")).toStdString();
}

TEST(PartiesTablesContactRules, InsurerCoveragePrefill) {
    // A missing, zero or negative percentage prefills nothing, and one above 100 is held at 100.
    // Values in between pass through unchanged, so exact comparison is fine here.
    const struct {
        std::optional<double> stored;
        std::optional<double> prefill;
    } cases[] = {
        {std::nullopt, std::nullopt},
        {0.0, std::nullopt},
        {-5.0, std::nullopt},
        {80.0, 80.0},
        {100.0, 100.0},
        {150.0, 100.0},
        {0.5, 0.5},
    };
    for (const auto& c : cases) {
        Contact insurer;
        insurer.defaultCoveragePercent = c.stored;
        // The -999 only labels the case without a stored value in a failure message.
        EXPECT_EQ(prefilledCoveragePercent(insurer), c.prefill) << c.stored.value_or(-999);
    }
}

// ---- debts and payments ---------------------------------------------------------

TEST(PartiesTablesDebtRules, PaymentsAndReversalsMoveRemainingAndStatus) {
    // A debt of 100: pay 30, pay 70, reverse the 70, reverse the 30.
    Debt d = debtOf(100, 100);
    // The rules return a new balance and leave the debt alone. step() writes that balance back, so
    // each of the next four lines starts from the result of the one before and their order
    // matters.
    const auto step = [&](const DebtBalance& b) {
        d.remainingAmount = b.remainingAmount;
        d.status = b.status;
        return b;
    };
    // The balances run 100, 70, 0, 70, 100. Partial means a remainder between nothing and the
    // original amount; once the full 100 is restored, the status returns to open.
    EXPECT_EQ(step(debtAfterPayment(d, 30)), (DebtBalance{70, "partial"}));
    EXPECT_EQ(step(debtAfterPayment(d, 70)), (DebtBalance{0, "paid"}));
    EXPECT_EQ(step(debtAfterReversal(d, 70)), (DebtBalance{70, "partial"}));
    EXPECT_EQ(step(debtAfterReversal(d, 30)), (DebtBalance{100, "open"}));

    // These cases start from a fresh debt each. A payment of -10 raises the remainder to 110,
    // above the original, and still reads as open. A debt of 0 has a remainder equal to both 0 and
    // its original, and paid wins, so the settled check has to come first.
    const struct {
        Debt debt;
        double amount;
        DebtBalance afterPayment;
    } payments[] = {
        {debtOf(100, 100), 100.0001, {0, "paid"}}, // overpayment stores 0
        {debtOf(100, 100), 0, {100, "open"}},      // nothing paid: still at the original
        {debtOf(100, 100), -10, {110, "open"}},    // sign is the caller's to check
        {debtOf(100, 0.5), 0.5, {0, "paid"}},      {debtOf(0, 0), 0, {0, "paid"}},
    };
    for (const auto& p : payments)
        EXPECT_EQ(debtAfterPayment(p.debt, p.amount), p.afterPayment) << p.amount;

    // A reversal decides by the restored amount alone, so it reopens a cancelled debt.
    EXPECT_EQ(debtAfterReversal(debtOf(100, 0, "cancelled"), 40), (DebtBalance{40, "partial"}));
    // The restored amount is not capped at the original: 90 + 40 gives 130, and everything from
    // the original upwards is open.
    EXPECT_EQ(debtAfterReversal(debtOf(100, 90, "paid"), 40), (DebtBalance{130, "open"}));
}

TEST(PartiesTablesDebtRules, RemaindersWithinTheOpenToleranceCountBothWays) {
    // A remainder of at most 0.0001 settles the debt and is not kept.
    EXPECT_EQ(debtAfterPayment(debtOf(100, 100), 99.99995), (DebtBalance{0, "paid"}));
    // The remainder of 0.00008 is dropped, not stored, so a debt marked paid holds exactly 0.
    EXPECT_EQ(debtAfterPayment(debtOf(100, 100), 99.99992), (DebtBalance{0, "paid"}));
    // Here 0.0002 is left, which is above the tolerance, so the debt stays partial and keeps its
    // small remainder.
    const DebtBalance justOpen = debtAfterPayment(debtOf(100, 100), 99.9998);
    EXPECT_EQ(justOpen.status, QStringLiteral("partial"));
    // 99.9998 has no exact binary form, so the difference can only be compared within a margin.
    EXPECT_NEAR(justOpen.remainingAmount, 0.0002, 1e-12);

    // Paying 99.99995 and reversing it gives back the debt's own status, not "partial".
    EXPECT_EQ(debtAfterReversal(debtOf(100, 0, "paid"), 99.99995).status, QStringLiteral("open"));
    // The tolerance works at the upper end as well: 99.99995 is 0.00005 short of the original and
    // counts as fully restored, while 99.9998 is 0.0002 short and stays partial.
    EXPECT_EQ(debtAfterReversal(debtOf(100, 0, "paid"), 99.9998).status, QStringLiteral("partial"));
    // A payment too small to count leaves the debt open.
    EXPECT_EQ(debtAfterPayment(debtOf(100, 100), 0.00005).status, QStringLiteral("open"));
}

TEST(PartiesTablesDebtRules, OpenDebtPredicates) {
    // The debt is taken by value, so the case table can wrap a fresh debt without touching another
    // one.
    const auto deleted = [](Debt d) {
        d.deletedAt = newYear2026Plus(1);
        return d;
    };
    // The three predicates differ on purpose. isOpenDebt accepts an unknown status but needs more
    // than 0.0001 left. The totals take open and partial debts whatever remains, even 0. Blocking
    // a deletion needs one of those two statuses and a larger remainder: 0.0004 does not block,
    // 0.0006 does. A deleted debt fails all three.
    const struct {
        Debt debt;
        bool open, inTotals, blocksDeletion;
    } cases[] = {
        {debtOf(100, 100, "open"), true, true, true},
        {debtOf(100, 40, "partial"), true, true, true},
        {debtOf(100, 0.0006, "partial"), true, true, true},
        {debtOf(100, 0.0004, "partial"), true, true, false},
        {debtOf(100, 0.0001, "open"), false, true, false},
        {debtOf(100, 0.0, "open"), false, true, false},
        {debtOf(100, 5, "paid"), false, false, false},
        {debtOf(100, 5, "cancelled"), false, false, false},
        {debtOf(100, 5, "whatever"), true, false, false},
        {deleted(debtOf(100, 100, "open")), false, false, false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(isOpenDebt(c.debt), c.open) << toText(c.debt).toStdString();
        EXPECT_EQ(countsInOpenTotals(c.debt), c.inTotals) << toText(c.debt).toStdString();
        EXPECT_EQ(blocksContactDeletion(c.debt), c.blocksDeletion) << toText(c.debt).toStdString();
    }

    // The original of 20 and the remainder of 10 differ so that the result shows which one is
    // converted: 10 at 2.5 gives 25, where the original would give 50.
    Debt foreign = debtOf(20, 10, "open");
    foreign.exchangeRate = 2.5;
    EXPECT_DOUBLE_EQ(openBaseAmount(foreign), 25.0);
    EXPECT_DOUBLE_EQ(openBaseAmount(debtOf(20, 4, "partial")), 4.0); // no rate counts as 1
    // The remainder of 10 is still there, but the status alone takes the debt out of the total.
    foreign.status = QStringLiteral("paid");
    EXPECT_DOUBLE_EQ(openBaseAmount(foreign), 0.0);

    // What a posting books: three decimals, except at a rate of exactly 1.
    EXPECT_EQ(bookedBaseAmount(100.0004, 1.0), 100.0004);
    // A rate that is merely close to 1 already counts as a conversion, so the product is rounded
    // and the 0.0004 is lost.
    EXPECT_EQ(bookedBaseAmount(100.0004, 1.0000001), 100.0);
    EXPECT_EQ(bookedBaseAmount(12.3456, 2.5), 30.864);
    // Both factors and the product -1.0625 are exact in binary, so this is a true tie and tests
    // the rounding direction, not representation error.
    EXPECT_EQ(bookedBaseAmount(-0.53125, 2.0), -1.063); // -1062.5 thousandths: away from zero
}

TEST(PartiesTablesDebtRules, DebtTypesAndPaymentTexts) {
    EXPECT_NO_THROW(checkDebtType(QStringLiteral("receivable")));
    EXPECT_NO_THROW(checkDebtType(QStringLiteral("payable")));
    EXPECT_EQ(messageOf([] { checkDebtType(QStringLiteral("loan")); }),
              QStringLiteral("نوع دين غير معروف: loan"));
    // The comparison is case-sensitive, and the message repeats the text exactly as it was given.
    EXPECT_EQ(messageOf([] { checkDebtType(QStringLiteral("Payable")); }),
              QStringLiteral("نوع دين غير معروف: Payable"));

    // Only the exact text "cash" goes to the cash account and only "return" to the sales return
    // entry. Everything else lands on the bank account, including "Cash" with a capital.
    const struct {
        const char* method;
        PaymentAccount account;
    } methods[] = {{"cash", PaymentAccount::Cash},   {"bank", PaymentAccount::Bank},
                   {"mobile", PaymentAccount::Bank}, {"card", PaymentAccount::Bank},
                   {"bankak", PaymentAccount::Bank}, {"return", PaymentAccount::SalesReturnEntry},
                   {"Cash", PaymentAccount::Bank}};
    for (const auto& m : methods)
        EXPECT_EQ(paymentAccountFor(QString::fromLatin1(m.method)), m.account) << m.method;

    // A null string is stored as no note at all, but a single blank is kept: notes are not
    // trimmed, unlike claim references.
    EXPECT_EQ(storedNote(QString()), std::nullopt);
    EXPECT_EQ(storedNote(std::nullopt), std::nullopt);
    EXPECT_EQ(storedNote(QStringLiteral(" ")), QStringLiteral(" "));
    // The reference carries the time in milliseconds, so two sales within the same second still
    // get different references.
    EXPECT_EQ(posPaymentReference(QDateTime::fromMSecsSinceEpoch(1767225600123)),
              QStringLiteral("POS-1767225600123"));
    EXPECT_EQ(salesReturnPaymentNote(QStringLiteral("RET-2026-00001"), QStringLiteral("INV-2026-00004")),
              QStringLiteral("مرتجع RET-2026-00001 من فاتورة INV-2026-00004"));

    // A reversed payment is one with deletedAt filled; its row is kept.
    DebtPayment p;
    EXPECT_FALSE(isReversed(p));
    p.deletedAt = newYear2026Plus(5);
    EXPECT_TRUE(isReversed(p));
}

TEST(PartiesTablesTransferRules, VerifiedTransferRow) {
    // The whole row is compared, so a column filled beyond those listed in expected fails the test
    // too. The absent optional and the null string at the end of the request must leave their
    // columns at the defaults.
    const BankTransaction row = verifiedTransferRow(QStringLiteral("b1"),
                                                    {QStringLiteral("t1"), QStringLiteral("123456789"), 250.0,
                                                     QStringLiteral("i1"), std::nullopt, QString()},
                                                    newYear2026Plus(9));
    BankTransaction expected;
    expected.id = QStringLiteral("b1");
    expected.tenantId = QStringLiteral("t1");
    expected.invoiceId = QStringLiteral("i1");
    expected.referenceNumber = QStringLiteral("123456789");
    expected.amount = 250.0;
    expected.currency = QStringLiteral("SDG");
    expected.verificationMethod = QStringLiteral("manual");
    expected.status = QStringLiteral("verified");
    // Both times come from the moment passed in, not from the system clock, which keeps the rule
    // repeatable.
    expected.createdAt = expected.updatedAt = newYear2026Plus(9);
    EXPECT_EQ(row, expected) << toText(row).toStdString();
    // The status says verified, yet verifiedAt stays empty; code that needs a time for such a row
    // has createdAt to go by.
    EXPECT_FALSE(row.verifiedAt.has_value());

    // One operation number typed with Arabic digits or stray blanks is still one number.
    const QString typed[] = {QStringLiteral("123456789"), QString::fromUtf8("١٢٣٤٥٦٧٨٩"),
                             QString::fromUtf8(" ۱۲۳۴۵۶۷۸۹\t"), QString::fromUtf8("\u00A0123٤٥٦789 ")};
    for (const QString& t : typed)
        EXPECT_EQ(transferReferenceKey(t), QStringLiteral("123456789")) << t.toStdString();
    // Only blanks at the ends go. Letters and inner blanks stay, because a reference need not be a
    // plain number.
    EXPECT_EQ(transferReferenceKey(QStringLiteral("TRX 12 AB")), QStringLiteral("TRX 12 AB"));
    // The row builder applies the key rule itself, so a caller may pass the reference as typed.
    const BankTransaction arabic = verifiedTransferRow(
        QStringLiteral("b2"), {QStringLiteral("t1"), QString::fromUtf8(" ١٢٣٤٥٦٧٨٩ "), 1.0},
        newYear2026Plus(9));
    EXPECT_EQ(arabic.referenceNumber, QStringLiteral("123456789"));
}

// ---- invoices -------------------------------------------------------------------

TEST(PartiesTablesInvoiceRules, NumberPrefixesAndFormat) {
    // Only the exact types sale, sales and sales_return have stems of their own. Every other text
    // here, "Sales" with a capital included, gets BILL.
    const struct {
        const char* type;
        const char* stem;
    } stems[] = {{"sales", "INV-2026-"},     {"sale", "INV-2026-"},   {"sales_return", "RET-2026-"},
                 {"purchase", "BILL-2026-"}, {"Sales", "BILL-2026-"}, {"anything", "BILL-2026-"}};
    for (const auto& s : stems)
        EXPECT_EQ(invoiceNumberStem(QString::fromLatin1(s.type), 2026), QString::fromLatin1(s.stem))
            << s.type;
    // A sales return is not a sales invoice for this predicate, even though it belongs to the
    // selling side.
    EXPECT_TRUE(isSalesInvoiceType(QStringLiteral("sale")));
    EXPECT_FALSE(isSalesInvoiceType(QStringLiteral("sales_return")));

    const QString stem = QStringLiteral("INV-2026-");
    EXPECT_EQ(formatInvoiceNumber(stem, 1), QStringLiteral("INV-2026-00001"));
    EXPECT_EQ(formatInvoiceNumber(stem, 99999), QStringLiteral("INV-2026-99999"));
    EXPECT_EQ(formatInvoiceNumber(stem, 100000), QStringLiteral("INV-2026-100000"));
}

TEST(PartiesTablesInvoiceRules, NextNumberFollowsTheHighestSuffix) {
    const QString stem = QStringLiteral("INV-2026-");
    // The order of the existing numbers does not matter: 5, 7 and 2 give 8. In "INV-2026--4" the
    // second hyphen belongs to the suffix, which reads as -4, but the count starts no lower than 0
    // and so yields 1. The contact rule has no such floor and can reach 0000.
    const struct {
        std::vector<QString> existing;
        const char* next;
    } cases[] = {
        {{}, "INV-2026-00001"},
        {{"INV-2026-00005", "INV-2026-00007", "INV-2026-00002"}, "INV-2026-00008"},
        {{"INV-2026-A12"}, "INV-2026-00001"}, // suffix is no number
        {{"INV-2026-12"}, "INV-2026-00013"},  // unpadded still counts
        {{"INV-2026-99999"}, "INV-2026-100000"},
        {{"inv-2026-00050", "INV-2026-00003"}, "INV-2026-00004"}, // stem is case-sensitive
        {{"INV-2025-00345"}, "INV-2026-00001"},                   // another year's stem
        {{"INV-2026--4", "INV-2026-00000"}, "INV-2026-00001"},    // values below 1 never lower the start
    };
    for (const auto& c : cases)
        EXPECT_EQ(nextInvoiceNumber(stem, c.existing), QString::fromLatin1(c.next));
}

TEST(PartiesTablesInvoiceRules, StatusAfterPostingAndPayments) {
    // Paid against total is checked first: once the paid amount reaches the total the invoice is
    // paid, which covers overpayment as well as totals of 0 and below. Otherwise a positive amount
    // makes it partial, and anything else leaves it pending.
    const struct {
        double total, paid;
        const char* status;
    } posting[] = {{100, 0, "pending"}, {100, 40, "partial"}, {100, 100, "paid"},  {100, 150, "paid"},
                   {0, 0, "paid"},      {-5, 0, "paid"},      {100, -1, "pending"}};
    for (const auto& p : posting)
        EXPECT_EQ(statusAfterPosting(p.total, p.paid), QString::fromLatin1(p.status))
            << p.total << " " << p.paid;

    // Here the current status matters when nothing is paid. With 0 of 100, a draft stays a draft
    // while partial and cancelled become pending. With -1 against a total of 0, neither the paid
    // nor the partial case holds and the current status is kept.
    const struct {
        const char* current;
        double paid, total;
        const char* status;
    } byPaid[] = {
        {"pending", 100, 100, "paid"},  {"pending", 40, 100, "partial"},   {"draft", 0, 100, "draft"},
        {"partial", 0, 100, "pending"}, {"cancelled", 0, 100, "pending"},  {"cancelled", 10, 100, "partial"},
        {"draft", 0, 0, "paid"},        {"cancelled", 0, -1, "paid"},      {"draft", 5, 100, "partial"},
        {"pending", -1, 0, "pending"},  {"cancelled", -1, 0, "cancelled"},
    };
    for (const auto& b : byPaid)
        EXPECT_EQ(statusForPaidAmount(QString::fromLatin1(b.current), b.paid, b.total),
                  QString::fromLatin1(b.status))
            << b.current << " " << b.paid << "/" << b.total;
}

TEST(PartiesTablesInvoiceRules, PaidAmountAfterPaymentsAndReversals) {
    // Taking the invoice by value lets each line below build its own, so no case depends on an
    // earlier one.
    const auto pay = [](Invoice inv, double amount) { return invoiceAfterPayment(inv, amount); };
    const auto reverse = [](Invoice inv, double amount) { return invoiceAfterReversal(inv, amount); };
    EXPECT_EQ(pay(invoiceOf(100, 0, "pending"), 40), (InvoicePayment{40, "partial"}));
    EXPECT_EQ(pay(invoiceOf(100, 40, "partial"), 60), (InvoicePayment{100, "paid"}));
    // A payment adds up without a cap: 90 + 50 stores 140, so the overpaid part stays visible.
    EXPECT_EQ(pay(invoiceOf(100, 90, "partial"), 50), (InvoicePayment{140, "paid"})); // no limit at the total
    EXPECT_EQ(reverse(invoiceOf(100, 100, "paid"), 30), (InvoicePayment{70, "partial"}));
    // A reversal is held between 0 and the total. Taking 500 from 100 stops at 0, and the status
    // is then worked out from the held amount.
    EXPECT_EQ(reverse(invoiceOf(100, 100, "paid"), 500), (InvoicePayment{0, "pending"}));
    EXPECT_EQ(reverse(invoiceOf(100, 100, "draft"), 100), (InvoicePayment{0, "draft"}));
    EXPECT_EQ(reverse(invoiceOf(100, 150, "paid"), 20),
              (InvoicePayment{100, "paid"})); // 130 held at the total
    // With a total of 0 the paid amount of 0 already covers it, so the invoice stays paid even
    // after a reversal.
    EXPECT_EQ(reverse(invoiceOf(0, 0, "paid"), 10), (InvoicePayment{0, "paid"}));
    EXPECT_EQ(pay(invoiceOf(0, 0, "pending"), 0), (InvoicePayment{0, "paid"}));
}

TEST(PartiesTablesInvoiceRules, InsuranceSplit) {
    // The insurer's part is kept to the currency's smallest unit; the customer's is the rest.
    const struct {
        // The percentage is capped at 100 before it is applied. 25 % of 97.75 is 24.4375: two
        // decimals store 24.44 and leave 73.31, three store 24.438 and leave 73.312. No split
        // results when the covered part comes to nothing, be it through the percentage, the total
        // or the rounding.
        double percent, total;
        std::optional<InsuranceSplit> split;
        // Cases that leave this out are worked in a currency of two decimals.
        int decimals = 2;
    } cases[] = {
        {80, 200, InsuranceSplit{80, 160, 40}},
        {100, 200, InsuranceSplit{100, 200, 0}},
        {150, 200, InsuranceSplit{100, 200, 0}},
        {25, 97.75, InsuranceSplit{25, 24.44, 73.31}},
        {25, 97.75, InsuranceSplit{25, 24.438, 73.312}, 3},
        {0, 200, std::nullopt},
        {-10, 200, std::nullopt},
        {50, 0, std::nullopt},
        {50, -40, std::nullopt}, // a negative total counts as 0
        {0.001, 200, std::nullopt}, // 0.002 covered is no cent
    };
    for (const auto& c : cases) {
        const auto split = insuranceSplit(c.percent, c.total, c.decimals);
        // This has to be an ASSERT: the lines below dereference both splits, and a mismatch would
        // leave one of them empty.
        ASSERT_EQ(split.has_value(), c.split.has_value()) << c.percent << " of " << c.total;
        if (!split)
            continue;
        EXPECT_DOUBLE_EQ(split->coveragePercent, c.split->coveragePercent);
        EXPECT_DOUBLE_EQ(split->coverageAmount, c.split->coverageAmount);
        EXPECT_DOUBLE_EQ(split->patientCopayAmount, c.split->patientCopayAmount);
        // The two parts must add up to the total, which is why the customer's part is a difference
        // and not rounded by itself. At three decimals, rounding 24.4375 and 73.3125 separately
        // would give 24.438 + 73.313 = 97.751.
        EXPECT_NEAR(split->coverageAmount + split->patientCopayAmount, c.total, 1e-9);
    }

    // Claim references are trimmed, and one that holds nothing but blanks is stored as none.
    EXPECT_EQ(storedClaimReference(QStringLiteral("  CLM-7 ")), QStringLiteral("CLM-7"));
    EXPECT_EQ(storedClaimReference(QStringLiteral("   ")), std::nullopt);
    EXPECT_EQ(storedClaimReference(std::nullopt), std::nullopt);

    // A stored coverage of 0 means the same as no coverage; only an amount above 0 makes the
    // invoice insured.
    Invoice inv;
    EXPECT_FALSE(isInsured(inv));
    inv.insuranceCoverageAmount = 0.0;
    EXPECT_FALSE(isInsured(inv));
    inv.insuranceCoverageAmount = 0.01;
    EXPECT_TRUE(isInsured(inv));
}

TEST(PartiesTablesInvoiceRules, OnlyUntouchedDraftsAreEditable) {
    // Each case changes one field of a default Invoice, so a refusal can be traced to that field.
    // The first check below proves the starting point: an unchanged default invoice is an editable
    // draft.
    const auto with = [](auto change) {
        Invoice inv;
        change(inv);
        return isEditableDraft(inv);
    };
    EXPECT_TRUE(with([](Invoice&) {}));
    // Only a paid amount above 0 blocks editing, so a negative one passes while 0.01 does not.
    EXPECT_TRUE(with([](Invoice& i) { i.paidAmount = -1; }));
    EXPECT_FALSE(with([](Invoice& i) { i.status = QStringLiteral("pending"); }));
    EXPECT_FALSE(with([](Invoice& i) { i.transactionId = QStringLiteral("tx"); }));
    EXPECT_FALSE(with([](Invoice& i) { i.debtId = QStringLiteral("d"); }));
    EXPECT_FALSE(with([](Invoice& i) { i.paidAmount = 0.01; }));
    EXPECT_TRUE(
        with([](Invoice& i) { i.insurerDebtId = QStringLiteral("d"); })); // only the customer debt blocks
}

// ---- invoice lines --------------------------------------------------------------

TEST(PartiesTablesLineRules, LineAmountsAndHeaderTotals) {
    // The gross is 2 x 50 = 100. The discount is 10 % of it plus the fixed 5, so 15. Tax is taken
    // after the discount: 15 % of 85 is 12.75, and 100 - 15 + 12.75 gives 97.75.
    const LineAmounts a = lineAmounts(lineOf(2, 50, 10, 5, 15));
    EXPECT_DOUBLE_EQ(a.gross, 100);
    EXPECT_DOUBLE_EQ(a.discount, 15);
    EXPECT_DOUBLE_EQ(a.tax, 12.75);
    EXPECT_DOUBLE_EQ(a.total(), 97.75);

    // The second line is discounted down to 0 and so bears no tax; the third has a negative tax of
    // -50 % on 4, which is -2. The taxes sum to 12.75 - 2 = 10.75, and the total is 134 - 45 +
    // 10.75.
    const InvoiceTotals t =
        invoiceTotals({lineOf(2, 50, 10, 5, 15), lineOf(3, 10, 0, 30, 0), lineOf(1, 4, 0, 0, -50)}, 2);
    EXPECT_DOUBLE_EQ(t.subtotal, 134);
    EXPECT_DOUBLE_EQ(t.discount, 45);
    EXPECT_DOUBLE_EQ(t.tax, 10.75);
    EXPECT_DOUBLE_EQ(t.total(), 99.75);

    // An invoice without lines gives zeros and is not refused.
    const InvoiceTotals none = invoiceTotals({}, 2);
    EXPECT_EQ(none.subtotal + none.discount + none.tax, 0.0);
}

TEST(PartiesTablesLineRules, HeaderFiguresAreKeptToTheCurrencysSmallestUnit) {
    // (lines, decimals) -> subtotal, discount, tax, total; each sum rounded
    // half away from zero, the total what the three make.
    const struct {
        // The weighed line is 0.333 x 12.5 = 4.1625, so the subtotal is 14.1625 and the discounts
        // are 3.3749, kept as 14.16 and 3.37. Tax on the unrounded rest is 0.53938, kept as 0.54,
        // and the total follows as 11.33. In the last case two taxes of 0.125 sum to 0.25;
        // rounding each line first would give 0.26.
        const char* what;
        std::vector<InvoiceLine> lines;
        int decimals;
        double subtotal, discount, tax, total;
    } cases[] = {
        {"5 % on 2,377.05", {lineOf(1, 2377.05, 0, 0, 5)}, 2, 2377.05, 0, 118.85, 2495.9},
        {"the same in a currency of 3 decimals", {lineOf(1, 2377.05, 0, 0, 5)}, 3, 2377.05, 0, 118.853,
         2495.903},
        {"a half cent of tax goes up", {lineOf(1, 2.5, 0, 0, 5)}, 2, 2.5, 0, 0.13, 2.63},
        {"a weighed line and a spread discount",
         {lineOf(0.333, 12.5, 0, 0.0416, 5), lineOf(1, 10, 0, 3.3333, 5)},
         2,
         14.16,
         3.37,
         0.54,
         11.33},
        {"the lines' taxes are summed before rounding", {lineOf(1, 1.25, 0, 0, 10), lineOf(1, 1.25, 0, 0, 10)},
         2, 2.5, 0, 0.25, 2.75},
    };
    for (const auto& c : cases) {
        // The trace names the case in a failure, since the four checks below print figures only.
        SCOPED_TRACE(c.what);
        const InvoiceTotals t = invoiceTotals(c.lines, c.decimals);
        EXPECT_DOUBLE_EQ(t.subtotal, c.subtotal);
        EXPECT_DOUBLE_EQ(t.discount, c.discount);
        EXPECT_DOUBLE_EQ(t.tax, c.tax);
        EXPECT_DOUBLE_EQ(t.total(), c.total);
    }
    // A stored line's total is its own figure at the same unit.
    EXPECT_DOUBLE_EQ(storedLineTotal(lineAmounts(lineOf(1, 2377.05, 0, 0, 5)), 2), 2495.9);
}

TEST(PartiesTablesLineRules, DiscountAboveTheGrossIsRefused) {
    // The fixed part must not be negative by itself, while a negative percentage is let through
    // even though it makes the whole discount -10. In the fourth case 50 % of 100 plus 50.001
    // gives 100.001, above the gross by more than the tolerance. With a quantity of -2 the gross
    // is -100, so even no discount exceeds it.
    const struct {
        InvoiceLine line;
        bool refused;
    } cases[] = {
        {lineOf(2, 50, 0, 100, 0), false},      // exactly the gross
        {lineOf(2, 50, 0, 100.0001, 0), false}, // within 0.0001
        {lineOf(2, 50, 0, 100.0002, 0), true},
        {lineOf(2, 50, 50, 50.001, 0), true}, // percent and amount add up
        {lineOf(2, 50, 0, -0.01, 0), true},   // a negative amount part
        {lineOf(2, 50, -10, 0, 0), false},    // a negative percent passes
        {lineOf(-2, 50, 0, 0, 0), true},      // a discount of 0 lies above a negative gross
    };
    for (const auto& c : cases) {
        // An acceptable line stands in front, so the check has to reach past the first line. The
        // result of invoiceTotals is dropped because only the refusal matters here.
        const QString msg = messageOf([&] { invoiceTotals({lineOf(1, 1, 0, 0, 0), c.line}, 2); });
        EXPECT_EQ(!msg.isEmpty(), c.refused) << c.line.discountPercent << " " << c.line.discountAmount;
        if (c.refused) {
            // The text ends with the description of the refused line, so the user can find it on
            // the invoice.
            EXPECT_EQ(msg, QStringLiteral("الخصم أكبر من قيمة البند: بند"));
        }
    }
}

TEST(PartiesTablesLineRules, BaseQuantities) {
    // The base quantity is the quantity times the sale unit factor: 2 x 10 = 20.
    InvoiceLine packed = lineOf(2, 1, 0, 0, 0);
    packed.saleUnitFactor = 10;
    EXPECT_DOUBLE_EQ(baseQuantityOf(packed), 20);

    // Without a sale unit factor that factor counts as 1 and the unit factor still applies, so 3 x
    // 1 x 12 gives 36.
    InvoiceLine legacy = lineOf(3, 1, 0, 0, 0); // no stored factor or inventory quantity
    legacy.unitFactor = 12;
    EXPECT_DOUBLE_EQ(baseQuantityOf(legacy), 36);
    EXPECT_DOUBLE_EQ(saleUnitFactorOf(legacy), 1);

    // The copy keeps its factor of 10, so the formula would still say 20; the 7 proves that the
    // stored quantity is used.
    InvoiceLine stored = packed;
    stored.inventoryQuantity = 7; // a stored figure wins over the formula
    EXPECT_DOUBLE_EQ(baseQuantityOf(stored), 7);

    // All three factors multiply, 1.5 x 4 x 2 = 12, and a missing sale unit factor counts as 1.
    EXPECT_DOUBLE_EQ(inventoryQuantityFor(1.5, 4.0, 2.0), 12.0);
    EXPECT_DOUBLE_EQ(inventoryQuantityFor(1.5, std::nullopt, 2.0), 3.0);

    // A packaging unit needs both a name that is not blank and a factor that changes the quantity:
    // 10 and 1.5 qualify, while 1 or no factor does not.
    const struct {
        std::optional<QString> name;
        std::optional<double> factor;
        bool packaging;
    } units[] = {{QStringLiteral("box"), 10, true},
                 {QStringLiteral("box"), 1, false},
                 {QStringLiteral("box"), std::nullopt, false},
                 {QStringLiteral("  "), 10, false},
                 {std::nullopt, 10, false},
                 {QStringLiteral("strip"), 1.5, true}};
    for (const auto& u : units)
        EXPECT_EQ(isPackagingUnit(u.name, u.factor), u.packaging);
}

TEST(PartiesTablesLineRules, SalesReturnLinesArePartsOfTheSoldLine) {
    InvoiceLine sold = lineOf(4, 25, 10, 2, 15, QStringLiteral("Amoxil"));
    sold.id = QStringLiteral("sold-1");
    sold.itemId = QStringLiteral("prod-1");
    sold.saleUnit = QStringLiteral("box");
    sold.saleUnitFactor = 3;
    sold.inventoryQuantity = 12;
    sold.unitName = QStringLiteral("carton");
    sold.unitFactor = 1;
    sold.accountId = QStringLiteral("acc-1");
    sold.lineOrder = 5;

    // One of the four sold units comes back, so amounts are a quarter of the line: gross 25,
    // discount 2.5 by percentage plus 0.5 fixed, tax 15 % of 22 = 3.3.
    const SalesReturnLine r = salesReturnLine(sold, 1, QStringLiteral("ret-l"), QStringLiteral("ret-i"), 0, 2);
    // Starting from a copy of the sold line means that price, percentages, tax and unit names must
    // carry over unchanged; only the columns set below may differ.
    InvoiceLine expected = sold;
    expected.id = QStringLiteral("ret-l");
    expected.invoiceId = QStringLiteral("ret-i");
    expected.quantity = 1;
    // Just the fixed discount is scaled, 2 / 4 = 0.5. The percentage applies to the smaller gross
    // by itself, and scaling it too would shrink the discount twice.
    expected.discountAmount = 0.5;
    // The stored stock quantity is scaled the same way: 12 x 1 / 4 = 3.
    expected.inventoryQuantity = 3;
    expected.lineTotal = 25.3; // 25 - 3 + 3.3
    expected.lineOrder = 0;
    // The account of the sold line is not carried over to the return.
    expected.accountId.reset();
    // This link to the sold line is the column by which returnedQuantitiesByLine adds up what has
    // come back.
    expected.returnOfLineId = QStringLiteral("sold-1");
    EXPECT_EQ(r.line, expected) << toText(r.line).toStdString();
    EXPECT_DOUBLE_EQ(r.returned.gross, 25);
    EXPECT_DOUBLE_EQ(r.returned.discount, 3);
    EXPECT_DOUBLE_EQ(r.returned.tax, 3.3);
    // Recomputed from its own columns, the return line gives the same amounts.
    EXPECT_NEAR(lineAmounts(r.line).total(), r.line.lineTotal, 1e-9);

    // A sold line without a stock quantity gives a return line without one. It stays empty and is
    // not worked out from the unit factors, although they are set here.
    InvoiceLine noStock = sold;
    noStock.inventoryQuantity.reset();
    EXPECT_FALSE(salesReturnLine(noStock, 2, {}, {}, 1, 2).line.inventoryQuantity.has_value());

    // Line totals keep the currency's decimals: 3 here, 2 below.
    EXPECT_DOUBLE_EQ(salesReturnLine(lineOf(3, 1.0006, 0, 0, 0), 1, {}, {}, 0, 3).line.lineTotal, 1.001);
    EXPECT_DOUBLE_EQ(salesReturnLine(lineOf(3, 1.0004, 0, 0, 0), 1, {}, {}, 0, 3).line.lineTotal, 1.0);
    // With two decimals 1.006 goes up to 1.01; with three it would be kept as it is.
    EXPECT_DOUBLE_EQ(salesReturnLine(lineOf(3, 1.006, 0, 0, 0), 1, {}, {}, 0, 2).line.lineTotal, 1.01);

    // Header figures round the summed parts: tax 3.3 + 0.1234 keeps 3.423 in
    // a currency of 3 decimals and 3.42 in one of 2.
    const std::vector<SalesReturnLine> both = {r, salesReturnLine(lineOf(3, 1, 0, 0, 12.34), 1, {}, {}, 1, 3)};
    // The subtotal is 25 + 1 = 26, and the net is 26 - 3 = 23. The total adds the rounded tax to
    // the net, 23 + 3.423, so the header figures always add up to the total shown.
    const SalesReturnTotals totals = salesReturnTotals(both, 3);
    EXPECT_DOUBLE_EQ(totals.subtotal, 26);
    EXPECT_DOUBLE_EQ(totals.discount, 3);
    EXPECT_DOUBLE_EQ(totals.tax, 3.423);
    EXPECT_DOUBLE_EQ(totals.net, 23);
    EXPECT_DOUBLE_EQ(totals.total, 26.423);
    EXPECT_DOUBLE_EQ(salesReturnTotals(both, 2).tax, 3.42);
    EXPECT_DOUBLE_EQ(salesReturnTotals(both, 2).total, 26.42);
}

TEST(PartiesTablesLineRules, ReturnableQuantityTolerance) {
    // The request is held against sold less returned, with a small tolerance for rounding in
    // fractional quantities. With 4 sold and 2 returned, 2.00005 still fits and 2.0002 does not.
    // The tolerance also applies when nothing is left, so 0.00005 of a line of 0 is accepted.
    const struct {
        double requested, sold, returned;
        bool fits;
    } cases[] = {{1, 4, 0, true},       {4, 4, 0, true},       {3, 4, 2, false},     {2, 4, 2, true},
                 {2.00005, 4, 2, true}, {2.0002, 4, 2, false}, {0.00005, 0, 0, true}};
    for (const auto& c : cases)
        EXPECT_EQ(fitsReturnableQuantity(c.requested, c.sold, c.returned), c.fits)
            << c.requested << " of " << c.sold << " less " << c.returned;
}
