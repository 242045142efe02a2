// The account statement screen: the account and balance followed through
// their providers, the period chips, the windowed statement table and the export.
#include "presentation/screens/accounts/account_detail_screen.h"
#include "date_format/date_pattern.h"

#include "core/config/currencies.h"
#include "core/localization/stored_texts.h"
#include "core/services/pdf_service/pdf_progress.h"
#include "core/utils/bidi_text.h"
#include "core/utils/freed_memory.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/windowed_data_table.h"
#include "presentation/screens/accounts/account_display.h"
#include "presentation/screens/accounts/account_statement_export.h"
#include "presentation/screens/accounts/books_async.h"
#include "presentation/screens/accounts/books_style.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/document_progress_dialog.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/workbook_share.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/ledger_providers.h"
#include "providers/pdf_delivery_provider.h"
#include "providers/platform_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace tamvoria {

namespace {

// Shows one account with its balance, details and statement, each part following a provider. The
// constructor builds the bar and an empty stack of pages, then listens to the account; the first
// account of the current tenant makes showAccount build the body, and later ones only refresh the
// title and the details. A change of period goes through choosePeriod, which sets _period,
// relabels the chips and restarts the statement with the days bounds returns; showStatementState
// then picks the table, a spinner or a message. The export reads the same bounds, so the workbook
// covers the chosen period.
QString slashDate(const QDateTime& date) {
    return date.isValid() ? formatDisplayDate(date.toLocalTime().date()) : QString();
}

// A picked day carries no time, so it is formatted as it stands, without the change to local time
// that slashDate makes first.
QString slashDay(const QDate& day) {
    return formatDisplayDate(day);
}

// The chip key of a period. The keys must stay the same as those choosePeriod gives the chips and
// the click handler in buildBody compares, or the chosen period would have no chip to mark.
const char* periodKey(AccountDetailScreen::Period p) {
    switch (p) {
    case AccountDetailScreen::Period::thisMonth:
        return "month";
    case AccountDetailScreen::Period::thisYear:
        return "year";
    case AccountDetailScreen::Period::all:
        return "all";
    case AccountDetailScreen::Period::custom:
        return "custom";
    }
    // Reached only by a value outside the enumeration; it falls back to the year, the period the
    // screen opens on.
    return "year";
}

} // namespace

// The tenant is read once here and kept, so the checks in showAccount, the statement's queries and
// the export work with the same company for the life of the screen.
AccountDetailScreen::AccountDetailScreen(const ScreenContext& context, const QString& accountId,
                                         QWidget* parent)
    : QWidget(parent), _context(context), _id(accountId),
      _tenant(context.container.read(currentTenantIdProvider)) {
    setObjectName(QStringLiteral("accountDetailScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The back action is given only when the router has a page to return to; otherwise an empty
    // function is passed.
    _header =
        new ScreenAppBar(QString(),
                         _context.router.canPop() ? std::function<void()>([this] { _context.router.pop(); })
                                                  : std::function<void()>(),
                         this);
    _excelButton =
        _header->addIconAction(AppIcon::tableChart, lookedUp(_context.locale, QStringLiteral(u"تصدير Excel")),
                               QStringLiteral("exportExcelButton"), [this] { exportExcel(); });
    // Hidden until showStatementState finds the statement loaded, so there is nothing to press
    // while the rows are still being read.
    _excelButton->hide();
    // Opens the edit form of this account: for the id "a1" the route is "/accounts/a1/edit".
    _header->addIconAction(
        AppIcon::edit, lookedUp(_context.locale, QStringLiteral(u"تعديل")),
        QStringLiteral("editAccountButton"),
        [this] { _context.router.push(QStringLiteral("/accounts/") + _id + QStringLiteral("/edit")); });
    root->addWidget(_header);
    _pages = new QStackedWidget(this);
    root->addWidget(_pages, 1);
    // The books are kept in the company's currency: the balance and the
    // statement are written in it, again when it is read after them.
    _currency = std::make_unique<FollowedCompanyCurrency>(_context.container, [this] {
        // _body is set only once buildBody has returned, so until then there is no balance label
        // or table to write again.
        if (!_body)
            return;
        showBalance(_context.container.read(accountBalanceProvider(_id)));
        // The table's cells write their amounts through _currency whenever they are asked for, so
        // a repaint is enough to show the new currency; the rows need not be read again.
        _table->view()->viewport()->update();
    });
    // Listened to last, because showAccount uses the header, the pages and, through buildBody, the
    // currency, which must all exist by then.
    _subscriptions.push_back(_context.container.listen(
        accountProvider(_id), [this](const auto&) { showAccount(); }, true));
}

// Defined here and not in the header, where FollowedCompanyCurrency is only declared: the
// unique_ptr needs the full type to delete it.
AccountDetailScreen::~AccountDetailScreen() = default;

// Runs on each change of the account and chooses between the body and a page for an error, loading
// or a missing account. The provider's value is itself optional, so "read, but no such account"
// differs from "not read yet".
void AccountDetailScreen::showAccount() {
    const auto& account = _context.container.read(accountProvider(_id));
    // Another company's account, reached through a link, is not shown.
    const bool foreign = account.hasValue() && *account.valueOrNull() &&
                         (!_tenant || (*account.valueOrNull())->tenantId != *_tenant);
    // A value wins over an error: an account already read stays on screen when a later read fails.
    // The double dereference goes through the pointer to the value and then through the optional,
    // both checked just above.
    if (account.hasValue() && *account.valueOrNull() && !foreign) {
        const Account& a = **account.valueOrNull();
        _header->setTitle(accountDisplayName(a, _context.locale));
        // The body is built for the first account only. Building it again would start a new
        // statement and throw away the chosen period, the picked range and the scroll position, so
        // later changes pass straight to fillDetails.
        if (!_body) {
            _body = buildBody(a);
            _pages->setCurrentIndex(_pages->addWidget(_body));
        }
        fillDetails(a);
        return;
    }
    QWidget* state = nullptr;
    // Only a failure with no earlier value comes here, and the title is cleared since there is no
    // account to name.
    if (account.hasError() && !account.hasValue()) {
        _header->setTitle(QString());
        state = centredPage(styledLabel(friendlyError(account.error()), TextStyle::bodyLarge, nullptr,
                                        errorColor(), QStringLiteral("accountError")));
    } else if (!account.hasValue()) {
        auto* spinner = new BusySpinner(32);
        spinner->setObjectName(QStringLiteral("accountLoading"));
        state = centredPage(spinner);
    } else {
        // Reached when the read ended without an account and also for a foreign one, so another
        // company's account reads exactly like one that does not exist.
        _header->setTitle(lookedUp(_context.locale, QStringLiteral(u"الحساب")));
        state = centredPage(styledLabel(lookedUp(_context.locale, QStringLiteral(u"الحساب غير موجود")),
                                        TextStyle::bodyLarge, nullptr, QColor(),
                                        QStringLiteral("accountNotFound")));
    }
    _pages->setCurrentIndex(_pages->addWidget(state));
}

// Builds the parts from top to bottom and starts the statement at the end. The account's own texts
// are left to fillDetails, which showAccount calls right after, so the same code serves the first
// display and every change.
QWidget* AccountDetailScreen::buildBody(const Account& account) {
    auto* body = new QWidget();
    auto* column = new QVBoxLayout(body);
    column->setContentsMargins(16, 16, 16, 8);
    column->setSpacing(12);

    auto* top = new QHBoxLayout();
    top->setSpacing(12);
    // 1. The balance.
    auto* balanceCard = booksCard(QStringLiteral("accountBalanceCard"), body);
    auto* balanceColumn = new QVBoxLayout(balanceCard);
    balanceColumn->setContentsMargins(16, 12, 16, 12);
    balanceColumn->addWidget(styledLabel(lookedUp(_context.locale, QStringLiteral(u"الرصيد الحالي")),
                                         TextStyle::bodyMedium, balanceCard, mutedTextColor(balanceCard)));
    _balance = styledLabel(QString(), TextStyle::headlineMedium, balanceCard, QColor(),
                           QStringLiteral("currentBalance"));
    withWeightBold(_balance);
    balanceColumn->addWidget(_balance);
    top->addWidget(balanceCard, 1);
    // Subscribed here and not in the constructor because showBalance writes to _balance, which
    // exists only from this point on.
    _subscriptions.push_back(_context.container.listen(
        accountBalanceProvider(_id), [this](const AsyncValue<double>& balance) { showBalance(balance); }, true));

    // 2. The details, filled by fillDetails.
    auto* details = booksCard(QStringLiteral("accountDetailsCard"), body);
    _detailRows = new QVBoxLayout(details);
    _detailRows->setContentsMargins(16, 12, 16, 12);
    _detailRows->setSpacing(6);
    top->addWidget(details, 2);
    column->addLayout(top);

    // 3. and 4. The heading and the period.
    column->addWidget(
        styledLabel(lookedUp(_context.locale, QStringLiteral(u"كشف الحساب")), TextStyle::titleMedium, body));
    // The chips are created without entries; choosePeriod gives them their labels, since the
    // custom one changes with the picked range.
    _periods = new ChipGroup(ChipGroup::Mode::single, body);
    _periods->setObjectName(QStringLiteral("statementPeriods"));
    connect(_periods, &ChipGroup::chipActivated, this, [this](const QString& key) {
        if (key == u"custom") {
            // The choice stays where it was until a range is picked.
            _periods->setSelectedKey(QString::fromLatin1(periodKey(_period)));
            pickRange();
        } else if (key == u"month") {
            choosePeriod(Period::thisMonth);
        } else if (key == u"year") {
            choosePeriod(Period::thisYear);
        } else {
            // "all" is the only key left, so it needs no comparison; a new chip would need its own
            // branch above or it would show the whole statement.
            choosePeriod(Period::all);
        }
    });
    column->addWidget(_periods);

    // 5. The statement.
    _statementArea = new QStackedWidget(body);
    auto db = holdValue(_context.container, databaseProvider);
    const QLocale locale = _context.locale;
    // A function and not a stored colour: it is worked out each time a cell is asked for.
    const auto red = [] { return readableColor(books_colors::red); };
    AdaptiveDataTableConfig<StatementRow> config;
    // Reads the currency at each call, which is why the cells follow a change of currency after a
    // mere repaint.
    const auto money = [this](double v) { return _currency->money(_context.locale, v); };
    // Leaves the side of a line that holds nothing blank: a line with debit 0 and credit 250
    // writes only the credit. The totals use money instead, so a total of 0 is still written.
    const auto amount = [money](double v) { return v > 0 ? money(v) : QString(); };
    config.columns = {
        {lookedUp(locale, QStringLiteral(u"التاريخ")),
         [](const StatementRow& r) {
             // The closing row sums up the period and carries no date; the opening row keeps its
             // own. Both are bold in each column that fills them, to stand apart from the lines.
             return AdaptiveCell{.text =
                                     r.kind == StatementRow::Kind::closing ? QString() : slashDate(r.date),
                                 .bold = r.kind != StatementRow::Kind::line};
         },
         2},
        {lookedUp(locale, QStringLiteral(u"البيان")),
         [locale](const StatementRow& r) {
             // A line's description is looked up in the interface's language and its left-to-right
             // runs are isolated so they keep their order inside Arabic text. The opening and
             // closing rows replace it with fixed wording.
             QString text = isolatedLtrRuns(storedText(locale, r.description));
             if (r.kind == StatementRow::Kind::opening)
                 text = lookedUp(locale, QStringLiteral(u"الرصيد الافتتاحي"));
             else if (r.kind == StatementRow::Kind::closing)
                 text = lookedUp(locale, QStringLiteral(u"الإجمالي / الرصيد الختامي"));
             return AdaptiveCell{.text = text, .bold = r.kind != StatementRow::Kind::line};
         },
         4},
        {lookedUp(locale, QStringLiteral(u"المرجع")),
         [](const StatementRow& r) {
             // A line without a reference shows its entry number instead. A reference that is
             // present but empty counts as present and leaves the cell empty.
             return AdaptiveCell{.text = r.kind == StatementRow::Kind::line
                                             ? r.reference.value_or(r.entryNumber)
                                             : QString()};
         },
         2},
        {lookedUp(locale, QStringLiteral(u"مدين")),
         [amount, money](const StatementRow& r) {
             // The opening row leaves both the debit and the credit column empty, since it only
             // carries a balance forward, and the closing row writes its total even at zero.
             return AdaptiveCell{.text = r.kind == StatementRow::Kind::opening   ? QString()
                                         : r.kind == StatementRow::Kind::closing ? money(r.debit)
                                                                                 : amount(r.debit),
                                 .bold = r.kind != StatementRow::Kind::line};
         },
         2},
        {lookedUp(locale, QStringLiteral(u"دائن")),
         [amount, money](const StatementRow& r) {
             return AdaptiveCell{.text = r.kind == StatementRow::Kind::opening   ? QString()
                                         : r.kind == StatementRow::Kind::closing ? money(r.credit)
                                                                                 : amount(r.credit),
                                 .bold = r.kind != StatementRow::Kind::line};
         },
         2},
        {lookedUp(locale, QStringLiteral(u"الرصيد")),
         [this, red, money](const StatementRow& r) {
             // The sign is judged by showsAsNegative with the currency's code, the same test
             // showBalance makes, so the column and the balance card agree on what is red.
             return AdaptiveCell{.text = money(r.balance),
                                 .color = showsAsNegative(_currency->code(), r.balance) ? red() : QColor(),
                                 .bold = r.kind != StatementRow::Kind::line};
         },
         2},
    };
    // showAccount lets the body be built only when a tenant is set, so the fallback for a missing
    // one is not used on this path. The period at this point is still the default, this year.
    _statement = new WindowedList<StatementRow>(
        *db, statementQueries(*db, _tenant.value_or(QString()), _id, bounds()), this);
    // Created without a parent, like the card below; the layout and the stack take them over when
    // they are added.
    _table = new WindowedDataTable<StatementRow>(config, _statement, nullptr);
    _table->setObjectName(QStringLiteral("statementTable"));
    auto* card = booksCard(QStringLiteral("statementCard"), nullptr);
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 0, 0, 0);
    cardColumn->addWidget(_table);
    // Must be the first page added, because showStatementState returns to the table by index 0 and
    // removes whatever comes after it.
    _statementArea->addWidget(card);
    // A successful read clears an earlier failure, so the table comes back without the period
    // being chosen again.
    connect(_statement, &WindowedListBase::loaded, this, [this] {
        _statementFailed = false;
        showStatementState();
    });
    connect(_statement, &WindowedListBase::failed, this, [this](const QString&) {
        _statementFailed = true;
        showStatementState();
    });
    column->addWidget(_statementArea, 1);
    // Comes last because it needs the chips, the statement and its stack. It labels and marks the
    // chips and shows the first state of the statement.
    choosePeriod(Period::thisYear);
    return body;
}

// Empties the details card and writes it again from the account, so it can be called for every
// change without rows piling up.
void AccountDetailScreen::fillDetails(const Account& account) {
    // takeAt hands each item over to the caller. The labels belong to the card and not to their
    // row, so deleting the row alone would leave them on screen; they are deleted first, then the
    // row itself.
    while (QLayoutItem* item = _detailRows->takeAt(0)) {
        if (QLayout* row = item->layout())
            while (QLayoutItem* inner = row->takeAt(0)) {
                delete inner->widget();
                delete inner;
            }
        delete item;
    }
    QWidget* card = _detailRows->parentWidget();
    // Adds one row of caption and value; the last argument is the value label's object name.
    const auto detail = [&](const QString& label, const QString& value, const QString& name) {
        auto* row = new QHBoxLayout();
        QLabel* caption = styledLabel(label, TextStyle::bodyMedium, card, mutedTextColor(card));
        // A fixed caption width lines the values up under one another, as each row has a layout of
        // its own.
        caption->setFixedWidth(120);
        row->addWidget(caption);
        row->addWidget(styledLabel(value, TextStyle::bodyMedium, card, QColor(), name), 1);
        _detailRows->addLayout(row);
    };
    detail(lookedUp(_context.locale, QStringLiteral(u"رقم الحساب")), account.code,
           QStringLiteral("detailCode"));
    // A missing or empty Arabic name shows "-" and keeps its row, while a missing description
    // further down leaves its row out altogether.
    detail(lookedUp(_context.locale, QStringLiteral(u"الاسم (عربي)")),
           account.nameAr && !account.nameAr->isEmpty() ? *account.nameAr : QStringLiteral("-"),
           QStringLiteral("detailNameAr"));
    detail(lookedUp(_context.locale, QStringLiteral(u"الاسم (إنجليزي)")), account.nameEn,
           QStringLiteral("detailNameEn"));
    if (account.description && !account.description->isEmpty())
        detail(lookedUp(_context.locale, QStringLiteral(u"الوصف")), *account.description,
               QStringLiteral("detailDescription"));
}

// The first and last day of the chosen period, worked out at each call from the clock. With today
// at 15 March 2024, this month runs from 1 to 15 March and this year from 1 January to 15 March;
// neither reaches past today.
DateBounds AccountDetailScreen::bounds() const {
    const QDate today = _context.container.read(clockProvider).now().date();
    switch (_period) {
    case Period::thisMonth:
        return {QDate(today.year(), today.month(), 1), today};
    case Period::thisYear:
        return {QDate(today.year(), 1, 1), today};
    case Period::all:
        // Empty bounds stand for the whole statement.
        return {};
    case Period::custom:
        // Without a picked range this gives the same empty bounds as "all"; pickRange sets the
        // range before it chooses this period.
        return _range ? DateBounds{_range->start, _range->end} : DateBounds{};
    }
    return {};
}

// Sets the period first, because restartStatement reads it through bounds. The chips must already
// exist, so this can be called only once the body is built.
void AccountDetailScreen::choosePeriod(Period period) {
    _period = period;
    const QLocale& l = _context.locale;
    // The custom chip shows the picked days in place of its general label, and goes back to that
    // label as soon as another period is chosen, although _range itself is kept.
    const QString customLabel = period == Period::custom && _range
                                    ? slashDay(_range->start) + QStringLiteral(" - ") + slashDay(_range->end)
                                    : lookedUp(l, QStringLiteral(u"فترة محددة"));
    _periods->setChips({{QStringLiteral("month"), lookedUp(l, QStringLiteral(u"هذا الشهر"))},
                        {QStringLiteral("year"), lookedUp(l, QStringLiteral(u"هذه السنة"))},
                        {QStringLiteral("all"), lookedUp(l, QStringLiteral(u"الكل"))},
                        {QStringLiteral("custom"), customLabel, AppIcon::dateRange}});
    // Marked again after setChips, which has just given the group its entries anew.
    _periods->setSelectedKey(QString::fromLatin1(periodKey(period)));
    restartStatement();
}

// Gives the existing list new queries rather than building a new one, so the table and the signal
// connections made in buildBody stay in use.
void AccountDetailScreen::restartStatement() {
    if (!_statement)
        return;
    // A failure belongs to the period before; left set, it would show the no-data message in place
    // of the new period's loading state.
    _statementFailed = false;
    auto db = holdValue(_context.container, databaseProvider);
    // The rows of the period before are dropped as the new ones come.
    _statement->setQueries(statementQueries(*db, _tenant.value_or(QString()), _id, bounds()));
    showStatementState();
}

// Brings the statement area in line with the list: the table when it is loaded, otherwise a
// message after a failure or a spinner while reading.
void AccountDetailScreen::showStatementState() {
    // Removes the passing page of the last call, so that at most one stands beside the table. The
    // index stays 1 because the pages behind move up.
    while (_statementArea->count() > 1) {
        QWidget* w = _statementArea->widget(1);
        _statementArea->removeWidget(w);
        retireWidget(w);
    }
    // The failure flag is checked beside isLoaded so that a failed read shows its message even if
    // the list still counts as loaded.
    const bool loaded = _statement->isLoaded() && !_statementFailed;
    // The export is offered exactly while the table is shown.
    _excelButton->setVisible(loaded);
    if (loaded) {
        _statementArea->setCurrentIndex(0);
        return;
    }
    QWidget* state = nullptr;
    if (_statementFailed) {
        state = centredPage(styledLabel(
            lookedUp(_context.locale, QStringLiteral(u"لا توجد بيانات كشف متاحة لهذا الحساب")),
            TextStyle::bodyLarge, nullptr, mutedTextColor(this), QStringLiteral("statementNoData")));
    } else {
        auto* spinner = new BusySpinner(28);
        spinner->setObjectName(QStringLiteral("statementLoading"));
        state = centredPage(spinner);
    }
    _statementArea->setCurrentIndex(_statementArea->addWidget(state));
}

// Asks for a range, opening on the one picked last or, the first time, on the days from the start
// of this month to today.
void AccountDetailScreen::pickRange() {
    const QDate today = _context.container.read(clockProvider).now().date();
    DatePicker& picker = _context.container.read(datePickerProvider);
    picker
        .pickDateRange(
            {.initial =
                 _range ? _range : std::optional(DateRange{QDate(today.year(), today.month(), 1), today}),
             .first = QDate(2020, 1, 1),
             .last = today,
             .title = lookedUp(_context.locale, QStringLiteral(u"فترة محددة")),
             .locale = _context.locale,
             .parent = window()})
        .then(this, [this](std::optional<DateRange> range) {
            // The picker was closed without a choice: the period, its chip and the statement stay
            // as they are.
            if (!range)
                return;
            // Stored before choosePeriod, which reads it for the chip's label and for the bounds.
            _range = range;
            choosePeriod(Period::custom);
        });
}

// Called by the balance provider and again when the currency changes. An earlier value is
// preferred to a later error, so the error text appears only when there is no balance to show.
void AccountDetailScreen::showBalance(const AsyncValue<double>& balance) {
    if (balance.hasError() && !balance.hasValue()) {
        _balance->setText(friendlyError(balance.error()));
        setTextColor(_balance, errorColor());
    } else if (balance.hasValue()) {
        _balance->setText(_currency->money(_context.locale, balance.value()));
        // A balance that does not show as negative, zero included, is green.
        const bool negative = showsAsNegative(_currency->code(), balance.value());
        setTextColor(_balance, readableColor(negative ? books_colors::red : books_colors::green));
    } else {
        _balance->setText(QStringLiteral("..."));
    }
}

// Reads the texts through the table's model, so they are the formatted ones on screen and not the
// raw amounts. The table must have been built.
QStringList AccountDetailScreen::rowTexts(int row) const {
    QStringList out;
    const QAbstractItemModel* model = _table->view()->model();
    for (int c = 0; c < model->columnCount(); ++c)
        out << model->index(row, c).data(Qt::DisplayRole).toString();
    return out;
}

void AccountDetailScreen::exportExcel() {
    // One export at a time: _exporting is cleared only when the job has ended, well or badly. The
    // tenant is checked here because this method can also be called without the button.
    if (_exporting || !_tenant)
        return;
    _exporting = true;
    auto db = holdValue(_context.container, databaseProvider);
    auto delivery = holdValue(_context.container, pdfDeliveryPlatformProvider);
    // The whole period is read on the worker and the workbook written and
    // saved on the pool, behind a card that follows the lines read and can
    // call it off: a statement of years of a till is thousands of pages of rows.
    auto job = std::make_shared<PdfJob>();
    // Held through a QPointer because the dialog can be gone before the job ends; close then does
    // nothing.
    QPointer<DocumentProgressDialog> progress =
        new DocumentProgressDialog(this, QStringLiteral("statementExportProgress"), job, _context.locale,
                                   QStringLiteral("جاري إنشاء ملف Excel..."));
    progress->open();
    QFuture<SavedStatementWorkbook> built =
        saveStatementWorkbook(db, *_tenant, _id, bounds(), delivery->documentsFolder(), job);
    const auto close = [progress] {
        if (progress)
            progress->finish();
    };
    whenSettled(
        this, built,
        [this, delivery, job, close](const SavedStatementWorkbook& written) {
            // Cleared before anything else, so that a cancelled job or a failed share still leaves
            // the export ready to run again.
            _exporting = false;
            close();
            // What the reading and the writing freed on their threads goes back to the system.
            returnFreedMemory();
            if (job->isCancelled()) {
                // Called off once the file was saved: it is not left behind.
                QFile::remove(written.path);
                return;
            }
            // The workbook is already written here; this catches a failure in sharing or
            // announcing it and reports it like a failed export.
            try {
                delivery->shareFile(written.path, written.name);
                announceSavedFile(window(), *delivery, written.path, QStringLiteral(u"تم تصدير كشف الحساب"));
            } catch (...) {
                SnackBar::show(window(), {lookedUp(_context.locale, QStringLiteral(u"خطأ في التصدير: ")) +
                                              friendlyError(std::current_exception()),
                                          MessageTone::error, 4000});
            }
        },
        [this, job, close](std::exception_ptr error) {
            _exporting = false;
            close();
            returnFreedMemory();
            // A job the user called off ends quietly, without an error message.
            if (job->isCancelled())
                return;
            SnackBar::show(window(), {lookedUp(_context.locale, QStringLiteral(u"خطأ في التصدير: ")) +
                                          friendlyError(error),
                                      MessageTone::error, 4000});
        });
}

} // namespace tamvoria
