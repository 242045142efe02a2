// The routed window on the dashboard over a company made through the real
// services: sales over six months (one of stocked goods, so there is a cost
// of sales), a payment into the cash box, expenses on three accounts, and a
// way to sell today, add a product close to its expiry, and read the screen.
#pragma once

#include "core/providers/dashboard_providers.h"
#include "presentation/screens/dashboard/dashboard_screen.h"
#include "presentation/widgets/common/tappable_frame.h"
#include "providers/invoice_providers.h"
#include "providers/people_providers.h"
#include "repositories/contact_repository.h"
#include "repositories/product_repository.h"
#include "services/expense_service.h"
#include "services/invoice_service.h"
#include "services/shift_service.h"
#include "services/stock_service.h"
#include "services/system_account.h"
#include "ui_thread_check.h"
#include "window_test_support.h"

#include <QTest>

namespace tamvoria::test {

struct DashboardSeed {
    bool loss = false; // this month's expenses above its revenue
};

class DashboardScreenFixture : public WindowTest {
  protected:
    void TearDown() override {
        screenCheck.reset(); // the closing integrity check is the fixture's own
        WindowTest::TearDown();
    }

    void seedCompany(DashboardSeed seed = {}) {
        AllowDatabaseOnUiThread seeding;
        clock.set(at(2025, 3, 20, 15));
        const QDateTime today = clock.now();
        _customer = c().read(contactRepositoryProvider)
                        .createContact({.tenantId = QStringLiteral("t1"),
                                        .name = QStringLiteral(u"أمنة"),
                                        .contactType = QStringLiteral("customer")});
        ExpenseService& expenses = c().read(expenseServiceProvider);
        const auto expense = [&](const SystemAccount& account, double amount) {
            expenses.recordExpense({.tenantId = QStringLiteral("t1"), .amount = amount, .category = account});
        };
        for (int back = 5; back >= 1; --back) {
            clock.set(today.addMonths(-back));
            sell(1000.0 * (7 - back));
            expense(SystemAccount::rent, 400.0 + 50 * back);
        }
        clock.set(today.addDays(-3));
        const Invoice paid = sell(5200);
        c().read(invoiceServiceProvider)
            .recordPayment(paid.id, QStringLiteral("cash"), QStringLiteral("t1"), 4000);
        expense(SystemAccount::rent, 900);
        expense(SystemAccount::electricityWater, 350);
        expense(SystemAccount::salariesWages, seed.loss ? 20000 : 1200);
        clock.set(today.addSecs(-3600));
        Product good = c().read(productRepositoryProvider)
                           .createProduct({.name = QStringLiteral("Tea"),
                                           .tenantId = QStringLiteral("t1"),
                                           .costPrice = 4,
                                           .unitPrice = 10});
        c().read(stockServiceProvider).recordOpeningStock(good, 100, 4);
        sell(0,
             {{.productId = good.id, .description = QStringLiteral("Tea"), .quantity = 30, .unitPrice = 10}});
        clock.set(today);
    }

    Invoice sell(double amount, std::vector<InvoiceLineInput> lines = {}) {
        AllowDatabaseOnUiThread seeding;
        if (lines.empty())
            lines.push_back({.description = QStringLiteral("item"), .quantity = 1, .unitPrice = amount});
        return c()
            .read(invoiceServiceProvider)
            .createSalesInvoice({.customerId = _customer.id,
                                 .currency = QStringLiteral("SDG"),
                                 .invoiceDate = clock.now(),
                                 .lines = std::move(lines),
                                 .tenantId = QStringLiteral("t1")});
    }
    // As the counter sells: on the handle's worker.
    void sellToday(double amount) {
        auto& invoices = c().read(invoiceServiceProvider);
        c().read(databaseProvider)
            .run([&] {
                return invoices.createSalesInvoice(
                    {.customerId = _customer.id,
                     .currency = QStringLiteral("SDG"),
                     .invoiceDate = clock.now(),
                     .lines = {{.description = QStringLiteral("item"), .quantity = 1, .unitPrice = amount}},
                     .tenantId = QStringLiteral("t1")});
            })
            .waitForFinished();
    }
    void addExpiringProduct() {
        AllowDatabaseOnUiThread seeding;
        c().read(productRepositoryProvider)
            .createProduct({.name = QStringLiteral(u"شراب"),
                            .tenantId = QStringLiteral("t1"),
                            .expiryDate = clock.now().addDays(20)});
    }

    // From here on no call of the screen's own may reach the database on the UI
    // thread, its building by the test body included.
    void openDashboard(const QLocale& locale, AppThemePreference theme = AppThemePreference::light) {
        if (!screenCheck)
            screenCheck = std::make_unique<UiThreadDatabaseCheck>(UiThreadDatabaseCheck::Scope::everything);
        open(locale, theme);
        ASSERT_TRUE(waitForView(GuardView::routed));
        ASSERT_TRUE(waitUntil([&] { return screen() && loaded(); }));
        settle();
    }
    DashboardScreen* screen() const {
        return window ? window->findChild<DashboardScreen*>(QStringLiteral("dashboardScreen")) : nullptr;
    }
    // The opening's load done, today's figures there.
    bool loaded() {
        DashboardScreen* s = screen();
        if (!s || s->notifier().loadsStarted() < 1 || s->notifier().state().isLoading)
            return false;
        return c().read(todaySummaryProvider).status() == AsyncStatus::data;
    }
    int loadsSoFar() const { return int(screen()->notifier().loadsStarted()); }

    // The text of the label named `name` (inside the widget named `under`).
    QString text(const char* name, const char* under = nullptr) const {
        QWidget* root = screen();
        if (under && root)
            root = root->findChild<QWidget*>(QString::fromLatin1(under));
        auto* label = root ? root->findChild<QLabel*>(QString::fromLatin1(name)) : nullptr;
        return label ? label->text() : QString();
    }
    void tap(const char* name) {
        auto* frame = screen()->findChild<TappableFrame*>(QString::fromLatin1(name));
        ASSERT_NE(frame, nullptr) << name;
        QTest::mouseClick(frame, Qt::LeftButton, {}, frame->rect().center());
        settle();
    }
    void clickTool(const char* name) {
        auto* button = screen()->findChild<QAbstractButton*>(QString::fromLatin1(name));
        ASSERT_NE(button, nullptr) << name;
        button->click();
        settle();
    }

    std::unique_ptr<UiThreadDatabaseCheck> screenCheck;

  private:
    Contact _customer;
};

} // namespace tamvoria::test
