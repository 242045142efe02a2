// Fixture of the invoice form's tests: the counter's company fixture (a fresh
// database of company "t1" with its container, stocked products, contacts and
// insurers made through the real services) plus a form controller waited for
// until its products and contacts are there, a price question answered from a
// queue, the messages it showed, and stored drafts and rates.
#pragma once

#include "pos_test_support.h"
#include "providers/invoice_providers.h"
#include "providers/invoices/invoice_form_controller.h"
#include "providers/startup_providers.h"
#include "repositories/currency_repository.h"
#include "services/invoice_service.h"

#include <QSemaphore>

#include <deque>

namespace tamvoria::test {

// Collects what the invoice form controller does, so that a test can drive it without a window. A
// test first puts any drafts, rates or column values it needs into the database, then calls
// open(), which builds the controller over the test's container and records its signals in the
// members below. After that it changes the form, calls save() and reads the records, or the stored
// rows through linesOf() and stockOf(). open() must come before save(), listed() and putProduct(),
// because these use the form directly.
class InvoiceFormTest : public PosTest {
  protected:
    void SetUp() override {
        PosTest::SetUp();
        companyIn(QStringLiteral("SDG"));
    }
    void TearDown() override {
        // The controller was built over c(), so it goes before the base class tears its fixture
        // down; settling in between lets work still queued run while that fixture exists.
        form.reset();
        settle();
        PosTest::TearDown();
    }

    // A form of the given invoice and type, once its lists have loaded.
    InvoiceFormController& open(std::optional<QString> invoiceId = std::nullopt,
                                std::optional<QString> type = std::nullopt) {
        // A second open() replaces the previous controller, but the recorded messages, saved texts
        // and counts are not cleared and run on across both forms.
        form = std::make_unique<InvoiceFormController>(
            c(), InvoiceFormController::Options{invoiceId, type, QLocale(QLocale::Arabic)});
        // The controller is also the connection's context, so the connection ends with it. Signals
        // sent during its construction come before this and are not recorded.
        QObject::connect(form.get(), &InvoiceFormController::message, form.get(),
                         [this](const InvoiceFormMessage& m) { messages.push_back(m); });
        QObject::connect(form.get(), &InvoiceFormController::saved, form.get(),
                         [this](const QString& text) { savedTexts << text; });
        QObject::connect(form.get(), &InvoiceFormController::validationFailed, form.get(),
                         [this] { ++validationFailures; });
        form->setPriceQuestion([this](const std::vector<PriceWarning>& warnings) {
            // One entry is kept per question, so the size tells how often the form asked, and an
            // empty list that it never did.
            askedWarnings.push_back(warnings);
            // With no answer queued the question is accepted; a test queues false to refuse.
            // Answers are used up in order, one per question.
            const bool answer = priceAnswers.empty() ? true : priceAnswers.front();
            if (!priceAnswers.empty())
                priceAnswers.pop_front();
            // The future is already finished, so the form gets its answer without a dialog or a
            // further wait.
            return QtFuture::makeReadyFuture(answer);
        });
        EXPECT_TRUE(waitUntil([this] {
            return form->products().isLoaded() && form->contacts().hasValue() && !form->isLoading();
        }));
        settle();
        return *form;
    }

    void save(bool asDraft = false, bool rateFieldShown = true) {
        // Saving is asynchronous: the wait ends when the future finishes, and settling then lets
        // what the save queued arrive before the test checks it.
        QFuture<void> done = form->saveInvoice(asDraft, rateFieldShown);
        EXPECT_TRUE(waitUntil([&] { return done.isFinished(); }));
        settle();
    }

    // The product of the catalogue the form sees.
    std::shared_ptr<const Product> listed(const QString& id) {
        // A failed wait is reported but does not stop the test, so the result can still be null
        // here.
        EXPECT_TRUE(waitUntil([&] { return form->products().productById(id) != nullptr; }));
        return form->products().productById(id);
    }
    void putProduct(int row, const std::shared_ptr<const Product>& product) {
        // The row gets the form's own copy of the product, looked up by id, not the object the
        // test passed in.
        form->chooseProduct(row, listed(product->id));
    }

    void storeRate(const QString& currency, double rate, const QString& base = QStringLiteral("SDG")) {
        // Lifts the ban on UI-thread database calls until the end of this scope, so only the
        // seeding is exempt and not the form's own work.
        AllowDatabaseOnUiThread seeding;
        c().read(currencyRepositoryProvider)
            .recordRate({.effectiveDate = at(2025, 1, 1),
                         .fromCurrency = currency,
                         .tenantId = tenant,
                         .toCurrency = base,
                         .rate = rate});
    }
    // A stored draft sale with one described line.
    QString draftSale(const QString& customerId, const QString& tenantId = QStringLiteral("t1")) {
        AllowDatabaseOnUiThread seeding;
        return c()
            .read(invoiceServiceProvider)
            .createSalesInvoice(
                {.customerId = customerId,
                 .currency = QStringLiteral("SDG"),
                 .invoiceDate = at(2025, 2, 20, 10),
                 .lines = {{.description = QStringLiteral("خدمة"), .quantity = 1, .unitPrice = 50}},
                 .tenantId = tenantId,
                 .allowAnonymousSale = true,
                 .createAccountingEntry = false})
            .id;
    }
    void setInvoiceColumn(const QString& id, const QString& column, const Value& value) {
        AllowDatabaseOnUiThread seeding;
        // A placeholder can stand for a value but not for a column name, so the name is joined
        // into the statement while value and id are bound in that order.
        db().execute(QStringLiteral("UPDATE invoices SET ") + column + QStringLiteral(" = ? WHERE id = ?"),
                     {value, id});
    }
    std::vector<InvoiceLine> linesOf(const QString& invoiceId) {
        AllowDatabaseOnUiThread checking;
        return db().invoiceLines().select(QStringLiteral("WHERE invoice_id = ? ORDER BY line_order"),
                                          {invoiceId});
    }
    double stockOf(const QString& productId) {
        AllowDatabaseOnUiThread checking;
        // The result is dereferenced at once, so the product must exist.
        return c().read(productRepositoryProvider).getProduct(productId)->stockQuantity;
    }

    std::unique_ptr<InvoiceFormController> form;
    std::vector<InvoiceFormMessage> messages;
    QStringList savedTexts;
    int validationFailures = 0;
    std::deque<bool> priceAnswers;
    std::vector<std::vector<PriceWarning>> askedWarnings;
};

} // namespace tamvoria::test
