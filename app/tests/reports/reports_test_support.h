// The report screens' tests: the routed window opened on a location over a
// test container with a recording date picker and PDF platform, a home
// folder of its own, and the check that no database call of the screens runs
// on the UI thread (the test body's seeding excepted). The shop is seeded
// through the services: a customer, a supplier and a product.
#pragma once

#include "pdf_test_support.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/invoice_providers.h"
#include "providers/pdf_delivery_provider.h"
#include "providers/platform_providers.h"
#include "recording_date_picker.h"
#include "repositories/contact_repository.h"
#include "repositories/product_repository.h"
#include "services/invoice_service.h"
#include "window_test_support.h"

#include <QAbstractButton>
#include <QTest>

namespace tamvoria::test {

class ReportsWindowTest : public WindowTest {
  protected:
    static constexpr int kDesktopWidth = 1280;
    static constexpr int kPhoneWidth = 400;

    void SetUp() override {
        WindowTest::SetUp();
        makeWith({});
    }
    // The container again, with the test's platforms and `extra`.
    void makeWith(std::vector<ProviderOverride> extra) {
        extra.push_back(datePickerProvider.overrideWithValue(static_cast<DatePicker*>(&picker)));
        extra.push_back(
            pdfDeliveryPlatformProvider.overrideWithValue(static_cast<PdfDeliveryPlatform*>(&pdfPlatform)));
        make(std::move(extra));
    }
    void TearDown() override {
        closeWindows();
        window.reset();
        settle();
        everything.reset();
        WindowTest::TearDown();
    }

    // The routed window at `width`, gone to `location`; from here on the
    // screens' own database calls must run on the worker.
    void openAt(const QString& location, const QLocale& locale = QLocale(QLocale::Arabic),
                int width = kDesktopWidth, AppThemePreference theme = AppThemePreference::light) {
        if (!everything)
            everything.emplace(UiThreadDatabaseCheck::Scope::everything);
        open(locale, theme);
        ASSERT_TRUE(waitForView(GuardView::routed));
        window->resize(width, 860);
        settle();
        window->router().go(location);
        settle();
    }
    struct Scene {
        QLocale locale;
        AppThemePreference theme;
        int width;
        QString name;
    };
    // The screenshots' looks: Arabic light and English dark at the desktop
    // width, Arabic dark and English light at the phone width.
    static std::vector<Scene> screenshotScenes(const QString& prefix) {
        return {{QLocale(QLocale::Arabic), AppThemePreference::light, kDesktopWidth,
                 prefix + QStringLiteral("_ar")},
                {QLocale(QLocale::English), AppThemePreference::dark, kDesktopWidth,
                 prefix + QStringLiteral("_en_dark")},
                {QLocale(QLocale::Arabic), AppThemePreference::dark, kPhoneWidth,
                 prefix + QStringLiteral("_ar_phone_dark")},
                {QLocale(QLocale::English), AppThemePreference::light, kPhoneWidth,
                 prefix + QStringLiteral("_en_phone")}};
    }
    template <class W> W* screen() const {
        return window ? qobject_cast<W*>(window->router().currentPage()) : nullptr;
    }
    template <class W = QWidget> W* named(const char* name) const {
        QWidget* page = window ? window->router().currentPage() : nullptr;
        return page ? page->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }
    void click(QWidget* w) {
        ASSERT_NE(w, nullptr);
        if (auto* button = qobject_cast<QAbstractButton*>(w))
            button->click();
        else
            QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        settle();
    }
    QString snackText() const {
        SnackBar* bar = window ? SnackBar::current(window.get()) : nullptr;
        return bar ? bar->text() : QString();
    }
    // Deleting one may delete others it owns: each is looked at again first.
    static void closeWindows() {
        QList<QPointer<QDialog>> open;
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* dialog = qobject_cast<QDialog*>(w))
                open << dialog;
        for (const QPointer<QDialog>& dialog : open)
            delete dialog.data();
    }
    // A shown top-level widget of that name (a dialog or a sheet), or null.
    static QWidget* shownWindow(const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible())
                return w;
        return nullptr;
    }

    // ---- the shop ----
    Contact customer() {
        if (!_customer)
            _customer = c().read(contactRepositoryProvider)
                            .createContact({.tenantId = QStringLiteral("t1"),
                                            .name = QStringLiteral(u"أمنة"),
                                            .contactType = QStringLiteral("customer")});
        return *_customer;
    }
    Contact supplier() {
        if (!_supplier)
            _supplier = c().read(contactRepositoryProvider)
                            .createContact({.tenantId = QStringLiteral("t1"),
                                            .name = QStringLiteral(u"مورد الشاي"),
                                            .contactType = QStringLiteral("vendor")});
        return *_supplier;
    }
    Invoice sell(double amount, const QDateTime& when) {
        return c()
            .read(invoiceServiceProvider)
            .createSalesInvoice(
                {.customerId = customer().id,
                 .currency = QStringLiteral("SDG"),
                 .invoiceDate = when,
                 .lines = {{.description = QStringLiteral(u"صنف"), .quantity = 1, .unitPrice = amount}},
                 .tenantId = QStringLiteral("t1")});
    }
    Invoice buy(double amount, const QDateTime& when) {
        return c()
            .read(invoiceServiceProvider)
            .createPurchaseInvoice(
                {.supplierId = supplier().id,
                 .currency = QStringLiteral("SDG"),
                 .invoiceDate = when,
                 .lines = {{.description = QStringLiteral(u"شاي"), .quantity = 1, .unitPrice = amount}},
                 .tenantId = QStringLiteral("t1")});
    }

    RecordingDatePicker picker;
    RecordingPdfPlatform pdfPlatform;
    ScopedHome home;
    std::optional<UiThreadDatabaseCheck> everything;

  private:
    std::optional<Contact> _customer;
    std::optional<Contact> _supplier;
};

} // namespace tamvoria::test
