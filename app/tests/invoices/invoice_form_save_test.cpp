// The invoice form's save on real services over a temporary database: the
// checks in their order (each refusal leaving every field and line as it
// was), the stock test, what is sent, the four success texts, which opened
// invoices may be edited, and the two mended faults (the late company
// currency, a second press while the first save reads).
#include "invoices/invoice_form_test_support.h"

namespace tamvoria::test {
namespace {

// Arranges a form, presses save and checks what was asked, said and stored. The path runs from the
// controller's own checks, through the price question, to the invoice service and the database,
// and a test reads its result from the recorded messages, the success texts and the stored rows.
// Those records grow over several saves, so a test that saves repeatedly either clears them or
// expects the whole sequence. A draft skips the stock test and the price question, which is why
// many tests here save drafts.
class InvoiceFormSaveTest : public InvoiceFormTest {};

// Everything a refused save must leave alone.
struct FormSnapshot {
    QString type, currency, rate, coverage, notes;
    std::optional<QString> contact;
    std::vector<InvoiceLineInput> lines;
    // Compares member by member and exactly, so a price rounded during a refused save would
    // already count as a change.
    bool operator==(const FormSnapshot&) const = default;
};

FormSnapshot snapshot(const InvoiceFormController& f) {
    // The first five values are all strings, so they must stay in the order in which the struct
    // declares them; a swap would still compile.
    FormSnapshot s{
        f.invoiceType(), f.currency(), f.rateText(), f.coverageText(), f.notesText(), f.contactId(), {}};
    // Lines are compared as the input that toInput() makes of them.
    for (const InvoiceLineItem& l : f.lines()->lines())
        s.lines.push_back(l.toInput());
    return s;
}

TEST_F(InvoiceFormSaveTest, ChecksRunInOrderAndARefusalChangesNothing) {
    const QString customer = contact(QStringLiteral("Ali"));
    // Sold at 5 with a cost of 8, so posting it at its own price brings up the price question.
    const auto cheap = stocked(QStringLiteral("Tabs"), 5, 100, 8);
    storeRate(QStringLiteral("USD"), 600);
    const QString paid = draftSale(customer);
    setInvoiceColumn(paid, QStringLiteral("paid_amount"), 0.0001);

    struct Case {
        const char* what;
        std::optional<QString> invoiceId;
        std::function<void(InvoiceFormController&)> arrange;
        // Decides how a missing rate is reported: as an error at its field when the field shows,
        // otherwise as a message.
        bool rateFieldShown;
        const char* message; // none: silent
        // True when the refusal is shown at the fields. Those cases have no message, so a problem
        // is not reported twice.
        bool fieldErrors;
    };
    const std::vector<Case> cases = {
        {"a discount above its line stops at the fields", std::nullopt,
         [&](InvoiceFormController& f) {
             f.onContactChanged(customer);
             f.editDescription(0, QStringLiteral("x"));
             f.editUnitPrice(0, QStringLiteral("10"));
             // One hundredth above the line's 10, the smallest step over the limit at two
             // decimals.
             f.editDiscount(0, QStringLiteral("10.01"));
         },
         true, nullptr, true},
        {"a price that reads as no amount stops at the fields", std::nullopt,
         [&](InvoiceFormController& f) {
             f.onContactChanged(customer);
             f.editDescription(0, QStringLiteral("x"));
             f.editUnitPrice(0, QStringLiteral("1e308"));
         },
         true, nullptr, true},
        {"a discount that reads as no amount stops at the fields", std::nullopt,
         [&](InvoiceFormController& f) {
             f.onContactChanged(customer);
             f.editDescription(0, QStringLiteral("x"));
             f.editUnitPrice(0, QStringLiteral("50"));
             f.editDiscount(0, QStringLiteral("5 off"));
         },
         true, nullptr, true},
        {"a missing rate stops at its field when it shows", std::nullopt,
         [&](InvoiceFormController& f) {
             f.onContactChanged(customer);
             f.editDescription(0, QStringLiteral("x"));
             QFuture<void> changed = f.onCurrencyChanged(QStringLiteral("EUR"));
             waitUntil([&] { return changed.isFinished(); });
             // A typed zero still counts as a missing rate.
             f.setRateText(QStringLiteral("0"));
         },
         true, nullptr, true},
        {"a draft with 0.0001 paid is not editable", paid, [](InvoiceFormController&) {}, true,
         "لا يمكن تعديل فاتورة مرحّلة أو مرتبطة بحركات مالية. أنشئ فاتورة تصحيح أو فاتورة جديدة بدلاً من ذلك.",
         false},
        {"no customer", std::nullopt,
         [](InvoiceFormController& f) { f.editDescription(0, QStringLiteral("x")); }, true,
         "الرجاء اختيار العميل", false},
        {"no supplier on a purchase", std::nullopt,
         [](InvoiceFormController& f) {
             // The same missing contact is reported as a missing supplier once the type is a
             // purchase.
             f.setInvoiceType(QStringLiteral("purchase"));
             f.editDescription(0, QStringLiteral("x"));
         },
         true, "الرجاء اختيار المورد", false},
        {"a product line without a description is no line", std::nullopt,
         [&](InvoiceFormController& f) {
             f.onContactChanged(customer);
             f.chooseProduct(0, f.products().productById(cheap->id));
             // The product stays on the line, but without a description the form has nothing it
             // accepts as a line.
             f.editDescription(0, QString());
         },
         true, "الرجاء إضافة بند واحد على الأقل", false},
        {"a missing rate without its field (narrow layout)", std::nullopt,
         [&](InvoiceFormController& f) {
             f.onContactChanged(customer);
             f.editDescription(0, QStringLiteral("x"));
             QFuture<void> changed = f.onCurrencyChanged(QStringLiteral("EUR"));
             waitUntil([&] { return changed.isFinished(); });
         },
         false, "أدخل سعر الصرف", false},
        {"prices under review", std::nullopt,
         [&](InvoiceFormController& f) {
             f.onContactChanged(customer);
             f.chooseProduct(0, f.products().productById(cheap->id));
             // The user declines the low price. That ends the save without any message, since the
             // question itself has already said why.
             priceAnswers = {false};
         },
         true, nullptr, false},
    };
    // Counted after the seeding and before the first case, so the comparison at the end covers all
    // the refusals together.
    const std::vector<int> before = writtenRows();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        validationFailures = 0;
        InvoiceFormController& f = open(c.invoiceId);
        c.arrange(f);
        settle();
        messages.clear(); // the missing-rate notice of a currency change
        // Taken once the arranging has settled, so a late update from the setup is not mistaken
        // for something the save did.
        const FormSnapshot was = snapshot(f);
        save(false, c.rateFieldShown);
        EXPECT_EQ(snapshot(f), was);
        // A refusal must also release the saving state, or the form could not be saved after the
        // mistake is mended.
        EXPECT_FALSE(f.isSaving());
        EXPECT_TRUE(savedTexts.isEmpty());
        EXPECT_EQ(validationFailures, c.fieldErrors ? 1 : 0);
        if (c.message) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].text, QString::fromUtf8(c.message));
            EXPECT_EQ(messages[0].tone, InvoiceFormMessage::Tone::warning);
        } else {
            EXPECT_TRUE(messages.empty());
        }
    }
    EXPECT_EQ(writtenRows(), before);
}

TEST_F(InvoiceFormSaveTest, StockIsTestedLineByLineInBaseUnits) {
    NewProduct strips;
    strips.nameAr = QStringLiteral("أموكسيل");
    strips.dispensingUnit = QStringLiteral("شريط");
    strips.dispensingUnitFactor = 10;
    strips.dispensingUnitPrice = 30;
    // Stock is 15 tablets. A strip at 30 is 3 a tablet, above the cost of 1, so no price question
    // comes before the stock test.
    const auto amoxil = stocked(QStringLiteral("Amoxil"), 3, 15, 1, 0, strips);
    InvoiceFormController& f = open();
    f.onContactChanged(contact(QStringLiteral("Ali")));
    putProduct(0, amoxil);
    f.editQuantity(0, QStringLiteral("2")); // 2 strips of 10 = 20 tablets
    save();
    ASSERT_EQ(messages.size(), 1u);
    // Running short is an error, where the refusals in the previous test are warnings.
    EXPECT_EQ(messages[0].tone, InvoiceFormMessage::Tone::error);
    // The message names the product in Arabic and gives the stock in tablets, although the line is
    // in strips.
    EXPECT_EQ(messages[0].text,
              QStringLiteral("خطأ: الكمية المطلوبة من أموكسيل أكبر من المخزون المتاح (15)"));
    EXPECT_EQ(count(QStringLiteral("invoices")), 0);
    EXPECT_EQ(f.lines()->at(0).quantity, 2.0);

    // A draft is not stock-tested.
    messages.clear();
    // The same form, still asking for 20 of 15 tablets, may be kept as a draft.
    save(true);
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(savedTexts, QStringList{QStringLiteral("تم حفظ الفاتورة كمسودة")});
}

TEST_F(InvoiceFormSaveTest, SendsTheClockDateTheClampedCoverageAndOnlyLinesWithContent) {
    const QString customer = contact(QStringLiteral("Ali"));
    const QString insurer = PosTest::insurer(QStringLiteral("Shiekan"));
    struct Case {
        const char* coverage;
        // Coverage above 100 is stored as 100. A negative or unreadable one means no insurance,
        // and then the chosen insurer is left out too.
        std::optional<double> stored; // none: no insurance sent
    };
    const Case cases[] = {{"150", 100.0}, {"30", 30.0}, {"-5", std::nullopt}, {"abc", std::nullopt}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.coverage);
        savedTexts.clear();
        InvoiceFormController& f = open();
        f.onContactChanged(customer);
        f.applyInsurerSelection(*f.insurers().find(insurer));
        f.setCoverageText(QString::fromUtf8(c.coverage));
        f.editDescription(0, QStringLiteral("كشف"));
        f.editUnitPrice(0, QStringLiteral("200"));
        f.addBlankLine(); // neither description nor product: dropped
        // The clock moves after the form was opened, so the stored date shows that a sale takes
        // the moment of saving.
        clock.set(at(2025, 3, 4, 16, 30));
        save(true);
        ASSERT_EQ(savedTexts.size(), 1);
        const Invoice stored = lastInvoice();
        EXPECT_EQ(stored.invoiceDate, at(2025, 3, 4, 16, 30));
        EXPECT_EQ(stored.insuranceCoveragePercent, c.stored);
        // Percent and insurer are stored together or not at all.
        EXPECT_EQ(stored.insurerContactId, c.stored ? std::optional<QString>(insurer) : std::nullopt);
        EXPECT_EQ(linesOf(stored.id).size(), 1u);
    }
}

TEST_F(InvoiceFormSaveTest, APurchaseKeepsItsChosenDate) {
    InvoiceFormController& f = open(std::nullopt, QStringLiteral("purchase"));
    f.onContactChanged(contact(QStringLiteral("Nile Supplies"), QStringLiteral("vendor")));
    f.setInvoiceDate(QDate(2024, 12, 30));
    f.editDescription(0, QStringLiteral("كرتون"));
    // The clock is set to another year, so a purchase that took its date from the clock, as a sale
    // does, would fail below.
    clock.set(at(2025, 3, 4, 16, 30));
    save(true);
    EXPECT_EQ(lastInvoice().invoiceDate.date(), QDate(2024, 12, 30));
}

TEST_F(InvoiceFormSaveTest, DraftsAndPostingEachSayWhatTheyDid) {
    const QString customer = contact(QStringLiteral("Ali"));
    const auto tabs = stocked(QStringLiteral("Tabs"), 10, 100, 2);
    const auto fill = [&](InvoiceFormController& f) {
        f.onContactChanged(customer);
        // Leaves a line that already has a product alone, so a reopened draft would keep its own
        // line.
        if (f.lines()->at(0).productId)
            return;
        putProduct(0, tabs);
    };
    InvoiceFormController& drafted = open();
    fill(drafted);
    save(true);
    const QString id = lastInvoice().id;
    EXPECT_EQ(lastInvoice().status, QStringLiteral("draft"));

    // Saved again under its own id, the draft is updated in place, which the quantity check below
    // reads back from the same invoice.
    InvoiceFormController& edited = open(id);
    EXPECT_TRUE(edited.canSave());
    EXPECT_EQ(edited.lines()->size(), 1);
    edited.editQuantity(0, QStringLiteral("3"));
    save(true);
    EXPECT_EQ(linesOf(id).at(0).quantity, 3.0);

    InvoiceFormController& posted = open(id);
    save();
    EXPECT_EQ(invoice(id).status, QStringLiteral("pending"));
    // Stock moves at posting only, and by the edited quantity: 100 - 3 = 97.
    EXPECT_EQ(stockOf(tabs->id), 97.0);

    InvoiceFormController& fresh = open();
    fill(fresh);
    save();
    // One text for each of the four saves, in the order they ran: a new draft, an updated draft, a
    // draft that is posted, and a new invoice posted at once.
    EXPECT_EQ(savedTexts, (QStringList{QStringLiteral("تم حفظ الفاتورة كمسودة"),
                                       QStringLiteral("تم تحديث الفاتورة المسودة"),
                                       QStringLiteral("تم تحديث الفاتورة وترحيلها"),
                                       QStringLiteral("تم حفظ الفاتورة وإنشاء القيد المحاسبي")}));
    (void)posted;
}

// The replacement of a walk-in counter sale is edited and posted without a
// customer while its carried payment covers it; a plain draft still asks for one.
TEST_F(InvoiceFormSaveTest, TheReplacementOfAWalkInSaleIsPostedWithoutACustomer) {
    QString replacement;
    {
        AllowDatabaseOnUiThread seeding;
        InvoiceService& service = c().read(invoiceServiceProvider);
        // The sale is 2 x 50 = 100 and is paid in full. Correcting it then gives a replacement
        // that carries the payment and, like the sale, has no customer.
        const Invoice sold = service.createSalesInvoice(
            {.currency = QStringLiteral("SDG"),
             .invoiceDate = clock.now(),
             .lines = {{.description = QStringLiteral("خدمة"), .quantity = 2, .unitPrice = 50}},
             .tenantId = tenant,
             .allowAnonymousSale = true});
        service.recordPayment(sold.id, QStringLiteral("cash"), tenant, sold.totalAmount);
        replacement = service.correctPostedInvoice(sold.id, QStringLiteral("wrong quantity"), tenant).invoiceId;
    }
    InvoiceFormController& walkIn = open(replacement);
    EXPECT_FALSE(walkIn.contactId().has_value());
    // Halving the quantity brings the total to 50, which the carried payment of 100 still covers.
    walkIn.editQuantity(0, QStringLiteral("1"));
    save();
    EXPECT_TRUE(messages.empty());
    const Invoice posted = invoice(replacement);
    EXPECT_EQ(posted.status, QStringLiteral("paid"));
    EXPECT_EQ(posted.totalAmount, 50.0);
    // The paid amount stops at the new total, although 100 had been paid.
    EXPECT_EQ(posted.paidAmount, 50.0);
    EXPECT_FALSE(posted.contactId.has_value());

    InvoiceFormController& plain = open(draftSale(contact(QStringLiteral("Ali"))));
    // This draft has no payment to cover it, so taking the customer away must bring back the usual
    // refusal.
    plain.onContactChanged(std::nullopt);
    save();
    ASSERT_FALSE(messages.empty());
    EXPECT_EQ(messages.back().text, QStringLiteral("الرجاء اختيار العميل"));
}

TEST_F(InvoiceFormSaveTest, OnlyUntouchedDraftsOfTheCompanyAreEditable) {
    const QString customer = contact(QStringLiteral("Ali"));
    const QString plain = draftSale(customer);
    const QString paid = draftSale(customer);
    // Each invoice below starts as an ordinary draft and gets a single mark, so each case shows
    // that its one mark is enough to lock the form. Here even a ten-thousandth paid is enough.
    setInvoiceColumn(paid, QStringLiteral("paid_amount"), 0.0001);
    const QString linked = draftSale(customer);
    setInvoiceColumn(linked, QStringLiteral("transaction_id"), QStringLiteral("entry-1"));
    const QString claimed = draftSale(customer);
    setInvoiceColumn(claimed, QStringLiteral("insurer_debt_id"), QStringLiteral("debt-1"));
    const QString posted = draftSale(customer);
    setInvoiceColumn(posted, QStringLiteral("status"), QStringLiteral("pending"));
    // Belongs to another company. It must behave just like an id that does not exist, with no
    // lines loaded.
    const QString foreign = draftSale(customer, QStringLiteral("t2"));

    struct Case {
        QString id;
        bool editable, posted;
        int lines;
    };
    const Case cases[] = {{plain, true, false, 1},   {paid, false, false, 1},
                          {linked, false, false, 1}, {claimed, false, false, 1},
                          {posted, false, true, 1},  {QStringLiteral("no-such-id"), false, false, 0},
                          {foreign, false, false, 0}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.id.toStdString());
        InvoiceFormController& f = open(c.id);
        EXPECT_EQ(f.canEditExistingInvoice(), c.editable);
        EXPECT_EQ(f.canSave(), c.editable);
        // The banner shows whenever an opened invoice cannot be edited, for an unknown id as well.
        EXPECT_EQ(f.showsEditBanner(), !c.editable);
        // Only the status makes an invoice posted; a draft locked by a payment or a link is not.
        EXPECT_EQ(f.isPosted(), c.posted);
        EXPECT_EQ(f.lines()->size(), c.lines);
    }
}

TEST_F(InvoiceFormSaveTest, AFailedPurchaseIsLoggedWithItsLines) {
    // Must exist before the save, as it collects the log entries written while it lives.
    LogCapture log;
    InvoiceFormController& f = open(std::nullopt, QStringLiteral("purchase"));
    // A supplier the service refuses: one of another company's type.
    f.onContactChanged(QStringLiteral(" "));
    f.editDescription(0, QStringLiteral("Box"));
    f.editQuantity(0, QStringLiteral("2"));
    f.editUnitPrice(0, QStringLiteral("7.5"));
    save(true);
    ASSERT_EQ(messages.size(), 1u);
    // The form's own check lets the single space pass as a contact, so this text comes from the
    // service's refusal.
    EXPECT_EQ(messages[0].text, QStringLiteral("خطأ: يجب اختيار مورد قبل حفظ فاتورة الشراء"));
    // Looks for the entry by its prefix, so other log entries around it do not matter.
    const auto entry = std::find_if(log.entries.begin(), log.entries.end(), [](const LogCapture::Entry& e) {
        return e.message.startsWith(QStringLiteral("[PURCHASE_DEBUG][FORM]"));
    });
    ASSERT_NE(entry, log.entries.end());
    EXPECT_EQ(entry->level, LogLevel::Error);
    // The whole text is compared: the contact shows as the single space, whole numbers are written
    // with ".0", and missing values appear as null.
    EXPECT_EQ(entry->message,
              QStringLiteral(
                  "[PURCHASE_DEBUG][FORM] save failed contactId=  asDraft=true invoiceDate=2025-03-01 "
                  "09:00:00.000 dueDate=null currency=SDG lineCount=1 lines={itemId:null,desc:Box,qty:2.0,"
                  "price:7.5,disc:0.0,tax:0.0}"));
}

TEST_F(InvoiceFormSaveTest, ALateCompanyCurrencyLeavesTheChosenCurrencyAndPrices) {
    // The promise can be moved but not copied, so the provider's function and the test share it
    // through a pointer.
    auto answer = std::make_shared<QPromise<QString>>();
    answer->start();
    make({companyCurrencyProvider.overrideWith([answer](ProviderRef&) { return answer->future(); })});
    companyIn(QStringLiteral("SDG"));
    storeRate(QStringLiteral("USD"), 600);
    InvoiceFormController& f = open();
    // The company's currency has not been answered yet, and the form already works in this one.
    EXPECT_EQ(f.currency(), QStringLiteral("SDG"));
    f.onCurrencyChanged(QStringLiteral("USD"));
    // Waits for the currency itself to change and not for the returned future, while the company's
    // answer is still held back.
    ASSERT_TRUE(waitUntil([&] { return f.currency() == QStringLiteral("USD"); }));
    f.editUnitPrice(0, QStringLiteral("12.5"));
    // The answer arrives only now, after the dollar was chosen and a price typed. It may fill in
    // the company's currency but must not reset the form to it.
    answer->addResult(QStringLiteral("SDG"));
    answer->finish();
    settle();
    EXPECT_EQ(f.currency(), QStringLiteral("USD"));
    EXPECT_EQ(f.companyCurrency(), QStringLiteral("SDG"));
    // Still the typed dollar price: the late answer triggers no conversion.
    EXPECT_EQ(f.lines()->at(0).unitPrice, 12.5);
    EXPECT_EQ(f.rateText(), QStringLiteral("600"));
}

TEST_F(InvoiceFormSaveTest, ASecondPressWhileTheFirstSaveReadsPostsNothingMore) {
    const auto tabs = stocked(QStringLiteral("Tabs"), 10, 100, 2);
    InvoiceFormController& f = open();
    f.onContactChanged(contact(QStringLiteral("Ali")));
    putProduct(0, tabs);
    // Hold the worker so the price check's product reads wait.
    QSemaphore gate;
    // The job blocks the database worker until the gate opens, so the first save stays in its
    // reads for as long as the test needs.
    QFuture<void> held = db().run([&gate] { gate.acquire(); });
    QFuture<void> first = f.saveInvoice(false, true);
    // The saving state is set before saveInvoice() returns, and this is what stops the second
    // press. Plain expectations are used up to the release, because leaving the test early would
    // keep the worker blocked on a semaphore that is gone.
    EXPECT_TRUE(f.isSaving());
    EXPECT_FALSE(f.canSave());
    QFuture<void> second = f.saveInvoice(false, true);
    // The second press is turned away at once: its future is finished while the worker is still
    // held.
    EXPECT_TRUE(second.isFinished());
    gate.release();
    // Both must be finished before the test ends, since the held job refers to the local gate.
    EXPECT_TRUE(waitUntil([&] { return first.isFinished() && held.isFinished(); }));
    settle();
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
    // One sale of one piece leaves 99 of 100; a second posting would leave 98.
    EXPECT_EQ(stockOf(tabs->id), 99.0);
    EXPECT_FALSE(f.isSaving());
}

} // namespace
} // namespace tamvoria::test
