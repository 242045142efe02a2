// Every page or dialog on which a person types a record before saving it asks
// before that work is thrown away: the journal entry, the product, contact,
// employee, account, warehouse and company forms and the transfer check, by their way back, a go or a pop of
// the router and a tab's close; the new debt and the expense dialogs by
// Escape and their cancel. The default answer keeps the work where it was;
// a discard goes on. Escape on a page leaves it as it is. A form opened to
// edit a record and left as it was goes at once.
#include "../accounts/books_screen_fixture.h"
#include "../discard_question_support.h"
#include "../scanner_keys.h"
#include "core/workspace/workspace_state.h"
#include "presentation/screens/contacts/debt_dialogs.h"
#include "presentation/screens/employees/employee_dialogs.h"
#include "presentation/widgets/expense/expense_dialog.h"
#include "presentation/widgets/shell/main_shell.h"
#include "repositories/employee_repository.h"
#include "repositories/product_repository.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTabBar>

#include <functional>

namespace tamvoria::test {
namespace typed_work_question_tests {

constexpr char kQuestion[] = "typedRecordDiscardDialog";

// A form, where it opens, the box a person types in and the page's own way back.
struct FormCase {
    const char* name;
    QString location;
    const char* screen;
    std::function<QWidget*(QWidget* screen)> box;
    const char* back;
};

QWidget* named(QWidget* under, const char* name) {
    return under ? under->findChild<QWidget*>(QString::fromLatin1(name)) : nullptr;
}

QString textOf(QWidget* box) {
    if (auto* line = qobject_cast<QLineEdit*>(box))
        return line->text();
    if (auto* lines = qobject_cast<QPlainTextEdit*>(box))
        return lines->toPlainText();
    return QString();
}

bool questionShown() {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String(kQuestion) && w->isVisible())
            return true;
    return false;
}

class TypedWorkQuestionTest : public BooksScreenFixture {
  protected:
    static std::vector<FormCase> newForms() {
        const auto byName = [](const char* name) {
            return [name](QWidget* screen) { return named(screen, name); };
        };
        return {
            {"journal entry", QStringLiteral("/transactions/new"), "transactionFormScreen",
             byName("entryDescription"), "appBarBack"},
            {"product", QStringLiteral("/products/new"), "productFormScreen", byName("productName"),
             "toolbarCloseButton"},
            {"contact", QStringLiteral("/contacts/new"), "contactFormScreen",
             [](QWidget* screen) { return named(named(screen, "field_name"), "fieldInput"); }, "toolbarCancel"},
            {"employee", QStringLiteral("/employees/new"), "employeeFormScreen", byName("employeeName"),
             "appBarBack"},
            {"transfer check", QStringLiteral("/verify-transfer"), "transferVerifierScreen",
             [](QWidget* screen) {
                 // The operation number is typed on the manual tab.
                 if (auto* tabs = screen ? screen->findChild<QTabBar*>(QStringLiteral("verifierTabs")) : nullptr)
                     tabs->setCurrentIndex(1);
                 return named(screen, "referenceField");
             },
             "appBarBack"},
            {"account", QStringLiteral("/accounts/new"), "newAccountScreen", byName("accountNameAr"),
             "appBarBack"},
            {"warehouse", QStringLiteral("/warehouses/new"), "newWarehouseScreen", byName("warehouseCode"),
             "appBarBack"},
            {"company", QStringLiteral("/settings/company"), "companySettingsScreen", byName("cityField"),
             "companyBackButton"},
        };
    }

    void seed() {
        seedCompany(QStringLiteral("KWD"));
        seedChart();
    }
    // The form pushed over the page in front, so it has its way back.
    QWidget* push(AppRouter& router, const FormCase& form) {
        router.push(form.location);
        QWidget* screen = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            screen = router.currentPage() && router.currentPage()->objectName() == QLatin1String(form.screen)
                         ? router.currentPage()
                         : nullptr;
            return screen != nullptr;
        })) << form.screen;
        settle();
        return screen;
    }
    QWidget* typeIn(QWidget* screen, const FormCase& form, const QString& text) {
        QWidget* box = form.box(screen);
        EXPECT_NE(box, nullptr) << form.name;
        if (!box)
            return nullptr;
        box->setFocus();
        typeAsAPerson(box, text);
        settle();
        return box;
    }
    WorkspaceNotifier& tabs() const { return window->shell().workspace(); }
};

// Typed and not saved: the way back, a go and a pop of the router and a tab's
// close each ask, and the default keeps the page and what was typed; Escape
// asks nothing and leaves it so. A discard then goes; nothing typed goes at once.
TEST_F(TypedWorkQuestionTest, EveryFormAsksBeforeTypedWorkGoesAndTheDefaultKeepsIt) {
    seed();
    openAt(QStringLiteral("/"), "dashboardScreen");
    AppRouter& router = window->router();
    for (const FormCase& form : newForms()) {
        SCOPED_TRACE(form.name);
        QPointer<QWidget> screen = push(router, form);
        ASSERT_TRUE(screen);
        tap(screen, form.back);
        EXPECT_TRUE(waitUntil([&] { return router.location() == QStringLiteral("/"); }))
            << "nothing typed: no question";
        EXPECT_FALSE(questionShown());

        screen = push(router, form);
        ASSERT_TRUE(screen);
        QPointer<QWidget> box = typeIn(screen, form, QStringLiteral("Ali"));
        ASSERT_TRUE(box);
        ASSERT_EQ(textOf(box), QStringLiteral("Ali"));
        const struct {
            const char* way;
            std::function<void()> leave;
        } ways[] = {
            {"its way back", [&] { tap(screen, form.back); }},
            {"a go", [&] { router.go(QStringLiteral("/reports")); }},
            {"a pop", [&] { router.pop(); }},
        };
        for (const auto& w : ways) {
            SCOPED_TRACE(w.way);
            w.leave();
            answerByDefault(shownDiscardQuestion(kQuestion));
            settle();
            ASSERT_TRUE(screen);
            EXPECT_EQ(router.currentPage(), screen.data());
            ASSERT_TRUE(box);
            EXPECT_EQ(textOf(box), QStringLiteral("Ali"));
        }
        box->setFocus();
        QTest::keyClick(box, Qt::Key_Escape);
        settle();
        EXPECT_FALSE(questionShown()) << "Escape";
        EXPECT_EQ(router.currentPage(), screen.data());
        EXPECT_EQ(textOf(box), QStringLiteral("Ali"));

        tap(screen, form.back);
        pressButton(shownDiscardQuestion(kQuestion), "discardTypedButton");
        EXPECT_TRUE(waitUntil([&] { return router.location() == QStringLiteral("/"); }));
        EXPECT_TRUE(waitUntil([&] { return !screen; }));

        // The same form in a tab of its own: its close asks, by the button or by Ctrl+W.
        const QString tab = tabs().openTab(form.location);
        settle();
        AppRouter* tabRouter = tabs().state().tabs.back()->router();
        ASSERT_NE(tabRouter, nullptr);
        QWidget* inTab = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            inTab = tabRouter->currentPage() &&
                            tabRouter->currentPage()->objectName() == QLatin1String(form.screen)
                        ? tabRouter->currentPage()
                        : nullptr;
            return inTab != nullptr;
        }));
        settle();
        box = typeIn(inTab, form, QStringLiteral("Ali"));
        ASSERT_TRUE(box);
        QTest::keyClick(box, Qt::Key_W, Qt::ControlModifier);
        answerByDefault(shownDiscardQuestion(kQuestion));
        settle();
        ASSERT_EQ(tabs().state().tabs.size(), 2u);
        ASSERT_TRUE(box);
        EXPECT_EQ(textOf(box), QStringLiteral("Ali"));
        tap(window.get(), qPrintable(QStringLiteral("workspaceTabClose-") + tab));
        pressButton(shownDiscardQuestion(kQuestion), "discardTypedButton");
        EXPECT_TRUE(waitUntil([&] { return tabs().state().tabs.size() == 1u; }));
        settle();
    }
}

// A form opened on a stored record holds nothing until a value differs from
// the record's: left as it was it goes at once, changed it asks.
TEST_F(TypedWorkQuestionTest, AFormOpenedToEditAsksOnlyOnceAValueDiffers) {
    seed();
    QString contact, employee, product;
    {
        AllowDatabaseOnUiThread seeding;
        contact = books()
                      .read(contactRepositoryProvider)
                      .createContact({.tenantId = QStringLiteral("t1"),
                                      .name = QStringLiteral("Amna"),
                                      .contactType = QStringLiteral("customer")})
                      .id;
        employee = books()
                       .read(employeeRepositoryProvider)
                       .createEmployee(QStringLiteral("t1"), {.name = QStringLiteral("Osman"),
                                                              .hireDate = clock.now().addDays(-10),
                                                              .basicSalary = 250.5})
                       .id;
        product = books()
                      .read(productRepositoryProvider)
                      .createProduct({.currency = QStringLiteral("KWD"),
                                      .name = QStringLiteral("Tea"),
                                      .tenantId = QStringLiteral("t1"),
                                      .unitPrice = 1.25})
                      .id;
    }
    const QString entry = draft(12.5).transaction.id;
    std::vector<FormCase> forms = newForms();
    forms.resize(4); // the journal entry, product, contact and employee forms
    const QString edits[] = {QStringLiteral("/transactions/") + entry + QStringLiteral("/edit"),
                             QStringLiteral("/products/") + product + QStringLiteral("/edit"),
                             QStringLiteral("/contacts/") + contact + QStringLiteral("/edit"),
                             QStringLiteral("/employees/") + employee + QStringLiteral("/edit")};
    const QString stored[] = {QStringLiteral(u"مسودة"), QStringLiteral("Tea"), QStringLiteral("Amna"),
                              QStringLiteral("Osman")};
    openAt(QStringLiteral("/"), "dashboardScreen");
    AppRouter& router = window->router();
    for (size_t i = 0; i < forms.size(); ++i) {
        FormCase form = forms[i];
        form.location = edits[i];
        SCOPED_TRACE(form.name);
        QPointer<QWidget> screen = push(router, form);
        ASSERT_TRUE(screen);
        ASSERT_TRUE(waitUntil([&] { return textOf(form.box(screen)) == stored[i]; }))
            << textOf(form.box(screen)).toStdString();
        settle();
        tap(screen, form.back);
        EXPECT_TRUE(waitUntil([&] { return router.location() == QStringLiteral("/"); }))
            << "left as it was: no question";
        EXPECT_FALSE(questionShown());

        screen = push(router, form);
        ASSERT_TRUE(waitUntil([&] { return textOf(form.box(screen)) == stored[i]; }));
        settle();
        typeIn(screen, form, QStringLiteral("x"));
        const QString typed = textOf(form.box(screen));
        ASSERT_NE(typed, stored[i]);
        tap(screen, form.back);
        answerByDefault(shownDiscardQuestion(kQuestion));
        settle();
        EXPECT_EQ(router.currentPage(), screen.data());
        EXPECT_EQ(textOf(form.box(screen)), typed);
        tap(screen, form.back);
        pressButton(shownDiscardQuestion(kQuestion), "discardTypedButton");
        EXPECT_TRUE(waitUntil([&] { return router.location() == QStringLiteral("/"); }));
    }
}

// A dialog on which a record is typed: Escape or its cancel asks once
// something is typed, the default keeps the dialog and its text, a discard
// closes it; untouched, it closes at once.
TEST_F(TypedWorkQuestionTest, ARecordDialogAsksBeforeEscapeOrCancelDropsWhatWasTyped) {
    seed();
    openAt(QStringLiteral("/"), "dashboardScreen");
    const struct {
        const char* name;
        std::function<void()> open;
        const char* dialog;
        const char* box;
        const char* cancel;
    } dialogs[] = {
        {"new debt",
         [&] {
             showAddDebtDialog(ScreenContext{books(), window->router(), QLocale(QLocale::Arabic)},
                               window->router().currentPage(), QStringLiteral("receivable"));
         },
         "addDebtDialog", "debtAmount", "dialogCancel"},
        {"expense", [&] { static_cast<void>(showExpenseDialog(window->router().currentPage(), books())); },
         "expenseDialog", "expenseAmount", "expenseCancel"},
        // Its cancel is an answer of its own, not a reject.
        {"new advance",
         [&] {
             static_cast<void>(askNewAdvance(window->router().currentPage(), QLocale(QLocale::Arabic)));
         },
         "newAdvanceDialog", "advanceAmount", "cancelButton"},
    };
    const auto shownDialog = [](const char* name) -> QDialog* {
        QDialog* found = nullptr;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && (w->objectName() == QLatin1String(name)))
                found = qobject_cast<QDialog*>(w);
        return found;
    };
    const auto boxIn = [](QDialog* dialog, const char* name) -> QLineEdit* {
        QWidget* holder = named(dialog, name);
        auto* line = qobject_cast<QLineEdit*>(holder);
        return line ? line : (holder ? holder->findChild<QLineEdit*>() : nullptr);
    };
    for (const auto& d : dialogs) {
        SCOPED_TRACE(d.name);
        d.open();
        QPointer<QDialog> dialog;
        ASSERT_TRUE(waitUntil([&] { return (dialog = shownDialog(d.dialog)) != nullptr; }));
        settle();
        QTest::keyClick(dialog, Qt::Key_Escape);
        EXPECT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); })) << "nothing typed: no question";
        EXPECT_FALSE(questionShown());

        d.open();
        ASSERT_TRUE(waitUntil([&] { return (dialog = shownDialog(d.dialog)) != nullptr; }));
        settle();
        QPointer<QLineEdit> box = boxIn(dialog, d.box);
        ASSERT_TRUE(box);
        box->setFocus();
        typeAsAPerson(box, QStringLiteral("7"));
        settle();
        const struct {
            const char* way;
            std::function<void()> close;
        } ways[] = {
            {"Escape", [&] { QTest::keyClick(box, Qt::Key_Escape); }},
            {"its cancel", [&] { QTest::mouseClick(named(dialog, d.cancel), Qt::LeftButton); }},
        };
        for (const auto& w : ways) {
            SCOPED_TRACE(w.way);
            w.close();
            answerByDefault(shownDiscardQuestion(kQuestion));
            settle();
            ASSERT_TRUE(dialog);
            EXPECT_TRUE(dialog->isVisible());
            ASSERT_TRUE(box);
            EXPECT_EQ(box->text(), QStringLiteral("7"));
        }
        QTest::keyClick(box, Qt::Key_Escape);
        pressButton(shownDiscardQuestion(kQuestion), "discardTypedButton");
        EXPECT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }));
    }
}

} // namespace typed_work_question_tests
} // namespace tamvoria::test
