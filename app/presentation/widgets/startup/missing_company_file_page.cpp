// The missing or broken company file page: its texts, the list of copies,
// the restore and the confirmation before starting again.
#include "presentation/widgets/startup/missing_company_file_page.h"
#include "date_format/date_pattern.h"

#include "core/localization/app_message.h"
#include "core/localization/app_text.h"
#include "core/utils/bidi_text.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/card_list_delegate.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/dashboard/dashboard_style.h"

#include <QCloseEvent>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QPushButton>
#include <QStandardItemModel>
#include <QVBoxLayout>

#include <algorithm>

namespace tamvoria {

namespace missing_file_page_detail {

// `name` and `variant` are read as Latin-1, so they must stay plain identifiers. The label arrives
// already translated, because the callers pass it through text() first.
QPushButton* pageButton(const QString& label, const char* name, const char* variant, QWidget* parent) {
    auto* button = new QPushButton(label, parent);
    button->setObjectName(QString::fromLatin1(name));
    button->setProperty("variant", QString::fromLatin1(variant));
    button->setMinimumHeight(44);
    return button;
}

// A path on a line of its own, kept left to right in a right-to-left line.
QString pathLine(const QString& path) {
    return ltrIsolated(QDir::toNativeSeparators(path));
}

// Holds Arabic source wording, not display text: the constructor runs each string through text().
// The explanation carries a %1 for the company name, filled in only after that lookup.
struct ProblemTexts {
    QString title;
    QString explanation;
    QString advice;
};

// The problems that leave a file in place share one advice text, while a missing file gets its
// own, since there is nothing to keep aside.
ProblemTexts problemTexts(CompanyFileProblem problem) {
    // The wording makes a promise about the existing file, yet the page moves nothing itself: it
    // only calls the restore and clearAccount callbacks. A change in how those treat the old file
    // has to be matched here.
    const QString keptAside = QStringLiteral("لم يُكتب فوق هذا الملف: إن اخترت الاستعادة أو البدء من جديد "
                                             "يُحفظ جانباً في مجلده باسم آخر. اختر ما تريد فعله:");
    switch (problem) {
    case CompanyFileProblem::empty:
        return {QStringLiteral("ملف الشركة فارغ"),
                QStringLiteral("أُعدّ هذا الجهاز لشركة «%1»، لكن ملف بياناتها فارغ:"), keptAside};
    case CompanyFileProblem::notADatabase:
    case CompanyFileProblem::damaged:
        return {QStringLiteral("ملف الشركة تالف"),
                QStringLiteral("أُعدّ هذا الجهاز لشركة «%1»، لكن ملف بياناتها لا يمكن قراءته:"), keptAside};
    // `none` shares the wording for a missing file, so the page has a title and advice whatever
    // value it is built with.
    case CompanyFileProblem::missing:
    case CompanyFileProblem::none:
        break;
    }
    return {QStringLiteral("ملف الشركة غير موجود"),
            QStringLiteral("أُعدّ هذا الجهاز لشركة «%1»، لكن ملف بياناتها غير موجود في:"),
            QStringLiteral("لم يُنشأ ملف جديد فارغ مكانه، حتى لا تختفي بياناتك. اختر ما تريد فعله:")};
}

// What a copy is: its name, a short mark for beside its time in a narrow
// list, and the mark's colour. The copies taken before a change stand out
// from the daily ones, the one before deleting everything most of all.
struct KindLook {
    // copyTitle() uses the long name, in the tooltip and the line under the list; the row's pill
    // uses the short mark. Both are Arabic source strings that still have to go through text().
    QString name;
    QString mark;
    QColor color;
};

KindLook kindLook(CompanyCopyKind kind, const QWidget* on) {
    switch (kind) {
    case CompanyCopyKind::automatic:
        return {QStringLiteral("نسخة تلقائية"), QStringLiteral("تلقائية"), primaryColor(on)};
    case CompanyCopyKind::beforeRestore:
        return {QStringLiteral("نسخة قبل الاستعادة"), QStringLiteral("قبل استعادة"), dashboard_colors::orange};
    case CompanyCopyKind::beforeDeleteAll:
        return {QStringLiteral("نسخة قبل حذف جميع البيانات"), QStringLiteral("قبل حذف الكل"), errorColor()};
    case CompanyCopyKind::other:
        break;
    }
    return {QStringLiteral("نسخة احتياطية"), QStringLiteral("أخرى"), mutedTextColor(on)};
}

} // namespace missing_file_page_detail

// Builds the widgets from top to bottom and starts the search for copies as its last step.
// watchSearch() goes through setBusy(), which touches the spinner, the status label and all three
// buttons, so these must exist before that call.
MissingCompanyFilePage::MissingCompanyFilePage(const QString& companyFile, CompanyFileProblem problem,
                                               const QString& companyName, const QString& backupFolder,
                                               const QLocale& locale, MissingCompanyFileActions actions,
                                               QWidget* parent)
    : QWidget(parent), _locale(locale), _backupFolder(backupFolder), _actions(std::move(actions)) {
    using namespace missing_file_page_detail;
    setObjectName(QStringLiteral("missingCompanyFilePage"));
    // A plain QWidget subclass does not paint a style sheet background unless this attribute is
    // set.
    setAttribute(Qt::WA_StyledBackground);
    setWindowTitle(QStringLiteral("TAMVORIA"));

    auto* column = new QWidget(this);
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(14);
    layout->addWidget(iconLabel(AppIcon::error, 64, errorColor(), column), 0, Qt::AlignHCenter);
    const ProblemTexts texts = problemTexts(problem);
    auto* title = styledLabel(text(texts.title), TextStyle::headlineSmall, column, QColor(),
                              QStringLiteral("missingFileTitle"));
    title->setAlignment(Qt::AlignCenter);
    layout->addWidget(title);
    // The text is looked up first and the name put in afterwards, since the lookup needs the
    // wording with its %1 still in place. The same order holds wherever text() is followed by
    // arg().
    auto* explanation = styledLabel(text(texts.explanation).arg(companyName), TextStyle::bodyLarge, column,
                                    QColor(), QStringLiteral("missingFileExplanation"));
    layout->addWidget(explanation);
    auto* path = styledLabel(QDir::toNativeSeparators(companyFile), TextStyle::bodyMedium, column, QColor(),
                             QStringLiteral("missingFilePath"));
    // A path reads left to right in either language.
    path->setLayoutDirection(Qt::LeftToRight);
    path->setTextInteractionFlags(Qt::TextSelectableByMouse);
    path->setAlignment(Qt::AlignCenter);
    path->setProperty("card", true);
    layout->addWidget(path);
    layout->addWidget(styledLabel(text(texts.advice), TextStyle::bodyMedium, column, mutedTextColor(this),
                                  QStringLiteral("missingFileAdvice")));

    auto* statusRow = new QHBoxLayout();
    statusRow->setSpacing(8);
    _spinner = new BusySpinner(18, QColor(), column);
    _spinner->setObjectName(QStringLiteral("missingFileSpinner"));
    statusRow->addWidget(_spinner);
    _status =
        styledLabel(QString(), TextStyle::bodyMedium, column, QColor(), QStringLiteral("missingFileStatus"));
    statusRow->addWidget(_status, 1);
    layout->addLayout(statusRow);

    // A few dozen copies at most, yet one view over a model like every list.
    _copyRows = new QStandardItemModel(this);
    // The callback reads _copyList when it runs, not when it is created: the member is assigned
    // only once cardListView() has returned. Making the row current is what chooses a copy, and
    // the currentChanged connection below does the marking.
    _copyList = cardListView(
        _copyRows, QStringLiteral("companyCopiesList"),
        [this](int row) { _copyList->setCurrentIndex(_copyRows->index(row, 0)); }, column);
    _copyList->setMinimumHeight(CardListDelegate::kCardHeight * 2 + CardListDelegate::kGap * 3);
    _copyList->setVisible(false);
    layout->addWidget(_copyList, 1);

    // The connection belongs to the view's present selection model. Giving the view another model
    // would replace that selection model and silently end the marking, so showCopies() refills
    // _copyRows instead of making a new one.
    connect(_copyList->selectionModel(), &QItemSelectionModel::currentChanged, this,
            [this] { markChosenCopy(); });
    _chosenLine = styledLabel(QString(), TextStyle::bodyMedium, column, QColor(),
                              QStringLiteral("chosenCopyLine"));
    // Hidden explicitly, so that showing the page does not show an empty line; markChosenCopy()
    // reveals it once a copy is chosen.
    _chosenLine->setVisible(false);
    layout->addWidget(_chosenLine);
    _otherCompanies = styledLabel(QString(), TextStyle::bodyMedium, column, mutedTextColor(this),
                                  QStringLiteral("otherCompaniesLine"));
    _otherCompanies->setVisible(false);
    layout->addWidget(_otherCompanies);
    _restore = pageButton(text(QStringLiteral("استعادة النسخة المختارة")), "restoreCopyButton", "filled",
                          column);
    _startOver = pageButton(text(QStringLiteral("البدء من جديد بمعالج الإعداد")), "startOverButton",
                            "outlined", column);
    _quit = pageButton(text(QStringLiteral("إنهاء")), "quitButton", "text", column);
    for (QPushButton* button : {_restore, _startOver, _quit})
        layout->addWidget(button);

    auto* page = new QVBoxLayout(this);
    page->addStretch(1);
    // Stretches of 1, 8 and 1 give the column about eight tenths of the height, say 800 of 1000
    // pixels, as far as the widgets' size limits allow, and keep it centred between equal margins.
    page->addWidget(centredColumn(column, 680, this), 8);
    page->addStretch(1);

    // The future returned by restore() is dropped here, as is the one from startOver() below.
    // Nobody would see an exception stored in it, so failures of the awaited work have to be
    // caught and shown inside those coroutines.
    connect(_restore, &QPushButton::clicked, this, [this] { restore(); });
    connect(_startOver, &QPushButton::clicked, this, [this] { startOver(); });
    connect(_quit, &QPushButton::clicked, this, &MissingCompanyFilePage::quitChosen);
    watchSearch();
}

// The Arabic wording itself is the lookup key, so changing a literal in this page also means
// changing its entry in the translations.
QString MissingCompanyFilePage::text(const QString& arabic) const {
    return AppText::of(_locale, arabic);
}

// _busy is true only from the start of a restore, not during the search, so the window can still
// be closed while copies are being looked for.
void MissingCompanyFilePage::closeEvent(QCloseEvent* event) {
    // A restore that has begun finishes first: the window stays until it has.
    if (_busy) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
    // Reached only by a close that was not refused. It gives the same signal as the quit button,
    // so the owner handles both ways out in one place.
    emit quitChosen();
}

// Sets the spinner, the status line and the buttons together. It also wipes the status colour, so
// a caller that reports a failure must call setTextColor() after this, not before.
void MissingCompanyFilePage::setBusy(bool busy, const QString& status) {
    _busy = busy;
    _spinner->setVisible(busy);
    _status->setStyleSheet(QString()); // a failure's colour goes with its text
    _status->setText(status);
    _status->setVisible(!status.isEmpty());
    for (QPushButton* button : {_restore, _startOver, _quit})
        button->setEnabled(!busy);
    // Visibility follows _copies rather than `busy`: the button stays hidden until there is
    // something to restore. _copies therefore has to be filled before the call that ends the
    // search.
    _restore->setVisible(!_copies.empty());
}

// Relies on row n of the list standing for _copies[n]. With nothing current the row is -1, which
// is ruled out before the cast to an unsigned index. The copy is returned by value, so it stays
// valid if the list changes later.
std::optional<CompanyCopy> MissingCompanyFilePage::chosenCopy() const {
    const int row = _copyList->currentIndex().row();
    if (row < 0 || size_t(row) >= _copies.size())
        return std::nullopt;
    return _copies[size_t(row)];
}

QString MissingCompanyFilePage::copyTitle(const CompanyCopy& copy) const {
    return ltrIsolated(formatDisplayDateTime(copy.madeAt)) + QStringLiteral(" · ") +
           text(missing_file_page_detail::kindLook(copy.kind, this).name);
}

// A copy without data gets one sentence instead of a row of zeros. Otherwise the counts are handed
// over in the order of the placeholders: invoices, products, employees, shifts.
QString MissingCompanyFilePage::copyDetails(const CompanyCopy& copy) const {
    if (!copy.holdsData())
        return text(QStringLiteral("لا تحوي فواتير ولا منتجات ولا موظفين ولا ورديات ولا قيوداً"));
    QString details = AppMessage{QStringLiteral("الفواتير: %1 · المنتجات: %2 · الموظفون: %3 · الورديات: %4"),
                                 {QString::number(copy.invoiceCount), QString::number(copy.productCount),
                                  QString::number(copy.employeeCount), QString::number(copy.shiftCount)}}
                          .in(_locale);
    // The time of the last entry is optional, and only its date is shown. The date is isolated
    // left to right so that its digits keep their order in an Arabic line.
    if (copy.lastEntryAt)
        details += QStringLiteral(" · ") +
                   text(QStringLiteral("آخر قيد: %1"))
                       .arg(ltrIsolated(formatDisplayDate(copy.lastEntryAt->date())));
    return details;
}

// Rebuilds the rows from _copies, which must be set beforehand. Rows are added in the same order
// and must not be sorted or filtered on their own, or chosenCopy() would return a different copy
// from the one marked.
void MissingCompanyFilePage::showCopies() {
    using namespace missing_file_page_detail;
    _copyRows->clear();
    for (const CompanyCopy& copy : _copies) {
        auto* row = new QStandardItem(ltrIsolated(formatDisplayDateTime(copy.madeAt)));
        const KindLook kind = kindLook(copy.kind, this);
        row->setData(QVariant::fromValue(QList<Pill>{{text(kind.mark), kind.color}}), card_roles::tags);
        row->setData(copyDetails(copy), card_roles::subtitle);
        row->setData(copyTitle(copy) + u'\n' + copyDetails(copy), Qt::ToolTipRole);
        // Standard items are editable by default, and a double click could open an editor over the
        // card.
        row->setEditable(false);
        _copyRows->appendRow(row);
    }
    _copyList->setVisible(!_copies.empty());
    // The offered value is an index into _copies and so also a row number. Making it current
    // preselects the copy, and the focus lets the arrow keys move the choice at once.
    if (const auto offered = offeredCompanyCopy(_copies)) {
        _copyList->setCurrentIndex(_copyRows->index(int(*offered), 0));
        _copyList->setFocus(Qt::OtherFocusReason);
    }
    // Called directly because currentChanged cannot be relied on here: clearing the model resets
    // the selection without that signal, and when no copy is offered no row is made current.
    // Running twice does no harm, as the same values are written again.
    markChosenCopy();
}

void MissingCompanyFilePage::markChosenCopy() {
    // Marked whether or not the list has the focus (its ring shows only
    // there), and named beside the button that restores it.
    const int chosen = _copyList->currentIndex().row();
    // Every row is rewritten, not just the new one, so the old mark disappears. With row 2 of four
    // chosen, rows 0, 1 and 3 receive an empty QVariant. Changing item data does not move the
    // current index, so this does not trigger itself.
    for (int row = 0; row < _copyRows->rowCount(); ++row) {
        QStandardItem* item = _copyRows->item(row);
        item->setData(row == chosen ? text(QStringLiteral("✓ المختارة")) : QVariant(), card_roles::chip);
        item->setData(row == chosen ? QVariant(primaryColor(this)) : QVariant(), card_roles::chipColor);
    }
    const std::optional<CompanyCopy> copy = chosenCopy();
    _chosenLine->setText(copy ? text(QStringLiteral("ستُستعاد: ")) + copyTitle(*copy) + u'\n' + copyDetails(*copy)
                              : QString());
    _chosenLine->setVisible(copy.has_value());
}

// Waits for the search without blocking the window, then fills the list and picks the status
// sentence that explains the preselected copy.
QFuture<void> MissingCompanyFilePage::watchSearch() {
    // The other answers need no copy: they stay open while the search runs.
    setBusy(false, text(QStringLiteral("جاري البحث عن نسخك الاحتياطية...")));
    // Must follow setBusy(false), which has just hidden the spinner. The search shows it without
    // setting _busy, so starting over and quitting stay enabled.
    _spinner->setVisible(true);
    QFuture<FoundCompanyCopies> searching = _actions.copies;
    FoundCompanyCopies found;
    try {
        found = co_await searching;
    } catch (const std::exception&) {
        found = {}; // an unreadable folder offers no copy; the other answers stay
    }
    // Only the copies are moved out, so found.otherCompanies is still whole for the call below.
    // showCopies() and setBusy() both read _copies and need it in place first.
    _copies = std::move(found.copies);
    showCopies();
    showOtherCompanies(found.otherCompanies);
    // Takes the first copy that holds data, which is the newest only because _copies is ordered
    // newest first.
    const auto newestWithData =
        std::find_if(_copies.begin(), _copies.end(), [](const CompanyCopy& c) { return c.holdsData(); });
    const std::optional<size_t> offered = offeredCompanyCopy(_copies);
    // Compares the offered index with that of the newest copy holding data. If copy 0 is empty and
    // copy 1 holds data, an offer of 1 gets the plain "newest with data" sentence, while an offer
    // of 2 gets this one, which explains why a newer copy was passed over.
    if (newestWithData != _copies.end() && offered != size_t(newestWithData - _copies.begin()))
        setBusy(false, text(QStringLiteral("نسخ هذه الشركة، الأحدث أولاً. اختيرت نسخة تحوي أكثر مما حوته "
                                           "النسخة المأخوذة قبل الاستعادة:")));
    else if (newestWithData != _copies.end())
        setBusy(false, text(QStringLiteral("نسخ هذه الشركة، الأحدث أولاً. اختيرت أحدث نسخة تحوي بيانات:")));
    else if (!_copies.empty())
        setBusy(false, text(QStringLiteral("نسخ هذه الشركة، الأحدث أولاً. لا تحوي أيٌّ منها بيانات، فاختيرت أحدثها:")));
    else
        setBusy(false, text(QStringLiteral("لا توجد نسخة احتياطية لهذه الشركة في:")) + u'\n' +
                           missing_file_page_detail::pathLine(_backupFolder));
}

void MissingCompanyFilePage::showOtherCompanies(const QStringList& names) {
    // Copies of another company are no answer here, yet the owner who moved
    // the files should know they are there, and whose they are.
    QStringList quoted;
    // The isolation goes inside the quotation marks, so a Latin name in an Arabic line keeps its
    // own direction while the marks follow the line around it.
    for (const QString& name : names)
        quoted << u'«' + ownDirectionIsolated(name) + u'»';
    const bool english = _locale.language() == QLocale::English;
    _otherCompanies->setText(
        quoted.isEmpty() ? QString()
                         : text(QStringLiteral("في المجلد نفسه نسخ لشركات أخرى لا تُعرض هنا: %1"))
                               .arg(quoted.join(english ? QStringLiteral(", ") : QStringLiteral("، "))));
    _otherCompanies->setVisible(!quoted.isEmpty());
}

// Takes the chosen copy before anything is awaited. The list is not disabled during the restore,
// so the user may move the selection meanwhile without changing which file is restored.
QFuture<void> MissingCompanyFilePage::restore() {
    const std::optional<CompanyCopy> chosen = chosenCopy();
    if (!chosen || !_actions.restore)
        co_return;
    // Set before the work starts: it disables the button against a second restore and makes
    // closeEvent() refuse to close.
    setBusy(true, text(QStringLiteral("جارٍ الاستعادة...")));
    QFuture<void> restoring = _actions.restore(chosen->path);
    try {
        co_await restoring;
    } catch (const std::exception& e) {
        // Ends the busy state, so the buttons work again and the user can try another copy or
        // leave.
        setBusy(false, text(QStringLiteral("تعذرت الاستعادة: ")) + friendlyError(e));
        setTextColor(_status, errorColor());
        co_return;
    }
    // The page is left busy on success: the buttons stay disabled and closeEvent() still ignores
    // close(). A handler that wants the page gone has to hide or delete it.
    emit restored();
}

QFuture<void> MissingCompanyFilePage::startOver() {
    auto* dialog = new AppDialog(
        this, QStringLiteral("startOverDialog"), text(QStringLiteral("البدء من جديد؟")),
        text(QStringLiteral("سيُحذف الحساب المحلي لهذه الشركة من هذا الجهاز، ويبدأ معالج الإعداد بشركة جديدة "
                            "فارغة. تبقى النسخ الاحتياطية في مكانها.")));
    dialog->makeQuestion(
        dialog->addButton(text(QStringLiteral("إلغاء")), QDialog::Rejected, QStringLiteral("cancelButton")));
    dialog->addButton(text(QStringLiteral("البدء من جديد")), QDialog::Accepted,
                      QStringLiteral("confirmStartOverButton"));
    QFuture<int> asking = dialogAnswer(dialog);
    // The coroutine is suspended here while the question is open, and nothing has been changed
    // yet. Any answer other than Accepted, including dismissing the dialog, leaves the page as it
    // was.
    const int answer = co_await asking;
    if (answer != QDialog::Accepted)
        co_return;
    try {
        // An unset callback is skipped and startedOver() is still sent. One that throws ends the
        // coroutine before the signal, so the user stays on this page with the reason shown.
        if (_actions.clearAccount)
            _actions.clearAccount();
    } catch (const std::exception& e) {
        setBusy(false, text(QStringLiteral("تعذر البدء من جديد: ")) + friendlyError(e));
        setTextColor(_status, errorColor());
        co_return;
    }
    emit startedOver();
}

} // namespace tamvoria
