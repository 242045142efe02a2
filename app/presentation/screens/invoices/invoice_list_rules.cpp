// The invoice screens' shared rules.
#include "presentation/screens/invoices/invoice_list_rules.h"

#include "core/business/unit_codes.h"
#include "core/localization/app_text.h"
#include "decimal_utils/money_units.h"
#include "repositories/invoice_list_page.h"
#include "tables/invoice_rules.h"

namespace tamvoria {

namespace {

// Two functions draw on these, so a colour alone does not tell what it stands for: green is a paid
// chip and a sale, orange a part-paid chip and a return, red a cancelled chip and a type that is
// neither sale nor return.
const QColor kInvoiceGreen(0x43, 0xA0, 0x47);
const QColor kInvoiceRed(0xE5, 0x39, 0x35);
const QColor kInvoiceOrange(0xFB, 0x8C, 0x00);
const QColor kInvoiceBlue(0x1E, 0x88, 0xE5);
const QColor kInvoiceGrey(0x75, 0x75, 0x75);

} // namespace

// The words come back in Arabic, not yet looked up for a locale. An unknown code comes back
// unchanged, with no flag to tell it from a known word, unlike invoiceStatusChip.
QString invoiceStatusText(const QString& status) {
    if (status == u"draft")
        return QStringLiteral("مسودة");
    if (status == u"pending")
        return QStringLiteral("معلقة");
    if (status == u"partial")
        return QStringLiteral("مدفوعة جزئياً");
    if (status == u"paid")
        return QStringLiteral("مدفوعة");
    if (status == u"cancelled")
        return QStringLiteral("ملغاة");
    return status;
}

// Codes are matched exactly, case included, so "Paid" would fall through to the last return and
// show as a grey chip.
InvoiceStatusChip invoiceStatusChip(const QString& status) {
    if (status == u"draft")
        return {QStringLiteral("مسودة"), kInvoiceGrey};
    if (status == u"pending")
        return {QStringLiteral("معلقة"), kInvoiceBlue};
    if (status == u"partial")
        return {QStringLiteral("جزئي"), kInvoiceOrange};
    if (status == u"paid")
        return {QStringLiteral("مدفوعة"), kInvoiceGreen};
    if (status == u"cancelled")
        return {QStringLiteral("ملغاة"), kInvoiceRed};
    // lookUp is false so that a raw code is shown as it is and never passed to the translations.
    return {status, kInvoiceGrey, false};
}

QString invoiceStatusChipText(const QString& status, const QLocale& locale) {
    const InvoiceStatusChip chip = invoiceStatusChip(status);
    return chip.lookUp ? AppText::of(locale, chip.label) : chip.label;
}

// The return test comes first, so a return is orange whatever the sales test says of it; an
// unknown type ends up red.
QColor invoiceKindColor(const QString& invoiceType) {
    if (isReturnInvoiceType(invoiceType))
        return kInvoiceOrange;
    return isSalesInvoiceType(invoiceType) ? kInvoiceGreen : kInvoiceRed;
}

// Only an absent name picks the fallback: a name that is present but empty is returned empty.
QString invoicePartyText(const QString& invoiceType, const std::optional<QString>& contactName) {
    if (contactName)
        return *contactName;
    // A return takes back a sale: its party is a customer too.
    return isSalesInvoiceType(invoiceType) || isReturnInvoiceType(invoiceType)
               ? QStringLiteral("بدون عميل")
               : QStringLiteral("بدون مورد");
}

// invoiceActions asks this for returns, corrections and payment reversals alike, so a role added
// here gains all three.
bool canCorrectInvoices(AppRole role) {
    return role == AppRole::owner || role == AppRole::accountant;
}

// The flags start false and are only switched on. A pending sale gives an accountant the return
// and correct buttons, the payment block and reversals; the same sale gives a viewer nothing.
InvoiceActions invoiceActions(const Invoice& invoice, AppRole role) {
    InvoiceActions a;
    const bool isReturn = isReturnInvoiceType(invoice.invoiceType);
    const bool cancelled = invoice.status == u"cancelled";
    // A purchase moves stock and what a supplier is owed: the counter's role
    // sees it, and neither posts it nor pays it. A viewer (a paired phone, a
    // read-only company) reads every invoice and changes none.
    const bool writes = role != AppRole::viewer && (isSalesInvoiceType(invoice.invoiceType) || isReturn ||
                                                     RolePermissions::canWriteStockAndPayables(role));
    // The branches exclude each other: a draft return gets the draft actions and no return card,
    // and a draft is never offered a correction. The return card does not depend on the role.
    if (invoice.status == u"draft")
        a.draftActions = writes;
    else if (isReturn)
        a.returnCard = true;
    else if (!cancelled && canCorrectInvoices(role)) {
        a.returnButton = isSalesInvoiceType(invoice.invoiceType);
        a.correctButton = true;
    }
    // Decided by exclusion, apart from the chain above: pending and partial pass, and so would a
    // status code not named here.
    a.paymentBlock =
        writes && !isReturn && invoice.status != u"draft" && invoice.status != u"paid" && !cancelled;
    // Status matters here only as cancelled or not, so a paid invoice loses its payment block but
    // keeps its reversals.
    a.reversalEnabled = !cancelled && canCorrectInvoices(role);
    return a;
}

// Both paths write lookUp when it is given, so the caller need not set it beforehand.
QString paymentMethodLabel(const QString& method, bool* lookUp) {
    static const std::pair<const char16_t*, const char16_t*> labels[] = {
        {u"cash", u"نقدي"}, {u"bank", u"بنكي"}, {u"card", u"بطاقة"}, {u"mobile", u"موبايل"}};
    for (const auto& [code, label] : labels)
        if (method == QStringView(code)) {
            if (lookUp)
                *lookUp = true;
            return QString::fromUtf16(label);
        }
    if (lookUp)
        *lookUp = false;
    return method;
}

InvoicePdfInput invoicePdfInput(const InvoiceWithLines& w, const std::optional<Tenant>& company) {
    const Invoice& i = w.invoice;
    InvoicePdfInput in;
    if (company) {
        in.companyName = company->companyName;
        in.companyNameAr = company->companyNameAr;
        in.companyPhone = company->phone;
        // A city alone is no address.
        if (company->address) {
            in.companyAddress = *company->address;
            // The append dereferences the optional filled just above, so it must stay inside the
            // address test. Address "A" with city "B" prints "A, B".
            if (company->city)
                *in.companyAddress += QStringLiteral(", ") + *company->city;
        }
        in.taxNumber = company->taxNumber;
        in.logoPath = company->logoPath;
    }
    in.invoiceNumber = i.invoiceNumber;
    in.date = i.invoiceDate;
    in.currency = i.currency;
    // An invoice without a contact still prints a customer line, with the general word and no
    // phone.
    in.customerName = w.contact ? w.contact->name : QStringLiteral("عميل");
    in.customerPhone = w.contact ? w.contact->phone : std::nullopt;
    in.isPaid = i.status == u"paid";
    // The document is Arabic: a sale unit is named, never left as its code.
    const int decimals = currencyDecimals(i.currency);
    // Items come before totals, because printedTotals works from these items as well as the stored
    // tax and total. Both calls must get the same decimals.
    in.items = invoiceItemsFromLines(w.lines, decimals, unitLabelAr);
    const PrintedTotals printed = printedTotals(in.items, i.taxAmount, i.totalAmount, decimals);
    in.subtotal = printed.subtotal;
    in.discount = printed.discount;
    in.tax = printed.tax;
    in.total = printed.total;
    in.notes = i.notes;
    return in;
}

QString invoicePdfFileName(const QString& invoiceNumber) {
    return QStringLiteral("invoice_") + invoiceNumber + QStringLiteral(".pdf");
}

} // namespace tamvoria
