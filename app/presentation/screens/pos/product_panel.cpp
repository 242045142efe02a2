// The counter's product side: search bar, category strip and grid.
#include "presentation/screens/pos/product_panel.h"

#include "core/localization/app_text.h"
#include "core/providers/app_appearance_provider.h"
#include "core/utils/friendly_error.h"
#include "presentation/screens/pos/pos_texts.h"
#include "presentation/screens/pos/product_pictures.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/business_profile_provider.h"
#include "providers/catalogue_providers.h"
#include "presentation/widgets/common/number_field_guard.h"

#include <QAction>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria::pos {

namespace product_panel_detail {

// The strip keeps this height whether it shows the spinner, the chips or neither, so the grid
// below does not shift when the categories arrive.
constexpr int kChipStripHeight = 50;

// Stacks the parts in the middle of a new page, held there by equal stretches above and below. The
// parts may come without a parent: the page takes them over and deletes them with itself.
QWidget* centred(const std::vector<QWidget*>& parts, QWidget* parent, const QString& name) {
    auto* page = new QWidget(parent);
    page->setObjectName(name);
    auto* layout = new QVBoxLayout(page);
    layout->addStretch(1);
    for (QWidget* w : parts) {
        w->setParent(page);
        layout->addWidget(w, 0, Qt::AlignHCenter);
    }
    layout->addStretch(1);
    return page;
}

} // namespace product_panel_detail

ProductPanel::ProductPanel(ProviderContainer& container, const QLocale& locale, QWidget* parent)
    : QWidget(parent), _container(container), _locale(locale), _typed([this](const QString&) {
          // A scanner set to end its codes with nothing: the silence after one.
          if (_search->hasFocus())
              submitScanned(true);
      }) {
    using namespace product_panel_detail;
    setObjectName(QStringLiteral("productPanel"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    // The search bar is built before _grid exists, so its handlers reach the grid through the
    // member when a signal fires and must not capture the pointer here.
    layout->addWidget(buildSearchBar());
    layout->addWidget(buildChipStrip());

    // Pages are added in the order of State (loading 0, failed 1, empty 2, products 3), because
    // refreshState() uses the state's number as the page index. A new state needs its page at the
    // same place.
    _body = new QStackedWidget(this);
    _body->addWidget(centred({new BusySpinner(36)}, _body, QStringLiteral("productsLoading")));
    _failure = styledLabel(QString(), TextStyle::bodyMedium, nullptr, errorColor(),
                           QStringLiteral("productsFailure"));
    _failure->setAlignment(Qt::AlignCenter);
    _body->addWidget(centred({_failure}, _body, QStringLiteral("productsFailed")));
    QLabel* emptyIcon = iconLabel(AppIcon::inventory, 64, mutedTextColor(this), nullptr);
    _emptyText = styledLabel(QString(), TextStyle::bodyLarge, nullptr, mutedTextColor(this),
                             QStringLiteral("productsEmptyText"));
    _emptyText->setAlignment(Qt::AlignCenter);
    auto* gap = new QWidget();
    gap->setFixedHeight(16);
    _body->addWidget(centred({emptyIcon, gap, _emptyText}, _body, QStringLiteral("productsEmpty")));
    _grid = new ProductGridView(&_container.read(productPicturesProvider), _body);
    _body->addWidget(_grid);
    layout->addWidget(_body, 1);

    // The index is turned into a product at once, while it still matches the filtered rows;
    // receivers get the product and need not know how the grid is filtered.
    connect(_grid, &ProductGridView::cardTapped, this,
            [this](int index) { emit productTapped(_grid->productAt(index)); });
    connect(_grid, &ProductGridView::detailsRequested, this,
            [this](int index) { emit detailsRequested(_grid->productAt(index)); });

    _subscriptions.push_back(
        container.listen(productCatalogueProvider, [this](const auto&) { followCatalogue(); }));
    _subscriptions.push_back(
        container.listen(productCategoriesProvider, [this](const auto&) { refreshCategories(); }));
    _subscriptions.push_back(
        container.listen(businessProfileProvider, [this](const auto&) { refreshLook(); }));
    _subscriptions.push_back(container.listen(appAppearanceProvider, [this](const auto&) { refreshLook(); }));
    // The listeners above answer later changes; these calls fill the panel from the values as they
    // stand now. They come last because they write to the grid, the labels and the chips built
    // above.
    followCatalogue();
    refreshCategories();
    refreshLook();
}

ProductPanel::~ProductPanel() = default;

QWidget* ProductPanel::buildSearchBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("posSearchBar"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(8);
    _search = iconField(looked(_locale, "بحث عن صنف أو مسح باركود أو QR..."), AppIcon::search,
                        QStringLiteral("posSearchField"), bar);
    _search->setMinimumHeight(44);
    QAction* clear = _search->addAction(AppIcons::icon(AppIcon::close, 18, mutedTextColor(this)),
                                        QLineEdit::TrailingPosition);
    clear->setObjectName(QStringLiteral("posSearchClear"));
    clear->setVisible(false);
    connect(clear, &QAction::triggered, this, [this] { clearSearchQuietly(); });
    // Runs for edits made in code as well as typed ones. A quiet change leaves the selection alone
    // and skips the pause, so the filter follows the emptied field at once.
    connect(_search, &QLineEdit::textChanged, this, [this, clear](const QString& text) {
        clear->setVisible(!text.isEmpty());
        if (!_quiet)
            _grid->setSelectedIndex(-1);
        // Keys at a scanner's pace wait for the run to pause: a scanned code is
        // looked up and emptied before the catalogue is ever filtered by it.
        if (!_quiet && _typed.keepsPace())
            _searchPause.start();
        else
            settleSearch();
    });
    // Single shot, and started again by each fast key, so it runs out once, two key paces after
    // the last one. A slower key settles the search at once, which also stops a pause still
    // running.
    _searchPause.setSingleShot(true);
    _searchPause.setInterval(2 * ScanBurst::kPaceMs);
    connect(&_searchPause, &QTimer::timeout, this, [this] { settleSearch(); });
    // The filter is there for key releases; presses reach _typed through takeSearchKey(), which is
    // called from outside the panel.
    _search->installEventFilter(this);
    // Its Enter looks a scanned code up (see eventFilter).
    NumberFieldGuard::guardedElsewhere(_search);
    connect(_search, &QLineEdit::returnPressed, this, [this] { emit searchSubmitted(_search->text()); });
    row->addWidget(_search, 1);

    auto* scan = new QToolButton(bar);
    scan->setObjectName(QStringLiteral("posSearchScanButton"));
    // A stop of Tab like every button; a click leaves the typing where it was.
    scan->setFocusPolicy(Qt::TabFocus);
    scan->setIcon(AppIcons::icon(AppIcon::qrCodeScanner, 22, palette().color(QPalette::ButtonText)));
    scan->setIconSize(QSize(22, 22));
    scan->setFixedSize(44, 44);
    scan->setToolTip(looked(_locale, "مسح باركود / QR"));
    scan->setProperty("variant", QStringLiteral("filled"));
    connect(scan, &QToolButton::clicked, this, &ProductPanel::scanPressed);
    row->addWidget(scan);
    return bar;
}

QWidget* ProductPanel::buildChipStrip() {
    _chipStrip = new QScrollArea(this);
    _chipStrip->setObjectName(QStringLiteral("categoryStrip"));
    _chipStrip->setFixedHeight(product_panel_detail::kChipStripHeight);
    _chipStrip->setFrameShape(QFrame::NoFrame);
    _chipStrip->setFocusPolicy(Qt::NoFocus);
    _chipStrip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    _chipStrip->setHorizontalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    // The inner widget keeps its own size, set by adjustSize() in refreshCategories(). Resizable,
    // it would be stretched or squeezed to the strip instead of following its chips.
    _chipStrip->setWidgetResizable(false);
    auto* inner = new QWidget();
    inner->setObjectName(QStringLiteral("categoryStripInner"));
    auto* row = new QHBoxLayout(inner);
    row->setContentsMargins(12, 4, 12, 4);
    row->setSpacing(0);
    _chipsLoading = new BusySpinner(20, QColor(), inner);
    row->addWidget(_chipsLoading);
    _chips = new ChipGroup(ChipGroup::Mode::single, inner);
    _chips->setObjectName(QStringLiteral("categoryChips"));
    _chips->setFocusPolicy(Qt::NoFocus);
    row->addWidget(_chips);
    row->addStretch(1);
    _chipStrip->setWidget(inner);
    connect(_chips, &ChipGroup::chipActivated, this, [this](const QString& key) { chooseCategory(key); });
    return _chipStrip;
}

// _category is set before anything refilters, because the row filter reads it at each call. A
// search still waiting is settled too, so the cards match both the text and the chip, and the
// state is worked out last, from the new count.
void ProductPanel::chooseCategory(const QString& category) {
    _category = category;
    _chips->setSelectedKey(category);
    _grid->setSelectedIndex(-1);
    settleIfWaiting();
    if (_filter)
        _filter->refilter();
    refreshState();
}

void ProductPanel::followCatalogue() {
    std::shared_ptr<ProductCatalogue> catalogue = holdValue(_container, productCatalogueProvider);
    // A notification that brings the same catalogue changes nothing here; rebuilding would throw
    // the filter away and hand the grid new models for no reason.
    if (catalogue == _catalogue)
        return;
    // The old catalogue may live on with another holder of the shared pointer, and its signals
    // would then still refresh this panel.
    if (_catalogue)
        disconnect(_catalogue.get(), nullptr, this, nullptr);
    // The order matters: the grid lets go of both models, then the filter is deleted, and then the
    // old catalogue, whose model the filter stands on, may be released by the assignment.
    _grid->setModels(nullptr, nullptr);
    delete _filter;
    _catalogue = std::move(catalogue);
    ProductCatalogue::Model* source = _catalogue->model();
    _filter = new FilteredListModel(source, this);
    // Holds a bare pointer to the catalogue's model, which is sound because the filter is deleted
    // before _catalogue is replaced. The category is read when a row is tested, so a change of
    // chip needs a refilter() but no new function.
    _filter->setRowFilter([this, source](int row) {
        return _category == QStringLiteral("all") ||
               source->rowAt(row).kept->text(&Product::category) == _category;
    });
    // The new filter starts from the text in the field as it is now, so a pause or a stale mark
    // left from the old filter has nothing more to do and is cleared.
    _filter->setSearchText(_search->text());
    _searchPause.stop();
    _searchStale = false;
    _grid->setModels(_filter, source);
    for (auto signal : {&ProductCatalogue::firstRows, &ProductCatalogue::loaded, &ProductCatalogue::updated})
        connect(_catalogue.get(), signal, this, [this] { refreshState(); });
    connect(_catalogue.get(), &ProductCatalogue::failed, this, [this] { refreshState(); });
    refreshState();
}

bool ProductPanel::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _search && event->type() == QEvent::KeyRelease)
        _typed.release(*static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

// Exactly one submission comes of each code. Ended by Tab, the code is submitted here and true is
// returned, so the key stops. Ended by Enter, false is returned, the key goes on to the field, and
// returnPressed submits the text.
bool ProductPanel::takeSearchKey(const QKeyEvent& key) {
    if (!_typed.take(_search, key))
        return false;
    // Enter submits through the field's own signal; any other key that ends
    // a scanner's code (a scanner set to end with Tab) submits it here and
    // goes nowhere else, so the focus stays for the next scan.
    const bool enter = key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter;
    submitScanned(!enter);
    return !enter;
}

// Without a running pause the filter has already followed the text, or is already marked stale, so
// there is nothing to put off. The mark is set before the signal, so a receiver that reads the
// cards through visibleCount() gets them filtered by the present text.
void ProductPanel::submitScanned(bool submit) {
    // A scanned code goes to its lookup unfiltered; what it leaves in the
    // field is filtered when the screen next reads the cards.
    if (_searchPause.isActive()) {
        _searchPause.stop();
        _searchStale = true;
    }
    if (submit)
        emit searchSubmitted(_search->text());
}

// Const, with mutable timer and mark, because reading the cards may have to settle them first.
// Both are cleared before the filter is touched, and the page is chosen after it, since the state
// depends on the filtered count.
void ProductPanel::settleSearch() const {
    _searchPause.stop();
    _searchStale = false;
    if (_filter)
        _filter->setSearchText(_search->text());
    refreshState();
}

void ProductPanel::settleIfWaiting() const {
    if (_searchPause.isActive() || _searchStale)
        settleSearch();
}

// The order of the tests decides: an error wins over rows already read, and no rows without an
// error means loading. Until the catalogue is loaded, an empty grid counts as loading too, so the
// empty text waits for the full list. This reads the grid as it stands and does not settle a
// waiting search.
ProductPanel::State ProductPanel::state() const {
    if (!_catalogue || (!_catalogue->hasRows() && !_catalogue->error()))
        return State::loading;
    if (_catalogue->error())
        return State::failed;
    if (!_catalogue->isLoaded()) {
        // The first products show while the rest are read; a search or a
        // category among them alone would leave matches out.
        const bool filtered = !_search->text().isEmpty() || _category != QStringLiteral("all");
        if (filtered || _grid->count() == 0)
            return State::loading;
    }
    return _grid->count() == 0 ? State::empty : State::products;
}

void ProductPanel::refreshState() const {
    const State s = state();
    if (s == State::failed)
        _failure->setText(looked(_locale, "خطأ: ") +
                          friendlyError(std::make_exception_ptr(AppException(*_catalogue->error()))));
    // The text depends on the search alone: a category with no products and an empty field gets
    // the same words as an empty catalogue.
    if (s == State::empty)
        _emptyText->setText(_search->text().isEmpty() ? looked(_locale, "لا توجد أصناف")
                                                      : looked(_locale, "لا توجد نتائج للبحث"));
    _body->setCurrentIndex(int(s));
}

void ProductPanel::refreshCategories() {
    const AsyncValue<QStringList>& value = _container.read(productCategoriesProvider);
    // The spinner is for the first load. When the categories are read again, the earlier ones stay
    // on show, as the next condition allows.
    _chipsLoading->setVisible(value.isLoading() && !value.hasValue());
    std::vector<ChipItem> items;
    // With neither data nor an earlier value being reloaded, the list stays empty, which hides the
    // chips, the one for all products included.
    if (value.status() == AsyncStatus::data || (value.isLoading() && value.hasValue())) {
        items.push_back({QStringLiteral("all"), looked(_locale, "الكل")});
        for (const QString& name : value.value())
            items.push_back({name, name, std::nullopt, QStringLiteral("categoryChip")});
    }
    _chips->setVisible(!items.empty());
    _chips->setChips(std::move(items));
    _chips->setSelectedKey(_category);
    // One row: the group is as wide as its chips side by side; the strip scrolls.
    int width = 0;
    int height = 0;
    for (const ChipItem& item : _chips->chips()) {
        QPushButton* chip = _chips->chip(item.key);
        chip->setFocusPolicy(Qt::NoFocus);
        const QSize hint = chip->sizeHint();
        // The 8 is the gap before each chip but the first: chips 60, 80 and 50 wide give 60, then
        // 148, then 206.
        width += hint.width() + (width > 0 ? 8 : 0);
        height = std::max(height, hint.height());
    }
    _chips->setFixedSize(width, height);
    _chipStrip->widget()->adjustSize();
}

// Builds the whole look afresh from the current values, so any one change can call it. The unit
// function keeps its own copies of the profile and locale; a new profile reaches the cards through
// a new look.
void ProductPanel::refreshLook() {
    const BusinessProfile profile = _container.read(businessProfileProvider);
    ProductGridView::Look look;
    look.desktop = _desktop;
    look.textScale = _container.read(appAppearanceProvider).state().textScale;
    look.screenCurrency = _screenCurrency;
    look.locale = _locale;
    look.unitLabel = [profile, locale = _locale](const QString& unit) {
        return AppText::of(locale, unitLabel(profile, unit));
    };
    _grid->setLook(std::move(look));
}

// Settles first, as the state and the count are both taken from the filtered rows. While loading,
// the grid may hold rows that the user does not see; the answer is then 0.
int ProductPanel::visibleCount() const {
    settleIfWaiting();
    return state() == State::products ? _grid->count() : 0;
}

std::shared_ptr<const Product> ProductPanel::visibleProduct(int index) const {
    // visibleCount() also settles a waiting search, so the index is checked against the same rows
    // productAt() then reads.
    if (index < 0 || index >= visibleCount())
        return nullptr;
    return _grid->productAt(index);
}

int ProductPanel::selectedIndex() const {
    return _grid->selectedIndex();
}

void ProductPanel::setSelectedIndex(int index) {
    // An index of 0 or more means a card in the filtered list, so that list must be up to date
    // first. Clearing with -1 needs no list.
    if (index >= 0)
        settleIfWaiting();
    _grid->setSelectedIndex(index);
}

int ProductPanel::gridColumns() const {
    return _grid->metrics().columns;
}

void ProductPanel::moveSelection(int step) {
    const int n = visibleCount();
    if (n == 0)
        return;
    const int current = _grid->selectedIndex();
    // With 10 cards, card 8 and a step of 4, 12 is held to 9. With no selection the step is
    // ignored and card 0 is taken. The return above keeps the upper bound from falling below 0.
    _grid->setSelectedIndex(current < 0 ? 0 : std::clamp(current + step, 0, n - 1));
    _grid->scrollToSelected();
}

// The run of keys is forgotten along with the text, so the next code starts afresh. _quiet covers
// just the clear() call, during which the text handler runs and refilters without dropping the
// selection.
void ProductPanel::clearSearchQuietly() {
    _typed.clear();
    _quiet = true;
    _search->clear();
    _quiet = false;
}

void ProductPanel::setDesktop(bool desktop) {
    if (_desktop == desktop)
        return;
    _desktop = desktop;
    refreshLook();
}

void ProductPanel::setScreenCurrency(const QString& currency) {
    if (_screenCurrency == currency)
        return;
    _screenCurrency = currency;
    refreshLook();
}

void ProductPanel::setCartFigures(QHash<QString, InCart> figures) {
    _grid->setCartFigures(std::move(figures));
}

} // namespace tamvoria::pos
