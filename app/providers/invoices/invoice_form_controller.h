// InvoiceFormController: everything the invoice form knows and does, without
// a widget. It holds the form's state (type, dates, parties, insurance,
// currency and rate, notes, lines), loads an existing invoice once, prices
// lines by the invoice type, the customer's price level and the currency,
// converts them when the currency changes, sums the totals, and saves: the
// checks in their order, the price question, the stock test and the service
// call, each read and write on the database worker. The screen shows this
// state and hands every edit here.
//
// States:
//   1. new invoice: one blank line; the company currency fills the currency
//      when it arrives, unless the user chose one first;
//   2. existing invoice: loading (isLoading) until the one read ends, then an
//      editable draft, a locked draft (canEditExistingInvoice false: banner,
//      saves disabled), a posted invoice (isPosted: the locked page), or an
//      unknown id (no lines, saves disabled);
//   3. saving (isSaving): from the first step of a save to its every exit, so
//      a second press never starts a second save.
// Everything that waits (a read, a dialog, a pushed page) goes on only while
// the controller lives; the screen owns it, so a closed form drops the rest.
#pragma once

#include "providers/async_value.h"
#include "providers/invoices/invoice_contact_choices.h"
#include "providers/invoices/invoice_line_products.h"
#include "providers/invoices/invoice_lines_model.h"
#include "providers/invoices/invoice_money.h"
#include "providers/invoices/invoice_product_search.h"
#include "providers/provider_container.h"
#include "services/pricing.h"
#include "tables/invoice_line_rules.h"
#include "tables/invoices.h"

#include <QFuture>
#include <QLocale>

#include <functional>
#include <map>

namespace tamvoria {

struct InvoiceFormMessage {
    enum class Tone { success, warning, error };
    QString text;
    Tone tone = Tone::warning;
};

class InvoiceFormController final : public QObject, public InvoiceLineContext {
    Q_OBJECT
  public:
    struct Options {
        std::optional<QString> invoiceId;
        std::optional<QString> type;
        QLocale locale;
    };
    // Answers the low-price question: true goes on with the save.
    using PriceQuestion = std::function<QFuture<bool>(const std::vector<PriceWarning>&)>;
    // Opens a location over the form and ends with the value it is closed with.
    using Push = std::function<QFuture<QVariant>(const QString& location)>;

    InvoiceFormController(ProviderContainer& container, Options options, QObject* parent = nullptr);
    ~InvoiceFormController() override;

    void setPriceQuestion(PriceQuestion question) { _priceQuestion = std::move(question); }
    void setPush(Push push) { _push = std::move(push); }

    // ---- state ----
    const std::optional<QString>& invoiceId() const { return _invoiceId; }
    bool isNew() const { return !_invoiceId; }
    const QString& invoiceType() const { return _invoiceType; }
    bool isSales() const { return _invoiceType == QStringLiteral("sales"); }
    const QDateTime& invoiceDate() const { return _invoiceDate; }
    const std::optional<QDateTime>& dueDate() const { return _dueDate; }
    const std::optional<QString>& contactId() const { return _contactId; }
    const std::optional<QString>& insurerContactId() const { return _insurerContactId; }
    const QString& coverageText() const { return _coverageText; }
    const QString& claimReferenceText() const { return _claimReferenceText; }
    const QString& notesText() const { return _notesText; }
    const QString& rateText() const { return _rateText; }
    QString currency() const override { return _currency; }
    const QLocale& locale() const { return _locale; }
    const QString& companyCurrency() const { return _companyCurrency; }
    InvoiceLinesModel* lines() const { return _lines; }
    bool isSaving() const { return _isSaving; }
    bool isLoading() const { return _isLoading; }
    bool isPosted() const { return _isPosted; }
    // A line holds something typed that no save has stored: a line of a new
    // invoice that is not blank, or the lines of a draft changed since it was read.
    bool hasUnsavedLines() const;
    const std::optional<Invoice>& existingInvoice() const { return _existingInvoice; }
    bool canEditExistingInvoice() const;
    bool canSave() const { return !_isSaving && canEditExistingInvoice(); }
    // An opened invoice that may not be edited: the banner shows, input is ignored.
    bool showsEditBanner() const { return _invoiceId && !canEditExistingInvoice(); }
    QDateTime now() const;

    // ---- money ----
    bool isForeign() const { return _currency != _companyCurrency; }
    double rate() const;
    QString priceLevel() const;
    InvoicePricing pricing() const;
    // The figures at the invoice currency's decimals, as the invoice stores them.
    InvoiceTotals totals() const;
    double subtotal() const;
    double totalDiscount() const;
    double totalTax() const;
    double total() const;
    // The insurer's and the patient's part of the total at the typed coverage.
    double coverageAmount() const;
    double patientShare() const;
    bool showInsurance() const;

    // ---- contacts and products ----
    const AsyncValue<std::vector<Contact>>& contacts() const { return _contacts; }
    const InvoiceContactChoices& counterparties() const { return _counterparties; }
    const InvoiceContactChoices& insurers() const { return _insurers; }
    InvoiceProductSearch& products() const;
    // The lines can show their products: the catalogue is loaded, or an
    // opened invoice's own products were read (the catalogue may still load).
    bool lineProductsReady() const;
    std::shared_ptr<const Product> productOf(const InvoiceLineItem& line) const;
    // The product's extra units as loaded now (none while they load or failed).
    std::vector<ProductUnit> unitsOf(const QString& productId) const;
    QString productLabel(const InvoiceLineItem& line) const override;
    QString unitText(const InvoiceLineItem& line) const override;
    bool offersUnitChoice(const InvoiceLineItem& line) const override;
    // The product's base unit named in the form's language ("حبة", "Piece").
    QString baseUnitLabel(const Product& product) const;

    // ---- edits ----
    void setInvoiceType(const QString& type);
    void setInvoiceDate(const QDate& date);
    void setDueDate(const std::optional<QDate>& date);
    void onContactChanged(const std::optional<QString>& contactId);
    void applyInsurerSelection(const Contact& insurer);
    void clearInsurer();
    void setCoverageText(const QString& text);
    void setClaimReferenceText(const QString& text);
    void setNotesText(const QString& text);
    void setRateText(const QString& text);
    QFuture<void> onCurrencyChanged(QString code);

    void addBlankLine();
    void removeLine(int row);
    void chooseProduct(int row, const std::shared_ptr<const Product>& product);
    // The line names no product any more; what the product gave it stays.
    void clearLineProduct(int row);
    void appendProductsAsLines(const std::vector<std::shared_ptr<const Product>>& products);
    void editDescription(int row, const QString& text);
    void editQuantity(int row, const QString& text);
    void editUnitPrice(int row, const QString& text);
    void editDiscount(int row, const QString& text);
    void editTax(int row, const QString& text);
    void chooseSaleUnit(int row, const QString& unit);
    void chooseExtraUnit(int row, const std::optional<QString>& unitName);
    // The packaging options of the line's product (empty without one).
    std::vector<ProductSaleUnitOption> saleUnitOptions(const InvoiceLineItem& line) const;
    bool offersSaleUnits(const InvoiceLineItem& line) const;

    // ---- saving and the contact pages ----
    // rateFieldShown: the exchange-rate field is on screen and checks itself.
    QFuture<void> saveInvoice(bool asDraft, bool rateFieldShown);
    QFuture<void> addContact();
    QFuture<void> addInsurerQuickly();

  signals:
    // Anything but a line's own cells changed: header, cards, totals, commands.
    void changed();
    void message(const InvoiceFormMessage& message);
    // A save stopped at the field checks; the fields show their errors.
    void validationFailed();
    // Saved: the form goes back to its opener, which shows `text`.
    void saved(const QString& text);
    void loadFinished();
    // The contacts a field offers changed (the list reloaded, the type changed).
    void choicesChanged();

  private:
    QString looked(const char* arabic) const;
    void start(const std::optional<QString>& type);
    QFuture<void> _loadInvoice();
    QFuture<void> _fetchCompanyCurrency();
    void applyLoaded(const InvoiceWithLines& loaded);
    void setContacts(const AsyncValue<std::vector<Contact>>& contacts);
    void rebuildCounterparties();
    void followProductUnits();
    void repriceForContact();
    void applyProductToLine(InvoiceLineItem& line, const Product& product,
                            const InvoicePricing& prices) const;
    // Puts the price `priceIn` gives at `prices` on the line. On a foreign
    // invoice it is a converted figure: the line keeps the company's own price
    // as the one given, so a currency change starts from that, not from the
    // rounded conversion.
    static void setProductPrice(InvoiceLineItem& line, const InvoicePricing& prices,
                                const std::function<double(const InvoicePricing&)>& priceIn);
    // The line still shows the figures its given price was last shown as.
    static bool shownSinceGiven(const InvoiceLineItem& line);
    // Shows the line's given price and discount in the invoice currency at
    // `newRate`; false, leaving them, when a rate to convert by is missing.
    bool showGiven(InvoiceLineItem& line, double newRate);
    // Lines priced by the program follow a rate typed in the form as they
    // follow a stored one.
    void convertToTypedRate();
    void syncSaleUnits();
    void emitChanged();

    // The save's steps.
    QFuture<void> _save(bool asDraft, bool rateFieldShown);
    std::optional<QString> firstRefusal(bool rateFieldShown, bool& silent) const;
    QFuture<bool> _confirmSalePrices();
    std::vector<InvoiceLineInput> linesToSend() const;
    void logPurchaseFailure(bool asDraft, const std::vector<InvoiceLineInput>& lines,
                            const std::exception_ptr& error) const;

    ProviderContainer& _container;
    QLocale _locale;
    std::optional<QString> _invoiceId;
    PriceQuestion _priceQuestion;
    Push _push;

    QString _invoiceType = QStringLiteral("sales");
    QDateTime _invoiceDate;
    std::optional<QDateTime> _dueDate;
    std::optional<QString> _contactId;
    std::optional<QString> _insurerContactId;
    QString _coverageText;
    QString _claimReferenceText;
    QString _notesText;
    QString _rateText;
    QString _currency = QStringLiteral("SDG");
    QString _companyCurrency = QStringLiteral("SDG");
    bool _currencyChosen = false;
    // The currency chosen last: a rate looked up for an earlier choice comes back to nothing.
    quint64 _currencyAsked = 0;
    // The rate each currency had when the form last left it: the rate a line's
    // given price was worth, whether stored or typed by hand.
    std::map<QString, double> _ratesLeft;
    InvoiceLinesModel* _lines = nullptr;
    // The draft's lines as read, to tell a changed line from a stored one.
    std::vector<InvoiceLineItem> _storedLines;
    bool _isSaving = false;
    bool _isLoading = false;
    bool _isPosted = false;
    // The opened draft replaces a walk-in counter sale and may stay without a customer.
    bool _walkInReplacement = false;
    std::optional<Invoice> _existingInvoice;
    // An opened invoice's products, used until the catalogue has loaded.
    LineProducts _lineProducts;
    bool _lineProductsRead = false;

    AsyncValue<std::vector<Contact>> _contacts;
    InvoiceContactChoices _counterparties;
    InvoiceContactChoices _insurers;
    std::vector<ProviderSubscription> _subscriptions;
    // Product id -> its units' provider, followed while a line names it.
    struct FollowedUnits {
        ProviderSubscription subscription;
        std::vector<ProductUnit> units;
    };
    std::map<QString, FollowedUnits> _units;
};

} // namespace tamvoria
