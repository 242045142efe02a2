// SharingService: an invoice, a debt reminder or the day's figures as a
// ready-to-send Arabic message (WhatsApp's bold and italic marks, emoji as line
// markers, the product's footer), handed to WhatsApp through a click-to-chat
// link, or to the system's share route when the link cannot be opened.
#pragma once

#include "tables/contacts.h"
#include "tables/debts.h"
#include "tables/invoice_lines.h"
#include "tables/invoices.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QUrl>

#include <functional>
#include <optional>
#include <vector>

class QWidget;

namespace tamvoria {

class SharePlatform;

class SharingService {
  public:
    SharingService() = delete;

    // ---- the messages ----
    static QString _formatInvoiceMessage(const Invoice& invoice, const std::vector<InvoiceLine>& lines,
                                         const std::optional<Contact>& contact);
    static QString _formatDebtReminderMessage(const Debt& debt, const std::optional<Contact>& contact,
                                              const QDateTime& now = QDateTime::currentDateTime());
    // Amounts at `decimals`, the currency's.
    static QString _formatDailySummaryMessage(const QString& currencyLabel, int decimals, const QDate& day,
                                              double revenue, double expenses, double collected, double paid);

    // ---- the link ----
    // The number for a click-to-chat link: Arabic-Indic digits read as ASCII,
    // a leading "00" as "+", only digits kept after an optional leading "+",
    // then Sudan's calling code for a local number ("0912..." -> "249912...",
    // "912..." -> "249912..."). None when no digit is left.
    static std::optional<QString> normalizePhone(const QString& phone);
    // Click-to-chat with the number, or WhatsApp's own send link without a
    // recipient when there is no usable number; the text percent-encoded.
    static QUrl whatsAppLink(const QString& message, const std::optional<QString>& phone);

    // ---- sharing ----
    // `view` is the invoice repository's InvoiceWithLines (or anything with
    // its members invoice, lines and contact).
    template <class InvoiceView> static void shareInvoice(const InvoiceView& view) {
        shareInvoiceParts(view.invoice, view.lines, view.contact);
    }
    template <class InvoiceView>
    static void shareInvoiceViaWhatsApp(const InvoiceView& view, const std::optional<QString>& phone) {
        _shareViaWhatsApp(_formatInvoiceMessage(view.invoice, view.lines, view.contact), phone);
    }
    // Without a phone the contact's own is used.
    static void shareDebtReminderViaWhatsApp(const std::optional<Contact>& contact, const Debt& debt,
                                             const std::optional<QString>& phone);
    static void shareDailySummaryViaWhatsApp(const QString& currencyLabel, int decimals, const QDate& day,
                                             double collected, double paid, double expenses, double revenue);
    static void shareInvoiceParts(const Invoice& invoice, const std::vector<InvoiceLine>& lines,
                                  const std::optional<Contact>& contact);
    // The choice between WhatsApp and another application; dismissing it runs
    // neither action. Its texts are in the locale's language.
    static void showShareOptions(QWidget* parent, std::function<void()> onOtherApp,
                                 std::function<void()> onWhatsApp, const std::optional<QString>& contactName,
                                 const QLocale& locale = QLocale(QLocale::Arabic));
    // The link when the platform opens it, else the share route with the text.
    static void _shareViaWhatsApp(const QString& message, const std::optional<QString>& phone);

    // Where links and shared text go; the device's platform unless a test set
    // another. Returns the previous one.
    static SharePlatform& platform();
    static SharePlatform* setPlatform(SharePlatform* platform);
};

} // namespace tamvoria
