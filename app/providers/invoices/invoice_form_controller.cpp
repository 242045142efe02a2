// The form's start, the one read of an existing invoice, the contact lists
// and product units it follows, and the edits of its header fields.
#include "providers/invoices/invoice_form_controller.h"

#include "core/business/unit_codes.h"
#include "core/clock.h"
#include "core/localization/app_text.h"
#include "core/utils/future_coro.h"
#include "decimal_utils/display_number.h"
#include "providers/business_profile_provider.h"
#include "providers/catalogue_providers.h"
#include "providers/invoice_providers.h"
#include "providers/party_providers.h"
#include "providers/provider_await.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "services/invoice_service.h"
#include "tables/invoice_rules.h"

#include <set>
#include <tuple>

namespace tamvoria {

// The form reaches its first state through start(), then through provider callbacks. The line
// model and its signal connections come before start(), because start() may insert the first line
// at once and followProductUnits has to hear of it. Later edits change a member or a line and end
// in emitChanged(), so the screen reads the state again rather than receiving values.
InvoiceFormController::InvoiceFormController(ProviderContainer& container, Options options, QObject* parent)
    : QObject(parent), _container(container), _locale(options.locale), _invoiceId(options.invoiceId) {
    _lines = new InvoiceLinesModel(*this, this);
    _invoiceDate = now();
    // These three signals cover rows that come and go or are replaced together. A product changed
    // on an existing row raises none of them, so chooseProduct and clearLineProduct call
    // followProductUnits themselves.
    connect(_lines, &QAbstractItemModel::rowsInserted, this, &InvoiceFormController::followProductUnits);
    connect(_lines, &QAbstractItemModel::rowsRemoved, this, &InvoiceFormController::followProductUnits);
    connect(_lines, &QAbstractItemModel::modelReset, this, &InvoiceFormController::followProductUnits);

    // An opened invoice's reads go to the database worker before the first
    // read of the whole catalogue (which takes a while on a large shop): its
    // lines show first, the catalogue follows for the search.
    start(options.type);
    _subscriptions.push_back(_container.listen(
        allContactsProvider, [this](const AsyncValue<std::vector<Contact>>& c) { setContacts(c); }, true));
    InvoiceProductSearch& search = products();
    // The order matters: sale units are settled against the new catalogue first, so refreshAll
    // shows the corrected units and changed() then reports the result.
    connect(&search, &InvoiceProductSearch::changed, this, [this] {
        syncSaleUnits();
        _lines->refreshAll();
        emitChanged();
    });
    // The business profile decides whether the insurance card shows.
    _subscriptions.push_back(
        _container.listen(businessProfileProvider, [this](const auto&) { emitChanged(); }));
}

InvoiceFormController::~InvoiceFormController() = default;

QString InvoiceFormController::looked(const char* arabic) const {
    return AppText::of(_locale, QString::fromUtf8(arabic));
}

// The time is read from the container's clock provider, so the default invoice date follows
// whatever clock the container holds.
QDateTime InvoiceFormController::now() const {
    return _container.read(clockProvider).now();
}

void InvoiceFormController::emitChanged() {
    emit changed();
}

// For an opened invoice the type given here holds only until applyLoaded puts the stored one in
// its place. A new invoice keeps it, or stays "sales" when none is given.
void InvoiceFormController::start(const std::optional<QString>& type) {
    if (type)
        _invoiceType = normalizeInvoiceType(*type);
    if (_invoiceId) {
        _fetchCompanyCurrency();
        _loadInvoice();
        return;
    }
    // A new form begins with one line to type in, and removeLine keeps it from ever falling below
    // one.
    _lines->insertLine(0, InvoiceLineItem::blank());
    _fetchCompanyCurrency();
}

// The company currency is wanted for opened invoices too, since isForeign() compares it with the
// invoice's own. Only a new form whose currency nobody chose also takes it as the invoice
// currency.
QFuture<void> InvoiceFormController::_fetchCompanyCurrency() {
    QFuture<QString> loaded = loadedValue(_container, companyCurrencyProvider);
    QString code;
    try {
        code = co_await loaded;
    } catch (const std::exception&) {
        co_return; // "SDG" stays, as while it loads
    }
    _companyCurrency = code;
    // A currency the user chose (or the loaded invoice's) stays with its
    // prices; only an untouched new form takes the company's.
    if (!_invoiceId && !_currencyChosen)
        _currency = code;
    // The lines read currency() through their context, so they are redrawn once it may have
    // changed.
    _lines->refreshAll();
    emitChanged();
}

// Loads the invoice and its products, works out whether a customer is required, fills the form,
// and only then ends the loading state. A failed invoice read is kept and passed on through the
// returned future at the very end.
QFuture<void> InvoiceFormController::_loadInvoice() {
    _isLoading = true;
    emitChanged();
    std::optional<InvoiceWithLines> found;
    std::exception_ptr error;
    // Both reads start at once; the products are the lines' own, by id, so
    // the lines show without waiting for the whole catalogue.
    QFuture<std::optional<InvoiceWithLines>> read =
        loadedValue(_container, invoiceWithLinesProvider(*_invoiceId));
    QFuture<LineProducts> products = loadedValue(_container, invoiceLineProductsProvider(*_invoiceId));
    try {
        found = co_await read;
    } catch (...) {
        // The error is stored rather than handled here because C++ allows no co_await inside a
        // catch block, and the products read still has to be awaited.
        error = std::current_exception();
    }
    try {
        _lineProducts = co_await products;
        // The products count as read only when the invoice itself was read, so lineProductsReady()
        // does not report true for a form that has no invoice to show.
        _lineProductsRead = !error;
    } catch (const std::exception&) {
        _lineProducts.clear(); // the lines show their products once the catalogue has loaded
    }
    // A sales draft without a customer that carries payments replaces a
    // walk-in counter sale: it is saved and posted without one.
    _walkInReplacement = false;
    // All four conditions must hold before the payments are asked for: the invoice was read, it is
    // a draft, it has no contact and it is of a sales type. Any other invoice keeps false and
    // spares the extra read.
    if (found && !error && found->invoice.status == QStringLiteral("draft") && !found->invoice.contactId &&
        isSalesInvoiceType(found->invoice.invoiceType)) {
        auto service = std::static_pointer_cast<InvoiceService>(_container.readKey(invoiceServiceProvider.key()));
        // The lambda holds the shared service pointer and a copy of the id, so both outlast this
        // function's temporaries while the read runs on the worker.
        QFuture<double> carried = _container.read(databaseProvider).run(
            [service, id = found->invoice.id] { return service->carriedPaymentsTotal(id); });
        try {
            // Any carried amount above zero marks a replacement: 150.0 gives true, 0.0 gives
            // false.
            _walkInReplacement = co_await carried > 0.0;
        } catch (const std::exception&) {
            _walkInReplacement = false; // the service then asks for a customer as for any draft
        }
    }
    // An unknown id leaves _existingInvoice empty, and canEditExistingInvoice then answers false.
    // The fields are filled before _isLoading drops, so a listener to changed() never sees a
    // finished load with the old fields.
    if (found)
        applyLoaded(*found);
    _isLoading = false;
    emitChanged();
    // Sent after a failed read or an unknown id as well, so it means that the reading has ended
    // and not that an invoice was found.
    emit loadFinished();
    // Rethrown last, so that the error cannot leave the form stuck in its loading state.
    if (error)
        std::rethrow_exception(error);
}

// Copies the stored invoice over the form's state. The type is set before the counterparties are
// rebuilt, because it decides between customers and suppliers, and the lines are in the model
// before their sale units are checked.
void InvoiceFormController::applyLoaded(const InvoiceWithLines& loaded) {
    const Invoice& invoice = loaded.invoice;
    _existingInvoice = invoice;
    // Every status other than "draft" counts as posted here.
    _isPosted = invoice.status != QStringLiteral("draft");
    _invoiceType = normalizeInvoiceType(invoice.invoiceType);
    _invoiceDate = invoice.invoiceDate;
    _dueDate = invoice.dueDate;
    _contactId = invoice.contactId;
    _insurerContactId = invoice.insurerContactId;
    _coverageText = formatDisplayNumber(invoice.insuranceCoveragePercent.value_or(0.0), 2);
    _claimReferenceText = invoice.claimReference.value_or(QString());
    _notesText = invoice.notes.value_or(QString());
    _currency = invoice.currency;
    // An invoice stored without an exchange rate gives an empty rate field, not a zero.
    _rateText = invoice.exchangeRate ? formatExchangeRate(*invoice.exchangeRate) : QString();
    std::vector<InvoiceLineItem> lines;
    lines.reserve(loaded.lines.size());
    for (const InvoiceLine& stored : loaded.lines) {
        InvoiceLineItem line = InvoiceLineItem::blank();
        line.productId = stored.itemId;
        line.description = stored.description;
        line.quantity = stored.quantity;
        line.unitPrice = stored.unitPrice;
        line.saleUnit = stored.saleUnit;
        // A line stored without a sale-unit factor counts as one unit, so the factor is 1.0.
        line.saleUnitFactor = stored.saleUnitFactor.value_or(1.0);
        // A stored line may carry both an amount and a percentage, while the form's line has one
        // discount amount, so the two are added. With quantity 3, price 200, an amount of 5 and 10
        // percent, the result is 5 + 3 * 200 * 10 / 100 = 65.
        line.discountAmount =
            stored.discountAmount + stored.quantity * stored.unitPrice * stored.discountPercent / 100.0;
        line.taxPercent = stored.taxPercent;
        line.unitName = stored.unitName;
        line.unitFactor = stored.unitFactor;
        lines.push_back(std::move(line));
    }
    // An invoice stored without lines still opens with one blank line to type in.
    if (lines.empty())
        lines.push_back(InvoiceLineItem::blank());
    // This copy must be taken before the lines are moved into the model. hasUnsavedLines measures
    // later edits against it.
    _storedLines = lines;
    _lines->replaceAll(std::move(lines));
    rebuildCounterparties();
    syncSaleUnits();
}

// Compares the lines now in the form with those read from the store, leaving out blank ones on
// both sides. A new invoice has no stored lines, so its first line that is not blank counts as
// unsaved. Order counts too: the same lines in another order are a change. Header fields are not
// looked at.
bool InvoiceFormController::hasUnsavedLines() const {
    // What a line holds: its ids, revision and the marks of its fields are no part of it.
    const auto held = [](const std::vector<InvoiceLineItem>& lines) {
        std::vector<std::tuple<std::optional<QString>, QString, double, double, std::optional<QString>,
                               double, double, double, std::optional<QString>, double>>
            out;
        for (const InvoiceLineItem& l : lines)
            if (!l.isBlankForBulkReplace())
                out.emplace_back(l.productId, l.description.trimmed(), l.quantity, l.unitPrice, l.saleUnit,
                                 l.saleUnitFactor, l.discountAmount, l.taxPercent, l.unitName, l.unitFactor);
        return out;
    };
    return held(_lines->lines()) != held(_storedLines);
}

// A new invoice may be edited at once, an existing one only after it has been read. It must then
// be a draft with no transaction, no debt of either kind and nothing paid: a draft with a paid
// amount of 50 is locked.
bool InvoiceFormController::canEditExistingInvoice() const {
    if (!_invoiceId)
        return true;
    if (!_existingInvoice)
        return false;
    const Invoice& i = *_existingInvoice;
    return i.status == QStringLiteral("draft") && !i.transactionId && !i.debtId && !i.insurerDebtId &&
           i.paidAmount == 0.0;
}

// ---- contacts -------------------------------------------------------------------

void InvoiceFormController::setContacts(const AsyncValue<std::vector<Contact>>& contacts) {
    // Stored first, because rebuildCounterparties reads _contacts and not the argument. While
    // there is no value, both choice lists are empty.
    _contacts = contacts;
    rebuildCounterparties();
    _insurers = contacts.hasValue()
                    ? InvoiceContactChoices(contacts.value(), InvoiceContactChoices::Kind::insurers)
                    : InvoiceContactChoices();
    emit choicesChanged();
    emitChanged();
}

// Must run whenever the contacts or the type change, since the list depends on both. Any type
// other than "sales" offers suppliers.
void InvoiceFormController::rebuildCounterparties() {
    const auto kind =
        isSales() ? InvoiceContactChoices::Kind::customers : InvoiceContactChoices::Kind::suppliers;
    _counterparties =
        _contacts.hasValue() ? InvoiceContactChoices(_contacts.value(), kind) : InvoiceContactChoices();
}

void InvoiceFormController::onContactChanged(const std::optional<QString>& contactId) {
    // The new contact is in place before repricing, because line prices follow the customer's
    // price level.
    _contactId = contactId;
    repriceForContact();
    emitChanged();
}

void InvoiceFormController::applyInsurerSelection(const Contact& insurer) {
    _insurerContactId = insurer.id;
    // An insurer with no default coverage, or a default of zero, leaves the typed coverage as it
    // is. A default above 100 is cut to 100, so 120 is shown as 100.
    if (insurer.defaultCoveragePercent && *insurer.defaultCoveragePercent > 0.0)
        _coverageText = formatDisplayNumber(std::clamp(*insurer.defaultCoveragePercent, 0.0, 100.0));
    emitChanged();
}

void InvoiceFormController::clearInsurer() {
    // Only the insurer goes. The coverage text stays, so a positive percentage can still keep the
    // insurance card on show.
    _insurerContactId.reset();
    emitChanged();
}

// Invoices that are not sales never show the card. On a sale it shows when the business profile
// has the insurance claims screen, or when coverage is already above zero, so an invoice with 80
// percent coverage keeps its card under a profile without that screen.
bool InvoiceFormController::showInsurance() const {
    if (!isSales())
        return false;
    if (_container.read(businessProfileProvider).hasScreen(ExtraScreen::insuranceClaimsReport))
        return true;
    return coveragePercentOf(_coverageText) > 0.0;
}

// ---- header fields --------------------------------------------------------------

void InvoiceFormController::setInvoiceType(const QString& type) {
    if (type == _invoiceType)
        return;
    _invoiceType = type;
    rebuildCounterparties();
    // Sent after the rebuild, so a field that asks for its choices in answer gets the list for the
    // new type.
    emit choicesChanged();
    emitChanged();
}

void InvoiceFormController::setInvoiceDate(const QDate& date) {
    // Only the day changes: an invoice dated at 14:35 is still at 14:35 on the newly picked day.
    _invoiceDate = QDateTime(date, _invoiceDate.time());
    emitChanged();
}

void InvoiceFormController::setDueDate(const std::optional<QDate>& date) {
    // A due date carries no time of its own and is held as midnight of that day. Passing no date
    // clears it.
    _dueDate = date ? std::optional<QDateTime>(QDateTime(*date, QTime(0, 0))) : std::nullopt;
    emitChanged();
}

void InvoiceFormController::setCoverageText(const QString& text) {
    _coverageText = text;
    emitChanged();
}

void InvoiceFormController::setClaimReferenceText(const QString& text) {
    _claimReferenceText = text;
    emitChanged();
}

void InvoiceFormController::setNotesText(const QString& text) {
    _notesText = text;
    emitChanged();
}

void InvoiceFormController::setRateText(const QString& text) {
    // Converting from each line's given price, so a rate typed twice or
    // mended never compounds.
    _rateText = text;
    convertToTypedRate();
    emitChanged();
}

// ---- products and their units ---------------------------------------------------

InvoiceProductSearch& InvoiceFormController::products() const {
    return _container.read(invoiceProductSearchProvider);
}

bool InvoiceFormController::lineProductsReady() const {
    return products().isLoaded() || _lineProductsRead;
}

// Once the catalogue is loaded it alone answers, and the products read with the invoice serve only
// until then. The result can be null, so callers check it before use.
std::shared_ptr<const Product> InvoiceFormController::productOf(const InvoiceLineItem& line) const {
    if (!line.productId)
        return nullptr;
    const InvoiceProductSearch& search = products();
    if (search.isLoaded())
        return search.productById(*line.productId);
    return _lineProducts.value(*line.productId);
}

std::vector<ProductUnit> InvoiceFormController::unitsOf(const QString& productId) const {
    const auto it = _units.find(productId);
    return it == _units.end() ? std::vector<ProductUnit>() : it->second.units;
}

// Keeps one subscription for each product named by the lines, however many lines name it. Products
// no longer named are dropped first, those already followed keep their units, and only new ones
// start a read.
void InvoiceFormController::followProductUnits() {
    std::set<QString> named;
    for (const InvoiceLineItem& line : _lines->lines())
        if (line.productId)
            named.insert(*line.productId);
    for (auto it = _units.begin(); it != _units.end();)
        it = named.count(it->first) ? std::next(it) : _units.erase(it);
    for (const QString& id : named) {
        if (_units.count(id))
            continue;
        // The entry exists before listen() is called, so a callback that comes during that call
        // finds it. References into a std::map stay valid while other entries are added.
        FollowedUnits& followed = _units[id];
        followed.subscription = _container.listen(
            productUnitsProvider(id),
            [this, id](const AsyncValue<std::vector<ProductUnit>>& units) {
                // The id is looked up again on each update, because the entry may have been erased
                // since the subscription began.
                auto it = _units.find(id);
                if (it == _units.end())
                    return;
                // An error clears the units even if an earlier value is still at hand, so a line
                // never offers units from before a failed read.
                it->second.units =
                    units.hasValue() && !units.hasError() ? units.value() : std::vector<ProductUnit>();
                _lines->refreshAll();
            },
            true);
    }
}

QString InvoiceFormController::baseUnitLabel(const Product& product) const {
    return AppText::of(_locale, unitLabelAr(product.unit));
}

QString InvoiceFormController::productLabel(const InvoiceLineItem& line) const {
    const auto product = productOf(line);
    return product ? InvoiceProductSearch::labelOf(*product) : QString();
}

// True for either kind of choice, packaging or extra units, whereas offersSaleUnits answers for
// packaging alone.
bool InvoiceFormController::offersUnitChoice(const InvoiceLineItem& line) const {
    const auto product = productOf(line);
    return product && (productHasPackagedUnits(*product) || !unitsOf(product->id).empty());
}

// Packaging comes before extra units, and the base unit is the last resort. An extra unit named
// "Carton" with factor 12 on a product counted in pieces reads like "Carton (12 Piece)". A line
// whose named unit is not among the loaded ones shows the base unit.
QString InvoiceFormController::unitText(const InvoiceLineItem& line) const {
    const auto product = productOf(line);
    if (!product)
        return QStringLiteral("-");
    if (productHasPackagedUnits(*product))
        return formatSaleUnitLabel(resolveProductSaleUnit(*product, line.saleUnit));
    const QString base = baseUnitLabel(*product);
    for (const ProductUnit& u : unitsOf(product->id))
        if (line.unitName && u.unitName == *line.unitName)
            return u.unitName + QStringLiteral(" (") + formatUnitFactor(u.factor) + u' ' + base + u')';
    return base;
}

} // namespace tamvoria
