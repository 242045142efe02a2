// The rules the invoice list and the invoice details share, as plain functions:
// status words and colours, the party shown for an invoice, which actions the
// details offer for a status, type and role, the payment-method words, and the
// invoice document's inputs made from an invoice and its company.
#pragma once

#include "core/models/role_permissions.h"
#include "core/services/pdf_service/pdf_records.h"
#include "repositories/invoice_repository.h"
#include "tables/tenants.h"

#include <QColor>
#include <QLocale>
#include <QString>

namespace tamvoria {

// The status as the list's status filter names it ("جزئي" is the chip's word).
QString invoiceStatusText(const QString& status);

struct InvoiceStatusChip {
    QString label; // to look up, except for an unknown status
    QColor color;
    bool lookUp = true;
};
InvoiceStatusChip invoiceStatusChip(const QString& status);
// The chip's label in the locale's language.
QString invoiceStatusChipText(const QString& status, const QLocale& locale);

// Green for a sale, orange for a return, red for the rest.
QColor invoiceKindColor(const QString& invoiceType);

// The contact's name, else "بدون عميل" for a sale or a sales return and "بدون مورد" otherwise.
QString invoicePartyText(const QString& invoiceType, const std::optional<QString>& contactName);

// What the details sheet offers, decided from the status, then the type, then the role.
struct InvoiceActions {
    bool draftActions = false;    // edit the draft, post it, and the draft note
    bool returnCard = false;      // the "sales return" card of a return invoice
    bool returnButton = false;    // "مرتجع" (sales only)
    bool correctButton = false;   // "تصحيح الفاتورة" and its note
    bool paymentBlock = false;    // bank-app check, record a payment, mark paid
    bool reversalEnabled = false; // each recorded payment's "عكس"
};
InvoiceActions invoiceActions(const Invoice& invoice, AppRole role);

bool canCorrectInvoices(AppRole role);

// "نقدي", "بنكي", "بطاقة", "موبايل" (to look up); any other code as stored.
QString paymentMethodLabel(const QString& method, bool* lookUp = nullptr);

// The document of an invoice; `company` none without company data.
InvoicePdfInput invoicePdfInput(const InvoiceWithLines& invoice, const std::optional<Tenant>& company);
QString invoicePdfFileName(const QString& invoiceNumber);

} // namespace tamvoria
