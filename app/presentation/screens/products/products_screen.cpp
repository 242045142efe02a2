// The products list: the followed list of the company's products, the tab and
// search filter over it, and the state both layouts share.
#include "presentation/screens/products/products_screen.h"

#include "core/localization/app_text.h"
#include "core/models/filtered_list_model.h"
#include "core/models/followed_list.h"
#include "core/ui_thread_future.h"
#include "core/utils/app_logger.h"
#include "core/widgets/adaptive_layout.h"
#include "core/widgets/desktop_data_widgets.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "providers/business_profile_provider.h"
#include "providers/catalogue_providers.h"
#include "providers/providers.h"

#include <QAbstractSpinBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace tamvoria {

namespace products_screen_detail {

// The queries of the company's product list, run on the database worker.
FollowedQueries<ProductListRow> productListQueries(std::shared_ptr<ProductRepository> products,
                                                   const std::optional<QString>& tenantId) {
    FollowedQueries<ProductListRow> q;
    q.table = QStringLiteral("products");
    q.readAll = [products, tenantId] {
        return tenantId ? products->getProductListRows(*tenantId) : std::vector<ProductListRow>();
    };
    q.readRows = [products, tenantId](const std::vector<qint64>& rowids) {
        return tenantId ? products->getProductListRows(*tenantId, &rowids) : std::vector<ProductListRow>();
    };
    q.readOrder = [products, tenantId] {
        return tenantId ? products->getProductListOrder(*tenantId) : std::vector<qint64>();
    };
    q.rowidOf = [](const ProductListRow& r) { return r.rowid; };
    // The list is in name order: a row keeping its name keeps its place.
    q.orderKeyOf = [](const ProductListRow& r) { return QVariant(r.name()); };
    q.searchText = [](const ProductListRow& r) { return r.kept ? productListSearchText(*r.kept) : QString(); };
    return q;
}

} // namespace products_screen_detail

ProductsScreen::ProductsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), _context(context) {
    using namespace products_screen_detail;
    setObjectName(QStringLiteral("productsScreen"));
    setAttribute(Qt::WA_StyledBackground);
    ProviderContainer& c = _context.container;
    auto db = holdValue(c, databaseProvider);
    const std::optional<QString> tenant = c.read(currentTenantIdProvider);
    // The first screenful, queued before the whole list: it is painted while
    // the rest is read, and the whole list then comes in as a change by rowid.
    if (tenant) {
        auto products = holdValue(c, productRepositoryProvider);
        onUiThread(db->runRead([products, tenantId = *tenant] {
            return products->getProductListRows(tenantId, nullptr, kFirstScreenRows);
        })).then(this, [this](std::vector<ProductListRow> rows) { showFirstScreen(std::move(rows)); });
    }
    _list = new FollowedList<ProductListRow>(
        *db, productListQueries(holdValue(c, productRepositoryProvider), tenant),
        {{tr(QStringLiteral("الاسم")),
          [](const ProductListRow& r, int role) {
              return role == Qt::DisplayRole ? QVariant(productDisplayName(r.product())) : QVariant();
          }}},
        this);
    _filtered = new FilteredListModel(_list->model(), this);
    // A first screenful that came before the list existed (its read was quick).
    if (_pendingFirstScreen)
        showFirstScreen(std::exchange(_pendingFirstScreen, std::nullopt).value());
    _filtered->setRowFilter(
        [this](int row) { return productInTab(_list->model()->rowAt(row).kept->productType(), _tab); });
    _filtered->setSearchAlsoPasses([this](int row) {
        return !_barcodeHolder.isEmpty() && _list->model()->rowAt(row).id() == _barcodeHolder;
    });

    _layouts = addLayoutStack(this, {buildDesktop(), buildNarrow()});

    // A change of rows may change the counts, the empty texts and the location column:
    // worked out once per turn of the event loop, however many changes came.
    QTimer* coalesce = coalescingTimer(this, [this] { onListChanged(); });
    connect(_filtered, &QAbstractItemModel::rowsInserted, coalesce, qOverload<>(&QTimer::start));
    connect(_filtered, &QAbstractItemModel::rowsRemoved, coalesce, qOverload<>(&QTimer::start));
    connect(_filtered, &QAbstractItemModel::rowsMoved, coalesce, qOverload<>(&QTimer::start));
    connect(_filtered, &QAbstractItemModel::modelReset, coalesce, qOverload<>(&QTimer::start));
    connect(_filtered, &QAbstractItemModel::dataChanged, coalesce, qOverload<>(&QTimer::start));
    connect(_list, &FollowedListBase::loaded, coalesce, qOverload<>(&QTimer::start));
    connect(_list, &FollowedListBase::updated, coalesce, qOverload<>(&QTimer::start));
    connect(_list, &FollowedListBase::failed, this, [this](const QString& message) {
        _failed = true;
        _failure = message;
        onListChanged();
    });

    _subscriptions.push_back(
        c.listen(currentTenantIdProvider, [this](const std::optional<QString>& id) { follow(id); }));
    // A new profile or role shows the editors' controls or hides them.
    _subscriptions.push_back(c.listen(activeRoleProvider, [this](const AppRole&) {
        buildTable();
        onListChanged();
    }));
    _subscriptions.push_back(
        c.listen(businessProfileProvider, [this](const BusinessProfile&) { buildTable(); }));
    applyLayout();
    onListChanged();
}

ProductsScreen::~ProductsScreen() = default;

QString ProductsScreen::tr(const QString& text) const {
    return AppText::of(_context.locale, text);
}

bool ProductsScreen::isEditor() const {
    const AppRole role = _context.container.read(activeRoleProvider);
    return role == AppRole::owner || role == AppRole::accountant;
}

bool ProductsScreen::opens(const QString& location) const {
    return RolePermissions::canAccessRoute(_context.container.read(activeRoleProvider), location);
}

bool ProductsScreen::isLoaded() const {
    return _list->isLoaded();
}

void ProductsScreen::showFirstScreen(std::vector<ProductListRow> rows) {
    if (!_list || !_filtered) {
        _pendingFirstScreen = std::move(rows);
        return;
    }
    if (_list->isLoaded() || _list->model()->size() > 0)
        return;
    _list->model()->resetRows(std::move(rows));
    _firstScreenShown = true;
    if (_layouts)
        onListChanged();
}

bool ProductsScreen::hasRowsToShow() const {
    return _list->isLoaded() || _firstScreenShown;
}

void ProductsScreen::follow(const std::optional<QString>& tenantId) {
    _failed = false;
    _list->setQueries(products_screen_detail::productListQueries(
        holdValue(_context.container, productRepositoryProvider), tenantId));
}

const ProductListRow& ProductsScreen::shownRow(int row) const {
    return _list->model()->rowAt(_filtered->sourceRowAt(row));
}

std::vector<Product> ProductsScreen::shownProducts() const {
    std::vector<Product> out;
    out.reserve(size_t(_filtered->rowCount()));
    for (int i = 0; i < _filtered->rowCount(); ++i)
        out.push_back(shownRow(i).product());
    return out;
}

int ProductsScreen::tabCount() const {
    return _filtered->passingRowFilter();
}

void ProductsScreen::setTab(ProductListTab tab) {
    if (tab == _tab)
        return;
    _tab = tab;
    clearSelection();
    _filtered->refilter();
    onListChanged();
}

void ProductsScreen::setSearchText(const QString& text) {
    if (text == _search)
        return;
    _search = text;
    // The wide table starts afresh for a new search; the narrow cards keep their selection.
    if (_desktop)
        clearSelection();
    _barcodeHolder.clear();
    _filtered->setSearchText(text);
    onListChanged();
    lookUpBarcode(text);
}

void ProductsScreen::lookUpBarcode(const QString& text) {
    // The list's text holds each product's main barcode only; a code of one
    // of its units (a carton's) is found by one indexed read of the barcodes.
    const QString code = text.trimmed();
    const std::optional<QString> tenant = _context.container.read(currentTenantIdProvider);
    if (code.isEmpty() || code.contains(u' ') || !tenant)
        return;
    const auto products = holdValue(_context.container, productRepositoryProvider);
    onUiThread(_context.container.read(databaseProvider).run([products, tenant = *tenant, code] {
        const std::optional<ProductBarcodeMatch> match = products->findByBarcode(tenant, code);
        return match ? match->product.id : QString();
    }))
        .then(this,
              [this, text](const QString& id) {
                  if (id.isEmpty() || text != _search)
                      return;
                  _barcodeHolder = id;
                  _filtered->refilter();
                  onListChanged();
              })
        .onFailed(this, [](const std::exception& e) {
            AppLogger::w(QStringLiteral("Products list: the barcode look-up failed"), e);
        });
}

void ProductsScreen::clearSelection() {
    _selected.clear();
    ++_generation;
    if (_table)
        _table->clearSelection();
    refreshSelection();
}

void ProductsScreen::refresh() {
    _failed = false;
    _list->reload();
    _context.container.invalidate(productStatsProvider);
    _context.container.invalidate(totalInventoryValueProvider);
}

void ProductsScreen::onListChanged() {
    refreshDesktop();
    refreshNarrow();
    emit listChanged();
}

void ProductsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

void ProductsScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    // The sales made while another tab was in front: the rows and figures they changed are read now.
    _list->setHeld(false);
    setPaused(_subscriptions, false);
    applyLayout();
    focusListWhenShown(this, [this] { return _desktop ? _layouts->currentWidget() : nullptr; });
}

void ProductsScreen::hideEvent(QHideEvent* event) {
    QWidget::hideEvent(event);
    // Behind another tab (the counter's, most often) a sale reads no rows and no figures for this list.
    _list->setHeld(true);
    setPaused(_subscriptions, true);
}

void ProductsScreen::applyLayout() {
    const bool desktop = useDesktopLayout(this);
    if (desktop == _desktop && _layouts->currentIndex() == (desktop ? 0 : 1))
        return;
    _desktop = desktop;
    _layouts->setCurrentIndex(desktop ? 0 : 1);
    // The field of the layout now shown holds the search that filters the list.
    _desktopSearch->setText(_search);
    _narrowSearch->setText(_search);
    onListChanged();
}

void ProductsScreen::openProduct(const Product& product) {
    _context.router.push(QStringLiteral("/products/") + product.id);
}

void ProductsScreen::openNewProduct() {
    _context.router.push(QStringLiteral("/products/new"));
}

} // namespace tamvoria
