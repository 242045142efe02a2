// The company's currency read slowly: a Kuwaiti shop's screens show no
// figure in Sudanese pounds (the default) while the currency is read for the
// first time, nor while it is read again after a write (as after posting an
// invoice), and show the dinar figures once it is known. Each read answers
// only when the test lets it.
#include "core/config/currencies.h"
#include "painted_texts.h"
#include "core/providers/dashboard_providers.h"
#include "providers/invoice_providers.h"
#include "providers/ledger_providers.h"
#include "providers/pos_provider.h"
#include "providers/startup_providers.h"
#include "repositories/contact_repository.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "services/invoice_service.h"
#include "services/stock_service.h"
#include "tables/tenants.h"
#include "window_test_support.h"

#include <QPromise>

#include <functional>
#include <memory>

namespace tamvoria::test {
namespace company_currency_wait_tests {

constexpr int kWait = 30000;

// Every read of the company currency, each waiting for its answer.
struct HeldReads {
    std::vector<std::shared_ptr<QPromise<QString>>> reads;
    int answered = 0;
    bool pending() const { return answered < int(reads.size()); }
    void answer(const QString& code) {
        for (; answered < int(reads.size()); ++answered) {
            reads[size_t(answered)]->addResult(code);
            reads[size_t(answered)]->finish();
        }
    }
};

class CompanyCurrencyWaitTest : public WindowTest {
  protected:
    void TearDown() override {
        window.reset();
        settle();
        WindowTest::TearDown();
    }

    // A container whose company currency is read again after every write, as
    // the real one is, each read answered only by `held`.
    void makeHeld() {
        window.reset();
        settle();
        container.reset();
        held = std::make_shared<HeldReads>();
        make({companyCurrencyProvider.overrideWith([reads = held](ProviderRef& ref) {
            ref.watch(dataRevisionProvider);
            auto read = std::make_shared<QPromise<QString>>();
            read->start();
            reads->reads.push_back(read);
            return read->future();
        })});
    }

    // A Kuwaiti shop: tea at 1.250 in stock, and Salma's credit sale of
    // 1,250.750 today, of which 0.125 is paid.
    void seedKuwaiti() {
        AllowDatabaseOnUiThread seeding;
        AppDatabase& db = c().read(databaseProvider);
        db.saveTenant(TenantsCompanion()
                          .set(&Tenant::id, QStringLiteral("t1"))
                          .set(&Tenant::companyName, QStringLiteral("Corner Shop"))
                          .set(&Tenant::currency, QStringLiteral("KWD"))
                          .set(&Tenant::createdAt, clock.now().addDays(-30))
                          .set(&Tenant::updatedAt, clock.now().addDays(-30)));
        db.setSetting(QStringLiteral("current_tenant_id"), QStringLiteral("t1"));
        ProductRepository& products = c().read(productRepositoryProvider);
        const Product made = products.createProduct({.currency = QStringLiteral("KWD"),
                                                     .name = QStringLiteral("Tea"),
                                                     .tenantId = QStringLiteral("t1"),
                                                     .costPrice = 0.5,
                                                     .unitPrice = 1.25});
        c().read(inventoryRepositoryProvider).syncProductInventoryItem(made);
        c().read(stockServiceProvider).recordOpeningStock(made, 10, 0.5);
        tea = std::make_shared<const Product>(*products.getProduct(made.id));
        const Contact salma = c().read(contactRepositoryProvider)
                                  .createContact({.tenantId = QStringLiteral("t1"),
                                                  .name = QStringLiteral("Salma"),
                                                  .contactType = QStringLiteral("customer")});
        InvoiceService& invoices = c().read(invoiceServiceProvider);
        const Invoice sale = invoices.createSalesInvoice(
            {.customerId = salma.id,
             .currency = QStringLiteral("KWD"),
             .invoiceDate = clock.now(),
             .lines = {{.description = QStringLiteral("Order"), .quantity = 1, .unitPrice = 1250.75}},
             .tenantId = QStringLiteral("t1")});
        invoices.recordPayment(sale.id, QStringLiteral("cash"), QStringLiteral("t1"), 0.125);
    }

    void openWindow(const QLocale& locale) {
        open(locale);
        ASSERT_TRUE(waitForView(GuardView::routed, kWait));
        window->resize(1440, 900);
        settle();
    }

    // The texts the window paints, without the marks that isolate a run.
    QStringList painted() const {
        QStringList out;
        const PaintedTexts shown(window.get());
        for (QString text : shown.texts()) {
            text.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
            out << text;
        }
        return out;
    }
    bool paints(const QString& part) const {
        const QStringList texts = painted();
        return std::any_of(texts.begin(), texts.end(), [&](const QString& t) { return t.contains(part); });
    }
    // A text in the default currency: its code or its Arabic symbol.
    QString inTheDefault() const {
        for (const QString& text : painted())
            if (text.contains(QStringLiteral("SDG")) || text.contains(QStringLiteral("ج.س")))
                return text;
        return QString();
    }

    std::shared_ptr<HeldReads> held;
    std::shared_ptr<const Product> tea;
};

TEST_F(CompanyCurrencyWaitTest, NoScreenShowsAFigureInTheDefaultWhileTheDinarIsRead) {
    struct Scene {
        const char* name;
        QString route;
        std::function<void()> prepare;
        // The screen has read what it shows (whatever its currency).
        std::function<bool()> read;
        QString figure; // a figure the screen shows in dinars once the currency is known
    };
    const std::vector<Scene> scenes = {
        {"invoice list", QStringLiteral("/invoices"), nullptr,
         [this] {
             return paints(QStringLiteral("INV-")) && !c().read(invoiceStatsProvider).isLoading();
         },
         QStringLiteral("1,250.625")},
        {"dashboard", QStringLiteral("/"), nullptr,
         [this] { return !c().read(dashboardNotifierProvider).state().isLoading; },
         QStringLiteral("1,250.750")},
        {"counter", QStringLiteral("/pos"),
         [this] {
             for (int i = 0; i < 3; ++i)
                 c().read(posCartProvider).addProduct(tea);
         },
         [this] { return paints(QStringLiteral("Tea")); }, QStringLiteral("3.750")},
        {"contacts", QStringLiteral("/contacts"), nullptr,
         [this] { return paints(QStringLiteral("Salma")); }, QStringLiteral("1,250.625")},
        {"reports", QStringLiteral("/reports"), nullptr,
         [this] {
             const auto& report =
                 c().read(trialBalanceReportProvider(clock.now().date().startOfDay()));
             return !report.isLoading();
         },
         QStringLiteral("1,250.750")},
    };
    for (const QLocale& locale : {QLocale(QLocale::English), QLocale(QLocale::Arabic)}) {
        const QString dinar = currencySymbolIn(locale, QStringLiteral("KWD"));
        for (const Scene& scene : scenes) {
            SCOPED_TRACE(std::string(scene.name) + " " + locale.name().toStdString());
            makeHeld();
            if (!tea)
                seedKuwaiti(); // the company file outlives each container
            openWindow(locale);
            if (scene.prepare)
                scene.prepare();
            window->router().go(scene.route);
            settle();

            // The first read still runs: what the screen read shows, in no other currency.
            ASSERT_TRUE(waitUntil([&] { return scene.read(); }, kWait));
            settle();
            ASSERT_TRUE(held->pending());
            EXPECT_EQ(inTheDefault(), QString()) << "before the first read";

            held->answer(QStringLiteral("KWD"));
            EXPECT_TRUE(waitUntil([&] { return paints(scene.figure) && paints(dinar); }, kWait))
                << painted().join(u" | ").toStdString();
            EXPECT_EQ(inTheDefault(), QString()) << "once read";

            // A write (another customer) reads the currency again; the screen
            // follows the write and keeps the dinar it knows.
            {
                AllowDatabaseOnUiThread writing;
                c().read(contactRepositoryProvider)
                    .createContact({.tenantId = QStringLiteral("t1"),
                                    .name = QStringLiteral("Omar"),
                                    .contactType = QStringLiteral("customer")});
            }
            ASSERT_TRUE(waitUntil([&] { return held->pending(); }, kWait));
            ASSERT_TRUE(waitUntil([&] { return listsStillReading().isEmpty() && scene.read(); }, kWait));
            settle();
            EXPECT_EQ(inTheDefault(), QString()) << "while it is read again";
            EXPECT_TRUE(paints(scene.figure)) << painted().join(u" | ").toStdString();
            held->answer(QStringLiteral("KWD"));
            settle();
        }
    }
}

} // namespace company_currency_wait_tests
} // namespace tamvoria::test
