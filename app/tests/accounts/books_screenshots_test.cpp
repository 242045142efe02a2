// Screenshots of the books screens for a person to look at (build/screenshots):
// the journal list on a desktop and a phone, the journal form, an entry's detail, the chart on a desktop and a phone, a
// statement and the exchange rates, in Arabic and English, light and dark.
// Each scene also checks that no label is cut off.
#include "books_screen_fixture.h"

#include "presentation/screens/accounts/transaction_form_screen.h"
#include "presentation/widgets/expense/expense_dialog.h"
#include "repositories/currency_repository.h"

#include <QLineEdit>

namespace tamvoria::test {
namespace {

// Renders seeded accounting screens to pictures and fails when text is clipped. Each test calls
// seedBooks once, then loops over looks, a look being a language paired with a theme, and passes
// them to scene, which opens a location, waits, shoots and checks. Seeding comes first because the
// screens show what the database holds, and the same books then serve every look in the test.
struct Look {
    const char* name;
    QLocale locale;
    AppThemePreference theme;
};

const Look kLooks[] = {
    {"ar_light", QLocale(QLocale::Arabic), AppThemePreference::light},
    {"en_dark", QLocale(QLocale::English), AppThemePreference::dark},
};

class BooksScreenshots : public BooksScreenFixture {
  protected:
    void seedBooks() {
        seedChart();
        clock.set(at(2025, 3, 10, 14));
        // A balanced entry: rent is debited 1200 and cash credited 1200. Its description must keep
        // beginning with إيجار, because JournalEntries finds the entry by that prefix.
        post({{rent, 1200, 0, QStringLiteral(u"إيجار مارس")}, {cash, 0, 1200, std::nullopt}},
             QStringLiteral(u"إيجار المحل لشهر مارس"));
        clock.set(at(2025, 3, 12, 11));
        draft(75);
        AllowDatabaseOnUiThread seeding;
        // The rate takes the clock's 12 March, 11:00; the clock then moves to 20 March, so the
        // screens open with a rate from an earlier day, not one of today.
        books().read(currencyRepositoryProvider)
            .recordRate({.effectiveDate = clock.now(), .fromCurrency = QStringLiteral("USD"),
                         .tenantId = QStringLiteral("t1"), .toCurrency = QStringLiteral("SDG"), .rate = 600});
        clock.set(at(2025, 3, 20, 9));
    }
    void scene(const QString& location, const char* screen, const Look& look, const QString& name,
               QSize size = QSize(1280, 800)) {
        openAt(location, screen, look.locale, look.theme, size);
        // Screens fill in after they open, so a picture taken before the reads finish could show
        // one half empty.
        waitForReads();
        // The look ends the picture's name, as in books_journal_list_ar_light, so one look does
        // not overwrite another.
        shoot(name + u'_' + QString::fromLatin1(look.name));
        expectNothingClipped(name);
    }
};

TEST_F(BooksScreenshots, JournalEntries) {
    seedBooks();
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        scene(QStringLiteral("/transactions"), "transactionsScreen", look, QStringLiteral("books_journal_list"));
        scene(QStringLiteral("/transactions/new"), "transactionFormScreen", look, QStringLiteral("books_journal_form"),
              QSize(1280, 1000));
        QString posted;
        {
            AllowDatabaseOnUiThread reading;
            // The id is looked up by the seeded description; front() relies on seedBooks having
            // posted that entry.
            posted = books().read(databaseProvider)
                         .select(QStringLiteral("SELECT id FROM transactions WHERE description LIKE 'إيجار%'"))
                         .front()
                         .at(0)
                         .toText();
        }
        scene(QStringLiteral("/transactions/") + posted, "transactionDetailScreen", look,
              QStringLiteral("books_entry_detail"), QSize(1280, 900));
    }
}

TEST_F(BooksScreenshots, JournalEntriesOnAPhone) {
    seedBooks();
    for (const ScreenshotLook& look : languageAndThemeLooks()) {
        SCOPED_TRACE(look.suffix);
        // The suffix takes the place of Look's name, so it ends the picture's name here too.
        scene(QStringLiteral("/transactions"), "transactionsScreen", {look.suffix, look.locale, look.theme},
              QStringLiteral("books_journal_phone"), QSize(420, 860));
    }
}

TEST_F(BooksScreenshots, AccountsStatementAndRates) {
    seedBooks();
    for (const Look& look : kLooks) {
        SCOPED_TRACE(look.name);
        scene(QStringLiteral("/accounts"), "accountsScreen", look, QStringLiteral("books_chart_desktop"));
        // Same location at 400 wide instead of 1280; its own name keeps both pictures.
        scene(QStringLiteral("/accounts"), "accountsScreen", look, QStringLiteral("books_chart_phone"), QSize(400, 860));
        scene(QStringLiteral("/accounts/") + cash, "accountDetailScreen", look, QStringLiteral("books_statement"));
        scene(QStringLiteral("/exchange-rates"), "exchangeRatesScreen", look, QStringLiteral("books_rates"),
              QSize(1280, 1000));
        scene(QStringLiteral("/accounts/new"), "newAccountScreen", look, QStringLiteral("books_new_account"));
        // The quick expense dialog over the window.
        showExpenseDialog(current("newAccountScreen"), books());
        QDialog* expense = dialogNamed("expenseDialog");
        settle();
        saveScreenshot(expense, QStringLiteral("books_expense_dialog_") + QString::fromLatin1(look.name));
        // Closes the dialog without saving, so the next look starts with the same books and no
        // dialog open.
        expense->reject();
        settle();
    }
}

} // namespace
} // namespace tamvoria::test
