// The invoice screens' rules as tables: the details' action area by status,
// type and role; the list filter; the invoice document made from an invoice
// and its company; the sales return's steps, total and refund choice.
#include "presentation/screens/invoices/invoice_list_rules.h"
#include "presentation/screens/invoices/sales_return_rules.h"
#include "repositories/invoice_list_page.h"

#include <gtest/gtest.h>

namespace tamvoria::test {
namespace invoice_list_rules_tests {

// Checks the rules behind the invoice list, its details, the printed document and the sales return
// on plain objects, with no database, window or container. invoiceOf() supplies the invoice, with
// a total of 100 and nothing paid unless a test says otherwise, and returnable() supplies lines
// for the return tests. The rules under test are either free functions compared with expected
// values, often row by row from a table, or a SalesReturnChoice that is pressed step by step. Its
// steps build on each other, so their order within a test matters.
Invoice invoiceOf(const char* type, const char* status, double total = 100, double paid = 0) {
    Invoice i;
    i.id = QStringLiteral("i1");
    i.invoiceNumber = QStringLiteral("INV-2025-00001");
    i.invoiceType = QString::fromLatin1(type);
    i.status = QString::fromLatin1(status);
    i.totalAmount = total;
    i.paidAmount = paid;
    return i;
}

TEST(InvoiceActionArea, FollowsStatusThenTypeThenRole) {
    struct Case {
        const char* type;
        const char* status;
        AppRole role;
        bool draft, returnCard, returnButton, correct, payments, reversal;
    };
    const AppRole owner = AppRole::owner, cashier = AppRole::cashier, accountant = AppRole::accountant,
                  viewer = AppRole::viewer;
    // Each row gives type, status and role, then the six expected flags in the order the struct
    // declares them; moving a field there shifts the meaning of every row.
    const Case cases[] = {
        // A draft: edit and post, whatever role may write; no payments, no correction.
        {"sales", "draft", cashier, true, false, false, false, false, false},
        {"purchase", "draft", owner, true, false, false, false, false, true},
        // A return: its card only, whatever the role.
        {"sales_return", "paid", owner, false, true, false, false, false, true},
        {"sales_return", "pending", cashier, false, true, false, false, false, false},
        // A posted sale: a cashier takes payments only; an owner or accountant also returns and corrects.
        {"sales", "pending", cashier, false, false, false, false, true, false},
        {"sales", "partial", owner, false, false, true, true, true, true},
        {"sale", "pending", accountant, false, false, true, true, true, true},
        // A viewer changes nothing: no payment, no posting, no reversal.
        {"sales", "pending", viewer, false, false, false, false, false, false},
        {"sales", "partial", viewer, false, false, false, false, false, false},
        {"sales", "draft", viewer, false, false, false, false, false, false},
        // Paid: return and correction stay, payments go.
        {"sales", "paid", owner, false, false, true, true, false, true},
        {"purchase", "paid", owner, false, false, false, true, false, true},
        // A purchase moves stock and a supplier's debt: a cashier neither posts nor pays it.
        {"purchase", "pending", cashier, false, false, false, false, false, false},
        {"purchase", "draft", cashier, false, false, false, false, false, false},
        {"purchase", "partial", accountant, false, false, false, true, true, true},
        // Cancelled: sharing and PDF alone; reversal shown disabled for everyone.
        {"sales", "cancelled", owner, false, false, false, false, false, false},
        {"purchase", "cancelled", accountant, false, false, false, false, false, false},
    };
    for (const Case& k : cases) {
        // The invoice has 100 owing and 0 paid in all rows, even the "paid" ones, so the expected
        // flags follow from the status and not from the amounts.
        const InvoiceActions a = invoiceActions(invoiceOf(k.type, k.status), k.role);
        // Names the failing row, for instance "sales/draft/" and the role's number, since all rows
        // share the same six checks.
        const std::string at = std::string(k.type) + "/" + k.status + "/" + std::to_string(int(k.role));
        EXPECT_EQ(a.draftActions, k.draft) << at;
        EXPECT_EQ(a.returnCard, k.returnCard) << at;
        EXPECT_EQ(a.returnButton, k.returnButton) << at;
        EXPECT_EQ(a.correctButton, k.correct) << at;
        EXPECT_EQ(a.paymentBlock, k.payments) << at;
        EXPECT_EQ(a.reversalEnabled, k.reversal) << at;
    }
}

TEST(InvoiceListFilter, KindStatusAndInsurance) {
    // The insurer's contact is what sets this sale apart from the plain pending one that
    // insuranceOnly turns away.
    Invoice insured = invoiceOf("sales", "pending");
    insured.insurerContactId = QStringLiteral("ins");
    struct Case {
        Invoice invoice;
        InvoiceListFilter filter;
        bool passes;
    };
    // A filter names only the fields its row is about and the rest keep their defaults. The rows
    // with a status alone therefore also rely on the default kind letting sales through.
    const Case cases[] = {
        {invoiceOf("sales_return", "paid"), {.kind = InvoiceListKind::sales}, true},
        {invoiceOf("sale", "paid"), {.kind = InvoiceListKind::sales}, true},
        {invoiceOf("purchase", "paid"), {.kind = InvoiceListKind::sales}, false},
        {invoiceOf("sales_return", "paid"), {.kind = InvoiceListKind::purchases}, false},
        {invoiceOf("purchase", "paid"), {.kind = InvoiceListKind::purchases}, true},
        {invoiceOf("purchase", "paid"), {.kind = InvoiceListKind::all}, true},
        {invoiceOf("sales", "partial"), {.status = QStringLiteral("partial")}, true},
        {invoiceOf("sales", "paid"), {.status = QStringLiteral("partial")}, false},
        {invoiceOf("sales", "pending"), {.insuranceOnly = true}, false},
        {insured,
         {.kind = InvoiceListKind::sales, .status = QStringLiteral("pending"), .insuranceOnly = true},
         true},
    };
    for (const Case& k : cases)
        EXPECT_EQ(invoicePassesFilter(k.invoice, k.filter), k.passes)
            << k.invoice.invoiceType.toStdString() << " " << k.invoice.status.toStdString();
}

TEST(InvoiceListWords, StatusChipPartyAndPaymentMethod) {
    EXPECT_EQ(invoiceStatusText(QStringLiteral("partial")), QStringLiteral("مدفوعة جزئياً"));
    // The chip uses a shorter word than the status text for the same code.
    EXPECT_EQ(invoiceStatusChip(QStringLiteral("partial")).label, QStringLiteral("جزئي"));
    // A status without a word of its own is shown as its code rather than left blank, and lookUp
    // is false for it.
    EXPECT_EQ(invoiceStatusChip(QStringLiteral("odd")).label, QStringLiteral("odd"));
    EXPECT_FALSE(invoiceStatusChip(QStringLiteral("odd")).lookUp);
    EXPECT_EQ(invoicePartyText(invoiceOf("sales", "paid").invoiceType, std::nullopt), QStringLiteral("بدون عميل"));
    EXPECT_EQ(invoicePartyText(invoiceOf("sales_return", "paid").invoiceType, std::nullopt), QStringLiteral("بدون عميل"));
    EXPECT_EQ(invoicePartyText(invoiceOf("purchase", "paid").invoiceType, std::nullopt), QStringLiteral("بدون مورد"));
    EXPECT_EQ(paymentMethodLabel(QStringLiteral("mobile")), QStringLiteral("موبايل"));
    // Starts as true, so that the false expected below can only have been written by the call.
    bool lookUp = true;
    EXPECT_EQ(paymentMethodLabel(QStringLiteral("bankak"), &lookUp), QStringLiteral("bankak"));
    EXPECT_FALSE(lookUp);
}

TEST(InvoicePdfMapping, FillsTheDocumentFromInvoiceAndCompany) {
    InvoiceWithLines w{invoiceOf("sales", "partial", 90, 40), {}, std::nullopt};
    // The amounts agree with each other: 100 - 10 + 5 = 95, which replaces the 90 given to
    // invoiceOf(). All four differ, so a mix-up between two fields would show.
    w.invoice.subtotal = 100;
    w.invoice.discountAmount = 10;
    w.invoice.taxAmount = 5; // on a line of its own
    w.invoice.totalAmount = 95;
    w.invoice.notes = QStringLiteral("note");
    InvoiceLine line;
    line.description = QStringLiteral("tea");
    line.quantity = 2;
    line.unitPrice = 50;
    line.lineTotal = 100;
    w.lines = {line};
    Tenant company;
    company.companyName = QStringLiteral("Shop");
    company.address = QStringLiteral("Street 1");

    // No contact: "عميل"; partly paid prints as not paid; the address alone without a city.
    InvoicePdfInput in = invoicePdfInput(w, company);
    EXPECT_EQ(in.customerName, QStringLiteral("عميل"));
    EXPECT_EQ(in.customerPhone, std::nullopt);
    // 40 has been paid, but the status is "partial", and that does not count as paid.
    EXPECT_FALSE(in.isPaid);
    EXPECT_EQ(in.companyAddress, QStringLiteral("Street 1"));
    EXPECT_EQ(in.companyName, QStringLiteral("Shop"));
    EXPECT_EQ(in.subtotal, 100);
    EXPECT_EQ(in.discount, 10);
    EXPECT_EQ(in.tax, 5);
    EXPECT_EQ(in.total, 95);
    // Stops the test if the count is wrong, because the next check reads the first item.
    ASSERT_EQ(in.items.size(), 1u);
    EXPECT_EQ(in.items[0], (InvoiceItemData{QStringLiteral("tea"), 2, 50, 100}));
    EXPECT_EQ(in.notes, QStringLiteral("note"));
    // A line sold by a sale unit prints the unit's name, never its code.
    InvoiceLine byStrip = line;
    byStrip.saleUnit = QStringLiteral("strip");
    w.lines = {byStrip};
    EXPECT_EQ(invoicePdfInput(w, company).items.at(0).unit, QStringLiteral("شريط"));
    // Puts the line without a sale unit back for the checks that follow.
    w.lines = {line};

    company.city = QStringLiteral("Khartoum");
    Contact amna;
    amna.name = QStringLiteral("Amna");
    amna.phone = QStringLiteral("0912");
    w.contact = amna;
    // Only the status changes; paidAmount is still 40 of 95. That isPaid turns true below shows it
    // is read from the status.
    w.invoice.status = QStringLiteral("paid");
    in = invoicePdfInput(w, company);
    EXPECT_EQ(in.companyAddress, QStringLiteral("Street 1, Khartoum"));
    EXPECT_EQ(in.customerName, QStringLiteral("Amna"));
    EXPECT_EQ(in.customerPhone, QStringLiteral("0912"));
    EXPECT_TRUE(in.isPaid);

    // A city alone is no address; without company data nothing of it.
    company.address.reset();
    // The city is still set here, so this shows that it is not printed without a street.
    EXPECT_EQ(invoicePdfInput(w, company).companyAddress, std::nullopt);
    // The company is optional: without one the document is still made, and its company name stays
    // empty.
    EXPECT_EQ(invoicePdfInput(w, std::nullopt).companyName, std::nullopt);
    EXPECT_EQ(invoicePdfFileName(QStringLiteral("INV-1")), QStringLiteral("invoice_INV-1.pdf"));
}

// Builds a sold line of which some may already have come back. The quantity is a divisor and must
// not be zero: 5 sold for 50 gives a unit price of 10. The id also serves as the description.
ReturnableLine returnable(const char* id, double quantity, double lineTotal, double returned = 0) {
    ReturnableLine l;
    l.line.id = QString::fromLatin1(id);
    l.line.description = QString::fromLatin1(id);
    l.line.quantity = quantity;
    l.line.unitPrice = lineTotal / quantity; // untaxed and undiscounted, as its total says
    l.line.lineTotal = lineTotal;
    l.returnedQuantity = returned;
    return l;
}

TEST(SalesReturnChoiceSteps, PlusReachesAFractionalRemainderAndMinusStopsAtZero) {
    Invoice sold = invoiceOf("sales", "paid", 100, 100);
    SalesReturnChoice choice(sold);
    choice.setLines({returnable("a", 5, 50, 2.5), returnable("gone", 2, 20, 2)});
    ASSERT_EQ(choice.lines().size(), 1u); // the fully returned line is left out
    std::vector<double> seen;
    // Of 5 sold, 2.5 are left to return. The presses give 1, 2, then 2.5 because a full step to 3
    // would pass the remainder, and the fourth press changes nothing.
    for (int i = 0; i < 4; ++i) {
        choice.plus(QStringLiteral("a"));
        seen.push_back(choice.chosen(QStringLiteral("a")));
    }
    EXPECT_EQ(seen, (std::vector<double>{1, 2, 2.5, 2.5}));
    // Minus takes off a whole unit from the fractional maximum, 2.5 to 1.5, and does not go back
    // to the 2 that came before it.
    choice.minus(QStringLiteral("a"));
    EXPECT_DOUBLE_EQ(choice.chosen(QStringLiteral("a")), 1.5);
    choice.all(QStringLiteral("a"));
    EXPECT_DOUBLE_EQ(choice.chosen(QStringLiteral("a")), 2.5);
    EXPECT_DOUBLE_EQ(choice.total(), 25); // 50 x 2.5 / 5
    // From 2.5 the presses give 1.5, 0.5, 0 and 0: the third takes only the half that is left, and
    // the fourth must not go below zero.
    for (int i = 0; i < 4; ++i)
        choice.minus(QStringLiteral("a"));
    EXPECT_EQ(choice.chosen(QStringLiteral("a")), 0);
    EXPECT_EQ(choice.total(), 0);
    // A line brought back to zero drops out of the return instead of staying in it with a quantity
    // of 0.
    EXPECT_TRUE(choice.returnLines().empty());
    // Quantities as typed: a kilo's grams kept, no forced decimals, and no
    // binary rest of what is left after an earlier return (2.3 - 0.1).
    const std::pair<double, const char*> texts[] = {
        {3, "3"}, {2.5, "2.5"}, {0.125, "0.125"}, {1.75, "1.75"}, {2.3 - 0.1, "2.2"}};
    // In binary floating point 2.3 - 0.1 comes out slightly below 2.2, so printing every digit
    // would show a long tail of nines.
    for (const auto& [quantity, text] : texts)
        EXPECT_EQ(returnQuantityText(quantity), QString::fromLatin1(text)) << quantity;
}

TEST(SalesReturnChoiceSteps, LinesKeepTheOrderOfTheirFirstChange) {
    SalesReturnChoice choice(invoiceOf("sales", "paid", 100, 100));
    choice.setLines({returnable("a", 3, 30), returnable("b", 3, 30), returnable("c", 3, 30)});
    choice.plus(QStringLiteral("c"));
    choice.plus(QStringLiteral("a"));
    // A second press on "c" raises its quantity to 2 but does not move it behind "a".
    choice.plus(QStringLiteral("c"));
    choice.plus(QStringLiteral("b"));
    // "b" is back at zero, so it is left out although it was changed; two lines remain.
    choice.minus(QStringLiteral("b"));
    // The order is c, a, that of the first presses, and not a, b, c as the lines were set.
    const auto lines = choice.returnLines();
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0].lineId, QStringLiteral("c"));
    EXPECT_EQ(lines[0].quantity, 2);
    EXPECT_EQ(lines[1].lineId, QStringLiteral("a"));
}

TEST(SalesReturnChoiceRefund, CreditIsOfferedWhileTheCustomerOwesAndFallsBackToCash) {
    struct Case {
        bool customer;
        double paid;
        bool creditShown;
        ReturnRefund preselected;
    };
    // Credit needs both a customer and a debt: the first row owes 100, the second has a customer
    // but owes nothing, and the third owes 100 with no customer to credit.
    const Case cases[] = {{true, 0, true, ReturnRefund::credit},
                          {true, 100, false, ReturnRefund::cash},
                          {false, 0, false, ReturnRefund::cash}};
    for (const Case& k : cases) {
        // The status is kept in step with the amount: any payment in this table is the full 100.
        Invoice sold = invoiceOf("sales", k.paid > 0 ? "paid" : "pending", 100, k.paid);
        if (k.customer)
            sold.contactId = QStringLiteral("c1");
        SalesReturnChoice choice(sold);
        choice.setLines({returnable("a", 10, 100)});
        EXPECT_EQ(choice.creditShown(), k.creditShown) << k.customer << " " << k.paid;
        EXPECT_EQ(choice.refund(), k.preselected) << k.customer << " " << k.paid;
    }
    // Owed 30: three of ten (30) still fit; a fourth (40) switches to cash and shuts the segment.
    Invoice sold = invoiceOf("sales", "partial", 100, 70);
    sold.contactId = QStringLiteral("c1");
    SalesReturnChoice choice(sold);
    choice.setLines({returnable("a", 10, 100)});
    // Each unit is worth 100 / 10 = 10, so three presses reach 30, exactly the debt. The limit is
    // inclusive, and credit stays chosen.
    for (int i = 0; i < 3; ++i)
        choice.plus(QStringLiteral("a"));
    EXPECT_EQ(choice.refund(), ReturnRefund::credit);
    EXPECT_TRUE(choice.creditEnabled());
    // Now 40 is to be returned against 30 owed, so the refund changes by itself, without the test
    // choosing cash.
    choice.plus(QStringLiteral("a"));
    EXPECT_EQ(choice.refund(), ReturnRefund::cash);
    // Showing and enabling are separate rules: the choice stays visible because the customer still
    // owes 30, but it is disabled because the 40 does not fit into that.
    EXPECT_TRUE(choice.creditShown());
    EXPECT_FALSE(choice.creditEnabled());
}

} // namespace invoice_list_rules_tests
} // namespace tamvoria::test
