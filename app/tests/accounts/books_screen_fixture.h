// The routed window on the books screens over a company made through the real
// services: a small chart (cash, bank, capital, sales, rent), ways to post and
// draft entries, sell on credit, close a month, and to drive the screens by
// their widgets' names. The screens' own calls may never reach the database
// on the UI thread; the fixture's seeding says so where it does.
#pragma once

#include "core/widgets/adaptive_layout.h"
#include "presentation/widgets/snack_bar.h"
#include "presentation/screens/accounts/books_style.h"
#include "providers/accounts_providers.h"
#include "providers/invoice_providers.h"
#include "providers/platform_providers.h"
#include "recording_date_picker.h"
#include "repositories/account_repository.h"
#include "repositories/contact_repository.h"
#include "services/fiscal_period_service.h"
#include "services/invoice_service.h"
#include "services/system_ledger.h"
#include "tables/tenants.h"
#include "ui_thread_check.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QTest>

namespace tamvoria::test {

// Seeds a company's books and drives the routed window over them, with one provider container
// shared by both sides. Seeding helpers go through the real services on the UI thread, each under
// its own AllowDatabaseOnUiThread. A test usually calls seedChart, moves the clock and posts, then
// calls openAt, which starts the database check and returns the shown screen. The widget helpers
// then find children of that screen by object name. Company "t1" is assumed throughout, and
// entries are dated by the test clock, so the clock has to be set before an entry is made.
class BooksScreenFixture : public WindowTest {
  protected:
    // The ledger was built on the container's database and repositories, so it is released before
    // the base class tears down.
    void TearDown() override {
        screenCheck.reset();
        _ledger.reset();
        WindowTest::TearDown();
    }

    // The first call fixes the overrides, since later calls return the container already made. It
    // is not virtual: a subclass with its own books() must call that one before using a helper
    // here, or the container is made without the extra overrides.
    ProviderContainer& books() {
        return container ? *container
                         : make({datePickerProvider.overrideWithValue(static_cast<DatePicker*>(&picker))});
    }

    // The signed-in company "Corner Shop", keeping its books in `currency`.
    void seedCompany(const QString& currency) {
        AllowDatabaseOnUiThread seeding;
        books().read(databaseProvider)
            .saveTenant(TenantsCompanion()
                            .set(&Tenant::id, QStringLiteral("t1"))
                            .set(&Tenant::companyName, QStringLiteral("Corner Shop"))
                            .set(&Tenant::currency, currency)
                            .set(&Tenant::createdAt, clock.now().addDays(-30))
                            .set(&Tenant::updatedAt, clock.now().addDays(-30)));
    }

    // Cash 1100, bank 1110, capital 3100, sales 4000, rent 5300 and an own
    // expense account 5500; the cash box holds 10,000 from the owner.
    void seedChart() {
        // Fills the account id fields that post and draft rely on, so it runs before them. The
        // opening deposit takes the clock's current time.
        AllowDatabaseOnUiThread seeding;
        SystemLedger& ledger = *systemLedger();
        cash = ledger.account(QStringLiteral("t1"), SystemAccount::cash).id;
        bank = ledger.account(QStringLiteral("t1"), SystemAccount::bank).id;
        sales = ledger.account(QStringLiteral("t1"), SystemAccount::salesRevenue).id;
        rent = ledger.account(QStringLiteral("t1"), SystemAccount::rent).id;
        AccountRepository& accounts = books().read(accountRepositoryProvider);
        capital = accounts
                      .createAccount({.accountTypeId = typeId("equity"),
                                      .code = QStringLiteral("3100"),
                                      .nameAr = QStringLiteral(u"رأس المال"),
                                      .nameEn = QStringLiteral("Capital"),
                                      .tenantId = QStringLiteral("t1")})
                      .id;
        // The figures after the account are debit, then credit: cash is debited 10,000 and capital
        // credited the same, so the entry balances.
        post({{cash, 10000, 0, std::nullopt}, {capital, 0, 10000, std::nullopt}}, QStringLiteral(u"رأس مال"));
    }
    // The code must exist in the account types, because the result is dereferenced without a
    // check.
    qint64 typeId(const char* code) {
        AllowDatabaseOnUiThread seeding;
        return books()
            .read(databaseProvider)
            .accountTypes()
            .selectOne(QStringLiteral("WHERE code = ?"), {QString::fromLatin1(code)})
            ->id;
    }
    // Made on first use and kept by the fixture; the pointer is valid until TearDown.
    SystemLedger* systemLedger() {
        if (!_ledger)
            _ledger = std::make_unique<SystemLedger>(books().read(databaseProvider), books().read(accountRepositoryProvider),
                                                     books().read(transactionRepositoryProvider));
        return _ledger.get();
    }
    // Dates the entry at the clock's now, so a test sets the clock first to place it on a given
    // day. An empty description is passed as no description at all, and posted = false leaves the
    // entry a draft.
    TransactionWithLines post(std::vector<TransactionLineInput> lines, const QString& description = QString(),
                              bool posted = true) {
        AllowDatabaseOnUiThread seeding;
        return books().read(manualEntryServiceProvider)
            .create({.tenantId = QStringLiteral("t1"),
                     .transactionDate = clock.now(),
                     .lines = std::move(lines),
                     .description = description.isEmpty() ? std::nullopt : std::optional(description)},
                    posted);
    }
    // Debits rent and credits cash by the same amount; both ids come from seedChart.
    TransactionWithLines draft(double amount) {
        return post({{rent, amount, 0, std::nullopt}, {cash, 0, amount, std::nullopt}}, QStringLiteral(u"مسودة"),
                    false);
    }
    // A sale on credit; returns its entry's id.
    QString sellOnCredit(double amount) {
        // Each call creates another customer of the same name, then invoices one item at the given
        // price, so amount 250 makes a single line of 1 x 250. The entry id is dereferenced, which
        // relies on the service having booked the invoice.
        AllowDatabaseOnUiThread seeding;
        const Contact customer = books().read(contactRepositoryProvider)
                                     .createContact({.tenantId = QStringLiteral("t1"),
                                                     .name = QStringLiteral(u"سلمى"),
                                                     .contactType = QStringLiteral("customer")});
        const Invoice invoice = books().read(invoiceServiceProvider)
                                    .createSalesInvoice({.customerId = customer.id,
                                                         .currency = QStringLiteral("SDG"),
                                                         .invoiceDate = clock.now(),
                                                         .lines = {{.description = QStringLiteral("item"),
                                                                    .quantity = 1,
                                                                    .unitPrice = amount}},
                                                         .tenantId = QStringLiteral("t1")});
        return *invoice.transactionId;
    }
    // Creates the period and closes it at once. Both bounds are passed as the start of their day,
    // the last day included.
    QString closeMonth(const QString& name, const QDate& first, const QDate& last) {
        AllowDatabaseOnUiThread seeding;
        FiscalPeriodService& periods = books().read(fiscalPeriodServiceProvider);
        const auto period = periods.createPeriod({.tenantId = QStringLiteral("t1"),
                                                  .name = name,
                                                  .startDate = first.startOfDay(),
                                                  .endDate = last.startOfDay()});
        periods.closePeriod(period.id);
        return period.id;
    }
    // The id of the first row of `table` (a record the seeding made).
    QString firstId(const char* table) {
        // There is no ORDER BY, so the answer is only certain when the table holds one row; an
        // empty table breaks front().
        AllowDatabaseOnUiThread reading;
        return books()
            .read(databaseProvider)
            .select(QStringLiteral("SELECT id FROM %1 LIMIT 1").arg(QLatin1String(table)))
            .front()
            .at(0)
            .toText();
    }
    // The query must return at least one row with the number in its first column, as SELECT
    // COUNT(*) does.
    qint64 count(const QString& sql) {
        AllowDatabaseOnUiThread reading;
        return books().read(databaseProvider).select(sql).front().at(0).toInt();
    }

    // The window at `location`, once its screen named `screenName` shows.
    QWidget* openAt(const QString& location, const char* screenName, const QLocale& locale = QLocale(QLocale::Arabic),
                    AppThemePreference theme = AppThemePreference::light, QSize size = QSize(1280, 800)) {
        books();
        // Installed before the window opens, so its first reads are watched too, and kept across
        // repeated calls. Seeding done later still passes through its own allowance.
        if (!screenCheck)
            screenCheck = std::make_unique<UiThreadDatabaseCheck>(UiThreadDatabaseCheck::Scope::everything);
        open(locale, theme);
        window->resize(size);
        EXPECT_TRUE(waitForView(GuardView::routed));
        window->router().go(location);
        QWidget* screen = nullptr;
        // The lookup is repeated on each poll because the route's screen may appear later. On a
        // timeout the expectation fails but the test goes on, and null is returned.
        EXPECT_TRUE(waitUntil([&] { return (screen = current(screenName)) != nullptr; })) << screenName;
        settle();
        return screen;
    }
    // The shown screen of that name (a page just replaced may linger until deleted).
    QWidget* current(const char* screenName) const {
        if (!window)
            return nullptr;
        for (QWidget* w : window->findChildren<QWidget*>(QString::fromLatin1(screenName)))
            if (w->isVisible())
                return w;
        return nullptr;
    }

    // Searches the whole subtree and matches the class as well as the name, so a widget of another
    // class gives null, as does a null parent.
    template <class W = QWidget> W* in(QWidget* under, const char* name) const {
        return under ? under->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }
    // A missing label and an empty one both give an empty string.
    QString text(QWidget* under, const char* name) const {
        auto* l = in<QLabel>(under, name);
        return l ? l->text() : QString();
    }
    // A failed ASSERT leaves only this helper, not the calling test, which carries on without the
    // click.
    void click(QWidget* under, const char* name) {
        auto* b = in<QAbstractButton>(under, name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        QTest::mouseClick(b, Qt::LeftButton);
        settle();
    }
    // A tappable frame (a row, a card) pressed in its middle.
    void tap(QWidget* under, const char* name) {
        QWidget* w = in(under, name);
        ASSERT_NE(w, nullptr) << name;
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        settle();
    }
    QString snackText() const {
        SnackBar* bar = SnackBar::current(window.get());
        return bar ? bar->text() : QString();
    }

    RecordingDatePicker picker;
    std::unique_ptr<UiThreadDatabaseCheck> screenCheck;
    std::unique_ptr<SystemLedger> _ledger;
    // Empty until seedChart has run.
    QString cash, bank, sales, rent, capital;
};

} // namespace tamvoria::test
