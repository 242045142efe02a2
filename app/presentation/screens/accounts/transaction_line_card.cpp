// The line card's controls. The account list is read again after every write,
// so the choice is filled anew each time with the line's account kept.
#include "presentation/screens/accounts/transaction_line_card.h"

#include "core/config/currencies.h"
#include "core/utils/friendly_error.h"
#include "presentation/screens/accounts/account_display.h"
#include "presentation/screens/accounts/books_style.h"
#include "presentation/widgets/common/screen_parts.h"

#include <QApplication>
#include <QComboBox>
#include <QElapsedTimer>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QToolButton>
#include <QVBoxLayout>

#include <functional>

namespace tamvoria {

namespace {

// The starting text goes in before the caller connects textChanged, so filling a card with a
// line's amount does not report it as typed.
QLineEdit* amountField(const QString& currency, const QString& name, double amount, QWidget* parent) {
    auto* field = new QLineEdit(formAmountText(amount, currency), parent);
    field->setObjectName(name);
    field->setPlaceholderText(moneyAsTyped(currency, 0));
    field->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    field->setValidator(amountCharacters(field));
    // AlignAbsolute stops Qt from mirroring AlignLeft in a right-to-left layout, so amounts stay
    // on the left there too.
    field->setAlignment(Qt::AlignAbsolute | Qt::AlignLeft | Qt::AlignVCenter);
    return field;
}

// Letters typed on the closed account choice find an account by its code or
// by any part of its name (Qt's own search finds only the items that start
// with them: the code): the first item starting with what was typed, else the
// first holding it. Keys typed in quick succession add up.
class TypeToFindAccount final : public QObject {
  public:
    // The combo is this object's parent, so the filter goes away with the combo it watches and the
    // caller need not keep a pointer to it.
    TypeToFindAccount(QComboBox* combo, std::function<void(int)> chosen)
        : QObject(combo), _combo(combo), _chosen(std::move(chosen)) {
        combo->installEventFilter(this);
        // restart() needs a timer that is already running, so it is started before the first key
        // can arrive.
        _sinceLastKey.start();
    }

  protected:
    // Sees each key before the combo does: returning false hands the key on to the combo, true
    // ends it here. With "1100 - Cash" and "2100 - Bank", "21" finds the second by its start,
    // while "ba" starts neither and finds the second by its name.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() != QEvent::KeyPress)
            return false;
        const auto* key = static_cast<QKeyEvent*>(event);
        // Keys without printable text, such as arrows, Enter and Escape, and shortcuts keep their
        // usual effect on the combo and leave the search text as it is.
        if (key->text().isEmpty() || !key->text().at(0).isPrint() ||
            (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)))
            return false;
        // restart() returns the time since the last searched key and begins a new count, so the
        // limit applies to the pause between two keys and not to the whole word.
        if (_sinceLastKey.restart() > QApplication::keyboardInputInterval())
            _sought.clear();
        if (_sought.isEmpty() && key->text().trimmed().isEmpty())
            return false; // Space alone opens the list
        _sought += key->text();
        int found = -1;
        for (int i = 0; i < _combo->count() && found < 0; ++i)
            if (_combo->itemText(i).startsWith(_sought, Qt::CaseInsensitive))
                found = i;
        // Runs only when no item starts with the text. Trimming lets a space typed after a word
        // still match an item that ends with that word.
        for (int i = 0; i < _combo->count() && found < 0; ++i)
            if (_combo->itemText(i).contains(_sought.trimmed(), Qt::CaseInsensitive))
                found = i;
        // setCurrentIndex does not emit activated, so the choice is reported by hand, and only
        // when it really changes.
        if (found >= 0 && found != _combo->currentIndex()) {
            _combo->setCurrentIndex(found);
            _chosen(found);
        }
        // The key is used up even without a match; otherwise the combo's own search would also act
        // on it.
        return true;
    }

  private:
    QComboBox* _combo;
    std::function<void(int)> _chosen;
    QString _sought;
    QElapsedTimer _sinceLastKey;
};

// "1100 - الصندوق": the code and the name in the interface's language.
QString accountItemText(const Account& account, const QLocale& locale) {
    return account.code + QStringLiteral(" - ") + accountDisplayName(account, locale);
}

} // namespace

// The index counts from 0 while the title counts from 1: index 0 gives "lineCard_0" and the number
// 1. The account area stays empty until setAccounts fills it.
TransactionLineCard::TransactionLineCard(int index, const FormLine& line, bool removable,
                                         const QString& currency, const QLocale& locale, QWidget* parent)
    : QFrame(parent), _locale(locale), _accountId(line.accountId.value_or(QString())) {
    setObjectName(QStringLiteral("lineCard_%1").arg(index));
    setProperty("card", true);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 14);
    column->setSpacing(10);

    auto* top = new QHBoxLayout();
    top->addWidget(styledLabel(lookedUp(locale, QStringLiteral(u"سطر ")) + QString::number(index + 1),
                               TextStyle::titleSmall, this, QColor(), QStringLiteral("lineTitle")));
    top->addStretch(1);
    if (removable) {
        auto* remove = new QToolButton(this);
        remove->setObjectName(QStringLiteral("removeLineButton"));
        remove->setAutoRaise(true);
        remove->setCursor(Qt::PointingHandCursor);
        remove->setIcon(AppIcons::icon(AppIcon::deleteOutline, 20, errorColor()));
        remove->setToolTip(lookedUp(locale, QStringLiteral(u"حذف")));
        connect(remove, &QToolButton::clicked, this, &TransactionLineCard::removeRequested);
        top->addWidget(remove);
    }
    column->addLayout(top);

    // This holder keeps its place in the card while setAccounts replaces what is inside it.
    _accountHolder = new QWidget(this);
    _accountLayout = new QVBoxLayout(_accountHolder);
    _accountLayout->setContentsMargins(0, 0, 0, 0);
    _accountLayout->setSpacing(4);
    column->addWidget(captionedField(lookedUp(locale, QStringLiteral(u"الحساب")), _accountHolder, this));
    _accountMissing = styledLabel(lookedUp(locale, QStringLiteral(u"اختر الحساب")), TextStyle::bodySmall,
                                  this, errorColor(), QStringLiteral("accountMissing"));
    _accountMissing->hide();
    column->addWidget(_accountMissing);

    auto* amounts = new QHBoxLayout();
    amounts->setSpacing(12);
    _debit = amountField(currency, QStringLiteral("debitField"), line.debit, this);
    _credit = amountField(currency, QStringLiteral("creditField"), line.credit, this);
    amounts->addWidget(captionedField(lookedUp(locale, QStringLiteral(u"مدين")), _debit, this), 1);
    amounts->addWidget(captionedField(lookedUp(locale, QStringLiteral(u"دائن")), _credit, this), 1);
    column->addLayout(amounts);
    connect(_debit, &QLineEdit::textChanged, this,
            [this](const QString& t) { emit debitTyped(formAmount(t)); });
    connect(_credit, &QLineEdit::textChanged, this,
            [this](const QString& t) { emit creditTyped(formAmount(t)); });

    auto* description = new QLineEdit(line.description.value_or(QString()), this);
    description->setObjectName(QStringLiteral("lineDescription"));
    connect(description, &QLineEdit::textChanged, this, [this](const QString& t) {
        // An emptied field is reported as no description rather than as an empty text.
        emit descriptionTyped(t.isEmpty() ? std::nullopt : std::optional<QString>(t));
    });
    column->addWidget(
        captionedField(lookedUp(locale, QStringLiteral(u"البيان (اختياري)")), description, this));
    lockSides(line);
}

// Only the hint in an empty field changes; amounts already typed keep their text.
void TransactionLineCard::setCurrency(const QString& currency) {
    for (QLineEdit* field : {_debit, _credit})
        field->setPlaceholderText(moneyAsTyped(currency, 0));
}

void TransactionLineCard::setAccounts(const AsyncValue<std::vector<Account>>& accounts) {
    // takeAt gives up the layout item but not its widget, so each is deleted separately.
    // deleteLater lets a signal handler of the old combo finish first.
    while (QLayoutItem* item = _accountLayout->takeAt(0)) {
        if (QWidget* w = item->widget())
            w->deleteLater();
        delete item;
    }
    // The old combo is on its way out, and showAccountMissing must not touch it when no new one
    // takes its place.
    _account = nullptr;
    // A list that is held while the status is not error is shown, so the progress bar appears only
    // when there is neither a usable list nor an error.
    if (accounts.hasValue() && accounts.status() != AsyncStatus::error) {
        _account = new QComboBox(_accountHolder);
        _account->setObjectName(QStringLiteral("accountChoice"));
        _account->setPlaceholderText(lookedUp(_locale, QStringLiteral(u"الحساب")));
        _account->setMaxVisibleItems(12);
        for (const Account& account : accounts.value())
            _account->addItem(accountItemText(account, _locale), account.id);
        // findData gives -1 for an account that is not in the list, which leaves nothing selected.
        // _accountId is kept, so a later list that holds the account selects it again.
        _account->setCurrentIndex(_accountId.isEmpty() ? -1 : _account->findData(_accountId));
        // Shared by mouse or list choices and by typed search. The id is stored before the signal
        // goes out, so a refill of the list finds the new choice.
        const auto choose = [this](int index) {
            _accountId = _account->itemData(index).toString();
            showAccountMissing(false);
            emit accountChosen(_accountId);
        };
        connect(_account, &QComboBox::activated, this, choose);
        new TypeToFindAccount(_account, choose);
        _accountLayout->addWidget(_account);
    } else if (accounts.hasError()) {
        _accountLayout->addWidget(styledLabel(friendlyError(accounts.error()), TextStyle::bodySmall,
                                              _accountHolder, errorColor(), QStringLiteral("accountsError")));
    } else {
        auto* bar = new QProgressBar(_accountHolder);
        bar->setObjectName(QStringLiteral("accountsLoading"));
        // Equal limits of 0 make Qt show a moving busy bar without a percentage.
        bar->setRange(0, 0);
        bar->setTextVisible(false);
        bar->setFixedHeight(4);
        _accountLayout->addWidget(bar);
    }
}

void TransactionLineCard::showAccountMissing(bool missing) {
    _accountMissing->setVisible(missing);
    if (_account) {
        _account->setProperty("error", missing);
        // A changed property does not restyle a widget by itself; unpolish and polish make the
        // style sheet look at "error" again.
        _account->style()->unpolish(_account);
        _account->style()->polish(_account);
    }
}

// An amount on one side closes the other: debit 50 and credit 0 leave only the debit open, and two
// zeros open both. Typing does not call this by itself, so it must be called again with the
// updated line.
void TransactionLineCard::lockSides(const FormLine& line) {
    _debit->setEnabled(line.credit == 0);
    _credit->setEnabled(line.debit == 0);
}

} // namespace tamvoria
