// Fixture of the counter's sale tests: the application's container over a
// fresh database of company "t1", with stocked products, customers and
// insurers made through the container's own services, the cart and the
// processor read from the container, and counts of what a sale writes.
#pragma once

#include "core/router/app_routes.h"
#include "core/theme/app_theme.h"
#include "pdf_test_support.h"
#include "presentation/screens/pos/checkout_sheet.h"
#include "presentation/screens/pos/sale_completion.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/business_profile_provider.h"
#include "providers/pdf_delivery_provider.h"
#include "providers/pos_provider.h"
#include "repositories/contact_repository.h"
#include "repositories/product_repository.h"
#include "routed_host.h"
#include "services/fiscal_period_service.h"
#include "services/stock_service.h"
#include "tables/debt_payments.h"
#include "tables/invoice_lines.h"
#include "tables/invoices.h"
#include "tables/tenants.h"
#include "window_test_support.h"

#include <QDir>
#include <QLabel>
#include <QPainter>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tamvoria::test {

class PosTest : public WindowTest {
  protected:
    // `base` grabbed with a top-level sheet or dialog drawn where it stands.
    static void shootOver(QWidget* base, QWidget* over, const QString& scene) {
        QImage image = base->grab().toImage();
        if (over) {
            QPainter painter(&image);
            painter.drawPixmap(base->mapFromGlobal(over->mapToGlobal(QPoint(0, 0))), over->grab());
        }
        const QString dir = QStringLiteral(QUORVANE_SCREENSHOT_DIR);
        QDir().mkpath(dir);
        EXPECT_TRUE(image.save(dir + u'/' + scene + QStringLiteral(".png"))) << scene.toStdString();
    }
    const QString tenant = QStringLiteral("t1");

    // A stock good with `quantity` on hand, its opening booked at `cost`.
    std::shared_ptr<const Product> stocked(const QString& name, double price, double quantity = 100,
                                           double cost = 0.0, double taxRate = 0.0, NewProduct extra = {}) {
        AllowDatabaseOnUiThread seeding;
        extra.name = name;
        extra.tenantId = tenant;
        extra.unitPrice = price;
        extra.costPrice = cost;
        extra.taxRate = taxRate;
        auto& products = c().read(productRepositoryProvider);
        const Product made = products.createProduct(extra);
        c().read(stockServiceProvider).recordOpeningStock(made, quantity, cost);
        return std::make_shared<const Product>(*products.getProduct(made.id));
    }
    QString contact(const QString& name, const QString& type = QStringLiteral("customer"),
                    std::optional<double> coverage = std::nullopt) {
        AllowDatabaseOnUiThread seeding;
        return c()
            .read(contactRepositoryProvider)
            .createContact(
                {.tenantId = tenant, .name = name, .contactType = type, .defaultCoveragePercent = coverage})
            .id;
    }
    QString insurer(const QString& name, std::optional<double> coverage = std::nullopt) {
        return contact(name, QStringLiteral("insurer"), coverage);
    }
    // The company row, so the company currency is `currency`.
    void companyIn(const QString& currency) {
        AllowDatabaseOnUiThread seeding;
        AppDatabase& db = c().read(databaseProvider);
        db.saveTenant(TenantsCompanion()
                          .set(&Tenant::id, tenant)
                          .set(&Tenant::companyName, QStringLiteral("Corner Shop"))
                          .set(&Tenant::companyNameAr, QStringLiteral("متجر الزاوية"))
                          .set(&Tenant::phone, QStringLiteral("0912345678"))
                          .set(&Tenant::currency, currency)
                          .set(&Tenant::createdAt, clock.now())
                          .set(&Tenant::updatedAt, clock.now()));
        db.setSetting(QStringLiteral("current_tenant_id"), tenant);
    }
    void closeTheMonth() {
        AllowDatabaseOnUiThread seeding;
        auto& periods = c().read(fiscalPeriodServiceProvider);
        const FiscalPeriod p = periods.createPeriod({.tenantId = tenant,
                                                     .name = QStringLiteral("March"),
                                                     .startDate = at(2025, 3, 1),
                                                     .endDate = at(2025, 3, 31, 23, 59, 59)});
        periods.closePeriod(p.id);
    }

    PosCartNotifier& cart() { return c().read(posCartProvider); }
    // The sale's answer; a failure, never a wait that blocks, when it has none
    // (its answer comes through the event loop a blocking wait would hold up).
    PosSaleResult sell() {
        QFuture<PosSaleResult> sale = c().read(posSaleProcessorProvider).processSale();
        EXPECT_TRUE(waitUntil([&] { return sale.isFinished(); }));
        settle();
        if (!sale.isFinished() || sale.resultCount() == 0)
            return PosSaleResult::failure(QStringLiteral("the sale gave no answer"));
        return sale.result();
    }

    AppDatabase& db() { return c().read(databaseProvider); }
    int count(const QString& table) {
        AllowDatabaseOnUiThread checking;
        return int(db().select(QStringLiteral("SELECT COUNT(*) FROM ") + table).at(0).at(0).toInt());
    }
    // Rows of every table a sale writes, to prove a refused sale wrote none.
    std::vector<int> writtenRows() {
        std::vector<int> rows;
        for (const char* table : {"invoices", "invoice_lines", "transactions", "transaction_lines", "debts",
                                  "debt_payments", "inventory_movements", "audit_logs"})
            rows.push_back(count(QString::fromLatin1(table)));
        return rows;
    }
    Invoice invoice(const QString& id) {
        AllowDatabaseOnUiThread checking;
        return *db().invoices().selectOne(QStringLiteral("WHERE id = ?"), {id});
    }
    // The latest invoice written.
    Invoice lastInvoice() {
        AllowDatabaseOnUiThread checking;
        return db().invoices().select(QStringLiteral("ORDER BY rowid DESC LIMIT 1")).at(0);
    }
    std::vector<DebtPayment> paymentsOf(const std::optional<QString>& debtId) {
        AllowDatabaseOnUiThread checking;
        return db().debtPayments().select(QStringLiteral("WHERE debt_id = ?"), {debtId.value_or(QString())});
    }
};

// A fixture whose screens stand in a routed window of its own: the window,
// its router and language, the check that nothing reaches the database on the
// UI thread, and the language and theme of a look. Tearing down closes every
// other window, then the host, before the base fixture's own tear-down.
template <class Base> class RoutedWindowTest : public Base {
  protected:
    void TearDown() override {
        everythingChecked.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != host.get() && w->isVisible())
                w->close();
        host.reset();
        this->settle();
        Base::TearDown();
    }

    void look(bool arabic, bool dark = false) {
        locale = arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English);
        QLocale::setDefault(locale);
        QApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        AppTheme::apply(dark ? AppTheme::dark(AppTheme::defaultAccent())
                             : AppTheme::light(AppTheme::defaultAccent()));
    }

    std::optional<UiThreadDatabaseCheck> everythingChecked;
    std::unique_ptr<QWidget> host;
    AppRouter* router = nullptr;
    QLocale locale{QLocale::Arabic};
};

// The checkout over a stand-in counter screen: a window holding a router of
// the application's routes whose pages are plain labels, except the contact
// form, which stores an insurer and pops its id (or pops nothing). PDFs go to
// a recording platform.
class PosScreenTest : public RoutedWindowTest<PosTest> {
  protected:
    void SetUp() override {
        PosTest::SetUp();
        make(
            {pdfDeliveryPlatformProvider.overrideWithValue(static_cast<PdfDeliveryPlatform*>(&pdfPlatform))});
        // The test body builds the checkout, so its own calls count too; the
        // helpers that seed and read rows say so.
        everythingChecked.emplace(UiThreadDatabaseCheck::Scope::everything);
    }
    void openHost(QSize size = {1280, 800}) {
        host = std::make_unique<QWidget>();
        host->setObjectName(QStringLiteral("counterHost"));
        RouterConfig config{.routes = buildAppRoutes(), .initialLocation = QStringLiteral("/pos")};
        config.pageFactory = [this](const ScreenRequest& r, const RouteState&,
                                    AppRouter& router) -> QWidget* {
            if (r.screen == QStringLiteral("ContactFormScreen"))
                return contactForm(router);
            return standInPage(r.screen);
        };
        router = routedHost(std::move(config), host.get(), size);
        settle();
    }
    ScreenContext context() { return ScreenContext{c(), *router, locale}; }

    pos::CheckoutSheet* openCheckout() {
        if (!host)
            openHost();
        pos::showCheckout(context(), host.get(), [this](const QString& code) { scannedCodes << code; });
        settle();
        return sheet();
    }
    // The visible top-level window of that name (a sheet, a dialog), or null.
    static QWidget* shown(const QString& name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }
    static pos::CheckoutSheet* sheet() {
        return qobject_cast<pos::CheckoutSheet*>(shown(QStringLiteral("checkoutSheet")));
    }
    // The sheet's widget of that name; a shown one before one on its way out.
    template <class W = QWidget> static W* part(const char* name) {
        pos::CheckoutSheet* s = sheet();
        if (!s)
            return nullptr;
        const auto all = s->findChildren<W*>(QString::fromLatin1(name));
        for (W* w : all)
            if (w->isVisibleTo(s))
                return w;
        return all.isEmpty() ? nullptr : all.first();
    }
    // The label's words as read: an amount's isolating marks are left out
    // (where its label stands is the money look tests' to check).
    static QString text(const char* name) {
        auto* l = part<QLabel>(name);
        QString shown = l ? l->text() : QString();
        shown.removeIf([](QChar ch) { return ch.unicode() >= 0x2066 && ch.unicode() <= 0x2069; });
        return shown;
    }
    static bool visible(const char* name) {
        QWidget* w = part(name);
        return w && w->isVisibleTo(sheet());
    }
    static void tap(QWidget* w) {
        ASSERT_NE(w, nullptr);
        QTest::mouseClick(w, Qt::LeftButton, {}, QPoint(w->width() / 2, w->height() / 2));
    }
    void type(const char* fieldName, const QString& typed) {
        auto* field = part<QLineEdit>(fieldName);
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        bool ascii = true;
        for (QChar ch : typed)
            ascii = ascii && ch.unicode() < 0x80;
        if (typed.isEmpty())
            QTest::keyClick(field, Qt::Key_Backspace);
        else if (ascii)
            QTest::keyClicks(field, typed);
        else
            field->insert(typed); // as an Arabic keyboard types it

        settle();
    }
    // Waits until the sheet has gone and the sale's dialogs or messages are up.
    bool waitForSaleEnd() {
        const bool ended = waitUntil([] { return !sheet(); });
        settle();
        return ended;
    }
    // The fake contact form: stores the insurer (when one is queued) on the
    // database's worker, as a screen does, and pops its id.
    QWidget* contactForm(AppRouter& router) {
        auto* page = new QLabel(QStringLiteral("contact form"));
        page->setObjectName(QStringLiteral("ContactFormScreen"));
        QTimer::singleShot(0, page, [this, page, r = &router] {
            if (!newInsurer) {
                r->pop();
                return;
            }
            const std::shared_ptr<ContactRepository> contacts = holdValue(c(), contactRepositoryProvider);
            const NewContact made{.tenantId = tenant,
                                  .name = newInsurer->first,
                                  .contactType = QStringLiteral("insurer"),
                                  .defaultCoveragePercent = newInsurer->second};
            db().run([contacts, made] { return contacts->createContact(made).id; })
                .then(page, [r](const QString& id) { r->pop(id); });
        });
        return page;
    }

    RecordingPdfPlatform pdfPlatform;
    // The codes a scanner typed into the sale's success dialog, as the counter got them.
    QStringList scannedCodes;
    // What the contact form stores: a name and a default coverage; none pops nothing.
    std::optional<std::pair<QString, std::optional<double>>> newInsurer;
};

} // namespace tamvoria::test
