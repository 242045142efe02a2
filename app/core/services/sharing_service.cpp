// The three messages line by line, the phone rules and the WhatsApp links.
// Every line ends with a line feed, the last included.
#include "core/services/sharing_service.h"

#include "core/platform/share_platform.h"
#include "core/services/pdf_service/pdf_records.h"
#include "core/widgets/share_options_sheet.h"
#include "decimal_utils/display_number.h"
#include "decimal_utils/money_units.h"

namespace tamvoria {

namespace sharing_detail {

// Builds the Arabic texts for an invoice, a debt reminder and a day's summary, and hands them to a
// share platform. Each public share method has its message formatted first. The invoice then goes
// straight to the platform's text sharing, while the other two try a WhatsApp link and fall back
// to text sharing when it does not open. The asterisks and underscores in the texts are WhatsApp's
// marks for bold and italic. The platform in use is a process-wide pointer, looked up again at
// each use.
const QString kHeavyRule = QString(18, QChar(0x2501));
const QString kLightRule = QString(17, QChar(0x2500));
const QString kFooter = QStringLiteral("📱 _بيلويك - نظام المحاسبة الذكي_");

// Not owned: whoever sets a platform keeps it alive while it is set. Null selects the device's
// own.
SharePlatform* currentPlatform = nullptr;

// Collects lines, each ended with a line feed.
class MessageLines {
  public:
    // Since + binds tighter than <<, a chain such as m << a + b << c adds two lines, a + b and c.
    MessageLines& operator<<(const QString& line) {
        _text += line;
        _text += u'\n';
        return *this;
    }
    MessageLines& blank() { return *this << QString(); }
    // Appends to the collected text itself, so it is called once, as the last step; a second call
    // would add a second footer.
    QString withFooter() {
        *this << kHeavyRule << kFooter;
        return _text;
    }

  private:
    QString _text;
};

QString dateText(const QDate& date) {
    return date.toString(QStringLiteral("yyyy/MM/dd"));
}

// The day is taken in local time: 22:30 UTC on 7 March reads as 8 March where local time is two
// hours ahead.
QString dateText(const QDateTime& at) {
    return dateText(at.toLocalTime().date());
}

} // namespace sharing_detail

using sharing_detail::MessageLines;

QString SharingService::_formatInvoiceMessage(const Invoice& invoice, const std::vector<InvoiceLine>& lines,
                                              const std::optional<Contact>& contact) {
    using namespace sharing_detail;
    // Both spellings count as a sale; any other type is worded as a purchase, with the contact as
    // supplier.
    const bool sales =
        invoice.invoiceType == QStringLiteral("sales") || invoice.invoiceType == QStringLiteral("sale");
    // One number of decimals serves the item figures, the totals and the formatting alike, so the
    // amounts in the message agree in precision.
    const int decimals = currencyDecimals(invoice.currency);
    const auto money = [&](double amount) {
        return formatDocumentCurrency(invoice.currency, amount, decimals);
    };
    MessageLines m;
    m << kHeavyRule
      << QStringLiteral("📄 *فاتورة ") + (sales ? QStringLiteral("مبيعات") : QStringLiteral("مشتريات")) + u'*'
      << kHeavyRule;
    m.blank();
    m << QStringLiteral("🔢 رقم الفاتورة: *") + invoice.invoiceNumber + u'*'
      << QStringLiteral("📅 التاريخ: ") + dateText(invoice.invoiceDate);
    if (contact)
        m << QStringLiteral("👤 ") + (sales ? QStringLiteral("العميل") : QStringLiteral("المورد")) +
                 QStringLiteral(": ") + contact->name;
    m.blank();
    // The lines at quantity times price and the discounts and the tax once
    // under them, as the printed invoice has them: a customer adding up the
    // message comes to its total.
    const std::vector<InvoiceItemData> items = invoiceItemsFromLines(lines, decimals);
    const PrintedTotals printed = printedTotals(items, invoice.taxAmount, invoice.totalAmount, decimals);
    m << QStringLiteral("📦 *البنود:*") << kLightRule;
    for (const InvoiceItemData& line : items)
        m << QStringLiteral("• ") + line.description
          << QStringLiteral("  ") + formatDisplayNumber(line.quantity, 4) + QStringLiteral(" × ") +
                 formatDocumentAmount(line.unitPrice, decimals) + QStringLiteral(" = ") +
                 money(line.lineTotal);
    m << kLightRule;
    m.blank();
    m << QStringLiteral("💰 *الإجمالي:*");
    // A discount or tax of zero gets no line.
    if (printed.discount > 0)
        m << QStringLiteral("   الخصم: -") + money(printed.discount);
    if (printed.tax > 0)
        m << QStringLiteral("   الضريبة: ") + money(printed.tax);
    m << QStringLiteral("   *المجموع: ") + money(printed.total) + u'*';
    // With nothing paid, neither the paid nor the remaining line appears. For a total of 100 with
    // 40 paid, both do, the second showing 60; with 100 or more paid, the remaining line is left
    // out.
    if (invoice.paidAmount > 0) {
        m << QStringLiteral("   ✅ المدفوع: ") + money(invoice.paidAmount);
        const double remaining = invoice.totalAmount - invoice.paidAmount;
        if (remaining > 0)
            m << QStringLiteral("   ⏳ المتبقي: ") + money(remaining);
    }
    m.blank();
    return m.withFooter();
}

QString SharingService::_formatDebtReminderMessage(const Debt& debt, const std::optional<Contact>& contact,
                                                   const QDateTime& now) {
    using namespace sharing_detail;
    // Any type other than "receivable" is worded as a debt owed to the contact, who is then named
    // as creditor.
    const bool receivable = debt.debtType == QStringLiteral("receivable");
    const auto money = [&](double amount) {
        return formatDocumentCurrency(debt.currency, amount, currencyDecimals(debt.currency));
    };
    MessageLines m;
    m << kHeavyRule
      << (receivable ? QStringLiteral("📥") : QStringLiteral("📤")) + QStringLiteral(" *تذكير بالدين*")
      << kHeavyRule;
    m.blank();
    if (contact)
        m << QStringLiteral("👤 ") + (receivable ? QStringLiteral("المدين") : QStringLiteral("الدائن")) +
                 QStringLiteral(": *") + contact->name + u'*';
    // The paid part is derived, not stored: an original 500 with 200 remaining shows 300 paid.
    m << QStringLiteral("💰 المبلغ الأصلي: ") + money(debt.originalAmount)
      << QStringLiteral("✅ المدفوع: ") + money(debt.originalAmount - debt.remainingAmount);
    m.blank();
    m << QStringLiteral("⏳ *المتبقي: ") + money(debt.remainingAmount) + u'*';
    m.blank();
    if (debt.dueDate) {
        m << QStringLiteral("📅 تاريخ الاستحقاق: ") + dateText(*debt.dueDate);
        // Full moments are compared, not days, although the line above prints only the date.
        if (*debt.dueDate < now)
            m << QStringLiteral("⚠️ *الدين متأخر عن موعد السداد*");
    }
    if (debt.description && !debt.description->isEmpty()) {
        m.blank();
        m << QStringLiteral("📝 البيان: ") + *debt.description;
    }
    m.blank();
    return m.withFooter();
}

QString SharingService::_formatDailySummaryMessage(const QString& currencyLabel, int decimals,
                                                   const QDate& day, double revenue, double expenses,
                                                   double collected, double paid) {
    using namespace sharing_detail;
    const auto money = [&](double amount) { return formatDocumentCurrency(currencyLabel, amount, decimals); };
    // Revenue of 300 against expenses of 450 gives -150 and the cross; a net of exactly zero gets
    // the check mark.
    const double net = revenue - expenses;
    MessageLines m;
    m << kHeavyRule << QStringLiteral("📊 *الكشف اليومي*") << QStringLiteral("📅 ") + dateText(day)
      << kHeavyRule;
    m.blank();
    m << QStringLiteral("💵 *الإيرادات والمصروفات:*") << QStringLiteral("   📈 الإيرادات: ") + money(revenue)
      << QStringLiteral("   📉 المصروفات: ") + money(expenses)
      << QStringLiteral("   ") + (net >= 0 ? QStringLiteral("✅") : QStringLiteral("❌")) +
             QStringLiteral(" الصافي: ") + money(net);
    m.blank();
    // Without any cash movement the whole section goes, heading and closing blank line included;
    // with one, only the side above zero is listed.
    if (collected > 0 || paid > 0) {
        // What came into and went out of the till and the bank, not only debts.
        m << QStringLiteral("💳 *حركة النقدية:*");
        if (collected > 0)
            m << QStringLiteral("   📥 محصّل: ") + money(collected);
        if (paid > 0)
            m << QStringLiteral("   📤 مدفوع: ") + money(paid);
        m.blank();
    }
    return m.withFooter();
}

// Reduces a typed number to ASCII digits, led by "+" only when it was given in international form
// with "+" or "00". Other numbers get the prefix 249 unless they already start with it. Returns
// none when no digits are left.
std::optional<QString> SharingService::normalizePhone(const QString& phone) {
    QString digits;
    bool plus = false;
    bool seenDigit = false;
    for (const QChar c : phone) {
        QChar d = c;
        // Arabic-Indic (U+0660 to U+0669) and extended Arabic-Indic digits (U+06F0 to U+06F9) are
        // mapped to ASCII by their offset, so U+0665 becomes "5".
        if (c.unicode() >= 0x0660 && c.unicode() <= 0x0669)
            d = QChar(u'0' + (c.unicode() - 0x0660));
        else if (c.unicode() >= 0x06F0 && c.unicode() <= 0x06F9)
            d = QChar(u'0' + (c.unicode() - 0x06F0));
        // Spaces, dashes, brackets and letters match neither branch and are dropped. A "+" counts
        // only ahead of the first digit, so "(+249)" still yields an international number.
        if (d >= u'0' && d <= u'9') {
            digits += d;
            seenDigit = true;
        } else if (d == u'+' && !seenDigit && !plus && digits.isEmpty()) {
            plus = true;
        }
    }
    // Must come before the single-zero rule below, which would turn "00249912" into "2490249912".
    // Here it becomes "+249912".
    if (!plus && digits.startsWith(QStringLiteral("00"))) {
        plus = true;
        digits = digits.mid(2);
    }
    // Tested after "00" is stripped, so a bare "00" or "+" also counts as no number.
    if (digits.isEmpty())
        return std::nullopt;
    if (plus)
        return u'+' + digits;
    // The local leading zero gives way to the prefix: "0912345678" becomes "249912345678". Typed
    // without the zero, "912345678" reaches the same result through the next test.
    if (digits.startsWith(u'0'))
        digits = QStringLiteral("249") + digits.mid(1);
    if (!digits.startsWith(QStringLiteral("249")))
        digits = QStringLiteral("249") + digits;
    return digits;
}

QUrl SharingService::whatsAppLink(const QString& message, const std::optional<QString>& phone) {
    // Encoding keeps line feeds, "&" and "#" in the message from breaking up the query.
    const QByteArray text = QUrl::toPercentEncoding(message);
    // A phone that normalises to nothing is treated like no phone: the link then opens the app
    // without a recipient.
    const std::optional<QString> number = phone ? normalizePhone(*phone) : std::nullopt;
    // The number holds only digits and a leading "+", both allowed in a path as they are.
    const QByteArray link =
        number ? "https://wa.me/" + number->toLatin1() + "?text=" + text : "whatsapp://send?text=" + text;
    // The text is already percent-encoded, so the link is read as encoded and its "%" signs are
    // not escaped a second time.
    return QUrl::fromEncoded(link, QUrl::StrictMode);
}

void SharingService::_shareViaWhatsApp(const QString& message, const std::optional<QString>& phone) {
    // The fallback passes on the message alone; the phone number is not part of it.
    if (!platform().openLink(whatsAppLink(message, phone)))
        platform().shareText(message, std::nullopt);
}

void SharingService::shareInvoiceParts(const Invoice& invoice, const std::vector<InvoiceLine>& lines,
                                       const std::optional<Contact>& contact) {
    platform().shareText(_formatInvoiceMessage(invoice, lines, contact),
                         QStringLiteral("فاتورة ") + invoice.invoiceNumber);
}

void SharingService::shareDebtReminderViaWhatsApp(const std::optional<Contact>& contact, const Debt& debt,
                                                  const std::optional<QString>& phone) {
    // A phone passed in wins over the contact's, even when it holds no digits; the contact's is
    // used only when none was passed.
    const std::optional<QString> to = phone ? phone : (contact ? contact->phone : std::nullopt);
    _shareViaWhatsApp(_formatDebtReminderMessage(debt, contact), to);
}

void SharingService::shareDailySummaryViaWhatsApp(const QString& currencyLabel, int decimals,
                                                  const QDate& day, double collected, double paid,
                                                  double expenses, double revenue) {
    // The formatter takes revenue, expenses, collected, paid, while this method receives
    // collected, paid, expenses, revenue. All four are doubles, so the compiler would not notice a
    // swap.
    _shareViaWhatsApp(
        _formatDailySummaryMessage(currencyLabel, decimals, day, revenue, expenses, collected, paid),
        std::nullopt);
}

void SharingService::showShareOptions(QWidget* parent, std::function<void()> onOtherApp,
                                      std::function<void()> onWhatsApp,
                                      const std::optional<QString>& contactName, const QLocale& locale) {
    auto* sheet = new ShareOptionsSheet(contactName, parent, locale);
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    // The callbacks are captured by value because they may run after this method has returned. An
    // empty one is skipped, as calling an empty std::function throws.
    QObject::connect(sheet, &ShareOptionsSheet::whatsAppChosen, sheet, [onWhatsApp] {
        if (onWhatsApp)
            onWhatsApp();
    });
    QObject::connect(sheet, &ShareOptionsSheet::otherAppChosen, sheet, [onOtherApp] {
        if (onOtherApp)
            onOtherApp();
    });
    sheet->open();
}

SharePlatform& SharingService::platform() {
    return sharing_detail::currentPlatform ? *sharing_detail::currentPlatform : deviceSharePlatform();
}

// Hands back the platform set before, null included, so a caller can restore it afterwards.
SharePlatform* SharingService::setPlatform(SharePlatform* platform) {
    return std::exchange(sharing_detail::currentPlatform, platform);
}

} // namespace tamvoria
