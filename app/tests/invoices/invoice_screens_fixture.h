// The invoice screens over the real services of a scratch company: a window
// holding a router whose "/invoices" is the real list (other routes record
// where they were asked to go), customers and sales made through the invoice
// service, the active role chosen per test, a recording PDF platform, and the
// check that nothing the screens do reaches the database on the UI thread.
#pragma once

#include "core/router/app_router.h"
#include "core/models/paged_list.h"
#include "core/router/app_routes.h"
#include "core/theme/app_theme.h"
#include "pdf_test_support.h"
#include "presentation/screens/invoices/invoice_details_sheet.h"
#include "presentation/screens/invoices/invoices_screen.h"
#include "presentation/widgets/snack_bar.h"
#include "provider_test_support.h"
#include "routed_host.h"
#include "providers/invoice_providers.h"
#include "providers/pdf_delivery_provider.h"
#include "providers/providers.h"
#include "repositories/contact_repository.h"
#include "services/invoice_service.h"
#include "ui_thread_check.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

namespace tamvoria::test {

class InvoiceScreensTest : public ContainerTest {
  protected:
    void SetUp() override { ContainerTest::SetUp(); }
    void TearDown() override {
        screenCheck.reset();
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w != host.get() && w->isVisible() && qobject_cast<QDialog*>(w))
                w->close();
        host.reset();
        pump();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::setLayoutDirection(Qt::LeftToRight);
        ContainerTest::TearDown();
    }

    void withRole(AppRole role) {
        // A screen reads the container it was made over to its end: the
        // screens shown go before their container does (a list's late change
        // report once reached a screen whose container was gone).
        router = nullptr;
        host.reset();
        settle();
        make(
            {activeRoleProvider.overrideWithValue(role),
             pdfDeliveryPlatformProvider.overrideWithValue(static_cast<PdfDeliveryPlatform*>(&pdfPlatform))});
    }

    AppDatabase& database() { return c().read(databaseProvider); }
    InvoiceService& invoices() { return c().read(invoiceServiceProvider); }

    Contact customer(const QString& name, const QString& type = QStringLiteral("customer")) {
        AllowDatabaseOnUiThread seeding;
        return c()
            .read(contactRepositoryProvider)
            .createContact({.tenantId = QStringLiteral("t1"), .name = name, .contactType = type});
    }
    // A sale of free-text lines, posted unless asked for a draft.
    Invoice sell(const std::optional<Contact>& to, std::vector<double> prices, bool post = true,
                 QDateTime date = {}, const QString& notes = QString()) {
        AllowDatabaseOnUiThread seeding;
        std::vector<InvoiceLineInput> lines;
        for (double price : prices)
            lines.push_back({.description = QStringLiteral("item"), .quantity = 1, .unitPrice = price});
        return invoices().createSalesInvoice({.customerId = to ? std::optional(to->id) : std::nullopt,
                                              .currency = QStringLiteral("SDG"),
                                              .invoiceDate = date.isValid() ? date : clock.now(),
                                              .lines = std::move(lines),
                                              .notes = notes.isEmpty() ? std::nullopt : std::optional(notes),
                                              .tenantId = QStringLiteral("t1"),
                                              .allowAnonymousSale = !to,
                                              .createAccountingEntry = post});
    }
    Invoice pay(const Invoice& invoice, double amount) {
        AllowDatabaseOnUiThread seeding;
        return invoices().recordPayment(invoice.id, QStringLiteral("cash"), QStringLiteral("t1"), amount);
    }

    // The routed window at `width` over `location`; from here on no call of the
    // screens may reach the database on the UI thread.
    InvoicesScreen* openAt(const QString& location = QStringLiteral("/invoices"), int width = 1280,
                           const QLocale& loc = QLocale(QLocale::Arabic)) {
        locale = loc;
        QApplication::setLayoutDirection(loc.textDirection());
        // The seeding's change reports are delivered before the screen follows any.
        drain();
        if (!screenCheck)
            screenCheck = std::make_unique<UiThreadDatabaseCheck>(UiThreadDatabaseCheck::Scope::everything);
        host = std::make_unique<QWidget>();
        host->setObjectName(QStringLiteral("invoicesHost"));
        RouterConfig config{.routes = buildAppRoutes(), .initialLocation = location};
        config.pageFactory = [this](const ScreenRequest& r, const RouteState& s,
                                    AppRouter& router) -> QWidget* {
            if (r.screen == QStringLiteral("InvoicesScreen"))
                return buildInvoicesScreen(r, s, ScreenContext{c(), router, locale});
            if (QWidget* page = otherScreen ? otherScreen(r, s, ScreenContext{c(), router, locale}) : nullptr)
                return page;
            visited << s.location;
            return standInPage(r.screen);
        };
        router = routedHost(std::move(config), host.get(), QSize(width, 820));
        settle();
        auto* screen = host->findChild<InvoicesScreen*>();
        if (screen)
            EXPECT_TRUE(
                waitUntil([&] { return screen->list()->isLoaded() && !screen->list()->isReading(); }));
        settle(); // the screen redraws on the turn after the read
        return screen;
    }

    // The invoice screens answer over a few turns: a read, then the redraw.
    void settle() override {
        for (int i = 0; i < 3; ++i)
            ContainerTest::settle();
    }

    // The visible top-level window of that name (a dialog, a sheet), or null.
    static QWidget* shown(const QString& name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == name && w->isVisible())
                return w;
        return nullptr;
    }
    // Answers the dialog of that name with its button.
    void answer(const char* dialog, const char* button, const QString& reason = QString()) {
        QWidget* d = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (d = shown(QString::fromLatin1(dialog))) != nullptr; })) << dialog;
        if (!reason.isNull())
            if (auto* field = d->findChild<QPlainTextEdit*>(QStringLiteral("reasonField")))
                field->setPlainText(reason);
        auto* b = d->findChild<QAbstractButton*>(QString::fromLatin1(button));
        ASSERT_TRUE(b) << button;
        b->click();
        settle();
    }
    // The details, once their invoice (and payments) are in.
    InvoiceDetailsSheet* details(InvoicesScreen* screen) {
        InvoiceDetailsSheet* d = screen ? screen->openDetailsSheet() : nullptr;
        EXPECT_TRUE(d);
        if (d)
            EXPECT_TRUE(
                waitUntil([&] { return d->findChild<QLabel*>(QStringLiteral("invoiceDetailsNumber")); }));
        drain();
        return d;
    }
    template <class W = QWidget> static W* in(QWidget* under, const char* name) {
        return under ? under->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }
    static bool showing(QWidget* under, const char* name) {
        QWidget* w = in(under, name);
        return w && w->isVisibleTo(under);
    }
    static QString plain(QString text) {
        text.removeIf([](QChar ch) { return ch.unicode() >= 0x2066 && ch.unicode() <= 0x2069; });
        return text;
    }
    QString snack() const {
        for (QWidget* w : QApplication::allWidgets())
            if (w->objectName() == QStringLiteral("snackBarText") && w->isVisible())
                if (auto* l = qobject_cast<QLabel*>(w))
                    return plain(l->text());
        return {};
    }
    // The invoice as stored.
    Invoice stored(const QString& id) {
        AllowDatabaseOnUiThread reading;
        return *database().invoices().selectOne(QStringLiteral("WHERE id = ?"), {id});
    }

    RecordingPdfPlatform pdfPlatform;
    QLocale locale{QLocale::Arabic};
    std::unique_ptr<UiThreadDatabaseCheck> screenCheck;
    std::unique_ptr<QWidget> host;
    AppRouter* router = nullptr;
    QStringList visited;
    // A real screen for another route (none: the route is only recorded).
    std::function<QWidget*(const ScreenRequest&, const RouteState&, const ScreenContext&)> otherScreen;
};

} // namespace tamvoria::test
