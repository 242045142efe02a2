// The debts screen in the routed window with the real services: the tab the
// route opens, the cards' rules (no contact, paid, cancelled, overdue, the
// insurance badge), the tab totals converted at each debt's rate, the paged
// list following a sale and a payment without being read again, the three
// dialogs (a KWD debt paid in full, an insurer's claim paid through its
// invoice, a cancelled due date, the quick contact's types), the reminder
// through a recording share platform, and the report of a tab never opened.
#include "core/utils/bidi_text.h"
#include "contacts_fixture.h"
#include "../text_direction_support.h"

#include "presentation/screens/contacts/debt_card_delegate.h"
#include "presentation/screens/contacts/debt_dialogs.h"
#include "presentation/screens/contacts/debts_report.h"
#include "presentation/screens/contacts/debts_screen.h"
#include "presentation/screens/contacts/form_fields.h"
#include "presentation/widgets/common/app_dialogs.h"

#include <QComboBox>
#include <QDirIterator>
#include <QProgressBar>
#include <QListView>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QStyleOptionViewItem>
#include <QTimer>
#include <QUrlQuery>

#include <atomic>

namespace tamvoria::test {
namespace {

// debts() looks the screen up again at each call, so after window.reset() or a change of route it
// answers for the window as it is now, and null when the screen has gone. Keep no screen pointer
// across either step.
class DebtsScreenTest : public ContactsFixture {
  protected:
    DebtsScreen* debts() { return screen<DebtsScreen>("debtsScreen"); }
    // Waits only for the tab the route opened, as the tests read its rows straight after; the
    // other tab may still be unread. An ASSERT that fails here leaves this helper alone, not the
    // test that called it.
    void openDebts(const QString& location = QStringLiteral("/debts")) {
        openAt(location, QLocale(QLocale::Arabic), 800);
        ASSERT_TRUE(waitUntil([&] { return debts() && debts()->list(debts()->currentTab())->isLoaded(); }));
        settle();
    }
    // One "remaining:status" text per row in the model's order, so a comparison checks sorting as
    // well as content. A whole amount prints without decimals: a debt of 100 after a payment of 30
    // reads "70:partial".
    QStringList rowsOf(int tab) {
        QStringList out;
        auto* model = debts()->list(tab)->model();
        for (int i = 0; i < model->size(); ++i)
            out << QStringLiteral("%1:%2").arg(model->rowAt(i).debt.remainingAmount).arg(model->rowAt(i).debt.status);
        return out;
    }
    // The name finds the dialog's shell, and the typed search inside it finds the widget with the
    // fields. ASSERT cannot be used in a function that returns a value, so a dialog that never
    // opens gives null and the caller has to check for it.
    template <class D> D* dialogState(const char* name) {
        QWidget* shell = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (shell = openDialog(name)) != nullptr; }));
        return shell ? shell->findChild<D*>() : nullptr;
    }
    // Takes the first column of the first row, so the SQL must give at least one row, as SELECT
    // COUNT(*) does even over an empty table.
    int count(const QString& sql) {
        return query([&](AppDatabase& db) { return int(db.select(sql).at(0).at(0).toInt()); });
    }
};

TEST_F(DebtsScreenTest, TheRouteChoosesTheTab) {
    const struct {
        // A type the route does not know falls back to tab 0, the same as no type at all.
        const char* location;
        int tab;
    } cases[] = {{"/debts", 0}, {"/debts?type=receivable", 0}, {"/debts?type=payable", 1}, {"/debts?type=other", 0}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.location);
        openDebts(QString::fromLatin1(c.location));
        EXPECT_EQ(debts()->currentTab(), c.tab);
        // Every case opens a window of its own. The last one goes first, so that debts() cannot
        // find the earlier screen and pass on its tab.
        window.reset();
        settle();
    }
}

// These rules are plain functions of a debt and a time, so no window is opened. One debt is
// changed step by step, and each check also depends on the fields set before it.
TEST_F(DebtsScreenTest, TheCardRulesFollowStatusContactAndDates) {
    const QDateTime now = clock.now();
    Debt d;
    d.status = QStringLiteral("open");
    EXPECT_TRUE(DebtCardDelegate::offersPayment(d));
    d.status = QStringLiteral("partial");
    EXPECT_TRUE(DebtCardDelegate::offersPayment(d));
    for (const char* closed : {"paid", "cancelled"}) {
        d.status = QString::fromLatin1(closed);
        EXPECT_FALSE(DebtCardDelegate::offersPayment(d)) << closed;
    }
    // The due date stays at yesterday for the next two checks and only the status changes: partial
    // is overdue, paid is not.
    d.dueDate = now.addDays(-1);
    d.status = QStringLiteral("partial");
    EXPECT_TRUE(DebtCardDelegate::isOverdue(d, now));
    d.status = QStringLiteral("paid");
    EXPECT_FALSE(DebtCardDelegate::isOverdue(d, now)); // never red once paid
    d.dueDate = now.addDays(1);
    d.status = QStringLiteral("open");
    EXPECT_FALSE(DebtCardDelegate::isOverdue(d, now));
    // A debt without a contact still needs something in its avatar circle, so the letter falls
    // back to a question mark. With a name it is the first letter in upper case, "amna" giving
    // "A".
    EXPECT_EQ(DebtCardDelegate::avatarLetter(std::nullopt), QStringLiteral("?"));
    Contact named;
    named.name = QStringLiteral("amna");
    EXPECT_EQ(DebtCardDelegate::avatarLetter(named), QStringLiteral("A"));
    d.description = QStringLiteral("مطالبة تأمين - INV-2025-00001");
    EXPECT_TRUE(DebtCardDelegate::isInsuranceClaim(d));
}

// The card's date lines are Arabic in both languages and painted in the
// screen's direction; in English their colon must still follow the word.
TEST_F(DebtsScreenTest, TheCardsDateLinesReadRightToLeftInEnglish) {
    // Fixed dates rather than the clock's make the expected text exact: year first, and month and
    // day padded to two digits.
    Debt d;
    d.debtDate = QDateTime(QDate(2025, 3, 1), QTime(10, 0));
    d.dueDate = QDateTime(QDate(2025, 4, 1), QTime(10, 0));
    EXPECT_TRUE(readsRightToLeftInEnglish(DebtCardDelegate::debtDateLine(d), QStringLiteral("التاريخ"),
                                          QStringLiteral("2025/03/01")));
    EXPECT_TRUE(readsRightToLeftInEnglish(DebtCardDelegate::dueDateLine(d), QStringLiteral("الاستحقاق"),
                                          QStringLiteral("2025/04/01")));
}

TEST_F(DebtsScreenTest, TotalsConvertAndTheListFollowsASaleAndAPaymentInPlace) {
    addRate(QStringLiteral("USD"), 600);
    const Contact amna = addContact(QStringLiteral("Amna"), QStringLiteral("customer"));
    // The two debts are dated a day apart because the list puts the newest first: the dollar debt
    // of yesterday stands above this one.
    const Debt older = addDebt(amna.id, 100, QStringLiteral("receivable"), QStringLiteral("SDG"), clock.now().addDays(-2));
    addDebt(amna.id, 10, QStringLiteral("receivable"), QStringLiteral("USD"), clock.now().addDays(-1));
    openDebts();
    // openDebts() waits for the rows only. The total is filled in separately, so it has its own
    // wait.
    ASSERT_TRUE(waitUntil([&] { return !debts()->summaryText(0).isEmpty(); }));
    EXPECT_EQ(debts()->summaryText(0), ltrIsolated(QStringLiteral("6,100.00 ج.س"))); // 10 USD at its 600 and 100 SDG
    EXPECT_EQ(rowsOf(0), (QStringList{"10:open", "100:open"}));
    EXPECT_EQ(debts()->list(0)->totalCount(), 2);

    // Placed after the first load, the spy counts only later resets. A count still at 0 in the end
    // shows that the sale and the payment changed rows in place, without the model being filled
    // again.
    QSignalSpy resets(debts()->list(0)->model(), &QAbstractItemModel::modelReset);
    // A sale elsewhere, on the worker as the counter makes it.
    auto& invoices = providers().read(invoiceServiceProvider);
    // The lambda holds references to locals of this test, so the wait for its end has to stay. The
    // list hears of the write later, through the event loop, which is why its count is polled
    // below.
    providers().read(databaseProvider).run([&] {
        // Nothing is paid with this sale, so its whole 40 becomes a new open debt of the customer.
        return invoices.createSalesInvoice({.customerId = amna.id, .currency = QStringLiteral("SDG"), .invoiceDate = clock.now(),
                                            .lines = {{.description = QStringLiteral("item"), .quantity = 1, .unitPrice = 40}},
                                            .tenantId = QStringLiteral("t1")});
    }).waitForFinished();
    ASSERT_TRUE(waitUntil([&] { return debts()->list(0)->totalCount() == 3; }));
    settle();
    // The sale carries the current time and so goes in at the top, ahead of the debts of one and
    // two days ago.
    EXPECT_EQ(rowsOf(0), (QStringList{"40:open", "10:open", "100:open"}));
    // A payment repaints its card.
    auto& service = providers().read(debtServiceProvider);
    // Paying 30 of the older debt leaves 100 - 30 = 70 and turns it partial. It keeps its date and
    // therefore its place as the last row, where the next wait looks for it.
    providers().read(databaseProvider).run([&] {
        return service.recordManualPayment({.tenantId = QStringLiteral("t1"), .debtId = older.id, .amount = 30,
                                            .paymentMethod = QStringLiteral("cash")});
    }).waitForFinished();
    ASSERT_TRUE(waitUntil([&] { return rowsOf(0).last() == QStringLiteral("70:partial"); }));
    EXPECT_EQ(resets.count(), 0);
    // 10 USD at 600 is 6,000; the new sale adds 40 and the older debt now counts 70, which makes
    // 6,110.
    ASSERT_TRUE(waitUntil([&] { return debts()->summaryText(0) == ltrIsolated(QStringLiteral("6,110.00 ج.س")); }));
}

TEST_F(DebtsScreenTest, AKuwaitiDebtIsPaidInFullAndMoreIsRefused) {
    const Contact amna = addContact(QStringLiteral("Amna"), QStringLiteral("customer"));
    addRate(QStringLiteral("KWD"), 2000);
    // An amount with three decimals would not survive rounding to two: 1.24 is more than is owed
    // and 1.23 would leave the debt partly open.
    addDebt(amna.id, 1.235, QStringLiteral("receivable"), QStringLiteral("KWD"));
    openDebts();
    const DebtListRow row = debts()->list(0)->model()->rowAt(0);
    debts()->openPayment(row);
    auto* dialog = dialogState<RecordPaymentDialog>("recordPaymentDialog");
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->amount()->text(), QStringLiteral("1.235")); // the currency's three decimals
    // 1.3 is above the remaining 1.235, so save() puts an error on the field and the dialog stays
    // open for the corrected amount.
    dialog->amount()->setText(QStringLiteral("1.3"));
    dialog->save();
    settle();
    EXPECT_EQ(dialog->amount()->error(), QStringLiteral("أكبر من المتبقي"));
    dialog->amount()->setText(QStringLiteral("1.235"));
    dialog->methodChoice()->setCurrentIndex(2); // "موبايل موني"
    dialog->save();
    // A refused save leaves the dialog up, so its closing is the sign that the payment went
    // through.
    ASSERT_TRUE(waitUntil([&] { return openDialog("recordPaymentDialog") == nullptr; }));
    settle();
    EXPECT_TRUE(waitForText([&] { return snackText(); }, QStringLiteral("تم تسجيل السداد")));
    // 1.235 less 1.235 has to come to exactly 0 for the status to become paid. The paid debt stays
    // in the list.
    ASSERT_TRUE(waitUntil([&] { return rowsOf(0) == QStringList{"0:paid"}; }));
    // The method is stored as a fixed code, not as the Arabic label shown in the choice; the third
    // entry gives 'mobile'.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM debt_payments WHERE payment_method = 'mobile'")), 1);
}

TEST_F(DebtsScreenTest, AnInsurersClaimIsPaidThroughItsInvoice) {
    const Contact patient = addContact(QStringLiteral("Patient"), QStringLiteral("customer"));
    const Contact insurer = addContact(QStringLiteral("Nile Insurance"), QStringLiteral("insurer"));
    Invoice sale;
    {
        // The guard lasts to the closing brace, so it covers this direct service call on the
        // test's thread and is gone before the window opens.
        AllowDatabaseOnUiThread seeding;
        sale = providers().read(invoiceServiceProvider)
                   .createSalesInvoice({.customerId = patient.id,
                                        .currency = QStringLiteral("SDG"),
                                        .insurance = InsuranceSaleInput{insurer.id, 80, QStringLiteral("CL-1")},
                                        .invoiceDate = clock.now(),
                                        .lines = {{.description = QStringLiteral("drug"), .quantity = 1, .unitPrice = 1000}},
                                        .tenantId = QStringLiteral("t1")});
    }
    openDebts();
    // The insured sale names two parties, so the claim is picked by the insurer's id and not by
    // its position. The loop reads each row's contact without a check, which holds here because
    // the debts come from a sale with a known patient and insurer.
    std::optional<DebtListRow> claim;
    for (int i = 0; i < debts()->list(0)->model()->size(); ++i)
        if (debts()->list(0)->model()->rowAt(i).contact->id == insurer.id)
            claim = debts()->list(0)->model()->rowAt(i);
    ASSERT_TRUE(claim.has_value());
    EXPECT_TRUE(DebtCardDelegate::isInsuranceClaim(claim->debt));
    debts()->openPayment(*claim);
    auto* dialog = dialogState<RecordPaymentDialog>("recordPaymentDialog");
    ASSERT_NE(dialog, nullptr);
    // The insurer covers 80 percent of 1000, so the claim is 800. The dialog is prefilled with it
    // and saved unchanged.
    EXPECT_EQ(dialog->amount()->text(), QStringLiteral("800.00"));
    dialog->save();
    ASSERT_TRUE(waitUntil([&] { return openDialog("recordPaymentDialog") == nullptr; }));
    const auto paid = query([&](AppDatabase& db) { return db.invoices().selectOne(QStringLiteral("WHERE id = ?"), {sale.id}); });
    EXPECT_EQ(paid->paidAmount, 800); // the invoice's paid amount grew with the claim
    // Read back from the table rather than from the list, so the check does not depend on when the
    // card is repainted.
    const auto debt = query([&](AppDatabase& db) { return db.debts().selectOne(QStringLiteral("WHERE id = ?"), {claim->debt.id}); });
    EXPECT_EQ(debt->status, QStringLiteral("paid"));
}

TEST_F(DebtsScreenTest, ANewDebtByHandWithItsDatesAndRefusals) {
    addContact(QStringLiteral("Bakri"), QStringLiteral("vendor"));
    // Opened on the payable tab, because the new-debt dialog takes its first type from the tab in
    // view.
    openDebts(QStringLiteral("/debts?type=payable"));
    debts()->openNewDebt();
    auto* dialog = dialogState<AddDebtDialog>("addDebtDialog");
    ASSERT_NE(dialog, nullptr);
    // The contact choice does not exist until the contacts have been read, so it must not be
    // touched before this wait ends.
    ASSERT_TRUE(waitUntil([&] { return dialog->contactChoice() != nullptr; }));
    EXPECT_EQ(dialog->typeChoice()->currentData().toString(), QStringLiteral("payable"));
    dialog->originChoice()->setCurrentIndex(1);
    EXPECT_EQ(dialog->originChoice()->currentText(), QStringLiteral("استلفت نقداً للصندوق"));
    dialog->typeChoice()->setCurrentIndex(0);
    EXPECT_EQ(dialog->originChoice()->currentText(), QStringLiteral("سلّفته نقداً من الصندوق")); // same origin, receivable words
    // Back to payable, the type the stored debt is checked for at the end.
    dialog->typeChoice()->setCurrentIndex(1);
    // Empty, unreadable and not positive each have a message of their own; zero and a negative
    // amount share the last one.
    const struct {
        const char* text;
        const char* message;
    } refused[] = {{"", "مطلوب"}, {"abc", "رقم غير صحيح"}, {"0", "المبلغ يجب أن يكون أكبر من صفر"}, {"-5", "المبلغ يجب أن يكون أكبر من صفر"}};
    for (const auto& r : refused) {
        dialog->amount()->setText(QString::fromUtf8(r.text));
        dialog->save();
        settle();
        EXPECT_EQ(dialog->amount()->error(), QString::fromUtf8(r.message)) << r.text;
    }
    // Counted after all four refusals, so a save that showed an error but still wrote a row would
    // be caught here.
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM debts")), 0);
    // The pickers' bounds; a cancelled due-date picker clears the due date.
    picker.dateAnswers = {QDate(2025, 2, 20), QDate(2025, 4, 1), std::nullopt};
    // The fake picker hands out its answers in order: the first goes to this call, the next two to
    // the calls of pickDueDate().
    dialog->pickDebtDate();
    settle();
    EXPECT_EQ(picker.dateRequests[0].first, QDate(2020, 1, 1));
    // A debt may be dated up to a year ahead of the clock's date, and back to the start of 2020.
    EXPECT_EQ(picker.dateRequests[0].last, clock.now().date().addDays(365));
    dialog->pickDueDate();
    settle();
    // Both ends and the starting day count from the clock's date: the picker opens 30 days ahead
    // and allows today up to 730 days on.
    EXPECT_EQ(picker.dateRequests[1].initial, clock.now().date().addDays(30));
    EXPECT_EQ(picker.dateRequests[1].first, clock.now().date());
    EXPECT_EQ(picker.dateRequests[1].last, clock.now().date().addDays(730));
    EXPECT_EQ(dialog->dueDate()->date(), QDate(2025, 4, 1));
    dialog->pickDueDate();
    settle();
    EXPECT_EQ(dialog->dueDate(), std::nullopt);
    dialog->contactChoice()->setCurrentIndex(1);
    // The amount is typed in Arabic-Indic digits and has to be stored as 250.
    dialog->amount()->setText(QStringLiteral("٢٥٠"));
    dialog->save();
    ASSERT_TRUE(waitUntil([&] { return openDialog("addDebtDialog") == nullptr; }));
    const auto stored = query([](AppDatabase& db) { return db.debts().select(QString()); });
    // Has to be an ASSERT, since the checks below index the first row.
    ASSERT_EQ(stored.size(), 1u);
    EXPECT_EQ(stored[0].debtType, QStringLiteral("payable"));
    EXPECT_EQ(stored[0].originalAmount, 250);
    EXPECT_EQ(stored[0].debtDate.date(), QDate(2025, 2, 20));
    EXPECT_EQ(stored[0].dueDate, std::nullopt);
    EXPECT_EQ(stored[0].description, std::nullopt);
    // The open payable list picks up the new debt by itself; the test never asks for a reload.
    ASSERT_TRUE(waitUntil([&] { return debts()->list(1)->totalCount() == 1; }));
}

TEST_F(DebtsScreenTest, AQuickContactIsBothByDefaultAndASupplierIsStoredAsAVendor) {
    openDebts();
    const struct {
        int choice; // -1: as preselected
        const char* type;
        const char* phone;
    } cases[] = {{-1, "both", ""}, {1, "vendor", "0912"}};
    // Numbers the names, so that the lookup by name below finds the contact of this turn and not
    // the one before.
    int n = 0;
    for (const auto& c : cases) {
        debts()->openQuickContact();
        auto* dialog = dialogState<QuickContactDialog>("quickContactDialog");
        ASSERT_NE(dialog, nullptr);
        // Saving with the name still empty puts an error on that field and keeps the dialog open,
        // so the same dialog is then filled in and saved.
        dialog->save();
        settle();
        EXPECT_EQ(dialog->name()->error(), QStringLiteral("مطلوب"));
        dialog->name()->setText(QStringLiteral("Quick %1").arg(++n));
        dialog->phone()->setText(QString::fromLatin1(c.phone));
        if (c.choice >= 0)
            dialog->typeChoice()->setCurrentIndex(c.choice);
        dialog->save();
        ASSERT_TRUE(waitUntil([&] { return openDialog("quickContactDialog") == nullptr; }));
        const auto stored = query([&](AppDatabase& db) {
            return db.contacts().selectOne(QStringLiteral("WHERE name = ?"), {QStringLiteral("Quick %1").arg(n)});
        });
        EXPECT_EQ(stored->contactType, QString::fromLatin1(c.type));
        // A phone left blank is stored as no value and not as an empty text.
        EXPECT_EQ(stored->phone, *c.phone ? std::optional<QString>(QString::fromLatin1(c.phone)) : std::nullopt);
    }
}

TEST_F(DebtsScreenTest, TheDetailsSendTheReminderThroughTheMessagingApp) {
    const Contact amna = addContact(QStringLiteral("آمنة"), QStringLiteral("customer"), {.phone = QStringLiteral("0912345678")});
    addDebt(amna.id, 500, QStringLiteral("receivable"), QStringLiteral("SDG"), std::nullopt, QStringLiteral("قرض"));
    openDebts();
    debts()->openDetails(debts()->list(0)->model()->rowAt(0));
    QWidget* sheet = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (sheet = openDialog("debtDetailsSheet")) != nullptr; }));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("sheetContact"))->text(), QStringLiteral("آمنة"));
    EXPECT_EQ(sheet->findChild<QLabel*>(QStringLiteral("sheetRemaining"))->text(), ltrIsolated(QStringLiteral("500.00 ج.س")));
    sheet->findChild<QPushButton*>(QStringLiteral("sendReminder"))->click();
    // The click opens the link before it returns, so no wait is needed. The share platform only
    // records it, and the size is asserted first because the link is then taken by index.
    ASSERT_EQ(share.opened.size(), 1u);
    const QUrl link = share.opened[0];
    // The local number loses its leading 0 and gains the country code 249: 0912345678 becomes
    // 249912345678.
    EXPECT_TRUE(link.path().endsWith(QStringLiteral("249912345678"))) << link.toString().toStdString();
    // The message is percent-encoded inside the link, so it is fully decoded before it is compared
    // with plain Arabic text. Its amount reads "500 SDG", while the sheet above shows "500.00"
    // with the symbol.
    const QString text = QUrlQuery(link).queryItemValue(QStringLiteral("text"), QUrl::FullyDecoded);
    for (const char16_t* line : {u"📥 *تذكير بالدين*", u"👤 المدين: *آمنة*", u"⏳ *المتبقي: 500 SDG*", u"📝 البيان: قرض"})
        EXPECT_TRUE(text.contains(QString::fromUtf16(line))) << text.toStdString();
    EXPECT_NE(openDialog("debtDetailsSheet"), nullptr); // the sheet stays open
}

TEST_F(DebtsScreenTest, AViewerReadsTheDebtsButRecordsNothing) {
    const Contact amna = addContact(QStringLiteral("آمنة"), QStringLiteral("customer"));
    addDebt(amna.id, 500);
    // Asks the delegate for the height of the first card and finds the list again at each call, so
    // the same lambda measures the owner's window and later the viewer's. It needs at least one
    // loaded row.
    const auto cardHeight = [&] {
        auto* view = screen<QListView>("debtsList_0");
        return view->itemDelegateForIndex(view->model()->index(0, 0))
            ->sizeHint(QStyleOptionViewItem(), view->model()->index(0, 0))
            .height();
    };
    openDebts();
    // Measured before the viewer opens, as the later check compares the two heights and depends on
    // no fixed number of pixels.
    const int owners = cardHeight();
    window.reset();
    settle();

    reopenAsViewer();
    openDebts();
    // Adding debts and contacts is hidden from a viewer, while the report stays, since it only
    // reads.
    EXPECT_FALSE(screen<QWidget>("newDebtFab")->isVisible());
    EXPECT_FALSE(screen<QWidget>("debtsAddContact")->isVisible());
    EXPECT_TRUE(screen<QWidget>("debtsReport")->isVisible());
    EXPECT_LT(cardHeight(), owners); // no payment row on the card
    // Reached another way, the write is refused too.
    debts()->openNewDebt();
    debts()->openQuickContact();
    // The three openers are called directly, past the hidden buttons, so this checks the guard
    // inside each of them. settle() then gives a wrongly opened dialog the time to show up.
    debts()->openPayment(debts()->list(0)->model()->rowAt(0));
    settle();
    for (const char* dialog : {"addDebtDialog", "quickContactDialog", "recordPaymentDialog"})
        EXPECT_EQ(openDialog(dialog), nullptr) << dialog;
    // Reading stays open to a viewer: the same row that refuses a payment still shows its details.
    debts()->openDetails(debts()->list(0)->model()->rowAt(0));
    EXPECT_TRUE(waitUntil([&] { return openDialog("debtDetailsSheet") != nullptr; }));
}

TEST_F(DebtsScreenTest, TheReportReadsItsOwnTypeEvenWhenItsTabWasNeverOpened) {
    const Contact bakri = addContact(QStringLiteral("بكري"), QStringLiteral("vendor"));
    // Both debts are payable while the receivable tab is the one opened, so the report cannot draw
    // its rows from a list that is already loaded.
    addDebt(bakri.id, 750, QStringLiteral("payable"));
    addDebt(bakri.id, 250, QStringLiteral("payable"));
    openDebts(); // the receivable tab
    debts()->exportReport();
    QWidget* ask = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (ask = openDialog("debtsReportDialog")) != nullptr; }));
    ask->findChild<QPushButton*>(QStringLiteral("reportPayable"))->click();
    const QString file = saveOfferedPdf();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_TRUE(file.endsWith(QStringLiteral("report_debts_due_payable.pdf"))) << file.toStdString();
    const PdfReadBack pdf(readFile(file));
    EXPECT_TRUE(pdf.hasText(QStringLiteral("تقرير الديون المستحقة عليك")));
    EXPECT_TRUE(pdf.hasText(QStringLiteral("قائمة الديون")));
    EXPECT_EQ(pdf.text().count(QStringLiteral("بكري")), 2) << pdf.text().toStdString(); // a row per debt
    // 750 + 250.
    EXPECT_TRUE(pdf.hasText(QStringLiteral("1000"))); // the total
    EXPECT_FALSE(pdf.hasText(QStringLiteral("لا توجد ديون")));
    EXPECT_TRUE(pdf.hasText(QStringLiteral("بكري")));

    // A type without debts still gives a document, with total 0.
    const DebtsReportPdfInput empty =
        debtsReportInput({}, QStringLiteral("receivable"), QStringLiteral("SDG"));
    EXPECT_TRUE(empty.debts.empty());
    EXPECT_EQ(empty.total, 0);
    // The report is in the company currency: its symbol and its decimals.
    EXPECT_EQ(std::pair(empty.currencySymbol, empty.decimals), std::pair(QStringLiteral("ج.س"), 2));
    // The decimals follow the currency that is passed in: three for the dinar against two for the
    // pound, even with no debts to print.
    const DebtsReportPdfInput dinars =
        debtsReportInput({}, QStringLiteral("receivable"), QStringLiteral("KWD"));
    EXPECT_EQ(std::pair(dinars.currencySymbol, dinars.decimals), std::pair(QStringLiteral("د.ك"), 3));
}

TEST_F(DebtsScreenTest, ALongReportShowsItsProgressAndACancelLeavesNothingBehind) {
    const Contact bakri = addContact(QStringLiteral("بكري"), QStringLiteral("customer"));
    addDebt(bakri.id, 100);
    // Copies of that debt make a report of some seventy pages.
    query([](AppDatabase& db) {
        // The column names come from the table itself, so the copies carry every column, also ones
        // added later. Only id is left out, because each copy needs its own.
        QStringList columns;
        for (const auto& row : db.select(QStringLiteral("PRAGMA table_info(debts)")))
            if (row.at(1).toText() != u"id")
                columns << row.at(1).toText();
        const QString list = columns.join(u',');
        // The numbers 1 to 2999 are joined with the debts, which repeats the one debt 2999 times
        // and makes 3000 with the original. A second debt in the table would double the copies.
        // randomblob gives each row a fresh id, and the column list fills both places marked %1.
        db.execute(QStringLiteral("WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 2999) "
                                  "INSERT INTO debts(id, %1) SELECT lower(hex(randomblob(16))), %1 FROM debts, n")
                       .arg(list));
    });
    openDebts();
    // Returns right after the press without waiting for the report, so each caller can look at the
    // waiting card while the work goes on.
    const auto askForTheReport = [&] {
        debts()->exportReport();
        QWidget* ask = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (ask = openDialog("debtsReportDialog")) != nullptr; }));
        if (ask)
            ask->findChild<QPushButton*>(QStringLiteral("reportReceivable"))->click();
    };
    const auto filesLeft = [&] {
        QStringList out;
        QDirIterator it(pdfs.rootPath(), QDir::Files, QDirIterator::Subdirectories);
        while (it.hasNext())
            out << it.next();
        return out;
    };

    // The rows are read on the database worker, held here: the card shows,
    // its bar without a length as nothing is made yet, and the UI thread
    // answers meanwhile. Were the report made on the UI thread, the press
    // would not come back before the worker gave up waiting.
    QSemaphore gate;
    // Written on the worker and read on the test's thread, hence atomic. It turns true only if the
    // permit arrives within the 60 seconds; a timeout leaves it false.
    std::atomic<bool> letGo = false;
    // Only the future comes back from this call. The worker stays blocked inside db.run() until
    // the gate opens, and the report's reading queues behind it.
    QFuture<void> held = query([&](AppDatabase& db) {
        return db.run([&] { letGo = gate.tryAcquire(1, 60000); });
    });
    askForTheReport();
    // Turns null by itself when the card is deleted. The later wait tests it before touching the
    // bar, which is the card's child and goes with it.
    QPointer<QWidget> card;
    ASSERT_TRUE(waitUntil([&] { return (card = openDialog("reportWaitDialog")) != nullptr; }));
    auto* bar = card->findChild<QProgressBar*>(QStringLiteral("documentProgressBar"));
    ASSERT_NE(bar, nullptr);
    bool answered = false;
    // A zero timer fires only when the event loop turns, so the flag shows that the UI thread is
    // still handling events.
    QTimer::singleShot(0, card, [&] { answered = true; });
    EXPECT_TRUE(waitUntil([&] { return answered; }));
    // Checked before the release: if the hold had already ended, the answer above would prove
    // nothing.
    EXPECT_FALSE(held.isFinished()) << "the worker was not held while the UI thread answered";
    EXPECT_EQ(bar->maximum(), 0) << "a length before any of the document was made";
    gate.release();
    held.waitForFinished();
    EXPECT_TRUE(letGo) << "the UI thread waited for the held worker";

    // Let go, the worker lays the pages out and the bar follows it.
    ASSERT_TRUE(waitUntil([&] { return card && bar->maximum() == PdfJob::kScale && bar->value() > 0; }, 20000))
        << "the bar shows how far the document got";
    // Still short of the full scale, so the cancel below meets a report in the making and not a
    // finished one.
    EXPECT_LT(bar->value(), PdfJob::kScale);

    card->findChild<QPushButton*>(QStringLiteral("documentProgressCancel"))->click();
    // A single turn of the event loop and no polling, since the card has to close at once and not
    // when the worker notices.
    QCoreApplication::processEvents();
    EXPECT_EQ(openDialog("reportWaitDialog"), nullptr) << "the card closes at once";
    // Nothing follows a cancelled report: no actions, no error, no file.
    EXPECT_FALSE(waitUntil([&] { return openDialog("pdfActionsSheet") != nullptr || !snackText().isEmpty(); },
                           3000));
    EXPECT_EQ(filesLeft(), QStringList());

    // The next report runs to its end and is offered as before.
    askForTheReport();
    const QString file = saveOfferedPdf();
    ASSERT_FALSE(file.isEmpty());
    EXPECT_EQ(openDialog("reportWaitDialog"), nullptr);
    // The 3000 debts fill well over 50 pages, which also shows that the cancelled run did not cut
    // this one short.
    EXPECT_GT(PdfReadBack(readFile(file)).pageCount(), 50);

    // Leaving the screen while a report is made takes its card away too.
    askForTheReport();
    ASSERT_TRUE(waitUntil([&] { return openDialog("reportWaitDialog") != nullptr; }));
    // The route is changed in mid-report. The test first waits for the screen to go, then for its
    // card, and last gives a late report two seconds to show its actions sheet, which must not
    // come.
    window->router().go(QStringLiteral("/contacts"));
    ASSERT_TRUE(waitUntil([&] { return debts() == nullptr; }));
    EXPECT_TRUE(waitUntil([&] { return openDialog("reportWaitDialog") == nullptr; }));
    EXPECT_FALSE(waitUntil([&] { return openDialog("pdfActionsSheet") != nullptr; }, 2000));
}

} // namespace
} // namespace tamvoria::test
