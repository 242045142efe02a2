// The save of the invoice form: the checks in their order, the price
// question, the stock test and the service call on the database worker, and
// what follows success or failure; and the two contact pages it opens.
#include "providers/invoices/invoice_form_controller.h"

#include "core/utils/app_logger.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "decimal_utils/display_number.h"
#include "decimal_utils/double_text.h"
#include "providers/catalogue_providers.h"
#include "providers/invoice_providers.h"
#include "providers/party_providers.h"
#include "providers/providers.h"
#include "repositories/contact_repository.h"
#include "repositories/product_repository.h"
#include "services/invoice_service.h"

namespace tamvoria {

namespace invoice_form_save_detail {

// The cast is unchecked, so T has to be the type the provider really holds. The result shares
// ownership, which lets a job on the database worker capture it by value and keep the object alive
// while it runs.
template <class T, class P> std::shared_ptr<T> held(ProviderContainer& container, const P& provider) {
    return std::static_pointer_cast<T>(container.readKey(provider.key()));
}

// Used for log text, where a missing value reads as null and so stays distinct from one that is
// present but empty.
QString orNull(const std::optional<QString>& v) {
    return v ? *v : QStringLiteral("null");
}

// Each line on its own, in list order: the same product on two lines is not
// added up here (the posting itself checks the sum).
void testStock(ProductRepository& products, const std::vector<InvoiceLineInput>& lines) {
    for (const InvoiceLineInput& line : lines) {
        // A free-text line has no product and so no stock to compare with.
        if (!line.productId)
            continue;
        const std::optional<Product> product = products.getProduct(*line.productId);
        // A product that can't be found passes here just like one whose stock is not tracked; this
        // test refuses only on a known shortage.
        if (!product || !product->trackInventory)
            continue;
        // Filled by toInput from baseQuantity, so the comparison is in base units: 3 of a sale
        // unit with factor 10 and unit factor 1 ask for 30, not 3.
        const double requested = line.inventoryQuantity.value_or(0.0);
        // Strictly greater, so a sale may take the stock down to exactly zero.
        if (requested > product->stockQuantity) {
            const QString name =
                product->nameAr && !product->nameAr->isEmpty() ? *product->nameAr : product->name;
            // Thrown inside the worker job ahead of the service calls, so nothing of the invoice
            // is written; the exception comes out at the co_await in _save and is shown there.
            throw AppException(QStringLiteral("الكمية المطلوبة من ") + name +
                               QStringLiteral(" أكبر من المخزون المتاح (") +
                               formatDisplayNumber(product->stockQuantity, 4) + u')');
        }
    }
}

} // namespace invoice_form_save_detail

using namespace invoice_form_save_detail;

// Drops the rows left with neither description nor product and keeps the others in form order. A
// line with a product but no description is sent, though it does not count as described in
// firstRefusal.
std::vector<InvoiceLineInput> InvoiceFormController::linesToSend() const {
    std::vector<InvoiceLineInput> out;
    for (const InvoiceLineItem& line : _lines->lines())
        if (!line.description.isEmpty() || line.productId)
            out.push_back(line.toInput());
    return out;
}

// Returns nothing when the save may go on, else the first reason against it. The order decides
// which message the user sees: field errors come before the invoice's state, then the contact, the
// lines and the rate. With silent set, the returned text is empty and the caller points at the
// fields instead.
std::optional<QString> InvoiceFormController::firstRefusal(bool rateFieldShown, bool& silent) const {
    silent = false;
    bool fieldsPass = !_lines->anyUnreadableAmount();
    for (const InvoiceLineItem& line : _lines->lines())
        fieldsPass = fieldsPass && !line.discountExceedsGross();
    // rate() gives 0 for text that does not read, so the negated test catches an empty field as
    // well as a zero or negative rate. It counts as a field error only while the field is on
    // screen to show it.
    if (rateFieldShown && isForeign() && !(rate() > 0.0))
        fieldsPass = false;
    if (!fieldsPass) {
        silent = true;
        // An empty text is still a held value, so the caller's test of the optional sees a
        // refusal; returning std::nullopt here would let the save go on.
        return QString();
    }
    if (_invoiceId && !canEditExistingInvoice())
        return looked(
            "لا يمكن تعديل فاتورة مرحّلة أو مرتبطة بحركات مالية. أنشئ فاتورة تصحيح أو فاتورة جديدة بدلاً "
            "من ذلك.");
    // Only a sale can go without a contact, and only with _walkInReplacement set; a purchase needs
    // its supplier in every case.
    if (!_contactId && !(isSales() && _walkInReplacement))
        return isSales() ? looked("الرجاء اختيار العميل") : looked("الرجاء اختيار المورد");
    const bool anyDescribed = std::any_of(_lines->lines().begin(), _lines->lines().end(),
                                          [](const InvoiceLineItem& l) { return !l.description.isEmpty(); });
    if (!anyDescribed)
        return looked("الرجاء إضافة بند واحد على الأقل");
    // Reached with a bad rate only when the rate field is not shown, since the field check above
    // has caught the other case; here the user needs the message.
    if (isForeign() && !(rate() > 0.0))
        return looked("أدخل سعر الصرف");
    return std::nullopt;
}

// A call made while a save is running gets a future that is already finished. Its completion
// therefore does not mean the invoice was saved; the saved signal does.
QFuture<void> InvoiceFormController::saveInvoice(bool asDraft, bool rateFieldShown) {
    if (_isSaving)
        return QtFuture::makeReadyFuture();
    return _save(asDraft, rateFieldShown);
}

QFuture<void> InvoiceFormController::_save(bool asDraft, bool rateFieldShown) {
    // Busy from the very first step: a second press while the product reads of
    // the price question run must not start a second save.
    _isSaving = true;
    emitChanged();
    // Each way out below has to call this, early returns included, or _isSaving stays true and
    // saveInvoice turns away every later press.
    const auto finish = [this] {
        _isSaving = false;
        emitChanged();
    };

    bool silent = false;
    if (const std::optional<QString> refusal = firstRefusal(rateFieldShown, silent)) {
        if (silent) {
            _lines->setShowAllErrors(true);
            emit validationFailed();
        } else {
            emit message({*refusal, InvoiceFormMessage::Tone::warning});
        }
        finish();
        co_return;
    }
    // A draft skips the price question here and the stock test in the job, so goods that are short
    // or priced low can still be kept as a draft.
    if (!asDraft) {
        QFuture<bool> confirmed = _confirmSalePrices();
        bool proceed = false;
        try {
            proceed = co_await confirmed;
        } catch (const std::exception& e) {
            // proceed is still false after an exception, so an invoice whose prices could not be
            // checked is not posted.
            AppLogger::w(QStringLiteral("Invoice form: the price check failed"), e);
        }
        if (!proceed) {
            finish();
            co_return;
        }
    }

    const double coverage = coveragePercentOf(_coverageText);
    std::optional<InsuranceSaleInput> insurance;
    // Insurance goes along only when the insurer and a percent above 0 are both there; an insurer
    // with 0 percent is saved as an ordinary sale.
    if (isSales() && _insurerContactId && coverage > 0.0)
        insurance = InsuranceSaleInput{*_insurerContactId, coverage, _claimReferenceText.trimmed()};
    const std::vector<InvoiceLineInput> lines = linesToSend();
    const bool sales = isSales();
    const bool isNewInvoice = !_invoiceId;

    try {
        const std::optional<QString> tenant = _container.read(currentTenantIdProvider);
        if (!tenant)
            throw AppException(QStringLiteral("Tenant not found"));
        // A sale carries the moment of saving, also when an existing draft is updated; only a
        // purchase keeps the date set in the form.
        const QDateTime date = sales ? now() : _invoiceDate;
        const QString trimmedNotes = _notesText.trimmed();
        const std::optional<QString> notes =
            trimmedNotes.isEmpty() ? std::nullopt : std::optional(trimmedNotes);
        // An invoice in the company's currency sends no rate at all, rather than the 1.0 that
        // rate() returns for it.
        const std::optional<double> rateArgument = isForeign() ? std::optional(rate()) : std::nullopt;
        // The form's values are copied into locals because the job runs on another thread. Naming
        // a member inside its [=] lambda would capture this and read the form from the worker
        // while the user may be editing it.
        const std::optional<QString> contact = _contactId;
        const QString currencyCode = _currency;
        const std::optional<QDateTime> due = _dueDate;
        const std::optional<QString> invoiceId = _invoiceId;
        const QString tenantId = *tenant;

        AppDatabase& db = _container.read(databaseProvider);
        const auto service = held<InvoiceService>(_container, invoiceServiceProvider);
        const auto products = held<ProductRepository>(_container, productRepositoryProvider);
        QFuture<void> job = db.run([=] {
            // Run in the same job as the save and just before it, so the stock is compared as it
            // stands then and not as it was when the form loaded its products.
            if (sales && !asDraft)
                testStock(*products, lines);
            if (!invoiceId && sales) {
                service->createSalesInvoice({.customerId = contact,
                                             .currency = currencyCode,
                                             .insurance = insurance,
                                             .invoiceDate = date,
                                             .lines = lines,
                                             .notes = notes,
                                             .tenantId = tenantId,
                                             .createAccountingEntry = !asDraft,
                                             .dueDate = due,
                                             .exchangeRate = rateArgument});
            } else if (!invoiceId) {
                // firstRefusal has already turned back a purchase without a contact, so the
                // fallback only satisfies the field's type.
                service->createPurchaseInvoice({.supplierId = contact.value_or(QString()),
                                                .createAccountingEntry = !asDraft,
                                                .currency = currencyCode,
                                                .dueDate = due,
                                                .exchangeRate = rateArgument,
                                                .invoiceDate = date,
                                                .lines = lines,
                                                .notes = notes,
                                                .tenantId = tenantId});
            } else {
                // Creating takes the choice between draft and posted as createAccountingEntry in a
                // single call; an existing draft is first updated and then posted by a call of its
                // own.
                if (sales)
                    service->updateDraftSalesInvoice({.customerId = contact,
                                                      .currency = currencyCode,
                                                      .dueDate = due,
                                                      .exchangeRate = rateArgument,
                                                      .insurance = insurance,
                                                      .invoiceDate = date,
                                                      .invoiceId = *invoiceId,
                                                      .lines = lines,
                                                      .notes = notes,
                                                      .tenantId = tenantId});
                else
                    service->updateDraftPurchaseInvoice({.supplierId = contact.value_or(QString()),
                                                         .currency = currencyCode,
                                                         .dueDate = due,
                                                         .exchangeRate = rateArgument,
                                                         .invoiceDate = date,
                                                         .invoiceId = *invoiceId,
                                                         .lines = lines,
                                                         .notes = notes,
                                                         .tenantId = tenantId});
                // Has to follow the update, so that what is posted is the draft with the lines
                // just sent.
                if (!asDraft)
                    service->postDraftInvoice(*invoiceId, tenantId);
            }
        });
        // An exception thrown in the job is rethrown here, which brings stock refusals and service
        // errors to the one handler below.
        co_await job;
    } catch (...) {
        // Held as a pointer so that the log and the message to the user can both work from the
        // same error, whatever its type.
        const std::exception_ptr error = std::current_exception();
        if (_invoiceType == QStringLiteral("purchase"))
            logPurchaseFailure(asDraft, lines, error);
        // The service's own Arabic refusals reach the user unchanged.
        emit message({QStringLiteral("خطأ: ") + friendlyError(error), InvoiceFormMessage::Tone::error});
        finish();
        co_return;
    }

    // Done only after success, and before saved is emitted, so whoever reacts to that signal reads
    // fresh lists. The product and stock providers are included because posting can move stock.
    _container.invalidate(invoicesProvider);
    _container.invalidate(invoiceStatsProvider);
    _container.invalidate(allProductsProvider);
    _container.invalidate(inventoryItemsProvider);
    _container.invalidate(lowStockItemsProvider);
    // Ahead of the saved signal, so its receivers find the form no longer busy.
    finish();
    if (isNewInvoice)
        emit saved(asDraft ? looked("تم حفظ الفاتورة كمسودة")
                           : looked("تم حفظ الفاتورة وإنشاء القيد المحاسبي"));
    else
        emit saved(asDraft ? looked("تم تحديث الفاتورة المسودة") : looked("تم تحديث الفاتورة وترحيلها"));
}

// The lines are those handed to the service, while contact, dates and currency are read from the
// form at the time of logging.
void InvoiceFormController::logPurchaseFailure(bool asDraft, const std::vector<InvoiceLineInput>& lines,
                                               const std::exception_ptr& error) const {
    QStringList sent;
    for (const InvoiceLineInput& l : lines)
        sent << QStringLiteral("{itemId:") + orNull(l.productId) + QStringLiteral(",desc:") + l.description +
                    QStringLiteral(",qty:") + doubleToText(l.quantity) + QStringLiteral(",price:") +
                    doubleToText(l.unitPrice) + QStringLiteral(",disc:") + doubleToText(l.discountAmount) +
                    QStringLiteral(",tax:") + doubleToText(l.taxPercent) + u'}';
    const auto dateText = [](const QDateTime& d) {
        return d.toString(QStringLiteral("yyyy-MM-dd HH:mm:ss.zzz"));
    };
    const QString text =
        QStringLiteral("[PURCHASE_DEBUG][FORM] save failed contactId=") + orNull(_contactId) +
        QStringLiteral(" asDraft=") + (asDraft ? QStringLiteral("true") : QStringLiteral("false")) +
        QStringLiteral(" invoiceDate=") + dateText(_invoiceDate) + QStringLiteral(" dueDate=") +
        (_dueDate ? dateText(*_dueDate) : QStringLiteral("null")) + QStringLiteral(" currency=") + _currency +
        QStringLiteral(" lineCount=") + QString::number(lines.size()) + QStringLiteral(" lines=") +
        sent.join(QStringLiteral(" | "));
    // Rethrowing is the way to get at the exception behind the pointer. Both handlers are needed:
    // an error not derived from std::exception would otherwise escape into _save's handler and
    // skip its message and finish().
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        AppLogger::e(text, e);
    } catch (...) {
        AppLogger::e(text);
    }
}

// ---- the contact pages ----------------------------------------------------------

QFuture<void> InvoiceFormController::addContact() {
    if (!_push)
        co_return;
    // The form opens as the kind of party the field takes, and the contact
    // it creates is the one chosen here.
    const QString type = isSales() ? QStringLiteral("customer") : QStringLiteral("vendor");
    QFuture<QVariant> closed = _push(QStringLiteral("/contacts/new?type=") + type);
    const QVariant answer = co_await closed;
    // Refreshed whatever the answer, even when the page was closed without a new contact;
    // addInsurerQuickly does so only after a contact was created.
    _container.invalidate(allContactsProvider);
    // The provider is keyed by contact type, so the unfiltered list and the two filtered ones are
    // separate entries and each is invalidated by itself.
    _container.invalidate(contactsWithBalanceProvider(std::optional<QString>()));
    _container.invalidate(contactsWithBalanceProvider(std::optional<QString>(QStringLiteral("customer"))));
    _container.invalidate(contactsWithBalanceProvider(std::optional<QString>(QStringLiteral("vendor"))));
    const QString id = answer.toString();
    if (answer.isValid() && !id.isEmpty())
        onContactChanged(id);
}

QFuture<void> InvoiceFormController::addInsurerQuickly() {
    if (!_push)
        co_return;
    QFuture<QVariant> created = _push(QStringLiteral("/contacts/new?type=insurer"));
    const QVariant answer = co_await created;
    const QString id = answer.toString();
    if (!answer.isValid() || id.isEmpty())
        co_return; // left without saving: nothing changes
    _container.invalidate(allContactsProvider);
    std::optional<Contact> contact;
    // The read serves only to find the default coverage. If it fails, the new insurer is still
    // chosen and the coverage text stays as it was.
    try {
        AppDatabase& db = _container.read(databaseProvider);
        const auto contacts = held<ContactRepository>(_container, contactRepositoryProvider);
        QFuture<std::optional<Contact>> read = db.run([contacts, id] { return contacts->getContact(id); });
        contact = co_await read;
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("Invoice form: reading the new insurer failed"), e);
    }
    // Set after the read has ended, so the insurer and its coverage reach the form together in one
    // emitChanged.
    _insurerContactId = id;
    // A missing or zero default keeps the coverage already typed. One above 100 is cut, so 120 is
    // shown as 100.
    if (contact && contact->defaultCoveragePercent && *contact->defaultCoveragePercent > 0.0)
        _coverageText = formatDisplayNumber(std::clamp(*contact->defaultCoveragePercent, 0.0, 100.0));
    emitChanged();
    emit message({looked("تمت إضافة شركة التأمين"), InvoiceFormMessage::Tone::success});
}

} // namespace tamvoria
