// The routed window on the contact and debt screens over a company made
// through the real services: contacts of every type made by the contact
// repository, debts by the debt service, invoices by the invoice service; a
// recording date picker, PDF platform and share platform; and helpers to open
// a location at a width, find the screen, read a filtered list's names, and
// press buttons of the window's dialogs.
#pragma once

#include "../pdf_test_support.h"
#include "../recording_date_picker.h"
#include "../recording_share_platform.h"
#include "../window_test_support.h"
#include "core/models/filtered_list_model.h"
#include "core/services/sharing_service.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/invoice_providers.h"
#include "providers/pdf_delivery_provider.h"
#include "providers/platform_providers.h"
#include "repositories/contact_repository.h"
#include "repositories/currency_repository.h"
#include "services/currency_rates.h"
#include "services/debt_service.h"
#include "services/invoice_service.h"
#include "ui_thread_check.h"

#include <QAbstractItemModel>
#include <QApplication>
#include <QUuid>

namespace tamvoria::test {

class ContactsFixture : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        _previousShare = SharingService::setPlatform(&share);
    }
    void TearDown() override {
        screenCheck.reset();
        WindowTest::TearDown();
        SharingService::setPlatform(_previousShare);
    }

    ProviderContainer& providers() {
        if (!container_)
            container_ = &make({datePickerProvider.overrideWithValue(static_cast<DatePicker*>(&picker)),
                                pdfDeliveryPlatformProvider.overrideWithValue(static_cast<PdfDeliveryPlatform*>(&pdfs))});
        return *container_;
    }

    // The same company file opened again in viewer mode (read only).
    void reopenAsViewer() {
        container_ = nullptr;
        container.reset();
        viewer = true;
        providers();
    }

    Contact addContact(const QString& name, const QString& type, NewContact extra = {}) {
        AllowDatabaseOnUiThread seeding;
        extra.tenantId = QStringLiteral("t1");
        extra.name = name;
        extra.contactType = type;
        return providers().read(contactRepositoryProvider).createContact(extra);
    }
    Debt addDebt(const QString& contactId, double amount, const QString& type = QStringLiteral("receivable"),
                 const QString& currency = QStringLiteral("SDG"), std::optional<QDateTime> date = std::nullopt,
                 std::optional<QString> description = std::nullopt) {
        AllowDatabaseOnUiThread seeding;
        return providers()
            .read(debtServiceProvider)
            .createManualDebt({.terms = {.tenantId = QStringLiteral("t1"),
                                         .contactId = contactId,
                                         .debtType = type,
                                         .amount = amount,
                                         .currency = currency,
                                         .debtDate = date.value_or(clock.now()),
                                         .description = description}});
    }
    // A debt row as stored, without an entry (older data, odd remainders).
    QString rawDebt(const QString& contactId, double remaining, const QString& currency = QStringLiteral("SDG"),
                    const QString& type = QStringLiteral("receivable"), const QString& status = QStringLiteral("open")) {
        AllowDatabaseOnUiThread seeding;
        const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        providers().read(databaseProvider)
            .debts()
            .insert(DebtsCompanion()
                        .set(&Debt::id, id)
                        .set(&Debt::tenantId, QStringLiteral("t1"))
                        .set(&Debt::contactId, contactId)
                        .set(&Debt::debtType, type)
                        .set(&Debt::originalAmount, std::max(remaining, 1.0))
                        .set(&Debt::remainingAmount, remaining)
                        .set(&Debt::currency, currency)
                        .set(&Debt::status, status)
                        .set(&Debt::debtDate, clock.now())
                        .set(&Debt::createdAt, clock.now())
                        .set(&Debt::updatedAt, clock.now()));
        return id;
    }
    void addRate(const QString& currency, double rate) {
        AllowDatabaseOnUiThread seeding;
        providers().read(currencyRepositoryProvider)
            .recordRate({.effectiveDate = clock.now().addDays(-1),
                         .fromCurrency = currency,
                         .tenantId = QStringLiteral("t1"),
                         .toCurrency = QStringLiteral("SDG"),
                         .rate = rate});
    }
    Invoice sellOnCredit(const QString& customerId, double amount, const QDateTime& when) {
        AllowDatabaseOnUiThread seeding;
        return providers().read(invoiceServiceProvider)
            .createSalesInvoice({.customerId = customerId,
                                 .currency = QStringLiteral("SDG"),
                                 .invoiceDate = when,
                                 .lines = {{.description = QStringLiteral("item"), .quantity = 1, .unitPrice = amount}},
                                 .tenantId = QStringLiteral("t1")});
    }
    template <class F> auto query(F f) {
        AllowDatabaseOnUiThread reading;
        return f(providers().read(databaseProvider));
    }

    // The window at `location`, `width` wide; from here on no call of the
    // screens may reach the database on the UI thread.
    void openAt(const QString& location, const QLocale& locale = QLocale(QLocale::Arabic), int width = 1300,
                AppThemePreference theme = AppThemePreference::light) {
        providers();
        if (!screenCheck)
            screenCheck = std::make_unique<UiThreadDatabaseCheck>(UiThreadDatabaseCheck::Scope::everything);
        open(locale, theme);
        ASSERT_TRUE(waitForView(GuardView::routed));
        window->resize(width, width >= 1200 ? 820 : 900);
        window->router().go(location);
        settle();
    }
    void push(const QString& location) {
        window->router().push(location);
        settle();
    }
    template <class W> W* screen(const char* name) const {
        return window ? window->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }
    // The contact names a filtered keyed list shows, in order.
    template <class Rows> static QStringList namesIn(const FilteredListModel* filtered, const Rows* rows) {
        QStringList out;
        for (int i = 0; i < filtered->rowCount(); ++i)
            out << rows->rowAt(filtered->sourceRowAt(i)).contact.name;
        return out;
    }
    // The visible top-level dialog named `name` (none when there is none).
    static QWidget* openDialog(const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible())
                return w;
        return nullptr;
    }
    // The PDF actions sheet's "save" chosen; the path of the file written.
    QString saveOfferedPdf() {
        QWidget* sheet = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (sheet = openDialog("pdfActionsSheet")) != nullptr; }, 15000));
        if (!sheet)
            return {};
        const QDir folder(QDir(*pdfs.downloads).filePath(QStringLiteral("TAMVORIA PDFs")));
        const QStringList before = folder.entryList(QDir::Files);
        sheet->findChild<QPushButton*>(QStringLiteral("savePdfButton"))->click();
        QString written;
        EXPECT_TRUE(waitUntil([&] {
            for (const QString& f : QDir(folder).entryList(QDir::Files))
                if (!before.contains(f))
                    written = folder.filePath(f);
            return !written.isEmpty();
        }));
        settle();
        return written;
    }
    static QByteArray readFile(const QString& path) {
        QFile f(path);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The active profile of the given role ("owner", "cashier", "accountant").
    void actAs(const QString& role) {
        LocalProfile p;
        p.id = QStringLiteral("p-") + role;
        p.tenantId = QStringLiteral("t1");
        p.name = role;
        p.role = role;
        setState(providers(), activeProfileProvider, std::optional<LocalProfile>(p));
    }

    // The floating message's text, empty without one.
    QString snackText() const {
        SnackBar* bar = window ? SnackBar::current(window.get()) : nullptr;
        return bar ? bar->text() : QString();
    }

    RecordingDatePicker picker;
    RecordingPdfPlatform pdfs;
    RecordingSharePlatform share;
    std::unique_ptr<UiThreadDatabaseCheck> screenCheck;

  private:
    ProviderContainer* container_ = nullptr;
    SharePlatform* _previousShare = nullptr;
};

} // namespace tamvoria::test
