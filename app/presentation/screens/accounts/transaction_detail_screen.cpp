// The entry detail: the cards built from the provider's value, the actions of
// the menu and their dialogs, and the writes on the database worker.
#include "presentation/screens/accounts/transaction_detail_screen.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/localization/stored_texts.h"
#include "core/utils/bidi_text.h"
#include "core/utils/friendly_error.h"
#include "database/app_database.h"
#include "presentation/screens/accounts/account_display.h"
#include "presentation/screens/accounts/books_async.h"
#include "presentation/screens/accounts/books_style.h"
#include "presentation/screens/accounts/journal_entry_display.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/dialog_backdrop.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "repositories/transaction_repository.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

#include <cmath>

namespace tamvoria {

namespace {

// Shows one journal entry and carries out what its status allows. Each value of the provider goes
// through show(), which empties the page stack and puts in a spinner, a message or the cards of
// showEntry(). The menu's items go by name to runAction(), which asks for a confirmation or a
// reason before a write runs on the database worker. A success invalidates the provider, and the
// new value comes back through show(); a failure shows a snack bar and leaves the page as it is.
constexpr int kFactLabelWidth = 110;

QLabel* selectable(QLabel* label) {
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return label;
}

} // namespace

// The header and the page stack are made first, because the two callbacks registered at the end
// both lead to show(), which uses them.
TransactionDetailScreen::TransactionDetailScreen(const ScreenContext& context, const QString& transactionId,
                                                 QWidget* parent)
    : QWidget(parent), _context(context), _id(transactionId) {
    setObjectName(QStringLiteral("transactionDetailScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Whether there is a page to go back to is asked once, as this one is built; if there is none,
    // the bar gets an empty function.
    _header =
        new ScreenAppBar(lookedUp(_context.locale, QStringLiteral(u"تفاصيل القيد")),
                         _context.router.canPop() ? std::function<void()>([this] { _context.router.pop(); })
                                                  : std::function<void()>(),
                         this);
    root->addWidget(_header);
    _pages = new QStackedWidget(this);
    root->addWidget(_pages, 1);
    // The entry's amounts are the company's money; its currency may be read after the entry.
    _currency = std::make_unique<FollowedCompanyCurrency>(
        _context.container, [this] { show(_context.container.read(transactionDetailProvider(_id))); });
    // Registered after _currency is set, because showEntry() writes its amounts through it. The
    // subscription is kept in a member, so it lasts as long as the screen.
    _subscriptions.push_back(_context.container.listen(
        transactionDetailProvider(_id), [this](const Detail& detail) { show(detail); }, true));
}

// Defaulted here and not in the header, where FollowedCompanyCurrency is only declared: the
// unique_ptr needs the complete type to delete it.
TransactionDetailScreen::~TransactionDetailScreen() = default;

// Draws nothing itself: the provider's value for this id is dropped, and the listener set in the
// constructor redraws the page when the next one arrives.
void TransactionDetailScreen::reload() {
    _context.container.invalidate(transactionDetailProvider(_id));
}

// Rebuilds the whole page for each value. The order of the tests matters: loading and error pages
// appear only when there is no value to show, so a detail that is loading again or has failed but
// still holds a value is drawn as an entry.
void TransactionDetailScreen::show(const Detail& detail) {
    // showEntry() adds the actions anew each time; without this a second edit button and menu
    // would join the first after every refresh.
    _header->clearActions();
    while (_pages->count() > 0) {
        // Index 0 each time, because the remaining pages move down as one is taken out.
        // QStackedWidget::removeWidget() does not delete the page, hence the separate call that
        // retires it.
        QWidget* w = _pages->widget(0);
        _pages->removeWidget(w);
        retireWidget(w);
    }
    // It pointed into the page just retired. It stays null while a spinner or a message is shown.
    _content = nullptr;
    if (detail.isLoading() && !detail.hasValue()) {
        _pages->addWidget(spinnerPage(36, QStringLiteral("detailLoading")));
        return;
    }
    if (detail.hasError() && !detail.hasValue()) {
        _pages->addWidget(
            centredTextPage(lookedUp(_context.locale, QStringLiteral(u"تعذر تحميل تفاصيل القيد: ")) +
                                friendlyError(detail.error()),
                            QStringLiteral("detailError")));
        return;
    }
    // Two kinds of absence end here: no value at all, and a value whose optional is empty because
    // no entry was found.
    if (!detail.hasValue() || !*detail.valueOrNull()) {
        _status.reset();
        _pages->addWidget(centredTextPage(lookedUp(_context.locale, QStringLiteral(u"القيد غير موجود")),
                                          QStringLiteral("detailNotFound")));
        return;
    }
    // The first dereference reaches the optional inside the async value, the second the data in
    // it; both were tested above.
    showEntry(**detail.valueOrNull());
}

// Fills the header's actions and adds one scrolling page of cards. It expects show() to have
// emptied both the header and the stack, since it only adds.
void TransactionDetailScreen::showEntry(const TransactionDetailData& data) {
    const auto money = [this](double amount) { return _currency->money(_context.locale, amount); };
    // Used for the lines only: a line of 250 debit shows the amount under debit and "-" under
    // credit. The totals go through money() directly, so a total of zero is written as an amount.
    const auto amountText = [&](double amount) { return amount == 0 ? QStringLiteral("-") : money(amount); };
    const Transaction& entry = data.transaction.transaction;
    _status = entry.status;
    const EntryStatusLook look = entryStatusLook(entry.status, _context.locale);
    // Two forms of one colour are used below: this readable one for text and icons, and the plain
    // look.color as the base of the tinted background.
    const QColor tone = readableColor(look.color);

    // Title bar actions: edit for a draft, the menu for every status.
    if (entry.status == u"draft")
        _header->addIconAction(AppIcon::edit, lookedUp(_context.locale, QStringLiteral(u"تعديل")),
                               QStringLiteral("editEntryButton"), [this] {
                                   // The form is pushed on top, so this page stays under it and is
                                   // there to go back to.
                                   _context.router.push(QStringLiteral("/transactions/") + _id +
                                                        QStringLiteral("/edit"));
                               });
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("entryMenu"));
    // One action name serves twice: "post" names the item "postAction" and is the argument given
    // to runAction(). The click handler holds its own copy of the name, because the menu is used
    // long after this function has returned.
    const auto addItem = [&](AppIcon icon, const QColor& color, const QString& text, const QString& action) {
        QAction* item = menu->addAction(AppIcons::icon(icon, 18, color), text);
        item->setObjectName(action + QStringLiteral("Action"));
        connect(item, &QAction::triggered, this, [this, action] { runAction(action); });
    };
    // Draft and posted entries each have their own items. Any other status, void among them, adds
    // none and leaves the menu empty for the test below.
    if (entry.status == u"draft") {
        addItem(AppIcon::checkCircle, books_colors::green,
                lookedUp(_context.locale, QStringLiteral(u"ترحيل القيد")), QStringLiteral("post"));
        addItem(AppIcon::cancel, books_colors::red, lookedUp(_context.locale, QStringLiteral(u"إلغاء القيد")),
                QStringLiteral("void"));
    } else if (entry.status == u"posted") {
        addItem(AppIcon::undo, books_colors::orange, lookedUp(_context.locale, QStringLiteral(u"عكس القيد")),
                QStringLiteral("reverse"));
    }
    // An empty menu opens nothing: the button stays, without a menu.
    if (!menu->isEmpty()) {
        _header->addMenuAction(AppIcon::moreVert, QString(), QStringLiteral("entryMenuButton"), menu);
    } else {
        // The menu is a child of the screen, so an empty one would otherwise stay until the screen
        // goes, with one more after each refresh.
        delete menu;
        _header->addIconAction(AppIcon::moreVert, QString(), QStringLiteral("entryMenuButton"), {});
    }

    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    // Lets the content follow the viewport's width; without it the cards would keep their own
    // preferred size when the window changes.
    scroll->setWidgetResizable(true);
    _content = new QWidget();
    _content->setObjectName(QStringLiteral("detailContent"));
    auto* column = new QVBoxLayout(_content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(16);
    scroll->setWidget(centredColumn(_content, 760));
    // The scroll area was made without a parent; adding it to the stack gives it one, and with it
    // an owner.
    _pages->addWidget(scroll);

    // 1. The header card.
    auto* head = new QFrame(_content);
    head->setObjectName(QStringLiteral("entryHeaderCard"));
    // The tint starts from the status colour itself, while the icon and the status word on it use
    // the readable tone.
    setTint(head, tintOf(look.color, 0.12));
    auto* headRow = new QHBoxLayout(head);
    headRow->setContentsMargins(16, 16, 16, 16);
    headRow->setSpacing(14);
    headRow->addWidget(iconLabel(look.icon, 44, tone, head));
    auto* titles = new QVBoxLayout();
    titles->addWidget(styledLabel(entryTitle(entry, _context.locale), TextStyle::headlineSmall, head, QColor(),
                                  QStringLiteral("entryTitleText")));
    titles->addWidget(withWeightBold(
        styledLabel(look.label, TextStyle::titleSmall, head, tone, QStringLiteral("entryStatusText"))));
    headRow->addLayout(titles, 1);
    column->addWidget(head);

    // 2. The facts.
    double totalDebit = 0, totalCredit = 0;
    // Summed once and used in three places, the fact row, the table's last row and the balance
    // strip, so the three cannot disagree.
    for (const TransactionLine& line : data.transaction.lines) {
        totalDebit += line.debit;
        totalCredit += line.credit;
    }
    auto* facts = booksCard(QStringLiteral("entryFactsCard"), _content);
    auto* factRows = new QVBoxLayout(facts);
    factRows->setContentsMargins(16, 12, 16, 12);
    factRows->setSpacing(8);
    // Adds one caption and value row. The fixed caption width lines up the values of all rows, and
    // the top alignment keeps a caption beside the first line of a value that wraps. The value can
    // be selected with the mouse, so that a reference or an id can be copied.
    const auto fact = [&](const QString& label, const QString& value, const QString& name) {
        auto* row = new QHBoxLayout();
        QLabel* caption = styledLabel(label, TextStyle::bodyMedium, facts, mutedTextColor(facts));
        caption->setFixedWidth(kFactLabelWidth);
        row->addWidget(caption, 0, Qt::AlignTop);
        row->addWidget(selectable(styledLabel(value, TextStyle::bodyMedium, facts, QColor(), name)), 1);
        factRows->addLayout(row);
    };
    fact(lookedUp(_context.locale, QStringLiteral(u"التاريخ")), entryDate(entry.transactionDate),
         QStringLiteral("factDate"));
    // Starts as the bare id, so an entry whose journal record was not found still names its
    // journal. An absent Arabic name is passed on as an empty string.
    QString journal = entry.journalId;
    if (data.journal)
        journal = storedName(data.journal->nameAr.value_or(QString()), data.journal->nameEn, _context.locale);
    fact(lookedUp(_context.locale, QStringLiteral(u"اليومية")), journal, QStringLiteral("factJournal"));
    fact(lookedUp(_context.locale, QStringLiteral(u"عدد السطور")),
         QString::number(data.transaction.lines.size()), QStringLiteral("factLines"));
    // Debit comes first, then credit. Both are shown even when they are equal, so that an
    // unbalanced entry can be seen here as well as in the strip.
    fact(lookedUp(_context.locale, QStringLiteral(u"المجموع")),
         money(totalDebit) + QStringLiteral(" / ") + money(totalCredit), QStringLiteral("factTotal"));
    // From here on a fact is optional: an absent or empty value adds no row, rather than a caption
    // with nothing beside it.
    if (entry.description && !entry.description->isEmpty())
        fact(lookedUp(_context.locale, QStringLiteral(u"البيان")), isolatedLtrRuns(storedText(_context.locale, *entry.description)),
             QStringLiteral("factDescription"));
    if (entry.reference && !entry.reference->isEmpty())
        fact(lookedUp(_context.locale, QStringLiteral(u"المرجع")), *entry.reference,
             QStringLiteral("factReference"));
    if (entry.postedAt)
        fact(lookedUp(_context.locale, QStringLiteral(u"تاريخ الترحيل")), entryDateTime(*entry.postedAt),
             QStringLiteral("factPostedAt"));
    // The JSON is written with an indent of two spaces, so it takes several lines; an empty object
    // gives no row.
    if (data.metadata && !data.metadata->empty())
        fact(lookedUp(_context.locale, QStringLiteral(u"بيانات إضافية")),
             QString::fromStdString(data.metadata->dump(2)), QStringLiteral("factMetadata"));
    column->addWidget(facts);

    // 3. and 4. The lines.
    column->addWidget(styledLabel(lookedUp(_context.locale, QStringLiteral(u"سطور القيد")),
                                  TextStyle::titleMedium, _content));
    auto* table = booksCard(QStringLiteral("entryLinesCard"), _content);
    auto* grid = new QGridLayout(table);
    grid->setContentsMargins(16, 12, 16, 12);
    grid->setHorizontalSpacing(12);
    grid->setVerticalSpacing(10);
    // The factors 4, 2 and 2 give the account half of the shared width and each amount a quarter,
    // as far as the texts' minimum widths allow.
    grid->setColumnStretch(0, 4);
    grid->setColumnStretch(1, 2);
    grid->setColumnStretch(2, 2);
    grid->addWidget(
        styledLabel(lookedUp(_context.locale, QStringLiteral(u"الحساب")), TextStyle::labelLarge, table), 0,
        0);
    grid->addWidget(
        (styledLabel(lookedUp(_context.locale, QStringLiteral(u"مدين")), TextStyle::labelLarge, table)), 0,
        1);
    grid->addWidget(
        (styledLabel(lookedUp(_context.locale, QStringLiteral(u"دائن")), TextStyle::labelLarge, table)), 0,
        2);
    // Row 0 holds the headings, so the lines start at 1, and the same number goes into the object
    // names: the first line has lineRow_1, lineDebit_1 and lineCredit_1. After the loop it stands
    // at the first free row: with three lines the totals are in row 4 and the strip in row 5.
    int row = 1;
    for (const TransactionLine& line : data.transaction.lines) {
        auto* cell = new QWidget(table);
        cell->setObjectName(QStringLiteral("lineRow_%1").arg(row));
        auto* lines = new QVBoxLayout(cell);
        lines->setContentsMargins(0, 0, 0, 0);
        lines->setSpacing(2);
        // The lookup may find nothing. The iterator may be read only when known is true, which is
        // why the code label below stands behind that test.
        const auto account = data.accountsById.constFind(line.accountId);
        const bool known = account != data.accountsById.cend();
        // A line whose account was not found shows the stored account id in place of a name, and
        // has no code beneath it.
        lines->addWidget(styledLabel(known ? accountDisplayName(*account, _context.locale) : line.accountId,
                                     TextStyle::bodyMedium, cell, QColor(), QStringLiteral("lineAccount")));
        if (known)
            lines->addWidget(
                styledLabel(lookedUp(_context.locale, QStringLiteral(u"رمز الحساب: ")) + account->code,
                            TextStyle::bodySmall, cell, mutedTextColor(cell), QStringLiteral("lineCode")));
        if (line.description && !line.description->isEmpty())
            lines->addWidget(styledLabel(isolatedLtrRuns(storedText(_context.locale, *line.description)), TextStyle::bodySmall, cell, mutedTextColor(cell),
                                         QStringLiteral("lineNote")));
        grid->addWidget(cell, row, 0);
        grid->addWidget((styledLabel(amountText(line.debit), TextStyle::bodyMedium, table, QColor(),
                                     QStringLiteral("lineDebit_%1").arg(row))),
                        row, 1);
        grid->addWidget((styledLabel(amountText(line.credit), TextStyle::bodyMedium, table, QColor(),
                                     QStringLiteral("lineCredit_%1").arg(row))),
                        row, 2);
        // Advanced only after the cell and both amounts are placed, as all three share the row and
        // its number.
        ++row;
    }
    grid->addWidget(withWeightBold(styledLabel(lookedUp(_context.locale, QStringLiteral(u"المجموع")),
                                               TextStyle::bodyMedium, table)),
                    row, 0);
    grid->addWidget((withWeightBold(styledLabel(money(totalDebit), TextStyle::bodyMedium, table, QColor(),
                                                QStringLiteral("linesTotalDebit")))),
                    row, 1);
    grid->addWidget((withWeightBold(styledLabel(money(totalCredit), TextStyle::bodyMedium, table, QColor(),
                                                QStringLiteral("linesTotalCredit")))),
                    row, 2);
    // The tolerance absorbs the rounding of binary fractions: 0.1 + 0.2 against 0.3 differs by far
    // less than 0.001 and counts as balanced, while a difference of 0.01 does not.
    const bool balanced = std::fabs(totalDebit - totalCredit) <= 0.001;
    const QColor strip = balanced ? books_colors::green : books_colors::red;
    auto* balance = new QFrame(table);
    balance->setObjectName(QStringLiteral("entryBalanceStrip"));
    setTint(balance, tintOf(strip, 0.12), 8);
    auto* balanceRow = new QHBoxLayout(balance);
    balanceRow->setContentsMargins(10, 6, 10, 6);
    balanceRow->addWidget(
        iconLabel(balanced ? AppIcon::checkCircle : AppIcon::warning, 18, readableColor(strip), balance));
    balanceRow->addWidget(
        styledLabel(balanced ? lookedUp(_context.locale, QStringLiteral(u"القيد متوازن"))
                             : lookedUp(_context.locale, QStringLiteral(u"القيد غير متوازن")),
                    TextStyle::bodyMedium, balance, readableColor(strip), QStringLiteral("entryBalanceText")),
        1);
    // One row below the totals and across all three columns.
    grid->addWidget(balance, row + 1, 0, 1, 3);
    column->addWidget(table);

    // 5. The notice of a posted entry.
    if (entry.status == u"posted") {
        auto* notice = new QFrame(_content);
        notice->setObjectName(QStringLiteral("postedNotice"));
        setTint(notice, tintOf(books_colors::amber, 0.18));
        auto* noticeRow = new QHBoxLayout(notice);
        noticeRow->setContentsMargins(14, 12, 14, 12);
        noticeRow->addWidget(iconLabel(AppIcon::lockOutline, 20, readableColor(books_colors::orange), notice),
                             0, Qt::AlignTop);
        noticeRow->addWidget(
            styledLabel(lookedUp(_context.locale,
                                 QStringLiteral(
                                     u"هذا القيد مرحّل ولا يمكن تعديله مباشرة. استخدم عكس القيد عند الحاجة.")),
                        TextStyle::bodyMedium, notice, QColor(), QStringLiteral("postedNoticeText")),
            1);
        column->addWidget(notice);
    }
    // Takes up the spare height, so that the cards of a short entry stay at the top instead of
    // spreading over the page.
    column->addStretch(1);
}

// Posting and voiding go through a yes or no question and act only in its callback. Reversing
// opens a dialog of its own, because it needs a text as well as an answer. A name other than these
// three does nothing.
void TransactionDetailScreen::runAction(const QString& action) {
    if (action == u"post")
        confirmThen(
            QStringLiteral("postConfirmDialog"), lookedUp(_context.locale, QStringLiteral(u"ترحيل القيد؟")),
            lookedUp(_context.locale, QStringLiteral(u"بعد الترحيل لا يمكن تعديل القيد. هل تريد المتابعة؟")),
            [this] { post(); });
    else if (action == u"void")
        // "إلغاء" would name both answers here: each button says what it does.
        confirmThen(QStringLiteral("voidConfirmDialog"),
                    lookedUp(_context.locale, QStringLiteral(u"إلغاء القيد؟")),
                    lookedUp(_context.locale, QStringLiteral(u"هل أنت متأكد من إلغاء هذا القيد؟")),
                    [this] { voidEntry(); },
                    {lookedUp(_context.locale, QStringLiteral(u"تراجع، أبقِ القيد")),
                     lookedUp(_context.locale, QStringLiteral(u"نعم، ألغِ القيد"))});
    else if (action == u"reverse")
        reverse();
}

// Returns while the dialog is still open; the action runs later, and only for answer 1. The
// cancelling button gives 0, and any answer other than 1 leaves the entry untouched.
void TransactionDetailScreen::confirmThen(const QString& name, const QString& title, const QString& text,
                                          std::function<void()> then, const ConfirmAnswers& answers) {
    auto* dialog = new AppDialog(window(), name, title, text);
    // Each label has its own fallback, so a caller may name one answer and leave the other empty.
    dialog->makeQuestion(dialog->addButton(
        answers.no.isEmpty() ? lookedUp(_context.locale, QStringLiteral(u"إلغاء")) : answers.no, 0,
        QStringLiteral("dialogCancel")));
    dialog->addButton(answers.yes.isEmpty() ? lookedUp(_context.locale, QStringLiteral(u"تأكيد")) : answers.yes,
                      1, QStringLiteral("dialogConfirm"));
    attachDialogBackdrop(dialog);
    // The callback is moved into the continuation because the parameter is gone by the time an
    // answer comes.
    dialogAnswer(dialog).then(this, [then = std::move(then)](int answer) {
        if (answer == 1)
            then();
    });
}

// Chooses between the error's own message and the general friendly wording. Posting and voiding
// ask for the former, reversing for the latter.
void TransactionDetailScreen::refused(std::exception_ptr error, bool ownMessage) {
    SnackBar::show(window(),
                   {ownMessage ? errorMessage(error) : friendlyError(error), MessageTone::error, 4000});
}

// The job holds the repository and a copy of the id and does not touch the widget, because it runs
// on the database worker. The two callbacks do use the screen, which is passed to whenSettled()
// along with them.
void TransactionDetailScreen::post() {
    auto repo = holdValue(_context.container, transactionRepositoryProvider);
    auto db = holdValue(_context.container, databaseProvider);
    // The returned transaction is not used: the page is drawn again from the provider, which also
    // brings the lines and the accounts.
    whenSettled(
        this, db->run([repo, id = _id] { return repo->postTransaction(id); }),
        [this](const Transaction&) { reload(); }, [this](std::exception_ptr e) { refused(e, true); });
}

// Takes the same path as post(). The job returns nothing, so the success callback has no
// parameter.
void TransactionDetailScreen::voidEntry() {
    auto repo = holdValue(_context.container, transactionRepositoryProvider);
    auto db = holdValue(_context.container, databaseProvider);
    whenSettled(
        this, db->run([repo, id = _id] { repo->voidTransaction(id); }), [this] { reload(); },
        [this](std::exception_ptr e) { refused(e, true); });
}

// Asks for a reason and reverses the entry only on answer 1. The text is trimmed, so one made of
// spaces alone is passed on as an empty string.
void TransactionDetailScreen::reverse() {
    auto* dialog = new AppDialog(window(), QStringLiteral("reverseReasonDialog"),
                                 lookedUp(_context.locale, QStringLiteral(u"سبب عكس القيد")), QString());
    auto* reason = new QPlainTextEdit(dialog);
    reason->setObjectName(QStringLiteral("reverseReason"));
    reason->setPlaceholderText(lookedUp(_context.locale, QStringLiteral(u"أدخل السبب")));
    // Tab moves on to the buttons instead of typing a tab into the reason, so the dialog can be
    // used from the keyboard.
    reason->setTabChangesFocus(true);
    reason->setFixedHeight(84);
    reason->setMinimumWidth(340);
    dialog->body()->addWidget(reason);
    dialog->makeQuestion(
        dialog->addButton(lookedUp(_context.locale, QStringLiteral(u"إلغاء")), 0, QStringLiteral("dialogCancel")));
    dialog->addButton(lookedUp(_context.locale, QStringLiteral(u"تأكيد")), 1, QStringLiteral("dialogConfirm"));
    attachDialogBackdrop(dialog);
    // The text is taken as the dialog closes, before it is deleted.
    auto typed = std::make_shared<QString>();
    // The string is shared because two handlers need it after reverse() has returned: this one
    // writes it while the text field still exists, and the answer's handler reads it without
    // touching the dialog.
    connect(dialog, &QDialog::finished, dialog,
            [typed, reason] { *typed = reason->toPlainText().trimmed(); });
    dialogAnswer(dialog).then(this, [this, typed](int answer) {
        if (answer != 1)
            return;
        auto repo = holdValue(_context.container, transactionRepositoryProvider);
        auto db = holdValue(_context.container, databaseProvider);
        whenSettled(
            this, db->run([repo, id = _id, why = *typed] { return repo->reverseManualEntry(id, why); }),
            [this](const TransactionWithLines&) {
                // The result of the reversal is not opened: the page stays on the entry it was
                // showing and loads it again, and the snack bar reports the success.
                reload();
                SnackBar::show(window(), {lookedUp(_context.locale, QStringLiteral(u"تم عكس القيد وترحيله")),
                                          MessageTone::success, 4000});
            },
            [this](std::exception_ptr e) { refused(e, false); });
    });
}

} // namespace tamvoria
