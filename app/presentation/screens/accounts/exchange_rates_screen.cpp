// The exchange rates screen: the body follows the currency list; the current
// card and the quick cards follow their pairs' latest rates; today's card is
// read again after every write. A pair chosen inside the body (a drop-down,
// the swap button, a quick card) rebuilds it after that widget's signal has
// returned, the focus back on the widget of the same name.
#include "presentation/screens/accounts/exchange_rates_screen.h"

#include "core/config/currencies.h"
#include "core/utils/friendly_error.h"
#include "database/app_database.h"
#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"
#include "decimal_utils/display_number.h"
#include "presentation/screens/accounts/books_async.h"
#include "presentation/screens/accounts/books_style.h"
#include "presentation/screens/accounts/exchange_rate_dialogs.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/dialog_backdrop.h"
#include "presentation/widgets/common/floating_action_button.h"
#include "presentation/widgets/common/later_rebuild.h"
#include "presentation/widgets/common/screen_app_bar.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/tappable_frame.h"
#include "providers/ledger_providers.h"
#include "providers/providers.h"
#include "repositories/currency_repository.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace {

// Lays out the page's fixed frame once (app bar, scroll area, floating button) and hangs
// everything else on provider listeners. rebuild() replaces the whole scroll content and
// re-subscribes to the rates. refreshCurrent(), refreshQuickCard() and readToday() then fill the
// parts it left open, and each returns early while its part does not exist. Member pointers into
// the body are therefore valid for one body only. setPair() stores the pair and asks for a later
// rebuild, while today's rates arrive asynchronously and are matched to the newest request by a
// counter.
const std::pair<const char*, const char*> kQuickPairs[] = {{"USD", "SDG"}, {"SAR", "SDG"}, {"AED", "SDG"},
                                                           {"EUR", "SDG"}, {"EGP", "SDG"}, {"KWD", "SDG"},
                                                           {"USD", "SAR"}};

// Codes and amounts read left to right inside Arabic text too.
QString arrowPair(const QString& from, const QString& to) {
    return ltrIsolated(from + QStringLiteral(" → ") + to);
}

// A column with a muted icon above its text. The name goes on the box, and the label gets the same
// name with "Text" added, so "todayEmpty" gives "todayEmptyText".
QWidget* centredNote(AppIcon icon, const QString& text, const QString& name, QWidget* parent) {
    auto* box = new QWidget(parent);
    box->setObjectName(name);
    auto* column = new QVBoxLayout(box);
    column->addWidget(iconLabel(icon, 40, mutedTextColor(box), box), 0, Qt::AlignHCenter);
    QLabel* label =
        styledLabel(text, TextStyle::bodyLarge, box, mutedTextColor(box), name + QStringLiteral("Text"));
    label->setAlignment(Qt::AlignCenter);
    column->addWidget(label);
    return box;
}

} // namespace

// ---- the converter --------------------------------------------------------------

RateConverter::RateConverter(const QString& from, const QString& to, double rate, QWidget* parent,
                             const QLocale& locale)
    : QWidget(parent), _to(to), _rate(rate) {
    setObjectName(QStringLiteral("rateConverter"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 8, 0, 0);
    column->setSpacing(6);
    column->addWidget(
        styledLabel(lookedUp(locale, QStringLiteral(u"محول العملات")), TextStyle::titleSmall, this));
    auto* row = new QHBoxLayout();
    // The starting amount is set before textChanged is connected, so it triggers no calculation;
    // the explicit calculate() at the end of the constructor fills the first result.
    _amount = new QLineEdit(QStringLiteral("1"), this);
    _amount->setObjectName(QStringLiteral("converterAmount"));
    _amount->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
    auto* suffix = new QLabel(from, this);
    row->addWidget(_amount, 1);
    row->addWidget(suffix);
    // The arrow points from the amount towards the result, so it is mirrored in a right-to-left
    // layout. The direction is read once, when the converter is built.
    row->addWidget(
        iconLabel(layoutDirection() == Qt::RightToLeft ? AppIcon::arrowBack : AppIcon::arrowForward, 20,
                  mutedTextColor(this), this));
    _result = withWeightBold(
        styledLabel(QString(), TextStyle::titleMedium, this, QColor(), QStringLiteral("converterResult")));
    _result->setWordWrap(false);
    auto* framed = booksCard(QStringLiteral("converterResultFrame"), this);
    auto* framedRow = new QHBoxLayout(framed);
    // Adding the label to this layout makes it a child of the frame, although it was created with
    // the converter as parent.
    framedRow->setContentsMargins(12, 6, 12, 6);
    framedRow->addWidget(_result);
    row->addWidget(framed, 1);
    column->addLayout(row);
    connect(_amount, &QLineEdit::textChanged, this, [this] { calculate(); });
    calculate();
}

void RateConverter::setRate(double rate) {
    // The result depends only on the amount, the rate and the target code, so an equal rate leaves
    // nothing to recompute.
    if (rate == _rate)
        return;
    _rate = rate;
    calculate();
}

QString RateConverter::resultText() const {
    return _result->text();
}

void RateConverter::calculate() {
    // Text that does not parse as an amount counts as 0, so the result drops to zero instead of
    // keeping the figure of an earlier input. With a rate of 600, an amount of 2 gives 1200 in the
    // target currency.
    const double amount = tryParsePlainAmount(_amount->text()).value_or(0.0);
    // An amount of the target currency at its own decimals (a dinar keeps its fils), beside its code
    // as the pair names it.
    _result->setText(formatMoney(_to, amount * _rate) + u' ' + _to);
}

// ---- the screen -----------------------------------------------------------------

ExchangeRatesScreen::ExchangeRatesScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), _context(context), _rebuildLater(this, [this] { rebuild(); }) {
    setObjectName(QStringLiteral("exchangeRatesScreen"));
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // The back action exists only if the router can pop when the screen is created; otherwise the
    // bar gets an empty function.
    auto* header =
        new ScreenAppBar(lookedUp(_context.locale, QStringLiteral(u"أسعار الصرف")),
                         _context.router.canPop() ? std::function<void()>([this] { _context.router.pop(); })
                                                  : std::function<void()>(),
                         this);
    header->addIconAction(AppIcon::history, lookedUp(_context.locale, QStringLiteral(u"سجل الأسعار")),
                          QStringLiteral("rateHistoryButton"), [this] { openHistory(); });
    root->addWidget(header);
    _scroll = new QScrollArea(this);
    _scroll->setFrameShape(QFrame::NoFrame);
    _scroll->setWidgetResizable(true);
    _scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    root->addWidget(_scroll, 1);
    // A child of the screen that is not added to the root layout, so it takes no room from the
    // scroll area. rebuild() replaces only the scroll content and leaves this button alone.
    _fab =
        new FloatingActionButton(AppIcon::add, lookedUp(_context.locale, QStringLiteral(u"تسجيل سعر")), this);
    _fab->setObjectName(QStringLiteral("recordRateFab"));
    connect(_fab, &QPushButton::clicked, this, [this] { openAddRate(); });

    // The constructor never calls rebuild() itself: the first body comes from this listener, and
    // so does a new one whenever the currency list changes.
    _subscriptions.push_back(_context.container.listen(
        currenciesProvider, [this](const auto&) { rebuild(); }, true));
    // Rates written elsewhere reach today's card through this listener. No first call is needed
    // here, because rebuild() ends with its own readToday(); without a card the call does nothing.
    _subscriptions.push_back(
        _context.container.listen(dataRevisionProvider, [this](const auto&) { readToday(); }));
}

ExchangeRatesScreen::~ExchangeRatesScreen() = default;

// Builds one side of the pair: a caption over a drop-down. The source flag decides which half of
// the pair is preselected and which half a choice replaces. The box is created without a parent
// and gets one from the layout the caller adds it to.
QWidget* ExchangeRatesScreen::currencySelector(const QString& caption, const QString& name, bool source) {
    auto* box = new QWidget();
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    column->addWidget(styledLabel(caption, TextStyle::labelLarge, box));
    auto* choice = new QComboBox(box);
    choice->setObjectName(name);
    // The two choices share a phone's width: a long currency name is cut, not the page.
    choice->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Fixed);
    // The list may have no value here, so it is checked below before being read; the fixed
    // currencies are offered either way.
    const auto& currencies = _context.container.read(currenciesProvider);
    for (const FixedCurrency& c : fixedCurrencies())
        choice->addItem(QString::fromLatin1(c.code) + QStringLiteral(" - ") +
                            (isEnglishLocale(_context.locale) ? currencyFor(QString::fromLatin1(c.code)).nameEn
                                                              : QString::fromUtf16(c.name)),
                        QString::fromLatin1(c.code));
    // Called with an empty list this returns just the fixed codes, which serve to keep a listed
    // currency from appearing twice in the drop-down.
    const QStringList fixed = offeredCurrencyCodes({});
    if (currencies.hasValue())
        for (const Currency& c : currencies.value())
            if (!fixed.contains(c.code))
                choice->addItem(c.code + QStringLiteral(" - ") +
                                    (isEnglishLocale(_context.locale) && !c.nameEn.isEmpty() ? c.nameEn : c.nameAr),
                                c.code);
    // findData() gives -1 for a code that is not offered, and the box then shows no selection
    // while the stored pair stays as it is.
    choice->setCurrentIndex(choice->findData(source ? _from : _to));
    // activated is sent for a user's choice and not for setCurrentIndex(), so the preselection
    // above cannot start another rebuild. Choosing SAR on the source side of USD and SDG gives SAR
    // and SDG. Nothing stops both sides from being the same currency.
    connect(choice, &QComboBox::activated, this, [this, choice, source](int i) {
        const QString code = choice->itemData(i).toString();
        setPair(source ? code : _from, source ? _to : code);
    });
    column->addWidget(choice);
    (source ? _fromChoice : _toChoice) = choice;
    return box;
}

void ExchangeRatesScreen::rebuild() {
    const auto& currencies = _context.container.read(currenciesProvider);
    // These pointers lead into the old body, which setWidget() deletes further down. They are
    // cleared first so that a refresh arriving meanwhile, or after one of the early returns, finds
    // nothing to write to.
    _converter = nullptr;
    _currentArea = nullptr;
    _todayCard = nullptr;
    _quickValues.clear();
    // Dropping the old rate listeners before new ones are added keeps each rebuild from stacking
    // another set, and stops the previous pair from driving the current card.
    _rateSubscriptions.clear();
    // Created without a parent: every path below hands it to the scroll area, which takes
    // ownership and deletes the content it held before.
    auto* content = new QWidget();
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 88);
    column->setSpacing(14);
    // An error takes over the page only when there is no list at all. If an earlier value is still
    // held, the body is built from that.
    if (currencies.hasError() && !currencies.hasValue()) {
        column->addStretch(1);
        QLabel* error = styledLabel(
            lookedUp(_context.locale, QStringLiteral(u"خطأ: ")) + friendlyError(currencies.error()),
            TextStyle::bodyLarge, content, errorColor(), QStringLiteral("currenciesError"));
        error->setAlignment(Qt::AlignCenter);
        column->addWidget(error);
        column->addStretch(1);
        _scroll->setWidget(content);
        return;
    }
    // Neither a value nor an error: the list is still loading. The listener on the currency list
    // calls rebuild() again when that changes.
    if (!currencies.hasValue()) {
        column->addStretch(1);
        column->addWidget(new BusySpinner(32, QColor(), content), 0, Qt::AlignHCenter);
        column->addStretch(1);
        _scroll->setWidget(content);
        return;
    }
    // An empty list ends here even though the fixed currencies could be offered: the cards need at
    // least one listed currency. No rate listeners exist in this state.
    if (currencies.value().empty()) {
        column->addStretch(1);
        QLabel* none = styledLabel(lookedUp(_context.locale, QStringLiteral(u"لا توجد عملات مسجلة")),
                                   TextStyle::bodyLarge, content, QColor(), QStringLiteral("noCurrencies"));
        none->setAlignment(Qt::AlignCenter);
        column->addWidget(none);
        column->addStretch(1);
        _scroll->setWidget(content);
        return;
    }

    // The current-rate card.
    auto* current = booksCard(QStringLiteral("currentRateCard"), content);
    auto* currentColumn = new QVBoxLayout(current);
    currentColumn->setContentsMargins(16, 14, 16, 14);
    currentColumn->setSpacing(10);
    auto* pair = new QHBoxLayout();
    pair->addWidget(currencySelector(lookedUp(_context.locale, QStringLiteral(u"من")),
                                     QStringLiteral("fromCurrency"), true),
                    1);
    auto* swap = new QToolButton(current);
    swap->setObjectName(QStringLiteral("swapCurrencies"));
    swap->setAutoRaise(true);
    swap->setIcon(AppIcons::icon(AppIcon::swapHoriz, 24, primaryColor(current)));
    connect(swap, &QToolButton::clicked, this, [this] { setPair(_to, _from); });
    pair->addWidget(swap, 0, Qt::AlignBottom);
    pair->addWidget(currencySelector(lookedUp(_context.locale, QStringLiteral(u"إلى")),
                                     QStringLiteral("toCurrency"), false),
                    1);
    currentColumn->addLayout(pair);
    // Holds only what refreshCurrent() replaces. The drop-downs and the swap button sit outside
    // it, so a new rate does not recreate them.
    _currentArea = new QWidget(current);
    _currentColumn = new QVBoxLayout(_currentArea);
    _currentColumn->setContentsMargins(0, 0, 0, 0);
    currentColumn->addWidget(_currentArea);
    column->addWidget(current);

    // The quick pairs.
    column->addWidget(styledLabel(lookedUp(_context.locale, QStringLiteral(u"الأسعار الحالية")),
                                  TextStyle::titleMedium, content));
    auto* grid = new QGridLayout();
    grid->setSpacing(12);
    // The index i ties three things together: the entry in kQuickPairs, the label in _quickValues
    // and the listener's argument. Keep them in the same order.
    for (int i = 0; i < int(std::size(kQuickPairs)); ++i) {
        const QString from = QString::fromLatin1(kQuickPairs[i].first);
        const QString to = QString::fromLatin1(kQuickPairs[i].second);
        auto* card = new TappableFrame(content);
        card->setObjectName(QStringLiteral("quickRate_") + from + to);
        card->setProperty("card", true);
        auto* cardColumn = new QVBoxLayout(card);
        cardColumn->setContentsMargins(14, 10, 14, 10);
        cardColumn->addWidget(
            styledLabel(arrowPair(from, to), TextStyle::bodySmall, card, mutedTextColor(card)));
        QLabel* value = withWeightBold(styledLabel(QStringLiteral("--"), TextStyle::titleLarge, card,
                                                   QColor(), QStringLiteral("quickRateValue")));
        cardColumn->addWidget(value);
        // The label has to be stored before the listener is added. refreshQuickCard(i) ignores an
        // index that has no label yet, and the card would stay at its placeholder.
        _quickValues.push_back(value);
        connect(card, &TappableFrame::tapped, this, [this, from, to] { setPair(from, to); });
        // Two cards to a row: index 5 lands in row 2, column 1, and the seventh card, index 6,
        // stands alone in row 3, column 0.
        grid->addWidget(card, i / 2, i % 2);
        _rateSubscriptions.push_back(_context.container.listen(
            exchangeRateProvider(from, to), [this, i](const auto&) { refreshQuickCard(i); }, true));
    }
    column->addLayout(grid);

    // Today's rates.
    column->addWidget(styledLabel(lookedUp(_context.locale, QStringLiteral(u"أسعار اليوم")),
                                  TextStyle::titleMedium, content));
    _todayCard = booksCard(QStringLiteral("todayRatesCard"), content);
    // The layout is installed on the card and left empty; readToday() fetches it through
    // _todayCard->layout() and would dereference null without it.
    new QVBoxLayout(_todayCard);
    column->addWidget(_todayCard);
    column->addStretch(1);
    _scroll->setWidget(content);

    // Subscribed last, when _currentArea and its column exist. The listener is bound to the pair
    // as it is now, which is why a change of pair needs a rebuild and not just a refresh.
    _rateSubscriptions.push_back(_context.container.listen(
        exchangeRateProvider(_from, _to), [this](const auto&) { refreshCurrent(); }, true));
    // The card is new and empty after each rebuild, so the rates are read again even if nothing
    // was written.
    readToday();
}

// By value: the swap passes the screen's own pair, reversed.
void ExchangeRatesScreen::setPair(QString from, QString to) {
    _from = std::move(from);
    _to = std::move(to);
    // Rebuilding right here would delete the drop-down, button or card whose signal is still being
    // handled. Several changes of pair before the rebuild are harmless, since it reads the stored
    // pair when it runs.
    _rebuildLater.request();
}

void ExchangeRatesScreen::refreshCurrent() {
    if (!_currentArea)
        return;
    // Two levels of absence: hasValue() says whether the read has delivered, and the optional
    // inside says whether a rate is recorded for the pair. Only when both hold is there a number
    // to show.
    const auto& rate = _context.container.read(exchangeRateProvider(_from, _to));
    const bool hasRate = rate.hasValue() && rate.value().has_value();
    // The converter stays (with its amount) while a rate is there.
    if (_converter && !hasRate)
        _converter = nullptr;
    // Empties the column but spares a converter that is still wanted. If there is no rate,
    // _converter has just been set to null, so the old converter no longer matches the exception
    // and is deleted with the rest. takeAt() passes the layout item to the caller, hence the
    // delete; the widgets go later, through the event loop.
    while (QLayoutItem* item = _currentColumn->takeAt(0)) {
        if (QWidget* w = item->widget(); w && w != _converter)
            w->deleteLater();
        delete item;
    }
    // As with the currency list, an error is shown only when no earlier value is held.
    if (rate.hasError() && !rate.hasValue()) {
        _currentColumn->addWidget(styledLabel(
            lookedUp(_context.locale, QStringLiteral(u"خطأ في تحميل السعر")), TextStyle::bodyMedium,
            _currentArea, errorColor(), QStringLiteral("currentRateError")));
        return;
    }
    // Still loading. The converter has been dropped by now, so an amount typed into it does not
    // survive a state without a value.
    if (!rate.hasValue()) {
        _currentColumn->addWidget(new BusySpinner(24, QColor(), _currentArea), 0, Qt::AlignHCenter);
        return;
    }
    _currentColumn->addWidget(styledLabel(lookedUp(_context.locale, QStringLiteral(u"السعر الحالي")),
                                          TextStyle::bodySmall, _currentArea, mutedTextColor(_currentArea)));
    if (!hasRate) {
        auto* none = new QWidget(_currentArea);
        auto* row = new QHBoxLayout(none);
        row->setContentsMargins(0, 0, 0, 0);
        row->addWidget(iconLabel(AppIcon::info, 20, mutedTextColor(none), none));
        row->addWidget(styledLabel(lookedUp(_context.locale, QStringLiteral(u"لا يوجد سعر مسجل")),
                                   TextStyle::bodyLarge, none, QColor(), QStringLiteral("noRateText")),
                       1);
        auto* add = new QPushButton(lookedUp(_context.locale, QStringLiteral(u"إضافة سعر")), none);
        add->setObjectName(QStringLiteral("addRateButton"));
        add->setProperty("variant", QStringLiteral("outlined"));
        // Called without arguments, so the dialog starts from the pair on screen.
        connect(add, &QPushButton::clicked, this, [this] { openAddRate(); });
        row->addWidget(add);
        _currentColumn->addWidget(none);
        return;
    }
    // Dereferencing the optional is valid here because the branch without a rate has returned.
    const double value = *rate.value();
    _currentColumn->addWidget(
        withWeightBold(styledLabel(ltrIsolated(QStringLiteral("1 ") + _from + QStringLiteral("  →  ") +
                                               exchangeRateFigure(value) + u' ' + _to),
                                   TextStyle::headlineSmall, _currentArea, readableColor(books_colors::blue),
                                   QStringLiteral("currentRateText"))));
    // One converter serves the whole life of a body. Its pair is fixed at construction, which
    // holds because rebuild() resets the pointer for every new pair; within a body only the rate
    // can change.
    if (!_converter)
        _converter = new RateConverter(_from, _to, value, _currentArea, _context.locale);
    else
        _converter->setRate(value);
    // Needed for a kept converter too: the loop above took its layout item out, and this puts it
    // back below the new rate line.
    _currentColumn->addWidget(_converter);
}

void ExchangeRatesScreen::refreshQuickCard(int index) {
    // Guards against a call while no quick cards are built, when _quickValues is empty.
    if (index >= int(_quickValues.size()))
        return;
    const auto& rate = _context.container.read(exchangeRateProvider(
        QString::fromLatin1(kQuickPairs[index].first), QString::fromLatin1(kQuickPairs[index].second)));
    QLabel* value = _quickValues[size_t(index)];
    // A finished read shows the figure, or "--" when the pair has no rate. An error also shows
    // "--", even if an older value is held, unlike the current card, which keeps showing that
    // value. "..." is left for a read still under way.
    if (rate.hasValue() && !rate.hasError())
        value->setText(rate.value() ? exchangeRateFigure(*rate.value()) : QStringLiteral("--"));
    else
        value->setText(rate.hasError() ? QStringLiteral("--") : QStringLiteral("..."));
}

void ExchangeRatesScreen::readToday() {
    if (!_todayCard)
        return;
    const auto tenant = _context.container.read(currentTenantIdProvider);
    // Each call takes a new number, so only the latest read may fill the card. If read 4 answers
    // after read 5 has started, 4 no longer matches and is dropped. Counting before the tenant
    // check means that losing the tenant also cancels a read under way.
    const quint64 generation = ++_todayGeneration;
    // Swaps the card's content for one new widget. The card is looked up when this runs, not when
    // it is created, so callers must have made sure that _todayCard is not null.
    const auto fill = [this](QWidget* content) {
        QLayout* layout = _todayCard->layout();
        while (QLayoutItem* item = layout->takeAt(0)) {
            if (QWidget* w = item->widget())
                w->deleteLater();
            delete item;
        }
        layout->addWidget(content);
    };
    if (!tenant) {
        fill(centredNote(AppIcon::person, lookedUp(_context.locale, QStringLiteral(u"لا يوجد مستخدم")),
                         QStringLiteral("todayNoUser"), _todayCard));
        return;
    }
    auto repo = holdValue(_context.container, currencyRepositoryProvider);
    auto db = holdValue(_context.container, databaseProvider);
    // The moment is fixed when the read starts and comes from the clock provider, so the day asked
    // for follows that clock.
    const QDateTime now = _context.container.read(clockProvider).now();
    // The task captures the repository, the tenant id and the time by copy and touches no member
    // of the screen; the widgets are built only in the handler below. A failed read leaves the
    // card as it stands.
    whenSettled(
        this, db->run([repo, tenantId = *tenant, now] { return repo->getRatesForDate(tenantId, now); }),
        [this, generation, fill](std::vector<ExchangeRate> rates) {
            // Both checks are needed. The number rejects answers overtaken by a newer read. The
            // null check covers a rebuild that stopped at an error, loading or empty page: it
            // removed the card without starting a read, so the number still matches.
            if (generation != _todayGeneration || !_todayCard)
                return;
            _today = std::move(rates);
            auto* content = new QWidget(_todayCard);
            auto* column = new QVBoxLayout(content);
            column->setContentsMargins(8, 8, 8, 8);
            if (_today.empty()) {
                column->addWidget(
                    centredNote(AppIcon::currencyExchange,
                                lookedUp(_context.locale, QStringLiteral(u"لم يتم تسجيل أسعار اليوم")),
                                QStringLiteral("todayEmpty"), content));
                auto* add =
                    new QPushButton(lookedUp(_context.locale, QStringLiteral(u"تسجيل سعر جديد")), content);
                add->setObjectName(QStringLiteral("todayAddRate"));
                add->setProperty("variant", QStringLiteral("text"));
                connect(add, &QPushButton::clicked, this, [this] { openAddRate(); });
                column->addWidget(add, 0, Qt::AlignHCenter);
            }
            for (size_t i = 0; i < _today.size(); ++i) {
                // A copy, because the tap handler below keeps it. A reference into _today would
                // dangle as soon as the next read replaces the vector.
                const ExchangeRate rate = _today[i];
                // Lines go between rows only: three rates get two lines.
                if (i > 0) {
                    auto* line = new QFrame(content);
                    line->setProperty("line", QStringLiteral("horizontal"));
                    column->addWidget(line);
                }
                auto* row = new TappableFrame(content);
                row->setObjectName(QStringLiteral("todayRate_%1").arg(i));
                auto* rowLine = new QHBoxLayout(row);
                rowLine->setContentsMargins(8, 6, 8, 6);
                rowLine->addWidget(iconLabel(AppIcon::currencyExchange, 22, primaryColor(row), row));
                auto* texts = new QVBoxLayout();
                texts->addWidget(
                    styledLabel(arrowPair(rate.fromCurrency, rate.toCurrency), TextStyle::bodyLarge, row));
                // The stored time is converted to local time, and the C locale keeps the digits
                // Latin on an Arabic screen as well.
                texts->addWidget(
                    styledLabel(QLocale::c().toString(rate.createdAt.toLocalTime(), QStringLiteral("HH:mm")),
                                TextStyle::bodySmall, row, mutedTextColor(row)));
                rowLine->addLayout(texts, 1);
                rowLine->addWidget(
                    withWeightBold(styledLabel(exchangeRateFigure(rate.rate), TextStyle::bodyLarge, row, QColor(),
                                               QStringLiteral("todayRateValue"))));
                connect(row, &TappableFrame::tapped, this, [this, rate] { showRateDetails(rate, window()); });
                column->addWidget(row);
            }
            fill(content);
        },
        [](std::exception_ptr) {});
}

void ExchangeRatesScreen::openAddRate(const std::optional<QString>& from, const std::optional<QString>& to) {
    // A side that is not given falls back to the pair on screen. The values are copied into the
    // dialog's own fields, so it does not follow a later change of pair.
    auto* dialog = new AddRateDialog(_context, from.value_or(_from), to.value_or(_to), window());
    // open() returns at once, so no code here is left to delete the dialog; closing it does.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    attachDialogBackdrop(dialog);
    dialog->open();
}

void ExchangeRatesScreen::openHistory() {
    showRateHistory(_context, _from, _to, window());
}

} // namespace tamvoria
