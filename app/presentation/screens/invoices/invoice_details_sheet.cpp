// The invoice details: hosting (dialog or sheet), the reads behind it (the
// invoice, its payments, its insurer) and its contents from top to bottom.
#include "presentation/screens/invoices/invoice_details_sheet.h"
#include "core/utils/bidi_text.h"
#include "date_format/date_pattern.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/services/pdf_service/pdf_records.h"
#include "core/theme/app_fonts.h"
#include "core/ui_thread_future.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/outside_press_dismissal.h"
#include "decimal_utils/display_number.h"
#include "decimal_utils/money_units.h"
#include "presentation/screens/invoices/invoice_list_rules.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/bottom_sheet.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/invoice_providers.h"
#include "providers/providers.h"
#include "repositories/contact_repository.h"
#include "repositories/invoice_list_page.h"
#include "services/invoice_service.h"

#include <QDialog>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace tamvoria {

namespace invoice_details_detail {

// Fixed accents that don't come from the theme helpers used beside them, such as mutedTextColor()
// and errorColor(). Green marks the discount and the paid amount, orange the remaining amount,
// blue the insurance heading.
const QColor kDetailsGreen(0x43, 0xA0, 0x47);
const QColor kDetailsOrange(0xFB, 0x8C, 0x00);
const QColor kDetailsRed(0xE5, 0x39, 0x35);
const QColor kDetailsBlue(0x1E, 0x88, 0xE5);

// Drops the time of day. date() gives the day in the value's own time zone and converts nothing.
QString dayText(const QDateTime& date) {
    return formatDisplayDate(date.date());
}

// Stored texts show as they are, never as markup.
QLabel* plainLabel(const QString& text, TextStyle style, QWidget* parent, const QColor& color = QColor(),
                   const QString& name = QString()) {
    QLabel* label = styledLabel(text, style, parent, color, name);
    // QLabel's default, Qt::AutoText, guesses the format from the text, so a product description
    // containing tags would be rendered instead of shown as typed.
    label->setTextFormat(Qt::PlainText);
    // Long names and notes wrap instead of widening the sheet. Callers that need one line, such as
    // the amounts and the status chip, switch this off again afterwards.
    label->setWordWrap(true);
    return label;
}

// Adds one caption and value pair. The name goes on the value label, not the caption, so a lookup
// by object name finds the shown value.
void addDetailRow(QVBoxLayout* column, QWidget* parent, const QString& label, const QString& value,
                  const QString& name) {
    auto* row = new QHBoxLayout();
    auto* key = plainLabel(label, TextStyle::bodyMedium, parent, mutedTextColor(parent));
    // Each row is a layout of its own and knows nothing of its neighbours, so a fixed caption
    // width is what lines the values up in one column.
    key->setFixedWidth(120);
    row->addWidget(key, 0, Qt::AlignTop);
    row->addWidget(plainLabel(value, TextStyle::bodyMedium, parent, QColor(), name), 1);
    column->addLayout(row);
}

// Like addDetailRow, but the caption takes the spare width and the amount sits at the far edge.
// The emphasised form uses the larger title style and makes both labels bold.
void addTotalRow(QVBoxLayout* column, QWidget* parent, const QString& label, const QString& money,
                 const QColor& color, bool emphasised, const QString& name) {
    auto* row = new QHBoxLayout();
    const TextStyle style = emphasised ? TextStyle::titleMedium : TextStyle::bodyMedium;
    auto* key = plainLabel(label, style, parent);
    // Isolated, an amount keeps the sheet's own order in either direction.
    auto* value = plainLabel(parent->layoutDirection() == Qt::LeftToRight ? ltrIsolated(money) : money, style,
                             parent, color, name);
    // plainLabel turned wrapping on, and a wrapped amount would split its digits from its sign or
    // currency.
    value->setWordWrap(false);
    if (emphasised) {
        for (QLabel* l : {key, value}) {
            QFont f = l->font();
            f.setWeight(QFont::Bold);
            l->setFont(f);
        }
    }
    row->addWidget(key, 1);
    row->addWidget(value, 0);
    column->addLayout(row);
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    return line;
}

} // namespace invoice_details_detail

// Built without a parent: showHosted() later puts the sheet into a dialog or bottom sheet. The
// reads start here, so the contents may already be drawn when the host opens.
InvoiceDetailsSheet::InvoiceDetailsSheet(const ScreenContext& context, QString invoiceId, QWidget* over)
    : QWidget(nullptr), _context(context), _invoiceId(std::move(invoiceId)), _over(over) {
    setObjectName(QStringLiteral("invoiceDetailsSheet"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    _scroll = new QScrollArea(this);
    _scroll->setObjectName(QStringLiteral("invoiceDetailsScroll"));
    _scroll->setWidgetResizable(true);
    _scroll->setFrameShape(QFrame::NoFrame);
    layout->addWidget(_scroll);
    ProviderContainer& c = _context.container;
    // The callback ignores the value it is handed, and onInvoice() reads the provider again. That
    // way the first draw and later changes take the same path.
    _subscriptions.push_back(
        c.listen(invoiceWithLinesProvider(_invoiceId), [this](const auto&) { onInvoice(); }));
    // The role is read at every redraw; a new one draws again.
    _subscriptions.push_back(c.listen(activeRoleProvider, [this](const auto&) { redraw(); }));
    // Draws once from whatever the provider holds now, so the scroll area has contents (a spinner,
    // perhaps) before the first change is reported.
    onInvoice();
}

InvoiceDetailsSheet::~InvoiceDetailsSheet() = default;

// Hides QObject::tr on purpose of lookup: texts come from AppText with the locale of the screen
// context, not from Qt's translators.
QString InvoiceDetailsSheet::tr(const QString& text) const {
    return AppText::of(_context.locale, text);
}

// Moves the sheet into a new host and opens it. The host becomes the sheet's owner through its
// layout, and it deletes itself on close, so neither may be used after that.
void InvoiceDetailsSheet::showHosted(Host host) {
    // _over is a QPointer and may have become null since construction. The host then opens without
    // a parent window.
    QWidget* over = _over ? _over->window() : nullptr;
    if (host == Host::sheet) {
        auto* sheet = new BottomSheet(over, QStringLiteral("invoiceDetailsHost"),
                                      BottomSheet::Heights{.initial = 0.7, .lowest = 0.5, .highest = 0.95});
        sheet->body()->addWidget(this);
        _host = sheet;
    } else {
        auto* dialog = new QDialog(over);
        dialog->setObjectName(QStringLiteral("invoiceDetailsHost"));
        dialog->setMaximumSize(800, 600);
        // Without a window below, the maximum size stands in for the available room.
        const QSize room = over ? over->size() : QSize(800, 600);
        // Leaves 32 pixels of the window free in each direction, up to the 800 x 600 limit. A 700
        // x 500 window gives a 668 x 468 dialog, and a 1200 x 900 window gives 800 x 600.
        dialog->resize(std::min(800, room.width() - 32), std::min(600, room.height() - 32));
        auto* layout = new QVBoxLayout(dialog);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->addWidget(this);
        dismissOnPressOutside(dialog);
        _host = dialog;
    }
    // Closing deletes the host and, as its child, this sheet. _host is a QPointer, so it turns
    // null instead of dangling.
    _host->setAttribute(Qt::WA_DeleteOnClose);
    _host->setLayoutDirection(_context.locale.textDirection());
    // open() returns at once, without a nested event loop, so the caller goes on while the sheet
    // is shown.
    _host->open();
}

// Does nothing if there is no host yet or it is already gone. Qt deletes a host closed this way
// from the event loop, not inside this call.
void InvoiceDetailsSheet::closeHost() {
    if (_host)
        _host->close();
}

// Falls back to the sheet itself while it has no host, so callers get a usable parent for their
// dialogs either way.
QWidget* InvoiceDetailsSheet::front() {
    return _host ? static_cast<QWidget*>(_host) : this;
}

// Folds two kinds of absence into one: no value has been read yet, or a read finished and found no
// invoice. redraw() needs to tell them apart and therefore reads the provider itself.
std::optional<InvoiceWithLines> InvoiceDetailsSheet::current() const {
    const auto& value = _context.container.read(invoiceWithLinesProvider(_invoiceId));
    return value.hasValue() ? value.value() : std::nullopt;
}

bool InvoiceDetailsSheet::isShown() const {
    return _host && _host->isVisible();
}

// Runs at construction and at each change of the invoice. Payments are read only when there is an
// invoice, which readPayments() relies on.
void InvoiceDetailsSheet::onInvoice() {
    const auto& value = _context.container.read(invoiceWithLinesProvider(_invoiceId));
    if (value.hasValue() && value.value())
        readPayments();
    // Draws without waiting for the payments. The new invoice appears at once, and readPayments()
    // draws again when its answer lands.
    redraw();
}

// Reads the payments, the correction check and the insurer's name in one database job, then stores
// them and redraws. The caller must have made sure that an invoice is present, since both levels
// of the value are dereferenced unchecked.
void InvoiceDetailsSheet::readPayments() {
    ProviderContainer& c = _context.container;
    const auto& value = c.read(invoiceWithLinesProvider(_invoiceId));
    // A copy, because the provider may hold a newer invoice by the time the job runs.
    const Invoice invoice = value.value()->invoice;
    auto service = holdValue(c, invoiceServiceProvider);
    auto contacts = holdValue(c, contactRepositoryProvider);
    // Numbers this read so that a late answer can be recognised. If read 4 finishes after read 5
    // has started, 4 no longer equals the counter and its result is dropped.
    const quint64 generation = ++_paymentsGeneration;
    _paymentsReading = true;
    struct Read {
        std::vector<DebtPayment> payments;
        bool paymentsFailed = false;
        std::optional<QString> insurer;
        std::optional<QString> correctionRefusal;
    };
    const std::optional<QString> insurerId = invoice.insurerContactId;
    // The job captures values and never this, so it touches no widget or member. The results
    // travel back in Read and are stored in the continuation.
    onUiThread(c.read(databaseProvider).run([service, contacts, invoice, insurerId] {
        Read r;
        // Payments and the correction check succeed or fail together: if the second call throws,
        // the payments already read are not shown either.
        try {
            r.payments = service->getInvoicePayments(invoice.id);
            r.correctionRefusal = service->correctionRefusal(invoice);
        } catch (...) {
            r.paymentsFailed = true;
        }
        // Prefers the Arabic name when it is set and not empty, else the plain name. For an
        // unknown contact the insurer stays empty, and the sheet shows the id.
        if (insurerId)
            if (const auto insurer = contacts->getContact(*insurerId))
                r.insurer = insurer->nameAr && !insurer->nameAr->isEmpty() ? *insurer->nameAr : insurer->name;
        return r;
    })).then(this, [this, generation, insurerId](const Read& r) {
        // A newer read is under way. It will store its own results and clear _paymentsReading, so
        // this one must leave the members alone.
        if (generation != _paymentsGeneration)
            return;
        _paymentsReading = false;
        // A failed read is stored as no value, while an invoice without payments gives an empty
        // list. The two must stay distinguishable.
        _payments = r.paymentsFailed ? std::nullopt : std::optional(r.payments);
        _insurerName = r.insurer;
        _correctionRefusal = r.correctionRefusal;
        // Remembers which insurer the name was read for, as the invoice may change to another one
        // before the next answer. Without an insurer this is an empty string.
        _insurerRead = insurerId.value_or(QString());
        redraw();
    });
}

// Builds a complete new content widget from the current state and swaps it in. Pointers to labels
// or buttons of the earlier contents are invalid afterwards.
void InvoiceDetailsSheet::redraw() {
    using namespace invoice_details_detail;
    // The swap would lose the reader's place, so the position is noted here and put back at the
    // end.
    const int scrolled = _scroll->verticalScrollBar() ? _scroll->verticalScrollBar()->value() : 0;
    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("invoiceDetailsContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);
    const auto& value = _context.container.read(invoiceWithLinesProvider(_invoiceId));
    // Stretches above and below keep a lone message or spinner in the middle of the height.
    const auto centred = [&](QWidget* w) {
        column->addStretch(1);
        column->addWidget(w, 0, Qt::AlignCenter);
        column->addStretch(1);
    };
    // Order matters: an error counts only when there is no value. If a reload fails while an
    // earlier invoice is still held, that invoice stays on screen.
    if (value.status() == AsyncStatus::error && !value.hasValue()) {
        auto* text = plainLabel(QStringLiteral("خطأ: ") + friendlyError(value.error()), TextStyle::bodyLarge,
                                content, errorColor(), QStringLiteral("invoiceDetailsError"));
        text->setAlignment(Qt::AlignCenter);
        centred(text);
    } else if (!value.hasValue()) {
        // Neither a value nor an error yet, so the first read is still running.
        centred(new BusySpinner(32, QColor(), content));
    } else if (!value.value()) {
        auto* text = plainLabel(tr(QStringLiteral("لم يتم العثور على الفاتورة")), TextStyle::bodyLarge,
                                content, QColor(), QStringLiteral("invoiceDetailsMissing"));
        text->setAlignment(Qt::AlignCenter);
        centred(text);
    } else {
        buildContents(column, *value.value());
    }
    // takeWidget() hands ownership back, so the old contents must be deleted here. On the first
    // draw it returns null, which delete accepts.
    delete _scroll->takeWidget();
    _content = content;
    _scroll->setWidget(content);
    // The scroll bar limits the value to its range, so an old position beyond the end of shorter
    // contents does no harm.
    _scroll->verticalScrollBar()->setValue(scrolled);
    // Emitted last, so that listeners looking for widgets find the new contents.
    emit redrawn();
}

// Fills the column from header to notes. It only builds: nothing is read from the database here,
// and payments and insurer come from what readPayments() stored.
void InvoiceDetailsSheet::buildContents(QVBoxLayout* column, const InvoiceWithLines& w) {
    using namespace invoice_details_detail;
    // The content widget from redraw(). Labels and cards are created under it, so deleting it at
    // the next redraw removes them too.
    QWidget* parent = column->parentWidget();
    const Invoice& i = w.invoice;
    const auto money = [&](double amount) { return moneyOnScreen(_context.locale, i.currency, amount); };
    const bool sale = isSalesInvoiceType(i.invoiceType), isReturn = isReturnInvoiceType(i.invoiceType);

    // Header: number, kind line, status chip.
    auto* header = new QHBoxLayout();
    auto* titles = new QVBoxLayout();
    auto* number = plainLabel(i.invoiceNumber, TextStyle::headlineSmall, parent, QColor(),
                              QStringLiteral("invoiceDetailsNumber"));
    QFont bold = number->font();
    bold.setWeight(QFont::Bold);
    number->setFont(bold);
    titles->addWidget(number);
    auto* kind = new QHBoxLayout();
    const QColor kindColor = invoiceKindColor(i.invoiceType);
    // Return is tested before sale, so a type that satisfies both shows as a return. The text
    // below uses the same order and must keep matching the icon.
    kind->addWidget(iconLabel(isReturn ? AppIcon::assignmentReturn
                              : sale   ? AppIcon::trendingUp
                                       : AppIcon::trendingDown,
                              16, kindColor, parent));
    kind->addWidget(plainLabel(tr(isReturn ? QStringLiteral("مرتجع")
                                  : sale   ? QStringLiteral("فاتورة مبيعات")
                                           : QStringLiteral("فاتورة مشتريات")),
                               TextStyle::bodySmall, parent, kindColor,
                               QStringLiteral("invoiceDetailsKind")));
    kind->addStretch(1);
    titles->addLayout(kind);
    header->addLayout(titles, 1);
    const InvoiceStatusChip chip = invoiceStatusChip(i.status);
    auto* status = plainLabel(invoiceStatusChipText(i.status, _context.locale), TextStyle::labelSmall, parent,
                              chip.color, QStringLiteral("invoiceDetailsStatus"));
    status->setWordWrap(false);
    // The background is the chip's own colour at alpha 26 of 255, about 10 %, so the text in the
    // full colour stays readable on it.
    status->setStyleSheet(QStringLiteral("QLabel { background: rgba(%1,%2,%3,26); border-radius: 8px; "
                                         "padding: 2px 10px; font-weight: bold; }")
                              .arg(chip.color.red())
                              .arg(chip.color.green())
                              .arg(chip.color.blue()));
    header->addWidget(status, 0, Qt::AlignTop);
    column->addLayout(header);

    // The contact is optional. Without one the row stays and says that there is no customer.
    addDetailRow(column, parent, tr(QStringLiteral("العميل")),
                 w.contact ? tr(w.contact->name) : tr(QStringLiteral("بدون عميل")),
                 QStringLiteral("invoiceDetailsParty"));
    addDetailRow(column, parent, tr(QStringLiteral("التاريخ")), dayText(i.invoiceDate),
                 QStringLiteral("invoiceDetailsDate"));
    if (i.dueDate)
        addDetailRow(column, parent, tr(QStringLiteral("تاريخ الاستحقاق")), dayText(*i.dueDate),
                     QStringLiteral("invoiceDetailsDueDate"));
    addDetailRow(column, parent, tr(QStringLiteral("العملة")), i.currency,
                 QStringLiteral("invoiceDetailsCurrency"));

    // The whole block depends on the insurer id. Within it, percentage, amounts and reference are
    // each optional and are left out separately.
    if (i.insurerContactId) {
        auto* heading = new QHBoxLayout();
        heading->addWidget(iconLabel(AppIcon::healthAndSafety, 18, kDetailsBlue, parent));
        heading->addWidget(plainLabel(tr(QStringLiteral("التأمين")), TextStyle::titleSmall, parent,
                                      kDetailsBlue, QStringLiteral("invoiceDetailsInsurance")),
                           1);
        column->addLayout(heading);
        // A name counts only if it was read for the insurer the invoice has now. Until then the id
        // is shown, not the name of the previous insurer.
        const bool named = _insurerName && _insurerRead == *i.insurerContactId;
        addDetailRow(column, parent, tr(QStringLiteral("شركة التأمين")),
                     named ? *_insurerName : *i.insurerContactId, QStringLiteral("invoiceDetailsInsurer"));
        // One decimal place is fixed, so 80 shows as 80.0%.
        if (i.insuranceCoveragePercent)
            addDetailRow(column, parent, tr(QStringLiteral("نسبة التغطية")),
                         QString::number(*i.insuranceCoveragePercent, 'f', 1) + u'%',
                         QStringLiteral("invoiceDetailsCoveragePercent"));
        if (i.insuranceCoverageAmount)
            addDetailRow(column, parent, tr(QStringLiteral("تغطية التأمين")),
                         money(*i.insuranceCoverageAmount),
                         QStringLiteral("invoiceDetailsCoverage"));
        if (i.patientCopayAmount)
            addDetailRow(column, parent, tr(QStringLiteral("مساهمة المريض")),
                         money(*i.patientCopayAmount),
                         QStringLiteral("invoiceDetailsCopay"));
        // Trimming serves only the test for blank text. The reference itself is shown as stored.
        if (i.claimReference && !i.claimReference->trimmed().isEmpty())
            addDetailRow(column, parent, tr(QStringLiteral("مرجع المطالبة")), *i.claimReference,
                         QStringLiteral("invoiceDetailsClaimReference"));
    }

    column->addWidget(plainLabel(tr(QStringLiteral("البنود")), TextStyle::titleSmall, parent));
    if (w.lines.empty())
        column->addWidget(plainLabel(tr(QStringLiteral("لا توجد بنود")), TextStyle::bodyMedium, parent,
                                     mutedTextColor(parent), QStringLiteral("invoiceDetailsNoLines")));
    // The lines at quantity times price and the discounts once under them, as
    // the receipt and the printed invoice show them, so what is shown adds up.
    const int decimals = currencyDecimals(i.currency);
    // The cards and the totals come from this same list with the same number of decimals, so they
    // cannot round differently.
    const std::vector<InvoiceItemData> items = invoiceItemsFromLines(w.lines, decimals);
    const PrintedTotals printed = printedTotals(items, i.taxAmount, i.totalAmount, decimals);
    for (const InvoiceItemData& line : items) {
        auto* card = new QFrame(parent);
        card->setProperty("card", true);
        card->setObjectName(QStringLiteral("invoiceDetailsLine"));
        auto* row = new QHBoxLayout(card);
        row->setContentsMargins(12, 8, 12, 8);
        auto* texts = new QVBoxLayout();
        auto* description = plainLabel(line.description, TextStyle::bodyMedium, card);
        QFont medium = description->font();
        medium.setWeight(QFont::Medium);
        description->setFont(medium);
        texts->addWidget(description);
        texts->addWidget(plainLabel(formatDisplayNumber(line.quantity, 4) + QStringLiteral(" × ") +
                                        formatMoney(i.currency, line.unitPrice),
                                    TextStyle::bodySmall, card, mutedTextColor(card)));
        row->addLayout(texts, 1);
        auto* total = plainLabel(formatMoney(i.currency, line.lineTotal), TextStyle::bodyMedium, card, QColor(),
                                 QStringLiteral("invoiceDetailsLineAmount"));
        total->setWordWrap(false);
        QFont strong = total->font();
        strong.setWeight(QFont::Bold);
        total->setFont(strong);
        row->addWidget(total);
        column->addWidget(card);
    }

    column->addWidget(divider(parent));
    addTotalRow(column, parent, tr(QStringLiteral("المجموع الفرعي")), money(printed.subtotal), QColor(), false,
                QStringLiteral("invoiceDetailsSubtotal"));
    // The discount is held as a positive number and negated for display: 5 shows as minus 5. At
    // zero the row is left out.
    if (printed.discount > 0)
        addTotalRow(column, parent, tr(QStringLiteral("الخصم")), money(-printed.discount), kDetailsGreen, false,
                    QStringLiteral("invoiceDetailsDiscount"));
    if (printed.tax > 0)
        addTotalRow(column, parent, tr(QStringLiteral("الضريبة")), money(printed.tax), QColor(), false,
                    QStringLiteral("invoiceDetailsTax"));
    column->addWidget(divider(parent));
    addTotalRow(column, parent, tr(QStringLiteral("الإجمالي")), money(printed.total), QColor(), true,
                QStringLiteral("invoiceDetailsTotal"));
    // Taken from the invoice's stored total and paid amount, not from the list of payments, so it
    // is right even while that list is being read. A total of 100 with 30 paid leaves 70.
    addTotalRow(column, parent, tr(QStringLiteral("المتبقي")), money(i.totalAmount - i.paidAmount), kDetailsOrange,
                true, QStringLiteral("invoiceDetailsRemaining"));
    addTotalRow(column, parent, tr(QStringLiteral("المدفوع")), money(i.paidAmount), kDetailsGreen, false,
                QStringLiteral("invoiceDetailsPaid"));

    buildPayments(column, w);
    buildActions(column, w);

    if (i.notes && !i.notes->isEmpty()) {
        column->addWidget(plainLabel(tr(QStringLiteral("ملاحظات")), TextStyle::titleSmall, parent));
        column->addWidget(plainLabel(*i.notes, TextStyle::bodyMedium, parent, QColor(),
                                     QStringLiteral("invoiceDetailsNotes")));
    }
    // Takes up the spare height, so that short contents stay at the top instead of spreading out.
    column->addStretch(1);
}

} // namespace tamvoria
