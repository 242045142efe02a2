// An amount field of a Kuwaiti shop books what it shows. A dialog that opens
// with its amount filled in (collecting from a customer, a debt's payment, an
// insurer's settlement) has the keys there, all of it selected: a person's
// digits replace it and their Return books them. A digit key held down types
// its repeats into the drawer's expense, each a release and a press the X
// server stamps with one time and a busy program gets without the repeat
// flag: no scanner's code, so the field keeps all of it, and Return books
// that figure or refuses it by name, never a part of it.
#include "../accounts/books_screen_fixture.h"
#include "../discard_question_support.h"
#include "opened_dialog.h"
#include "presentation/screens/contacts/debts_screen.h"
#include "presentation/screens/payments/insurance_claims_screen.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/form_field.h"
#include "presentation/widgets/common/number_field_guard.h"
#include "presentation/widgets/common/scan_burst.h"
#include "presentation/widgets/snack_bar.h"
#include "scanner_keys.h"
#include "services/debt_service.h"

#include <QLineEdit>
#include <QPointer>

#include <functional>

namespace tamvoria::test {
namespace amounts_as_shown_tests {

class AmountsAsShownTest : public BooksScreenFixture {
  protected:
    // A Kuwaiti company whose customer owes 25.500 and whose insurer owes 60.000 of a visit.
    void SetUp() override {
        BooksScreenFixture::SetUp();
        seedCompany(QStringLiteral("KWD"));
        seedChart();
        AllowDatabaseOnUiThread seeding;
        ContactRepository& contacts = books().read(contactRepositoryProvider);
        const auto contact = [&](const char* name, const char* type) {
            return contacts
                .createContact({.tenantId = QStringLiteral("t1"),
                                .name = QString::fromLatin1(name),
                                .contactType = QString::fromLatin1(type)})
                .id;
        };
        customer = contact("Salma", "customer");
        books().read(debtServiceProvider)
            .createManualDebt({.terms = {.tenantId = QStringLiteral("t1"),
                                         .contactId = customer,
                                         .debtType = QStringLiteral("receivable"),
                                         .amount = 25.5,
                                         .currency = QStringLiteral("KWD"),
                                         .debtDate = clock.now()}});
        insurer = contact("Gulf Insurance", "insurer");
        books().read(invoiceServiceProvider)
            .createSalesInvoice({.customerId = contact("Huda", "customer"),
                                 .currency = QStringLiteral("KWD"),
                                 .insurance = InsuranceSaleInput{.insurerContactId = insurer,
                                                                 .coveragePercent = 60,
                                                                 .claimReference = QStringLiteral("CL-1")},
                                 .invoiceDate = clock.now(),
                                 .lines = {{.description = QStringLiteral("Visit"), .quantity = 1, .unitPrice = 100}},
                                 .tenantId = QStringLiteral("t1")});
    }

    void openWindow() {
        openAt(QStringLiteral("/"), "dashboardScreen", QLocale(QLocale::Arabic), AppThemePreference::light,
               QSize(1440, 900));
    }
    QWidget* go(const QString& location) {
        goDiscardingTyped(window->router(), location);
        settle();
        waitForReads();
        return window->router().currentPage();
    }
    // The dialog that `opener` opens: a window shown that was not before.
    QWidget* opened(const std::function<void()>& opener) {
        QWidget* found = dialogOpenedBy(opener);
        settle();
        waitForReads();
        return found;
    }
    QWidget* pressed(QWidget* under, const char* name) {
        auto* b = under ? under->findChild<QAbstractButton*>(QString::fromLatin1(name)) : nullptr;
        EXPECT_TRUE(b && waitUntil([&] { return b->isVisible() && b->isEnabled(); })) << name;
        return b ? opened([b] { b->click(); }) : nullptr;
    }
    double owedBy(const QString& contact) {
        AllowDatabaseOnUiThread reading;
        return books()
            .read(databaseProvider)
            .select(QStringLiteral("SELECT COALESCE(SUM(remaining_amount), 0) FROM debts WHERE contact_id = ?"),
                    {contact})
            .front()
            .at(0)
            .toReal();
    }
    static void closeDialogs() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QDialog*>(w); d && d->isVisible())
                d->reject();
    }

    QString customer, insurer;
};

// A dialog that opens with an amount filled in, and who owes what it books.
struct FilledAmount {
    const char* name;
    std::function<QWidget*()> open;
    std::function<double()> owed;
};

TEST_F(AmountsAsShownTest, AFilledAmountHasTheKeysAndTypedDigitsReplaceIt) {
    openWindow();
    const FilledAmount dialogs[] = {
        {"collect", [this] { return pressed(go(QStringLiteral("/contacts/") + customer), "detailCollect"); },
         [this] { return owedBy(customer); }},
        {"debt payment",
         [this]() -> QWidget* {
             auto* debts = qobject_cast<DebtsScreen*>(go(QStringLiteral("/debts")));
             std::optional<DebtListRow> row;
             const bool listed = debts && waitUntil([&] {
                 for (int i = 0; i < debts->list(0)->model()->size(); ++i)
                     if (debts->list(0)->model()->rowAt(i).debt.contactId == customer)
                         row = debts->list(0)->model()->rowAt(i);
                 return row.has_value();
             });
             return listed ? opened([&] { debts->openPayment(*row); }) : nullptr;
         },
         [this] { return owedBy(customer); }},
        {"claim settlement",
         [this]() -> QWidget* {
             auto* claims = qobject_cast<InsuranceClaimsScreen*>(go(QStringLiteral("/insurance-claims")));
             if (!claims || !waitUntil([&] { return !claims->shownClaims().empty(); }))
                 return nullptr;
             const InsuranceClaimRow claim = claims->shownClaims().front();
             return opened([&] { claims->settle(claim); });
         },
         [this] { return owedBy(insurer); }},
    };
    for (const FilledAmount& each : dialogs) {
        SCOPED_TRACE(each.name);
        const double owed = each.owed();
        // Booked, the dialog goes: it is looked at only while it lives.
        QPointer<QWidget> dialog = each.open();
        ASSERT_NE(dialog.data(), nullptr);
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        QLineEdit* amount = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            amount = qobject_cast<QLineEdit*>(dialog->focusWidget());
            return amount && amount->window() == dialog && NumberFieldGuard::isNumberField(amount) &&
                   !amount->text().isEmpty();
        })) << "the keys are not in the amount";
        if (!amount) {
            closeDialogs();
            continue;
        }
        EXPECT_EQ(amount->selectedText(), amount->text());
        // A question takes no Enter until it has stood for a moment.
        EXPECT_TRUE(waitUntil([&] { return dialog->property("settled").toBool() ||
                                           !dialog->property("settled").isValid(); }));
        typeAsAPerson(nullptr, QStringLiteral("5"));
        EXPECT_EQ(amount->text(), QStringLiteral("5"));
        QTest::qWait(2 * kPersonsKeyMs); // a person's pace before Return, not a wait for a result
        const QPointer<QWidget> at = QApplication::focusWidget();
        ASSERT_NE(at, nullptr);
        QTest::keyPress(at, Qt::Key_Return);
        if (at)
            QTest::keyRelease(at, Qt::Key_Return);
        EXPECT_TRUE(waitUntil([&] { return std::abs(each.owed() - (owed - 5)) < 1e-9; }))
            << "owed " << each.owed() << " of " << owed;
        EXPECT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
        closeDialogs();
        settle();
    }
}

// A digit key held down in the drawer's expense amount, then Return: at once,
// or after the silence that would end a scanner's code.
TEST_F(AmountsAsShownTest, AHeldKeyBooksTheFigureShownOrIsRefusedByName) {
    openWindow();
    const struct {
        QChar digit;
        int presses;
        bool pause;
        const char* refusal; // none: booked
    } holds[] = {{u'5', 15, false, "رقم غير صالح"}, {u'5', 15, true, "رقم غير صالح"}, {u'3', 4, true, nullptr}};
    int booked = 0;
    for (const auto& hold : holds) {
        SCOPED_TRACE(hold.presses);
        SCOPED_TRACE(hold.pause);
        const QPointer<QWidget> dialog = pressed(go(QStringLiteral("/pos")), "expenseButton");
        ASSERT_NE(dialog.data(), nullptr);
        auto* amount = dialog->findChild<QLineEdit*>(QStringLiteral("expenseAmount"));
        ASSERT_NE(amount, nullptr);
        dialog->activateWindow();
        QApplication::setActiveWindow(dialog);
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == amount; }));

        ulong& clock = scannerClock();
        clock += 1000;
        const auto key = [&](QEvent::Type type, int code, const QString& text) {
            QKeyEvent event(type, code, Qt::NoModifier, text);
            event.setTimestamp(clock);
            QSpontaneKeyEvent::setSpontaneous(&event);
            qApp->notify(QApplication::focusWidget(), &event);
        };
        const int digitKey = Qt::Key_0 + hold.digit.digitValue();
        key(QEvent::KeyPress, digitKey, QString(hold.digit));
        // The usual wait before a held key repeats, then its repeats.
        clock += 500;
        for (int i = 1; i < hold.presses; ++i) {
            key(QEvent::KeyRelease, digitKey, QString(hold.digit));
            key(QEvent::KeyPress, digitKey, QString(hold.digit));
            clock += 40;
        }
        key(QEvent::KeyRelease, digitKey, QString(hold.digit));
        const QString held = QString(hold.presses, hold.digit);
        EXPECT_EQ(amount->text(), held);
        if (hold.pause) {
            QTest::qWait(int(ScanBurst::kLateMs) + 100); // the person looks before pressing Return
            clock += ScanBurst::kLateMs + 100;
        } else {
            clock += 100;
        }
        key(QEvent::KeyPress, Qt::Key_Return, QStringLiteral("\r"));
        key(QEvent::KeyRelease, Qt::Key_Return, QStringLiteral("\r"));
        if (hold.refusal) {
            auto* field = dialog->findChild<FormField*>(QStringLiteral("expenseAmountField"));
            ASSERT_NE(field, nullptr);
            EXPECT_TRUE(waitUntil([&] { return field->errorText() == QString::fromUtf8(hold.refusal); }))
                << field->errorText().toStdString();
            EXPECT_EQ(amount->text(), held);
            EXPECT_TRUE(dialog->isVisible());
            closeDialogs();
        } else {
            ++booked;
            EXPECT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
            EXPECT_TRUE(waitUntil([&] {
                return count(QStringLiteral("SELECT COUNT(*) FROM transaction_lines l JOIN transactions t ON "
                                            "t.id = l.transaction_id WHERE t.reference = 'EXP' AND l.debit = ") +
                             held) == 1;
            }));
        }
        settle();
        EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM transactions WHERE reference = 'EXP'")), booked);
    }
}

} // namespace amounts_as_shown_tests
} // namespace tamvoria::test
