// The bank-app transfer verifier: the expected-amount band, the scan tab (a
// notice on the desktop), the manual entry, the pending transfers, and the
// success and duplicate dialogs.
#include "presentation/screens/payments/transfer_verifier_screen.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"
#include "decimal_utils/display_number.h"
#include "decimal_utils/remaining.h"
#include "presentation/screens/payments/transfer_recording.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/card_list_delegate.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/typed_record_watch.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/invoice_providers.h"
#include "providers/party_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "services/invoice_service.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QStandardItemModel>
#include <QTabBar>
#include <QVBoxLayout>

namespace tamvoria {

namespace transfer_verifier_detail {

// A grey label 100 wide, then the value in medium weight (stored text stays plain).
QWidget* dataRow(const QString& label, const QString& value, const QString& name, QWidget* parent) {
    // The row belongs to `parent`, and its caption and value belong to the row, so the caller has
    // only to place it in a layout.
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* caption = styledLabel(label, TextStyle::bodySmall, row, mutedTextColor(parent));
    // The fixed width makes the values of stacked rows start at the same place, whatever the
    // length of their captions.
    caption->setFixedWidth(100);
    auto* shown = new QLabel(value, row);
    shown->setTextFormat(Qt::PlainText);
    shown->setObjectName(name);
    // Beside its caption whatever the value's own direction: a bare operation
    // number would otherwise run to the far side of a right-to-left row.
    shown->setAlignment(Qt::AlignAbsolute | Qt::AlignVCenter |
                        (row->layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    QFont f = shown->font();
    f.setWeight(QFont::Medium);
    shown->setFont(f);
    line->addWidget(caption);
    // The stretch gives the value all the width the caption leaves.
    line->addWidget(shown, 1);
    return row;
}

// Adds a caption and its field to the end of `column` and returns the field, so the caller can
// keep it for reading the input later. Both are children of `parent`, not of the layout.
QLineEdit* labelledLine(QVBoxLayout* column, const QString& label, const QString& hint, AppIcon icon,
                        const QString& name, QWidget* parent) {
    column->addWidget(styledLabel(label, TextStyle::labelLarge, parent));
    QLineEdit* field = iconField(hint, icon, name, parent);
    column->addWidget(field);
    return field;
}

} // namespace transfer_verifier_detail

// Builds the screen from top to bottom, and the order matters. The currency source has to exist
// before the expected band and the manual tab, which both call currency(). The fields have to
// exist before the watch that reads them, and the pending band before onPending() fills it.
TransferVerifierScreen::TransferVerifierScreen(const ScreenContext& context, Request request, QWidget* parent)
    : QWidget(parent), _context(context), _request(std::move(request)) {
    setObjectName(QStringLiteral("transferVerifierScreen"));
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    AppRouter* router = &_context.router;
    // With no earlier route to pop, the bar receives an empty function in place of a back action.
    auto* bar = new ScreenAppBar(AppText::of(_context.locale, QStringLiteral("التحقق من التحويل")),
                                 router->canPop() ? std::function<void()>([router] { router->pop(); })
                                                  : std::function<void()>(),
                                 this);
    root->addWidget(bar);
    _tabs = new QTabBar(this);
    _tabs->setObjectName(QStringLiteral("verifierTabs"));
    _tabs->setExpanding(true);
    _tabs->setDrawBase(false);
    const QColor tabIcon = primaryColor(this);
    _tabs->addTab(AppIcons::icon(AppIcon::photoCamera, 20, tabIcon),
                  AppText::of(_context.locale, QStringLiteral("مسح الصورة")));
    _tabs->addTab(AppIcons::icon(AppIcon::edit, 20, tabIcon),
                  AppText::of(_context.locale, QStringLiteral("إدخال يدوي")));
    root->addWidget(_tabs);
    // A request that names its currency keeps it for the life of the screen. Otherwise the
    // company's currency is followed, and a change rewrites the symbol beside the amount field.
    if (!_request.currency)
        _companyCurrency = std::make_unique<FollowedCompanyCurrency>(_context.container, [this] {
            _amountSuffix->setText(currencySymbolIn(_context.locale, currency()));
        });
    // Without an expected amount there is no band at all, which also protects buildExpectedBand(),
    // as it reads the value unconditionally.
    if (_request.expectedAmount)
        root->addWidget(buildExpectedBand());
    _pages = new QStackedWidget(this);
    _pages->addWidget(buildScanTab());
    _pages->addWidget(buildManualTab());
    root->addWidget(_pages, 1);
    // Tabs and pages are joined by index alone: 0 is the scan page and 1 the manual entry. Adding
    // or moving a tab needs the same change in the page order and in the index used by the scan
    // page's button.
    connect(_tabs, &QTabBar::currentChanged, _pages, &QStackedWidget::setCurrentIndex);
    root->addWidget(buildPendingSection());
    // The subscription covers later changes; the direct onPending() call after it shows what the
    // provider holds already.
    _subscriptions.push_back(
        _context.container.listen(pendingBankTransactionsProvider, [this](const auto&) { onPending(); }));
    onPending();
    _watch = new TypedRecordWatch(this, _context.locale, [this] {
        return QVariant(QVariantList{_reference->text(), _amount->text(), _notes->toPlainText()});
    });
    // Taken after the fields are built, so an amount filled in from the request belongs to the
    // starting values and does not count as something the user typed.
    _watch->takeAsStored();
}

TransferVerifierScreen::~TransferVerifierScreen() = default;

// Needs either the request's currency or the followed one; the constructor creates the second
// exactly when the first is missing. The value is read at each call, so a transfer is recorded in
// the currency in force when it is verified.
QString TransferVerifierScreen::currency() const {
    return _request.currency ? *_request.currency : _companyCurrency->code();
}

// Call it only with an expected amount set, as the constructor does. The text is composed once, so
// a later change of the company's currency updates the field's suffix but not this band.
QWidget* TransferVerifierScreen::buildExpectedBand() {
    auto* band = new QFrame(this);
    band->setObjectName(QStringLiteral("expectedAmountBand"));
    const ThemeColors& colors = AppTheme::current().colors;
    // The selector names the band itself, so the background is not inherited as a rule by the icon
    // and the label inside it.
    band->setStyleSheet(
        QStringLiteral("#expectedAmountBand { background: %1; }").arg(cssColor(colors.primaryContainer)));
    auto* row = new QHBoxLayout(band);
    row->setContentsMargins(16, 12, 16, 12);
    row->addWidget(iconLabel(AppIcon::info, 20, colors.onPrimaryContainer, band));
    auto* text = styledLabel(AppText::of(_context.locale, QStringLiteral("المبلغ المتوقع: ")) +
                                 moneyOnScreen(_context.locale, currency(), *_request.expectedAmount),
                             TextStyle::titleSmall, band, colors.onPrimaryContainer,
                             QStringLiteral("expectedAmountText"));
    QFont f = text->font();
    f.setBold(true);
    text->setFont(f);
    row->addWidget(text, 1);
    return band;
}

// A plain notice with no input: it explains that scanning is not offered here and leads to the
// manual page through the tab bar.
QWidget* TransferVerifierScreen::buildScanTab() {
    auto* page = new QWidget(this);
    page->setObjectName(QStringLiteral("scanTab"));
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(24, 24, 24, 24);
    // This stretch and the one at the end share the spare height equally, which holds the notice
    // in the vertical middle.
    column->addStretch(1);
    column->addWidget(iconLabel(AppIcon::desktopWindows, 80, mutedTextColor(this), page), 0, Qt::AlignCenter);
    auto* title =
        styledLabel(AppText::of(_context.locale, QStringLiteral("مسح الصور غير متاح على سطح المكتب")),
                    TextStyle::titleMedium, page, QColor(), QStringLiteral("scanUnavailableTitle"));
    title->setAlignment(Qt::AlignCenter);
    title->setWordWrap(true);
    column->addWidget(title);
    auto* explain = styledLabel(
        AppText::of(_context.locale,
                    QStringLiteral("استخدم تطبيق الهاتف لمسح صور التحويلات، أو قم بإدخال البيانات يدوياً.")),
        TextStyle::bodyMedium, page, mutedTextColor(this));
    explain->setAlignment(Qt::AlignCenter);
    explain->setWordWrap(true);
    column->addWidget(explain);
    auto* manual = new QPushButton(AppIcons::icon(AppIcon::edit, 18, primaryColor(this)),
                                   AppText::of(_context.locale, QStringLiteral("الإدخال اليدوي")), page);
    manual->setObjectName(QStringLiteral("toManualButton"));
    manual->setProperty("variant", QStringLiteral("outlined"));
    // Going through the tab bar instead of the page stack keeps the highlighted tab and the
    // visible page together, since the stack follows the bar's signal.
    connect(manual, &QPushButton::clicked, this, [this] { _tabs->setCurrentIndex(1); });
    column->addWidget(manual, 0, Qt::AlignCenter);
    column->addStretch(1);
    return page;
}

// Creates the reference, amount, suffix, notes and verify widgets that the other methods read
// through members. It has to run before the constructor sets up the watch, and before verify() can
// be called.
QWidget* TransferVerifierScreen::buildManualTab() {
    using namespace transfer_verifier_detail;
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("manualTab"));
    // The page follows the viewport's width, so the wrapped texts and the fields use the window
    // and scrolling is needed for height alone.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    auto* card = new QFrame(page);
    card->setProperty("card", true);
    auto* cardRow = new QHBoxLayout(card);
    cardRow->setContentsMargins(16, 12, 16, 12);
    cardRow->addWidget(iconLabel(AppIcon::info, 24, primaryColor(this), card), 0, Qt::AlignTop);
    auto* cardText = new QVBoxLayout();
    auto* heading =
        styledLabel(AppText::of(_context.locale, QStringLiteral("إدخال يدوي")), TextStyle::titleSmall, card);
    QFont bold = heading->font();
    bold.setBold(true);
    heading->setFont(bold);
    cardText->addWidget(heading);
    auto* line = styledLabel(
        AppText::of(_context.locale, QStringLiteral("أدخل رقم العملية من إيصال التحويل في تطبيق بنكك")),
        TextStyle::bodyMedium, card, mutedTextColor(this));
    line->setWordWrap(true);
    cardText->addWidget(line);
    cardRow->addLayout(cardText, 1);
    column->addWidget(card);

    _reference = labelledLine(column, AppText::of(_context.locale, QStringLiteral("رقم العملية *")),
                              AppText::of(_context.locale, QStringLiteral("أدخل رقم العملية (9-15 رقم)")),
                              AppIcon::receipt, QStringLiteral("referenceField"), page);
    // An input hint steers an on-screen keyboard; it does not filter what a hardware keyboard
    // types or what is pasted. The checks on the text are made in verify().
    _reference->setInputMethodHints(Qt::ImhDigitsOnly);
    // Banknotes, not a dollar: the amount is in the currency named after it.
    _amount = labelledLine(column, AppText::of(_context.locale, QStringLiteral("المبلغ *")),
                           AppText::of(_context.locale, QStringLiteral("المبلغ المحول")), AppIcon::payments,
                           QStringLiteral("amountField"), page);
    _amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    {
        // The currency after the amount, inside the field's row.
        const int at = column->indexOf(_amount);
        // Removing the field from the layout does not destroy it: the page still owns it, and the
        // new row takes it over. The index was read first, because it can no longer be found
        // afterwards.
        column->removeWidget(_amount);
        auto* amountRow = new QHBoxLayout();
        amountRow->addWidget(_amount, 1);
        _amountSuffix = styledLabel(currencySymbolIn(_context.locale, currency()), TextStyle::bodyLarge, page,
                                    QColor(), QStringLiteral("amountSuffix"));
        amountRow->addWidget(_amountSuffix);
        // The row goes into the slot the field had. The card is at 0, the reference caption and
        // field at 1 and 2, the amount caption at 3, so the field was at 4 and the row lands at 4,
        // right below its caption.
        column->insertLayout(at, amountRow);
    }
    // Uses the typing form of the amount and not the display form, because verify() parses this
    // text back with tryParsePlainAmount. The user can still change it.
    if (_request.expectedAmount)
        _amount->setText(moneyAsTyped(currency(), *_request.expectedAmount));
    column->addWidget(styledLabel(AppText::of(_context.locale, QStringLiteral("ملاحظات (اختياري)")),
                                  TextStyle::labelLarge, page));
    _notes = new QPlainTextEdit(page);
    _notes->setObjectName(QStringLiteral("notesField"));
    _notes->setPlaceholderText(AppText::of(_context.locale, QStringLiteral("اسم المرسل أو أي ملاحظات")));
    // Room for two lines of text plus 20 pixels for the frame and margins: a line spacing of 18
    // gives 18 * 2 + 20 = 56. Longer notes scroll inside the field.
    _notes->setFixedHeight(_notes->fontMetrics().lineSpacing() * 2 + 20);
    column->addWidget(_notes);
    _verify = new QPushButton(AppIcons::icon(AppIcon::verified, 18, AppTheme::current().colors.onPrimary),
                              AppText::of(_context.locale, QStringLiteral("التحقق من التحويل")), page);
    _verify->setObjectName(QStringLiteral("verifyTransferButton"));
    _verify->setProperty("variant", QStringLiteral("filled"));
    _verify->setMinimumHeight(44);
    // The returned future is not kept, since verify() reports its outcome on the screen by itself.
    connect(_verify, &QPushButton::clicked, this, [this] { verify(); });
    column->addWidget(_verify);
    column->addStretch(1);
    scroll->setWidget(page);
    return scroll;
}

// Builds the band once; onPending() later changes just its badge and its visibility.
QWidget* TransferVerifierScreen::buildPendingSection() {
    _pendingBand = new QFrame(this);
    _pendingBand->setObjectName(QStringLiteral("pendingTransfersBand"));
    const ThemeColors& colors = AppTheme::current().colors;
    // Limited to the band by its object name, so the rounded corners and the background do not
    // spread to the button and labels within.
    _pendingBand->setStyleSheet(
        QStringLiteral("#pendingTransfersBand { background: %1; border-top-left-radius: 16px; "
                       "border-top-right-radius: 16px; }")
            .arg(cssColor(colors.secondaryContainer)));
    auto* row = new QHBoxLayout(_pendingBand);
    row->setContentsMargins(16, 10, 16, 10);
    row->addWidget(iconLabel(AppIcon::pendingActions, 24, colors.primaryText, _pendingBand));
    _pendingBadge = new QLabel(_pendingBand);
    _pendingBadge->setObjectName(QStringLiteral("pendingTransfersBadge"));
    _pendingBadge->setAlignment(Qt::AlignCenter);
    // A minimum width of 22 with a corner radius of 11 makes a one-digit count look round, while
    // longer counts widen into a pill.
    _pendingBadge->setMinimumWidth(22);
    _pendingBadge->setStyleSheet(
        QStringLiteral("background: %1; color: white; border-radius: 11px; padding: 1px 6px;")
            .arg(cssColor(colors.error)));
    row->addWidget(_pendingBadge);
    row->addWidget(styledLabel(AppText::of(_context.locale, QStringLiteral("تحويلات معلقة")),
                               TextStyle::titleSmall, _pendingBand),
                   1);
    auto* all = new QPushButton(AppText::of(_context.locale, QStringLiteral("عرض الكل")), _pendingBand);
    all->setObjectName(QStringLiteral("showPendingButton"));
    all->setProperty("variant", QStringLiteral("text"));
    connect(all, &QPushButton::clicked, this, [this] { showPendingDialog(); });
    row->addWidget(all);
    // Hidden until onPending() finds at least one waiting transfer, so an empty band does not
    // flash up while the screen is built.
    _pendingBand->hide();
    return _pendingBand;
}

void TransferVerifierScreen::onPending() {
    // Runs once from the constructor and then on every provider change. It copies the list into
    // _pending, which is also what the dialog shows. A value that comes with an error is
    // discarded, so an old list does not stay on screen after a failed reload.
    const auto& value = _context.container.read(pendingBankTransactionsProvider);
    // Nothing while loading, after a failure, or when no transfer waits.
    if (value.hasValue() && !value.error())
        _pending = value.value();
    else
        _pending.clear();
    _pendingBadge->setText(QString::number(_pending.size()));
    // The badge is updated even when the count is 0, but the band around it is then hidden, so a
    // zero is not seen.
    _pendingBand->setVisible(!_pending.empty());
}

// Reads _pending as it stands at the click. The model and the list belong to the dialog and go
// with it.
void TransferVerifierScreen::showPendingDialog() {
    auto* dialog =
        new AppDialog(window(), QStringLiteral("pendingTransfersDialog"),
                      AppText::of(_context.locale, QStringLiteral("التحويلات المعلقة")), QString());
    // A snapshot: the open dialog does not follow later changes.
    auto* model = new QStandardItemModel(dialog);
    for (const BankTransaction& t : _pending) {
        auto* item = new QStandardItem(t.referenceNumber);
        // Each in the currency it was recorded in.
        item->setData(moneyOnScreen(_context.locale, t.currency, t.amount), card_roles::subtitle);
        item->setData(int(AppIcon::pendingActions), card_roles::icon);
        item->setData(QColor(0xEF, 0x6C, 0x00), card_roles::iconColor);
        // Converted to local time before the date is cut off. A transfer created at 22:30 UTC
        // belongs to the next day at UTC+2, and taking the date first would show the day before.
        const QDate day = t.createdAt.toLocalTime().date();
        // Day and month without leading zeros or a year, so 5 March reads 5/3.
        item->setData(QString::number(day.day()) + u'/' + QString::number(day.month()), card_roles::trailing);
        // The model takes ownership of the item, so nothing here has to delete it.
        model->appendRow(item);
    }
    // The empty handler makes the rows display-only: activating a card does nothing.
    QListView* list = cardListView(
        model, QStringLiteral("pendingTransfersList"), [](int) {}, dialog);
    // The height grows with the rows and is capped at 400. If a card were 72 high, two rows would
    // ask for 2 * 80 + 16 = 176, while five would come to 416 and be held at 400, leaving the rest
    // to scrolling.
    list->setMinimumSize(360, std::min(400, int(_pending.size()) * (CardListDelegate::kCardHeight + 8) + 16));
    dialog->body()->addWidget(list);
    dialog->addButton(AppText::of(_context.locale, QStringLiteral("إغلاق")), 0, QStringLiteral("closeButton"),
                      true);
    // The answer is not awaited, because closing the list has no consequence for the screen.
    dialogAnswer(dialog);
}

// The flag stops a second verify() however it is called, and the disabled button shows the user
// that one is running. Both must change together, on success and on failure.
void TransferVerifierScreen::setWriting(bool writing) {
    _writing = writing;
    _verify->setEnabled(!writing);
}

// The tone arrives as an int and is cast back to MessageTone, so callers must pass the value of
// one of its enumerators.
void TransferVerifierScreen::message(const QString& text, int tone) {
    SnackBar::show(this, {text, MessageTone(tone), 2000});
}

// Checks the input on the screen, then has the database worker store it through
// recordVerifiedTransfer, and finally turns the result into a message or a dialog. The checks
// return before setWriting(true), so a refused input leaves the button enabled and the fields as
// they were.
QFuture<void> TransferVerifierScreen::verify() {
    // Two runs at once would submit the same operation number twice, and the second would then be
    // reported as a duplicate of the user's own transfer.
    if (_writing)
        co_return;
    // Spaces around a pasted number are dropped first, so they neither count towards the length
    // nor make the stored number differ from the same one typed plainly.
    const QString reference = _reference->text().trimmed();
    // Eight characters are refused and nine are accepted. The upper bound named in the field's
    // hint is not tested here.
    if (reference.size() < 9) {
        message(
            AppText::of(_context.locale, QStringLiteral("الرجاء إدخال رقم عملية صحيح (9 أرقام على الأقل)")),
            int(MessageTone::warning));
        co_return;
    }
    const std::optional<double> amount = tryParsePlainAmount(_amount->text());
    // The negated comparison refuses NaN as well as zero and negative amounts; text that cannot be
    // parsed has no value and ends here too.
    if (!amount || !(*amount > 0.0)) {
        message(AppText::of(_context.locale, QStringLiteral("الرجاء إدخال مبلغ صحيح")),
                int(MessageTone::warning));
        co_return;
    }
    // For an invoice the transfer is stored with its payment: an amount above
    // the part it pays is refused here, before anything is written.
    if (_request.invoiceId && _request.expectedAmount &&
        exceedsRemaining(*amount, *_request.expectedAmount)) {
        // Reached when the request has both an invoice and an expected amount. Without an invoice
        // the expected amount is shown and prefilled but sets no limit, so a transfer above it can
        // still be stored.
        message(AppText::of(_context.locale, QStringLiteral("المبلغ أكبر من المتبقي على الجهة المحددة")),
                int(MessageTone::warning));
        co_return;
    }
    ProviderContainer& c = _context.container;
    const std::optional<QString> tenant = c.read(currentTenantIdProvider);
    // A transfer must belong to a tenant, so without a current one nothing is written and no
    // message appears.
    if (!tenant)
        co_return;
    const QString notes = _notes->toPlainText();
    // Everything the worker needs is copied out of the widgets here, because widgets may be used
    // on the GUI thread only. Edits made while the write runs do not reach the stored row. Empty
    // notes become an absent value instead of an empty text.
    const NewBankTransfer transfer{.amount = *amount,
                                   .referenceNumber = reference,
                                   .tenantId = *tenant,
                                   .debtId = _request.debtId,
                                   .invoiceId = _request.invoiceId,
                                   .notes = notes.isEmpty() ? std::nullopt : std::optional(notes),
                                   .currency = currency()};
    // Obtained here on the calling side and captured by value below, so the worker does not have
    // to go to the provider container itself.
    auto transfers = holdValue(c, bankTransactionRepositoryProvider);
    auto payments = holdValue(c, invoiceServiceProvider);
    AppDatabase& db = c.read(databaseProvider);
    setWriting(true);
    // The lookup and both writes happen inside this one job, so the screen gets a single result
    // for all of them and has no partly finished state to handle.
    QFuture<TransferRecording> recording = db.run([&db, transfers, payments, transfer] {
        return recordVerifiedTransfer(db, *transfers, *payments, transfer);
    });
    TransferRecording result;
    try {
        result = co_await recording;
    } catch (...) {
        // The button is enabled again before anything is reported, so the same input can be sent
        // once more. A thrown write stored nothing, and the number is therefore still free.
        setWriting(false);
        // The message is skipped when the screen is hidden. For an invoice its wording speaks of
        // the payment, since the transfer and the payment fail together.
        if (isVisible())
            message((_request.invoiceId
                         ? AppText::of(_context.locale, QStringLiteral("خطأ في تسجيل الدفعة: "))
                         : AppText::of(_context.locale, QStringLiteral("خطأ: "))) +
                        friendlyError(std::current_exception()),
                    int(MessageTone::error));
        co_return;
    }
    setWriting(false);
    // The write has already ended by now; a hidden screen just does not report it, and opens no
    // dialog over whatever the user is looking at.
    if (!isVisible())
        co_return;
    // At most one of the three branches applies: a failed lookup returns before the other fields
    // are set, and a duplicate returns before a row is stored.
    if (result.checkError) {
        message(AppText::of(_context.locale, QStringLiteral("خطأ: ")) + friendlyError(result.checkError),
                int(MessageTone::error));
    } else if (result.duplicate) {
        showDuplicateWarning();
    } else if (result.stored) {
        // The typed values are now the stored ones, so leaving through the success dialog does not
        // treat them as unsaved input.
        _watch->takeAsStored();
        // A payment was recorded along with the transfer, so cached invoice figures are out of
        // date. A transfer without an invoice does not change them.
        if (_request.invoiceId)
            c.invalidate(invoiceStatsProvider);
        showSuccessDialog(*result.stored);
    }
}

// The row is taken by value because this coroutine is still waiting for the dialog after verify()
// has returned and its `result` is gone.
QFuture<void> TransferVerifierScreen::showSuccessDialog(BankTransaction stored) {
    using namespace transfer_verifier_detail;
    // Only "تم" ends it: the route answers the stored row through it alone.
    auto* dialog =
        new AppDialog(window(), QStringLiteral("transferVerifiedDialog"),
                      AppText::of(_context.locale, QStringLiteral("تم التحقق بنجاح!")),
                      AppText::of(_context.locale, QStringLiteral("تم تسجيل التحويل بنجاح")), false);
    dialog->setTitleSign(iconLabel(AppIcon::checkCircle, 48, QColor(0x2E, 0x7D, 0x32), dialog));
    dialog->body()->addWidget(dataRow(AppText::of(_context.locale, QStringLiteral("رقم العملية")),
                                      stored.referenceNumber, QStringLiteral("verifiedReference"), dialog));
    // Shown from the stored row, in that row's own currency, so the user confirms what was
    // recorded and not what the fields hold.
    dialog->body()->addWidget(dataRow(AppText::of(_context.locale, QStringLiteral("المبلغ")),
                                      moneyOnScreen(_context.locale, stored.currency, stored.amount),
                                      QStringLiteral("verifiedAmount"), dialog));
    dialog->addButton(AppText::of(_context.locale, QStringLiteral("تم")), 1, QStringLiteral("doneButton"),
                      true);
    // The await throws when the dialog is destroyed without an answer, for instance together with
    // its window. There is then no screen to leave, so the coroutine just ends; the transfer stays
    // recorded.
    QFuture<int> answer = dialogAnswer(dialog);
    try {
        co_await answer;
    } catch (...) {
        co_return;
    }
    // Leaves with the stored row as the route's result, so the page that opened the verifier can
    // go on with it.
    _context.router.leave(this, QStringLiteral("/"), QVariant::fromValue(stored));
}

// Reached when the lookup found the number in use, so nothing was written. The screen stays open
// with its fields intact, and the user can correct a mistyped number and verify again.
void TransferVerifierScreen::showDuplicateWarning() {
    auto* dialog =
        new AppDialog(window(), QStringLiteral("duplicateTransferDialog"),
                      AppText::of(_context.locale, QStringLiteral("تحذير: تحويل مكرر!")), QString());
    dialog->setTitleSign(iconLabel(AppIcon::warning, 32, errorColor(), dialog));
    auto* used =
        styledLabel(AppText::of(_context.locale, QStringLiteral("رقم العملية هذا تم استخدامه مسبقاً.")),
                    TextStyle::bodyMedium, dialog);
    used->setAlignment(Qt::AlignCenter);
    dialog->body()->addWidget(used);
    auto* fraud = styledLabel(
        AppText::of(_context.locale, QStringLiteral("قد يكون هذا محاولة احتيال. تأكد من العميل.")),
        TextStyle::bodyMedium, dialog, errorColor(), QStringLiteral("fraudWarning"));
    fraud->setAlignment(Qt::AlignCenter);
    fraud->setWordWrap(true);
    dialog->body()->addWidget(fraud);
    dialog->addButton(AppText::of(_context.locale, QStringLiteral("فهمت")), 0,
                      QStringLiteral("understoodButton"), true);
    // Not awaited: acknowledging the warning triggers no further step.
    dialogAnswer(dialog);
}

// Turns the loosely typed route arguments into the request. What is absent here decides how the
// screen behaves: no currency means following the company's, and no invoice id means storing the
// transfer without a payment.
QWidget* buildTransferVerifierScreen(const ScreenRequest& request, const RouteState&,
                                     const ScreenContext& context) {
    // A missing, null or empty argument all become "none", so an empty invoice id is not mistaken
    // for a real one further on.
    const auto text = [&request](const char* name) -> std::optional<QString> {
        const QVariant v = request.argument(QString::fromLatin1(name));
        if (!v.isValid() || v.isNull() || v.toString().isEmpty())
            return std::nullopt;
        return v.toString();
    };
    // Tested for presence and not for its value: an expected amount of 0 is kept and gives a band
    // showing 0, while a missing one gives no band, no prefilled field and no upper limit.
    const QVariant expected = request.argument(QStringLiteral("expectedAmount"));
    return new TransferVerifierScreen(context, {.invoiceId = text("invoiceId"),
                                                .debtId = text("debtId"),
                                                .expectedAmount = expected.isValid() && !expected.isNull()
                                                                      ? std::optional(expected.toDouble())
                                                                      : std::nullopt,
                                                .currency = text("currency")});
}

} // namespace tamvoria
