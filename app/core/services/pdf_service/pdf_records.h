// The records the screens fill for the PDF documents. Each document shows what
// it is given and computes no amount; inputs a caller may leave out are
// optional. Fill them with designated initialisers.
#pragma once

#include <QDate>
#include <QDateTime>
#include <QString>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

namespace tamvoria {

struct InvoiceLine;

// One line of a printed invoice or receipt.
struct InvoiceItemData {
    QString description;
    double quantity = 0.0;
    double unitPrice = 0.0;
    double lineTotal = 0.0; // quantity x price before any discount, as printed
    QString unit{};         // the sale unit printed after the quantity, when the line has one

    bool operator==(const InvoiceItemData&) const = default;
};
// The stored lines as document lines, in the order given (line order): each
// at its quantity times its price at the currency's decimals, the discounts
// left to the totals. unitLabel names a sale unit code; without it the code is
// printed.
std::vector<InvoiceItemData>
invoiceItemsFromLines(const std::vector<InvoiceLine>& lines, int decimals,
                      const std::function<QString(const QString&)>& unitLabel = {});
// "2" or "2 شريط".
QString pdfQuantityWithUnit(const InvoiceItemData& item);

// The totals of a document as printed, adding up exactly: the subtotal is the
// sum of the printed lines, less the discount, plus the tax, is the total.
struct PrintedTotals {
    double subtotal = 0.0;
    double discount = 0.0;
    double tax = 0.0;
    double total = 0.0;
};
// Each figure at the currency's decimals.
PrintedTotals printedTotals(const std::vector<InvoiceItemData>& items, double tax, double total, int decimals);

// The amounts of the invoice, the receipt and the statement print at the
// decimals of their currency's code.
struct InvoicePdfInput {
    std::optional<QString> companyAddress;
    std::optional<QString> companyName;
    std::optional<QString> companyNameAr;
    std::optional<QString> companyPhone;
    QString currency;
    QString customerName;
    std::optional<QString> customerPhone;
    QDateTime date;
    double discount = 0.0;
    QString invoiceNumber;
    bool isPaid = false;
    std::vector<InvoiceItemData> items;
    std::optional<QString> logoPath;
    std::optional<QString> notes;
    double subtotal = 0.0;
    double tax = 0.0;
    std::optional<QString> taxNumber;
    double total = 0.0;
};

struct PosReceiptPdfInput {
    std::optional<double> amountReceived;
    std::optional<QString> businessName;
    std::optional<QString> businessNameAr;
    std::optional<QString> businessPhone;
    std::optional<double> change;
    std::optional<QString> claimReference;
    QString currency;
    std::optional<QString> customerName;
    QDateTime date;
    double discount = 0.0;
    std::optional<double> insuranceCoverage;
    std::optional<QString> insurerName;
    QString invoiceNumber;
    std::vector<InvoiceItemData> items;
    std::optional<QString> notes;
    std::optional<double> patientCopay;
    QString paymentMethod; // "cash", "card", "bank", "credit"
    double subtotal = 0.0;
    double tax = 0.0;
    double total = 0.0;
};

// One dated debt or payment of a contact, with the balance after it.
struct ContactStatementPdfEntry {
    QDateTime date;
    QString description;
    double debit = 0.0;
    double credit = 0.0;
    double balance = 0.0;
    QString reference;
};

struct ContactStatementPdfInput {
    std::optional<QString> companyName;
    std::optional<QString> companyNameAr;
    QString contactName;
    std::optional<QString> contactPhone;
    QString currency;
    std::vector<ContactStatementPdfEntry> entries;
    double payableBalance = 0.0;
    double receivableBalance = 0.0;
};

struct DebtPdfData {
    QString contactName;
    double debtAmount = 0.0;
    double remainingAmount = 0.0;
    std::optional<QDate> dueDate;
    QString status; // "open", "partial", "paid", "cancelled"
};

struct DebtsReportPdfInput {
    QString currencySymbol;
    int decimals = 2; // the currency's
    std::vector<DebtPdfData> debts;
    double total = 0.0;
    QString type; // "receivable"; anything else is the payable report
};

// One transaction of the day.
struct TransactionPdfData {
    QString description;
    double amount = 0.0; // positive
    bool isIncome = false;
    QString kindLabel;
    bool voided = false; // cancelled, reversed or a reversal: grey and without a sign
    bool movesMoney = true; // false: neither money in nor out, grey and without a sign
};

struct DailySummaryPdfInput {
    std::optional<QString> companyName;
    std::optional<QString> companyNameAr;
    QString currencySymbol;
    int decimals = 2; // the currency's
    QDate date;
    std::optional<double> debtsCollected;
    std::optional<double> debtsPaid;
    double expenses = 0.0;
    double revenue = 0.0;
    std::vector<TransactionPdfData> transactions;
};

// One payslip; the amounts come formatted.
struct PayslipPdfData {
    QString employeeName;
    QString employeeCode;
    std::optional<QString> jobTitle;
    QString period;
    QString paymentMethodLabel;
    std::vector<std::pair<QString, QString>> earnings;   // label, amount text
    std::vector<std::pair<QString, QString>> deductions; // label, amount text
    QString netPay;
    QString currency;
};

// One body row of a table report.
struct ReportPdfRow {
    std::vector<QString> cells; // first column first
    bool bold = false;
    bool highlight = false;
};

struct TableReportPdfInput {
    std::optional<QString> companyName;
    std::vector<QString> headers;
    std::vector<int> numericColumns; // from 0
    std::vector<ReportPdfRow> rows;
    QString subtitle;
    QString title;
};

} // namespace tamvoria
