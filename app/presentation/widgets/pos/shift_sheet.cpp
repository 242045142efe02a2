// The cash shift sheet's views, its reads and writes.
#include "presentation/widgets/pos/shift_sheet.h"
#include "date_format/date_pattern.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/theme/app_theme.h"
#include "core/ui_thread_future.h"
#include "core/utils/bidi_text.h"
#include "core/utils/friendly_error.h"
#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"
#include "decimal_utils/money_units.h"
#include "presentation/screens/pos/pos_texts.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/tinted_frame.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/people_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "tables/local_profiles.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

#include <cmath>

namespace tamvoria {

namespace shift_sheet_detail {

// Shared by the live difference in the close view and by the result in the closed view, so a
// surplus looks the same before and after the shift is closed.
const QColor kSurplus(0xEF, 0x6C, 0x00); // dark orange
const QColor kDone(0x2E, 0x7D, 0x32);

// The literals reach this as plain char pointers, so they are decoded as UTF-8 before the lookup;
// a literal in another encoding would turn into a different key.
QString looked(const QLocale& locale, const char* text) {
    return AppText::of(locale, QString::fromUtf8(text));
}

// One of the stacked views: a named page holding a column without margins.
QVBoxLayout* viewColumn(QWidget* view, const QString& name, int spacing) {
    view->setObjectName(name);
    auto* column = new QVBoxLayout(view);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(spacing);
    return column;
}

// A label and an amount on one line: the label at the start, the amount at
// the end and always left to right.
QLabel* amountRow(QVBoxLayout* into, QWidget* parent, const QString& label, const QString& valueName,
                  bool bold = false) {
    // Only the amount's label is returned, because it is the part refresh() fills in later; the
    // caption is fixed when the view is built. The caption takes the stretch, which pushes the
    // amount to the far end. Neither label wraps, so each row stays one line high.
    auto* row = new QHBoxLayout();
    QLabel* caption = styledLabel(label, TextStyle::bodyMedium, parent);
    caption->setWordWrap(false);
    QLabel* value = styledLabel(QString(), TextStyle::bodyMedium, parent, QColor(), valueName);
    value->setWordWrap(false);
    if (bold) {
        withWeight(caption, QFont::Bold);
        withWeight(value, QFont::Bold);
    }
    row->addWidget(caption, 1);
    row->addWidget(value);
    into->addLayout(row);
    return value;
}

// A filled button at the foot of a view's column.
QPushButton* actionButton(QVBoxLayout* column, const QString& text, AppIcon icon, const QString& name,
                          QWidget* parent) {
    auto* button =
        new QPushButton(AppIcons::icon(icon, 20, AppTheme::current().colors.onPrimary), text, parent);
    button->setObjectName(name);
    button->setProperty("variant", QStringLiteral("filled"));
    column->addWidget(button);
    return button;
}

// What the background read in load() hands back to the sheet. load() fills exactly one of the two:
// summary when a shift is open, cashBalance when none is. An empty summary is therefore what sends
// view() to the start view.
struct Loaded {
    std::optional<ShiftSummary> summary;
    std::optional<double> cashBalance;
};

} // namespace shift_sheet_detail

ShiftSheet::ShiftSheet(ProviderContainer& container, QWidget* over, const QLocale& locale)
    : BottomSheet(over, QStringLiteral("shiftSheet"), {.lowest = 0.5, .highest = 0.95, .fitContent = true}),
      _container(container), _over(over), _locale(locale) {
    // The views stand in one column with only the current one shown, so the
    // sheet fits that view: a stack would lay a short view out at the height
    // of the tallest (the one that closes a shift), spreading its parts apart.
    _views = new QWidget(this);
    // refresh() finds each page by its position in this layout, so only the pages may be added
    // here. A spacer or a label among them would shift the numbers and show the wrong page.
    auto* views = new QVBoxLayout(_views);
    views->setContentsMargins(0, 0, 0, 0);
    views->setSpacing(0);
    auto* loading = new QWidget(_views);
    loading->setObjectName(QStringLiteral("shiftLoading"));
    loading->setFixedHeight(160);
    auto* loadingLayout = new QVBoxLayout(loading);
    loadingLayout->addWidget(new BusySpinner(36, QColor(), loading), 0, Qt::AlignCenter);
    // In the order of View.
    for (QWidget* view : {loading, buildStartView(), buildCloseView(), buildClosedView()})
        views->addWidget(view);
    body()->addWidget(_views);
    // The error label stands outside the views, so a message stays visible whichever of them is
    // current.
    _errorLabel = styledLabel(QString(), TextStyle::bodyMedium, this, AppTheme::current().colors.errorText,
                              QStringLiteral("shiftError"));
    body()->addWidget(_errorLabel);
    body()->addStretch(1);
    // takeCurrency() ends in refresh(), which writes to the labels and buttons built above. The
    // subscription must therefore come after the three build calls and the error label, or a
    // currency delivered at once would reach null pointers.
    _currencyFollowed = _container.listen(
        companyCurrencyProvider, [this](const AsyncValue<QString>& value) { takeCurrency(value); }, true);
    // Puts the sheet into a defined state before the read starts: _loading is still true here, so
    // only the loading page is shown.
    refresh();
    load();
}

// Empty until the currency is known. The figures in refresh() never meet that case, since view()
// stays at loading without a currency and refresh() returns before it formats an amount.
QString ShiftSheet::currency() const {
    return _currency.value_or(QString());
}

// Takes a new company currency and redraws the figures in it. A value that is not known yet is
// ignored, so a provider that is reading again does not blank a sheet already showing amounts, and
// an unchanged currency causes no redraw.
void ShiftSheet::takeCurrency(const AsyncValue<QString>& value) {
    std::optional<QString> known = knownCompanyCurrency(value);
    if (!known || known == _currency)
        return;
    // Has to be read before _currency is set, because view() depends on it. If the shift was read
    // first and the sheet was only waiting for the currency, this is the moment its view appears,
    // so the focus is placed now. If the shift is still being read, focusItsAction() finds the
    // loading view and does nothing, and load() places the focus later.
    const bool waited = view() == View::loading;
    _currency = std::move(known);
    refresh();
    if (waited && isVisible())
        focusItsAction();
}

QString ShiftSheet::money(double amount) const {
    const QString code = currency();
    return moneyOnScreen(_locale, code, amount);
}

QWidget* ShiftSheet::buildStartView() {
    using namespace shift_sheet_detail;
    auto* view = new QWidget(_views);
    QVBoxLayout* column = viewColumn(view, QStringLiteral("shiftStartView"), 12);
    column->addWidget(styledLabel(looked(_locale, "لا توجد وردية مفتوحة"), TextStyle::titleLarge, view));
    column->addWidget(styledLabel(
        looked(_locale,
               "عند بدء الوردية يُسجَّل رصيد الصندوق الحالي، وفي آخرها تعدّ الصندوق ويظهر أي عجز أو زيادة."),
        TextStyle::bodyMedium, view, mutedTextColor(view)));
    _cashNow =
        amountRow(column, view, looked(_locale, "رصيد الصندوق الآن"), QStringLiteral("cashNowValue"), true);
    _startButton = actionButton(column, looked(_locale, "بدء الوردية"), AppIcon::playArrow,
                                QStringLiteral("startShiftButton"), view);
    connect(_startButton, &QPushButton::clicked, this, [this] { startShift(); });
    return view;
}

// Builds the page where the till is counted. The amounts are created empty and kept as members;
// refresh() fills them from _summary once a shift is loaded. Every edit of the count runs through
// refresh() too, which is how the live difference follows the typing.
QWidget* ShiftSheet::buildCloseView() {
    using namespace shift_sheet_detail;
    auto* view = new QWidget(_views);
    QVBoxLayout* column = viewColumn(view, QStringLiteral("shiftCloseView"), 8);
    column->addWidget(styledLabel(looked(_locale, "إغلاق الوردية"), TextStyle::titleLarge, view));
    _shiftLine =
        styledLabel(QString(), TextStyle::bodySmall, view, mutedTextColor(view), QStringLiteral("shiftLine"));
    column->addWidget(_shiftLine);
    _opening = amountRow(column, view, looked(_locale, "رصيد البداية"), QStringLiteral("openingValue"));
    _cashIn = amountRow(column, view, looked(_locale, "مقبوضات نقدية"), QStringLiteral("cashInValue"));
    _cashOut = amountRow(column, view, looked(_locale, "مدفوعات نقدية"), QStringLiteral("cashOutValue"));
    auto* line = new QFrame(view);
    line->setFrameShape(QFrame::HLine);
    column->addWidget(line);
    _expected =
        amountRow(column, view, looked(_locale, "المتوقع في الصندوق"), QStringLiteral("expectedValue"), true);
    column->addSpacing(8);
    column->addWidget(
        styledLabel(looked(_locale, "المبلغ الموجود في الصندوق (عدّه)"), TextStyle::labelLarge, view));
    auto* countedRow = new QHBoxLayout();
    _counted = new QLineEdit(view);
    _counted->setObjectName(QStringLiteral("countedField"));
    // Digits as an Arabic keyboard types them too, with its decimal point and
    // thousands mark: the count reads them as the same number.
    _counted->setValidator(new QRegularExpressionValidator(
        QRegularExpression(
            QStringLiteral("[0-9\\x{0660}-\\x{0669}\\x{06F0}-\\x{06F9}.,\\x{066B}\\x{066C}]*")),
        _counted));
    _counted->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    _counted->setLayoutDirection(Qt::LeftToRight);
    QFont large = AppFonts::font(TextStyle::titleLarge);
    _counted->setFont(large);
    _counted->setMinimumHeight(48);
    countedRow->addWidget(_counted, 1);
    _countedSuffix = styledLabel(QString(), TextStyle::bodyLarge, view, mutedTextColor(view),
                                 QStringLiteral("countedSuffix"));
    _countedSuffix->setWordWrap(false);
    countedRow->addWidget(_countedSuffix);
    column->addLayout(countedRow);
    // A message about the previous count no longer applies once the text changes, so it is dropped
    // before the redraw.
    connect(_counted, &QLineEdit::textChanged, this, [this] {
        _error.reset();
        refresh();
    });
    // QLineEdit sends returnPressed only while its validator accepts the text. The pattern also
    // matches an empty field, so Enter on an empty count still reaches closeShift() and shows the
    // request for an amount. This path bypasses the close button, so the button being disabled
    // does not stop it; the _busy check in closeShift() does.
    connect(_counted, &QLineEdit::returnPressed, this, [this] { closeShift(); });
    _liveDifference =
        styledLabel(QString(), TextStyle::bodyMedium, view, QColor(), QStringLiteral("liveDifference"));
    withWeight(_liveDifference, QFont::Bold);
    column->addWidget(_liveDifference);
    _notes = new QLineEdit(view);
    _notes->setObjectName(QStringLiteral("shiftNotesField"));
    _notes->setPlaceholderText(looked(_locale, "ملاحظات (اختياري)"));
    column->addWidget(_notes);
    _closeButton = actionButton(column, looked(_locale, "إغلاق الوردية"), AppIcon::lock,
                                QStringLiteral("closeShiftButton"), view);
    connect(_closeButton, &QPushButton::clicked, this, [this] { closeShift(); });
    return view;
}

QWidget* ShiftSheet::buildClosedView() {
    using namespace shift_sheet_detail;
    auto* view = new QWidget(_views);
    QVBoxLayout* column = viewColumn(view, QStringLiteral("shiftClosedView"), 10);
    column->addWidget(iconLabel(AppIcon::checkCircle, 48, kDone, view), 0, Qt::AlignHCenter);
    QLabel* title = styledLabel(looked(_locale, "أُغلقت الوردية"), TextStyle::titleLarge, view);
    title->setAlignment(Qt::AlignCenter);
    column->addWidget(title);
    _closedExpected =
        amountRow(column, view, looked(_locale, "المتوقع في الصندوق"), QStringLiteral("closedExpectedValue"));
    _closedCounted =
        amountRow(column, view, looked(_locale, "المعدود"), QStringLiteral("closedCountedValue"));
    // Built by hand instead of with amountRow(), because here the caption changes as well:
    // refresh() sets both its words and its colour by whether there is a surplus, a shortage or no
    // difference.
    auto* result = new QHBoxLayout();
    _resultLabel =
        styledLabel(QString(), TextStyle::bodyMedium, view, QColor(), QStringLiteral("closedResultLabel"));
    _resultValue =
        styledLabel(QString(), TextStyle::bodyMedium, view, QColor(), QStringLiteral("closedResultValue"));
    _resultLabel->setWordWrap(false);
    _resultValue->setWordWrap(false);
    result->addWidget(_resultLabel, 1);
    result->addWidget(_resultValue);
    column->addLayout(result);
    _doneButton = new QPushButton(looked(_locale, "تم"), view);
    _doneButton->setObjectName(QStringLiteral("shiftDoneButton"));
    _doneButton->setProperty("variant", QStringLiteral("filled"));
    // Enter ends the summary wherever the keys were (the close button that
    // led here is gone with its view).
    _doneButton->setDefault(true);
    connect(_doneButton, &QPushButton::clicked, this, [this] { accept(); });
    column->addWidget(_doneButton);
    return view;
}

// _busy must be set before refresh(), which reads it to disable the start and close buttons. Each
// call is paired with a release: writeFailed() on an error, or the success handler of startShift()
// or finishClose().
void ShiftSheet::beginWrite() {
    _busy = true;
    setHeldOpen(true);
    refresh();
}

// Undoes beginWrite() and leaves _summary, the typed count and the notes alone, so the same view
// comes back with the message below it and the user can try again.
void ShiftSheet::writeFailed(const std::exception& e) {
    _busy = false;
    setHeldOpen(false);
    _error = friendlyError(e);
    refresh();
}

// Derives the view from the data each time instead of storing it, so the two cannot disagree. The
// order of the tests matters: after a close both _closed and _summary are set, and testing
// _summary first would bring the close view back.
ShiftSheet::View ShiftSheet::view() const {
    if (_loading || !_currency)
        return View::loading;
    if (_closed)
        return View::closed;
    return _summary ? View::close : View::start;
}

// Counts the Latin and the Arabic decimal point together, so "1.2.5" is refused and so is a mix of
// one of each. Commas are not counted, since they may group digits: "1,234.5" holds a single point
// and goes on to the parser.
std::optional<double> ShiftSheet::countedValue() const {
    // Two decimal points are a slip of the finger, not grouping: the count is
    // the one figure the close books against, so it is never guessed.
    const QString text = _counted->text();
    if (text.count(u'.') + text.count(QChar(0x066B)) > 1)
        return std::nullopt;
    return tryParseAmount(text);
}

// Needs a loaded open shift, because _summary is dereferenced without a test. Callers compare the
// result with exactly 0.0, so they rely on shiftDifference() returning a plain zero when the count
// agrees at the currency's decimals. A positive result is presented as a surplus, a negative one
// as a shortage.
double ShiftSheet::countedDifference(double counted) const {
    return shiftDifference(counted, _summary->expectedBalance, currencyDecimals(currency()));
}

void ShiftSheet::showEvent(QShowEvent* event) {
    BottomSheet::showEvent(event);
    // The flag makes this happen on the first show only, so a sheet that is hidden and shown again
    // does not pull the focus away from the notes or a button.
    if (!std::exchange(_shownOnce, true))
        focusItsAction();
}

void ShiftSheet::focusItsAction() {
    // The keyboard where the sheet's work is: the count to close, or the
    // start button (Enter starts the shift).
    if (view() == View::close)
        _counted->setFocus();
    else if (view() == View::start && _startButton->isEnabled())
        _startButton->setFocus(Qt::OtherFocusReason);
}

// Reads the open shift or the cash balance away from the sheet and shows the result. The work
// captures the service and the tenant by value and never touches the sheet. Its handlers use the
// sheet as their context, so they are dropped if it is destroyed before the read ends.
void ShiftSheet::load() {
    using namespace shift_sheet_detail;
    const std::optional<QString> tenant = _container.read(currentTenantIdProvider);
    if (!tenant)
        return; // no company: the sheet keeps its loading indicator
    const std::shared_ptr<ShiftService> shifts = holdValue(_container, shiftServiceProvider);
    QFuture<Loaded> read = _container.read(databaseProvider).run([shifts, tenant = *tenant] {
        Loaded loaded;
        if (const std::optional<CashShift> open = shifts->openShift(tenant))
            loaded.summary = shifts->summary(*open);
        else
            loaded.cashBalance = shifts->currentCashBalance(tenant);
        return loaded;
    });
    onUiThread(read)
        .then(this,
              [this](const Loaded& loaded) {
                  _summary = loaded.summary;
                  _cashBalance = loaded.cashBalance;
                  _loading = false;
                  refresh();
                  if (isVisible())
                      focusItsAction();
              })
        .onFailed(this, [this](const std::exception& e) {
            _error = friendlyError(e);
            _loading = false;
            refresh();
        });
}

// Starts a shift for the current company under the active profile. Without a profile the shift
// gets no profile id and is recorded under the fallback name "المالك". The _busy test makes a
// second press during the write do nothing.
void ShiftSheet::startShift() {
    using namespace shift_sheet_detail;
    const std::optional<QString> tenant = _container.read(currentTenantIdProvider);
    if (!tenant || _busy)
        return;
    const std::optional<LocalProfile> profile = _container.read(activeProfileProvider);
    const NewShift shift{.tenantId = *tenant,
                         .profileId = profile ? std::optional<QString>(profile->id) : std::nullopt,
                         .profileName = profile ? profile->name : QStringLiteral("المالك")};
    beginWrite();
    const std::shared_ptr<ShiftService> shifts = holdValue(_container, shiftServiceProvider);
    QPointer<ShiftSheet> self(this);
    ProviderContainer* container = &_container;
    QFuture<CashShift> started =
        _container.read(databaseProvider).run([shifts, shift] { return shifts->startShift(shift); });
    // The container is the context here, not the sheet, because openShiftProvider must be
    // invalidated even when the sheet is gone by the time the write ends. The sheet itself is
    // reached only through the guarded pointer, after that step.
    onUiThread(started)
        .then(container,
              [self, container](const CashShift&) {
                  container->invalidate(openShiftProvider);
                  if (!self)
                      return;
                  // The hold from beginWrite() is released before accept(). The parent widget and
                  // the message are copied out first, so nothing reads the sheet once it has been
                  // closed; the snack bar is shown over the parent, which outlasts the sheet if it
                  // is still there.
                  self->setHeldOpen(false);
                  QPointer<QWidget> over = self->_over;
                  const QString done = looked(self->_locale, "بدأت الوردية ✓");
                  self->accept();
                  if (over)
                      SnackBar::show(over, {.text = done, .tone = MessageTone::success});
              })
        .onFailed(container, [self](const std::exception& e) {
            if (self)
                self->writeFailed(e);
        });
}

// Checks the count and then either closes at once or asks first. A count that cannot be read, or
// is negative, shows the message and writes nothing. A count equal to the expected figure goes
// straight to finishClose(); any difference needs a confirmation.
void ShiftSheet::closeShift() {
    using namespace shift_sheet_detail;
    // The question already up takes the keys: an Enter held on the count asks once.
    if (!_summary || _busy || _question)
        return;
    const std::optional<double> counted = countedValue();
    if (!counted || *counted < 0) {
        _error = looked(_locale, "أدخل المبلغ الموجود في الصندوق");
        refresh();
        return;
    }
    const double d = countedDifference(*counted);
    if (d == 0.0) {
        finishClose();
        return;
    }
    const QString message = looked(_locale, "الفرق") + QStringLiteral(": ") + money(std::abs(d)) + u'\n' +
                            looked(_locale, "سيُسجَّل في الدفاتر باسم هذه الوردية. هل عددت الصندوق جيداً؟");
    // A difference of zero has already returned above, so d >= 0 here means a real surplus. The
    // message shows the amount without its sign, since the title already says which way it goes.
    auto* dialog =
        new AppDialog(this, QStringLiteral("shiftDifferenceDialog"),
                      looked(_locale, d >= 0 ? "توجد زيادة في الصندوق" : "يوجد عجز في الصندوق"), message);
    // Enter recounts: the close, which books the difference, is chosen on purpose.
    dialog->makeQuestion(dialog->addButton(looked(_locale, "أعد العد"), 0, QStringLiteral("recountButton")));
    dialog->addButton(looked(_locale, "إغلاق الوردية"), 1, QStringLiteral("confirmCloseButton"));
    // Kept in a guarded pointer, which turns null when the dialog is deleted; that is what lets
    // closeShift() ask again after a recount.
    _question = dialog;
    QFuture<int> answer = dialogAnswer(dialog);
    // The answer is the number given to addButton(). Only 1 closes the shift; any other value
    // counts as "recount". The sheet may have been closed while the question was up, so nothing
    // happens unless it is still visible.
    answer.then(this, [this](int yes) {
        if (!isVisible())
            return;
        if (yes == 1) {
            finishClose();
            return;
        }
        // Back to the count, ready to be typed again.
        _counted->setFocus(Qt::OtherFocusReason);
        _counted->selectAll();
    });
}

// Writes the close. It needs _summary, and closeShift() has already refused an unreadable count.
// All input is copied into closing before the work is queued, so the write does not depend on the
// widgets.
void ShiftSheet::finishClose() {
    _error.reset();
    beginWrite();
    const QString notes = _notes->text().trimmed();
    const ShiftClosing closing{.shiftId = _summary->shift.id,
                               .countedBalance = countedValue().value_or(0.0),
                               .notes = notes.isEmpty() ? std::nullopt : std::optional<QString>(notes)};
    const std::shared_ptr<ShiftService> shifts = holdValue(_container, shiftServiceProvider);
    QPointer<ShiftSheet> self(this);
    ProviderContainer* container = &_container;
    QFuture<CashShift> closed =
        _container.read(databaseProvider).run([shifts, closing] { return shifts->closeShift(closing); });
    onUiThread(closed)
        .then(container,
              [self, container](const CashShift& row) {
                  container->invalidate(openShiftProvider);
                  if (!self)
                      return;
                  // Setting _closed is what moves view() on to the closed view. refresh() must run
                  // before the focus is set, because the done button sits on a page that stays
                  // hidden until then.
                  self->_closed = row;
                  self->_busy = false;
                  self->setHeldOpen(false);
                  self->refresh();
                  self->_doneButton->setFocus(Qt::OtherFocusReason);
              })
        .onFailed(container, [self](const std::exception& e) {
            if (self)
                self->writeFailed(e);
        });
}

// The one place that turns the sheet's state into what is on screen. Every change to _error,
// _busy, _summary, _cashBalance, _closed or _currency has to be followed by a call to it. It only
// sets widgets and starts no work, so it can run on every keystroke.
void ShiftSheet::refresh() {
    using namespace shift_sheet_detail;
    const View v = view();
    // Relies on the pages having been added in the order of the View values: View::close is 2, so
    // the third page is shown and the other three are hidden.
    for (int i = 0; i < _views->layout()->count(); ++i)
        _views->layout()->itemAt(i)->widget()->setVisible(i == int(v));
    _errorLabel->setVisible(_error.has_value());
    _errorLabel->setText(_error.value_or(QString()));
    _startButton->setEnabled(!_busy);
    _closeButton->setEnabled(!_busy);
    if (v == View::loading)
        return;
    _countedSuffix->setText(currencySymbolIn(_locale, currency()));
    const ThemeColors& c = AppTheme::current().colors;
    if (v == View::start)
        _cashNow->setText(money(_cashBalance.value_or(0.0)));
    if (v == View::close) {
        const CashShift& shift = _summary->shift;
        _shiftLine->setText(shift.profileName.value_or(QString()) + QStringLiteral(" — ") +
                            looked(_locale, "بدأت") + u' ' +
                            ltrIsolated(formatDisplayDateTime(shift.openedAt)));
        _opening->setText(money(_summary->openingBalance));
        // The sign and the amount are isolated together as left-to-right text; otherwise an Arabic
        // line could move the sign to the other side of the number.
        _cashIn->setText(ltrIsolated(QStringLiteral("+ ") + money(_summary->cashIn)));
        _cashOut->setText(ltrIsolated(QChar(0x2212) + QStringLiteral(" ") + money(_summary->cashOut)));
        _expected->setText(money(_summary->expectedBalance));
        const std::optional<double> counted = countedValue();
        // Stays empty while the field holds no readable amount, so an empty count shows no
        // difference instead of a shortage of the whole expected sum.
        const std::optional<double> d =
            counted ? std::optional<double>(countedDifference(*counted)) : std::nullopt;
        const bool show = d && *d != 0.0;
        _liveDifference->setVisible(show);
        if (show) {
            _liveDifference->setText(looked(_locale, *d >= 0 ? "زيادة" : "عجز") + QStringLiteral(": ") +
                                     money(std::abs(*d)));
            setTextColor(_liveDifference, *d >= 0 ? kSurplus : c.errorText);
        }
    }
    if (v == View::closed) {
        _closedExpected->setText(money(_closed->expectedBalance.value_or(0.0)));
        _closedCounted->setText(money(_closed->countedBalance.value_or(0.0)));
        const double d = _closed->difference.value_or(0.0);
        // The stored difference is a double, so it is compared with half a currency unit instead
        // of with zero; anything smaller reads as no difference and shows a dash. A stored -3
        // counts as a shortage: error colour, the word "عجز" and the amount 3 without a sign.
        const bool differs = std::abs(d) >= halfCurrencyUnit(currencyDecimals(currency()));
        const QColor color = !differs ? c.onSurface : (d >= 0 ? kSurplus : c.errorText);
        _resultLabel->setText(looked(_locale, !differs ? "الفرق" : (d >= 0 ? "زيادة" : "عجز")));
        _resultValue->setText(differs ? money(std::abs(d)) : QStringLiteral("—"));
        setTextColor(_resultLabel, color);
        setTextColor(_resultValue, color);
    }
}

QFuture<void> showShiftSheet(ProviderContainer& container, QWidget* over, const QLocale& locale) {
    // QPromise can only be moved, so a shared pointer lets both this function and the handler
    // below hold it. The future finishes when the sheet object is destroyed, not when it is merely
    // hidden, and it carries no result.
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto* sheet = new ShiftSheet(container, over, locale);
    QObject::connect(sheet, &QObject::destroyed, [promise] { promise->finish(); });
    sheet->open();
    return promise->future();
}

} // namespace tamvoria
