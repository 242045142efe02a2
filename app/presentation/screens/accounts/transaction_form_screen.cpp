// The journal-entry form: its cards, the totals that follow every keystroke,
// the checks of a save and the write on the database worker.
#include "presentation/screens/accounts/transaction_form_screen.h"
#include "core/widgets/desktop_widgets.h"
#include "core/widgets/key_hint.h"
#include "presentation/widgets/common/screen_layouts.h"

#include "core/config/currencies.h"
#include "core/platform/date_picker.h"
#include "core/theme/app_theme.h"
#include "database/app_database.h"
#include "presentation/screens/accounts/books_async.h"
#include "presentation/screens/accounts/books_style.h"
#include "presentation/screens/accounts/journal_entry_display.h"
#include "presentation/screens/accounts/transaction_line_card.h"
#include "presentation/widgets/common/busy_button.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/typed_record_watch.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/accounts_providers.h"
#include "providers/ledger_providers.h"
#include "providers/platform_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace tamvoria {

namespace {

// Holds a journal entry while it is typed and hands it to the manual entry service. The entry
// lives in _lines and a few text members; the cards are views of _lines by index, whose signals
// write back into it and refresh the totals. Adding or removing a line rebuilds all the cards. An
// existing draft is copied in once by fillFromDraft(). save() checks the lines and starts the
// write on the database worker, and saved() then moves on to the entry's detail page.
const QString kOnlyDrafts = QStringLiteral("Only draft transactions can be edited");

} // namespace

// A new entry starts at the clock provider's current time and with two empty lines, the fewest
// that save() can accept. The widgets are built first and the providers followed afterwards,
// because the callbacks write into those widgets.
TransactionFormScreen::TransactionFormScreen(const ScreenContext& context,
                                             std::optional<QString> transactionId, QWidget* parent)
    : QWidget(parent), _context(context), _editId(std::move(transactionId)),
      _date(context.container.read(clockProvider).now()), _lines(2) {
    setObjectName(QStringLiteral("transactionFormScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    _header =
        new ScreenAppBar(_editId ? lookedUp(_context.locale, QStringLiteral(u"تعديل القيد"))
                                 : lookedUp(_context.locale, QStringLiteral(u"قيد جديد")),
                         _context.router.canPop() ? std::function<void()>([this] { _context.router.pop(); })
                                                  : std::function<void()>(),
                         this);
    // Saves as a draft, just as the draft button at the foot of the form does; posting has a
    // single button of its own.
    _headerSave = _header->addIconAction(AppIcon::save, lookedUp(_context.locale, QStringLiteral(u"حفظ")),
                                         QStringLiteral("transactionFormSave"), [this] { save(true); });
    showKeyHint(_headerSave, lookedUp(_context.locale, QStringLiteral(u"حفظ")), QString::fromLatin1(kSaveKey));
    root->addWidget(_header);

    auto* scroll = new QScrollArea(this);
    // The name is more than a label: setError() and the handler for a new line find the scroll
    // area by it. If it changes here alone, they find nothing and no longer scroll.
    scroll->setObjectName(QStringLiteral("transactionFormScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    scroll->setWidget(centredColumn(content, 760));
    root->addWidget(scroll, 1);

    // 1. The error card.
    _errorCard = new QFrame(content);
    _errorCard->setObjectName(QStringLiteral("formErrorCard"));
    setTint(_errorCard, tintOf(books_colors::red, 0.12));
    auto* errorRow = new QHBoxLayout(_errorCard);
    errorRow->setContentsMargins(12, 10, 8, 10);
    errorRow->addWidget(iconLabel(AppIcon::errorOutline, 22, readableColor(books_colors::red), _errorCard), 0,
                        Qt::AlignTop);
    _errorText = styledLabel(QString(), TextStyle::bodyMedium, _errorCard, readableColor(books_colors::red),
                             QStringLiteral("formErrorText"));
    // The message can be selected and copied.
    _errorText->setTextInteractionFlags(Qt::TextSelectableByMouse);
    errorRow->addWidget(_errorText, 1);
    auto* closeError = new QToolButton(_errorCard);
    closeError->setObjectName(QStringLiteral("formErrorClose"));
    closeError->setAutoRaise(true);
    closeError->setIcon(AppIcons::icon(AppIcon::close, 18, readableColor(books_colors::red)));
    // Closing goes through setError(), so the stored error, the text and the card's visibility
    // change together.
    connect(closeError, &QToolButton::clicked, this, [this] { setError(std::nullopt); });
    errorRow->addWidget(closeError, 0, Qt::AlignTop);
    _errorCard->hide();
    column->addWidget(_errorCard);

    // 2. The entry's data.
    auto* data = booksCard(QStringLiteral("entryDataCard"), content);
    auto* dataColumn = new QVBoxLayout(data);
    dataColumn->setContentsMargins(16, 14, 16, 16);
    dataColumn->setSpacing(12);
    dataColumn->addWidget(styledLabel(lookedUp(_context.locale, QStringLiteral(u"بيانات القيد")),
                                      TextStyle::titleMedium, data));
    _dateButton = new QPushButton(data);
    _dateButton->setObjectName(QStringLiteral("entryDateButton"));
    _dateButton->setProperty("variant", QStringLiteral("outlined"));
    _dateButton->setIcon(AppIcons::icon(AppIcon::calendarToday, 18, primaryColor(this)));
    _dateButton->setCursor(Qt::PointingHandCursor);
    connect(_dateButton, &QPushButton::clicked, this, [this] { pickDate(); });
    dataColumn->addWidget(
        captionedField(lookedUp(_context.locale, QStringLiteral(u"تاريخ القيد")), _dateButton, data));
    _descriptionField = new QPlainTextEdit(data);
    _descriptionField->setObjectName(QStringLiteral("entryDescription"));
    _descriptionField->setPlaceholderText(lookedUp(_context.locale, QStringLiteral(u"وصف القيد المحاسبي")));
    // Tab leaves the field for the next one instead of typing a tab into the description.
    _descriptionField->setTabChangesFocus(true);
    _descriptionField->setFixedHeight(64);
    // The member follows the field, also when the code sets the text: fillFromDraft() fills only
    // the two fields and relies on these signals to update _description and _reference.
    connect(_descriptionField, &QPlainTextEdit::textChanged, this,
            [this] { _description = _descriptionField->toPlainText(); });
    dataColumn->addWidget(
        captionedField(lookedUp(_context.locale, QStringLiteral(u"البيان")), _descriptionField, data));
    _referenceField = new QLineEdit(data);
    _referenceField->setObjectName(QStringLiteral("entryReference"));
    _referenceField->setPlaceholderText(
        lookedUp(_context.locale, QStringLiteral(u"رقم الفاتورة، المستند، إلخ")));
    connect(_referenceField, &QLineEdit::textChanged, this, [this](const QString& t) { _reference = t; });
    dataColumn->addWidget(
        captionedField(lookedUp(_context.locale, QStringLiteral(u"المرجع")), _referenceField, data));
    column->addWidget(data);

    // 3. The lines' heading and 4. the lines.
    auto* heading = new QHBoxLayout();
    heading->addWidget(styledLabel(lookedUp(_context.locale, QStringLiteral(u"سطور القيد")),
                                   TextStyle::titleMedium, content));
    heading->addStretch(1);
    auto* addLine = new QPushButton(AppIcons::icon(AppIcon::add, 18, primaryColor(this)),
                                    lookedUp(_context.locale, QStringLiteral(u"إضافة سطر")), content);
    addLine->setObjectName(QStringLiteral("addLineButton"));
    addLine->setProperty("variant", QStringLiteral("text"));
    // All cards are rebuilt, not just one added, because a third line also makes the first two
    // removable. After buildLines() the last card is the one for the new line.
    connect(addLine, &QPushButton::clicked, this, [this] {
        _lines.push_back({});
        buildLines();
        refreshTotals();
        // The keyboard goes on in the line just added, not back at the first.
        if (QComboBox* choice = _cards.back()->accountChoice()) {
            choice->setFocus(Qt::TabFocusReason);
            // Waits for the next turn of the event loop. The choice box is the timer's context, so
            // if its card is deleted before then, the call is dropped and does not reach a dead
            // widget.
            QTimer::singleShot(0, choice, [this, choice] {
                if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("transactionFormScroll"))) {
                    // The card just added has its place once the page is laid out again.
                    if (QLayout* page = scroll->widget() ? scroll->widget()->layout() : nullptr)
                        page->activate();
                    // Keeps 16 pixels of space above or below the field.
                    scroll->ensureWidgetVisible(choice, 0, 16);
                }
            });
        }
    });
    heading->addWidget(addLine);
    column->addLayout(heading);
    // Stays empty until buildLines() runs at the end of the constructor. The line cards are the
    // only thing put in it, so they can be replaced without touching the cards around them.
    _lineList = new QVBoxLayout();
    _lineList->setSpacing(12);
    column->addLayout(_lineList);

    // 5. The totals.
    _totals = new QFrame(content);
    _totals->setObjectName(QStringLiteral("totalsCard"));
    auto* totalsColumn = new QVBoxLayout(_totals);
    totalsColumn->setContentsMargins(16, 12, 16, 12);
    totalsColumn->setSpacing(6);
    // The label is passed as a reference to a pointer, so that each call sets the member which
    // refreshTotals() writes to later.
    const auto totalRow = [&](const QString& caption, QLabel*& value, const QString& name) {
        auto* row = new QHBoxLayout();
        row->addWidget(styledLabel(caption, TextStyle::bodyLarge, _totals));
        row->addStretch(1);
        value = styledLabel(QString(), TextStyle::titleMedium, _totals, QColor(), name);
        // Keeps the amount on one line in a narrow window.
        value->setWordWrap(false);
        row->addWidget(value);
        totalsColumn->addLayout(row);
    };
    totalRow(lookedUp(_context.locale, QStringLiteral(u"إجمالي المدين:")), _totalDebit,
             QStringLiteral("totalDebitText"));
    totalRow(lookedUp(_context.locale, QStringLiteral(u"إجمالي الدائن:")), _totalCredit,
             QStringLiteral("totalCreditText"));
    auto* balanceRow = new QHBoxLayout();
    // The icon, like the balance and difference texts, stays blank until refreshTotals() fills it.
    _balanceIcon = new QLabel(_totals);
    balanceRow->addWidget(_balanceIcon);
    _balance =
        styledLabel(QString(), TextStyle::titleSmall, _totals, QColor(), QStringLiteral("balanceText"));
    balanceRow->addWidget(_balance, 1);
    totalsColumn->addLayout(balanceRow);
    _difference =
        styledLabel(QString(), TextStyle::bodyMedium, _totals, QColor(), QStringLiteral("differenceText"));
    totalsColumn->addWidget(_difference);
    column->addWidget(_totals);

    // 6. The two save buttons.
    auto* buttons = new QHBoxLayout();
    buttons->setSpacing(12);
    _saveDraft = new BusyButton(lookedUp(_context.locale, QStringLiteral(u"حفظ كمسودة")), content);
    _saveDraft->setObjectName(QStringLiteral("saveDraftButton"));
    _saveDraft->setProperty("variant", QStringLiteral("outlined"));
    _saveDraft->setIcon(AppIcons::icon(AppIcon::save, 18, primaryColor(this)));
    connect(_saveDraft, &QPushButton::clicked, this, [this] { save(true); });
    _savePost = new BusyButton(lookedUp(_context.locale, QStringLiteral(u"حفظ وترحيل")), content);
    _savePost->setObjectName(QStringLiteral("savePostButton"));
    _savePost->setProperty("variant", QStringLiteral("filled"));
    _savePost->setIcon(AppIcons::icon(AppIcon::checkCircle, 18, AppTheme::current().colors.onPrimary));
    connect(_savePost, &QPushButton::clicked, this, [this] { save(false); });
    buttons->addWidget(_saveDraft, 1);
    buttons->addWidget(_savePost, 1);
    column->addLayout(buttons);
    column->addStretch(1);

    _watch = new TypedRecordWatch(this, _context.locale, [this] {
        // The snapshot is a flat list: three values for the entry, then four for each line that is
        // not empty. One line with an account and a debit of 50 beside an untouched line gives 3 +
        // 4 = 7 values.
        QVariantList shown{_date, _description, _reference};
        // A line added and left empty, or an empty one removed, is nothing typed.
        for (const FormLine& line : _lines)
            if (line != FormLine{})
                shown << line.accountId.value_or(QString()) << line.debit << line.credit
                      << line.description.value_or(QString());
        return QVariant(shown);
    });
    // The totals are the company's money; its currency may be read after the form shows.
    _currency = std::make_unique<FollowedCompanyCurrency>(_context.container, [this] {
        // The cards are told the new currency and the totals are written again, as both show
        // amounts in it. buildLines() also reads the code, so _currency has to be set before the
        // first cards are made.
        for (TransactionLineCard* card : _cards)
            card->setCurrency(_currency->code());
        refreshTotals();
    });
    _subscriptions.push_back(_context.container.listen(
        accountsProvider,
        [this](const AsyncValue<std::vector<Account>>& accounts) {
            // Compared with the copy held so far, before that is replaced. The values are compared
            // only when both sides have one, since the test before has shown that hasValue()
            // agrees.
            const bool same = accounts.status() == _accounts.status() &&
                              accounts.hasValue() == _accounts.hasValue() &&
                              (!accounts.hasValue() || accounts.value() == _accounts.value());
            // Stored even when nothing changed, because buildLines() gives this copy to each new
            // card. The cards in place are told only of a real change, which spares them a refill
            // while someone is typing.
            _accounts = accounts;
            if (!same)
                for (TransactionLineCard* card : _cards)
                    card->setAccounts(_accounts);
        },
        true));
    // Only the editing of an existing entry follows the stored record. The callback ignores its
    // argument, as fillFromDraft() reads the provider itself.
    if (_editId)
        _subscriptions.push_back(_context.container.listen(
            transactionDetailProvider(*_editId), [this](const auto&) { fillFromDraft(); }, true));

    _dateButton->setText(entryDate(_date));
    // The cards come before the totals, and both after the currency and the accounts, which they
    // read.
    buildLines();
    refreshTotals();
    // For a new entry the blank form is what later typing is compared with. When editing,
    // fillFromDraft() takes this step once the stored values are in.
    if (!_editId)
        _watch->takeAsStored();
    tabInLayoutOrder(this);
}

TransactionFormScreen::~TransactionFormScreen() = default;

// Called for each value of the provider but fills the form only once. Without the _filled guard a
// later refresh of the record would overwrite what has been typed since.
void TransactionFormScreen::fillFromDraft() {
    const auto& detail = _context.container.read(transactionDetailProvider(*_editId));
    if (_filled || detail.isLoading())
        return;
    // Set before the outcome is known, so a missing entry is final as well. A value that is still
    // loading returned above and leaves the guard open for the next one.
    _filled = true;
    if (!detail.hasValue() || !*detail.valueOrNull()) {
        // save() returns at once while this is false, whichever control asked for it.
        _editable = false;
        setError(lookedUp(_context.locale, QStringLiteral(u"القيد غير موجود")));
        return;
    }
    const TransactionWithLines& entry = (*detail.valueOrNull())->transaction;
    if (entry.transaction.status != u"draft") {
        _editable = false;
        // There is no return here: an entry that is no longer a draft is still filled in below and
        // can be read, but not saved.
        setError(kOnlyDrafts);
    }
    _date = entry.transaction.transactionDate;
    _dateButton->setText(entryDate(_date));
    _descriptionField->setPlainText(entry.transaction.description.value_or(QString()));
    _referenceField->setText(entry.transaction.reference.value_or(QString()));
    // The two blank lines from the constructor go first, or the stored lines would be added after
    // them.
    _lines.clear();
    for (const TransactionLine& line : entry.lines)
        _lines.push_back({line.accountId, line.debit, line.credit, line.description});
    // The form shows at least two lines: a stored entry with one gets an empty second, and one
    // with none gets two.
    while (_lines.size() < 2)
        _lines.push_back({});
    buildLines();
    refreshTotals();
    // Taken last, so that the values just loaded count as stored and not as typed.
    _watch->takeAsStored();
}

// Throws away all cards and makes one for each line, so that _cards[i] shows _lines[i]. The
// handlers below keep the index i, which is right only until a line is added or removed; each
// change to the number of lines must therefore be followed by a call to this function.
void TransactionFormScreen::buildLines() {
    for (TransactionLineCard* card : _cards) {
        // Its index may no longer name a line: it reports nothing more.
        card->disconnect(this);
        // Hidden at once, because the old card lives on until the event loop deletes it and would
        // be seen among the new ones. It cannot be deleted directly: when a line is removed, this
        // runs inside a signal sent by one of these very cards.
        card->hide();
        card->deleteLater();
    }
    _cards.clear();
    // With two lines left no card can be removed; from three on, each of them can.
    const bool removable = _lines.size() > 2;
    for (size_t i = 0; i < _lines.size(); ++i) {
        auto* card =
            new TransactionLineCard(int(i), _lines[i], removable, _currency->code(), _context.locale);
        // A new card knows no accounts, and the provider reports only changes, so the list held
        // here is handed over.
        card->setAccounts(_accounts);
        connect(card, &TransactionLineCard::accountChosen, this,
                [this, i](const QString& id) { _lines[i].accountId = id; });
        // A line carries one side only. With a credit of 80 in place, typing a debit of 50 leaves
        // 50 and 0. An amount of 0 clears just its own side, so emptying the debit field does not
        // wipe a credit.
        connect(card, &TransactionLineCard::debitTyped, this, [this, i, card](double amount) {
            _lines[i].debit = amount;
            if (amount > 0)
                _lines[i].credit = 0;
            // Called after both sides are settled, so the card locks its fields by the line's
            // final amounts.
            card->lockSides(_lines[i]);
            refreshTotals();
        });
        // The mirror of the debit handler: a positive credit sets the debit to 0.
        connect(card, &TransactionLineCard::creditTyped, this, [this, i, card](double amount) {
            _lines[i].credit = amount;
            if (amount > 0)
                _lines[i].debit = 0;
            card->lockSides(_lines[i]);
            refreshTotals();
        });
        connect(card, &TransactionLineCard::descriptionTyped, this,
                [this, i](const std::optional<QString>& text) { _lines[i].description = text; });
        connect(card, &TransactionLineCard::removeRequested, this, [this, i] {
            if (_lines.size() <= 2)
                return;
            // The lines behind the removed one move up, so every index kept by a card is out of
            // date until buildLines() has run. With four lines, removing index 1 puts the keyboard
            // in the new card 1; removing index 3 leaves cards 0 to 2, and the keyboard goes to
            // card 2.
            _lines.erase(_lines.begin() + qsizetype(i));
            buildLines();
            refreshTotals();
            // The button pressed is gone with its card: the keyboard goes on in
            // the line that took its place (or the last one).
            if (QComboBox* choice = _cards[std::min(i, _cards.size() - 1)]->accountChoice())
                choice->setFocus(Qt::TabFocusReason);
        });
        _lineList->addWidget(card);
        _cards.push_back(card);
    }
}

// Adds everything up from _lines on each call instead of adjusting a running total, so it can be
// called after any change and in any number.
void TransactionFormScreen::refreshTotals() {
    const double debit = formTotalDebit(_lines);
    const double credit = formTotalCredit(_lines);
    const bool balanced = formIsBalanced(_lines);
    const auto money = [this](double amount) { return _currency->money(_context.locale, amount); };
    _totalDebit->setText(money(debit));
    _totalCredit->setText(money(credit));
    const QColor tone = readableColor(balanced ? books_colors::green : books_colors::red);
    setTint(_totals, tintOf(balanced ? books_colors::green : books_colors::red, 0.12));
    _balanceIcon->setPixmap(
        AppIcons::pixmap(balanced ? AppIcon::checkCircle : AppIcon::warning, 20, tone, devicePixelRatioF()));
    _balance->setText(balanced ? lookedUp(_context.locale, QStringLiteral(u"القيد متوازن ✓"))
                               : lookedUp(_context.locale, QStringLiteral(u"القيد غير متوازن!")));
    setTextColor(_balance, tone);
    // The difference is shown only while the entry does not balance. A blank form counts as
    // unbalanced too, so it shows a difference of zero until a debit is typed.
    _difference->setVisible(!balanced);
    _difference->setText(lookedUp(_context.locale, QStringLiteral(u"الفرق: ")) +
                         money(std::fabs(debit - credit)));
    setTextColor(_difference, tone);
    // The post button depends on the balance, so the save controls have to follow each change of
    // the totals.
    refreshSaveControls();
}

// Brings the three controls in line with _editable, _saving and the balance; it is called again
// after _saving changes. Only the post button waits for a balanced entry. The draft controls stay
// usable, and save() gives the reason when it refuses.
void TransactionFormScreen::refreshSaveControls() {
    _saveDraft->setAllowed(_editable && !_saving);
    _savePost->setAllowed(_editable && formIsBalanced(_lines));
    _savePost->setBusy(_saving);
    _headerSave->setEnabled(_editable && !_saving);
}

// A text shows the card and scrolls to it; no value empties and hides it, without moving the page.
void TransactionFormScreen::setError(const std::optional<QString>& error) {
    _error = error;
    _errorText->setText(error.value_or(QString()));
    _errorCard->setVisible(error.has_value());
    if (!error)
        return;
    // The card stands above the fields; a save pressed further down would
    // leave it out of sight. Once the card has its place, it is scrolled to.
    QTimer::singleShot(0, _errorCard, [this] {
        if (auto* scroll = findChild<QScrollArea*>(QStringLiteral("transactionFormScroll")))
            scroll->ensureWidgetVisible(_errorCard, 0, 16);
    });
}

// Opens on the date now held and offers 1 January 2000 to 1 January 2100. Closing the picker
// without a choice leaves the date as it was.
void TransactionFormScreen::pickDate() {
    DatePicker& picker = _context.container.read(datePickerProvider);
    picker
        .pickDate({.initial = _date.date(),
                   .first = QDate(2000, 1, 1),
                   .last = QDate(2100, 1, 1),
                   .title = lookedUp(_context.locale, QStringLiteral(u"تاريخ القيد")),
                   .locale = _context.locale,
                   .parent = window()})
        .then(this, [this](std::optional<QDate> day) {
            if (!day)
                return;
            // A picked day is stored as its first moment in local time, whereas a new entry whose
            // date is left alone keeps the clock's time of day.
            _date = day->startOfDay();
            _dateButton->setText(entryDate(_date));
        });
}

// Runs the checks in order and stops at the first that fails, so one problem is reported at a
// time. The guard at the top turns away a second request while a write is under way.
void TransactionFormScreen::save(bool asDraft) {
    if (_saving || !_editable)
        return;
    // 1. Every line needs its account.
    bool missing = false;
    // Goes through all lines without stopping at the first gap, so that every card's mark is set
    // or cleared in one pass. A line left wholly blank counts as missing its account and stops the
    // save too.
    for (size_t i = 0; i < _lines.size(); ++i) {
        const bool none = !_lines[i].accountId;
        _cards[i]->showAccountMissing(none);
        missing = missing || none;
    }
    if (missing)
        return;
    // 2. Two lines that carry an amount; 3. balanced, drafts too.
    const auto effective = formEffectiveLines(_lines);
    // A line with an account but no amount does not count and is not stored: amounts of 100 debit,
    // 100 credit and nothing give two effective lines, which is enough.
    if (effective.size() < 2) {
        setError(lookedUp(_context.locale, QStringLiteral(u"يجب إدخال سطرين على الأقل")));
        return;
    }
    if (!formIsBalanced(_lines)) {
        setError(lookedUp(_context.locale, QStringLiteral(u"القيد غير متوازن. يجب أن يكون المدين = الدائن")));
        return;
    }
    // From here on each way out must set this back to false, or the form would stay locked: the
    // missing tenant below, the failure callback and saved() all do so.
    _saving = true;
    setError(std::nullopt);
    refreshSaveControls();
    const auto tenant = _context.container.read(currentTenantIdProvider);
    if (!tenant) {
        _saving = false;
        setError(QStringLiteral("No tenant selected"));
        refreshSaveControls();
        return;
    }
    // Everything the write needs is copied into this value, so typing that goes on during the
    // write does not change what is stored. An empty description or reference is stored as absent,
    // not as an empty text.
    const ManualEntry entry{.tenantId = *tenant,
                            .transactionDate = _date,
                            .lines = effective,
                            .description =
                                _description.isEmpty() ? std::nullopt : std::optional(_description),
                            .reference = _reference.isEmpty() ? std::nullopt : std::optional(_reference)};
    auto service = holdValue(_context.container, manualEntryServiceProvider);
    auto db = holdValue(_context.container, databaseProvider);
    // A local copy for the job, which runs on the database worker and so must not read the
    // widget's members.
    const std::optional<QString> editId = _editId;
    // The presence of an id decides between updating the draft and creating an entry; whether it
    // is also posted is passed along in the same call, not made as a second write.
    whenSettled(
        this, db->run([service, entry, editId, post = !asDraft] {
            return editId ? service->updateDraft(*editId, entry, post) : service->create(entry, post);
        }),
        [this, asDraft](TransactionWithLines stored) { saved(stored.transaction.id, asDraft); },
        [this](std::exception_ptr error) {
            // After a failure the form keeps all that was typed and the save controls are
            // released, so the save can be tried again.
            _saving = false;
            setError(errorMessage(error));
            refreshSaveControls();
        });
}

// Runs only after a successful write. The id comes from the stored entry, because a new one had
// none until now.
void TransactionFormScreen::saved(const QString& id, bool asDraft) {
    _saving = false;
    // Taken before the page is left, so that the texts just saved no longer count as unsaved
    // typing.
    _watch->takeAsStored();
    refreshSaveControls();
    SnackBar::show(window(), {asDraft ? lookedUp(_context.locale, QStringLiteral(u"تم حفظ القيد كمسودة"))
                                      : lookedUp(_context.locale, QStringLiteral(u"تم حفظ وترحيل القيد")),
                              MessageTone::success, 4000});
    // A detail page kept under the form shows the entry as saved.
    _context.container.invalidate(transactionDetailProvider);
    _context.router.goFrom(this, QStringLiteral("/transactions/") + id);
}

} // namespace tamvoria
