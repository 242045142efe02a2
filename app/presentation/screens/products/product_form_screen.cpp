// The product form: its layout, loading an existing item, and the state that
// decides what the form shows (item type, stock tracking, business type).
#include "presentation/screens/products/product_form_screen.h"
#include "date_format/date_pattern.h"

#include "presentation/screens/accounts/account_display.h"
#include "presentation/widgets/common/screen_layouts.h"

#include "core/business/business_profile.h"
#include "core/clock.h"
#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/ui_thread_future.h"
#include "core/widgets/adaptive_layout.h"
#include "core/widgets/desktop_usb_scanner_dialog.h"
#include "presentation/screens/products/product_form_parts.h"
#include "presentation/screens/products/product_units_section.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/form_field.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/typed_record_watch.h"
#include "presentation/widgets/common/toggle_switch.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/business_profile_provider.h"
#include "providers/catalogue_providers.h"
#include "providers/ledger_providers.h"
#include "providers/platform_providers.h"
#include "providers/startup_providers.h"
#include "providers/tenant_scope.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace product_form_screen_detail {

// What an edit reads of the stored item, in one read on the worker.
struct StoredProduct {
    // Empty when no item of the current company was found under the id; the members below are then
    // left unread, so test this one first.
    std::optional<Product> product;
    std::optional<InventoryItem> item;
    std::vector<ProductUnit> units;
    std::vector<ProductBarcode> barcodes;
};

// Selects the entry whose stored data equals the value. findData() gives -1 when there is none,
// and setCurrentIndex(-1) leaves the box with nothing selected. The form state behind the box is
// not touched, so an id that is missing from the list is still kept.
void selectData(QComboBox* box, const QVariant& value) {
    const int index = box->findData(value);
    box->setCurrentIndex(index);
}

} // namespace product_form_screen_detail

// Builds the widgets, then the watch, then the provider listeners, and fills the form last. The
// order matters: the listeners call refresh(), showWarehouses() and showAccounts(), which use
// widgets of several sections, and the watch reads the form through values(). An edit first shows
// the default values; load() replaces them when the stored item arrives.
ProductFormScreen::ProductFormScreen(const ScreenContext& context, std::optional<QString> productId,
                                     QWidget* parent)
    : QWidget(parent), _context(context), _productId(std::move(productId)) {
    setObjectName(QStringLiteral("productFormScreen"));
    // A QWidget subclass paints a style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);
    auto* root = new QVBoxLayout(this);
    root->setContentsMargins(0, 0, 0, 0);
    root->setSpacing(0);
    // Both bars are built once and kept; applyLayout() decides which one shows. refresh() can
    // therefore set both titles without asking for the width.
    _toolbar = buildToolbar();
    root->addWidget(_toolbar);
    _titleBar = buildTitleBar();
    root->addWidget(_titleBar);

    auto* content = new QWidget();
    content->setObjectName(QStringLiteral("productFormContent"));
    auto* form = new QVBoxLayout(content);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(20);
    _typeCards = buildTypeCards();
    form->addWidget(_typeCards);
    form->addWidget(buildBasicInfo());
    // Built before the prices: the sale price feeds the units' price hints.
    _units = new ProductUnitsSection(_context.locale, content);
    form->addWidget(buildPrices());
    _stockSection = buildStock();
    form->addWidget(_stockSection);
    form->addWidget(_units);
    form->addWidget(buildExtraFields());
    form->addWidget(buildAccounts());
    // Takes up the spare height, so the sections stay together at the top when the window is
    // taller than the form.
    form->addStretch(1);
    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("productFormScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    // The content follows the width of the viewport, which is why the sideways scroll bar can be
    // switched off.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(centredColumn(content, 760, scroll));
    root->addWidget(scroll, 1);

    // The lambda gives the snapshot that tells typed work from stored work. The unit rows and
    // extra barcodes are added separately because they live in the units section and are not part
    // of values().
    _watch = new TypedRecordWatch(this, _context.locale, [this] {
        // The currency and the warehouse are filled in by themselves once known.
        ProductFormValues shown = values();
        shown.currency.clear();
        shown.warehouseId.reset();
        const ProductUnitsState units = unitsState();
        return QVariant(
            QVariantList{QVariant::fromValue(shown), QVariant::fromValue(units.rows), units.extraBarcodes});
    });
    ProviderContainer& container = _context.container;
    // A change of business type relabels and rearranges the form. refresh() leaves the typed
    // names, prices and notes alone, so this may happen in the middle of an entry.
    _subscriptions.push_back(
        container.listen(businessProfileProvider, [this](const BusinessProfile&) { refresh(); }));
    _subscriptions.push_back(container.listen(
        warehousesProvider,
        [this](const AsyncValue<std::vector<Warehouse>>& list) {
            // Counts as loading only while there is no list yet: a reload that still carries the
            // earlier list does not bring the progress bar back.
            _warehousesLoading = list.isLoading() && !list.hasValue();
            _warehousesFailed = list.hasError();
            // Without a value the list becomes empty, but _state.warehouseId stays, so the choice
            // is selected again when the list returns.
            _warehouses = list.hasValue() ? list.value() : std::vector<Warehouse>();
            showWarehouses();
        },
        true));
    _subscriptions.push_back(container.listen(
        accountsProvider,
        [this](const AsyncValue<std::vector<Account>>& list) {
            _accountsLoading = list.isLoading() && !list.hasValue();
            _accountsFailed = list.hasError();
            _accounts = list.hasValue() ? list.value() : std::vector<Account>();
            showAccounts();
        },
        true));
    if (isEdit()) {
        load();
    } else {
        // A new item is priced in the company's currency once it is known.
        _subscriptions.push_back(container.listen(
            companyCurrencyProvider,
            [this](const AsyncValue<QString>& currency) {
                // For a new item _loaded means that the currency is known. The first value is
                // taken and later ones are ignored, so prices already typed do not change
                // currency. refresh() is enough here; showValues() would write over the typed
                // text.
                if (currency.hasValue() && !_loaded) {
                    _loaded = true;
                    _state.currency = currency.value();
                    refresh();
                }
            },
            true));
    }
    // For a new item this also settles the defaults, before the watch takes them as the starting
    // point on the next step.
    showValues(_state);
    // An edit takes its starting point in load(), after the stored values are in the fields; taken
    // here, the arriving item itself would count as typed work.
    if (!isEdit())
        _watch->takeAsStored();
    applyLayout();
    // Tab reads the form as it is laid out: the units section is made before
    // the prices (they feed its hints) but comes after the stock.
    tabInLayoutOrder(this);
    // Rows added or removed later change what Tab has to visit, so the order is worked out again
    // each time.
    connect(_units, &ProductUnitsSection::rowsChanged, this, [this] { tabInLayoutOrder(this); });
}

ProductFormScreen::~ProductFormScreen() = default;

// Hides QObject::tr(): the Arabic text is the key, looked up in AppText for the language of this
// screen instead of through Qt's translators.
QString ProductFormScreen::tr(const QString& text) const {
    return AppText::of(_context.locale, text);
}

bool ProductFormScreen::isEnglish() const {
    return languageCode(_context.locale) == QStringLiteral("en");
}

// Labels a factor field, such as the number of base units in a pack. A whole phrase found in the
// table wins, and Arabic uses the composed phrase as it is. Otherwise the English pattern is
// filled in: if the unit translates to "Tablet", "Number of %1 per pack" becomes "Number of Tablet
// per pack".
QString ProductFormScreen::factorLabel(const QString& unitLabel, const QString& tail,
                                       const QString& english) const {
    // The composed label as a whole; English has no entry for each unit, so it is built here.
    const QString arabic = QStringLiteral("عدد ") + unitLabel + tail;
    const QString translated = tr(arabic);
    // A text that comes back unchanged is taken to have no entry in the table. composed() uses the
    // same test.
    if (translated != arabic || !isEnglish())
        return translated;
    return english.arg(tr(unitLabel));
}

QString ProductFormScreen::composed(const QStringList& words) const {
    // The whole phrase when the table has it (English orders its words its
    // own way), else word by word.
    const QString whole = words.join(u' ');
    const QString translated = tr(whole);
    if (translated != whole)
        return translated;
    QStringList out;
    for (const QString& word : words)
        out << tr(word);
    return out.join(u' ');
}

void ProductFormScreen::message(const QString& text, bool error) {
    SnackBar::show(this, {text, error ? MessageTone::error : MessageTone::info, 4000});
}

bool ProductFormScreen::isPharmacy() const {
    return _context.container.read(businessProfileProvider).type == BusinessType::pharmacy;
}

// Decided from _state, not from the text in the boxes; refresh() asks again after each change of
// type or tracking.
bool ProductFormScreen::costLocked() const {
    return productCostLocked(isEdit(), _state);
}

bool ProductFormScreen::desktopToolbarShown() const {
    // isHidden() reports the toolbar's own flag. isVisible() would also be false while the screen
    // itself is not on show.
    return !_toolbar->isHidden();
}

void ProductFormScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

// The layout is chosen again on showing, since the screen may have been placed in another window
// or width while it was hidden.
void ProductFormScreen::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    applyLayout();
}

// Makes a click in the expiry box open the calendar. The filter is installed on that box's line
// edit in buildExtraFields(). The event type is tested before the cast, because only then is the
// event known to be a QMouseEvent. Returning true keeps the release from the line edit; other
// events pass through, so a date can still be typed.
bool ProductFormScreen::eventFilter(QObject* watched, QEvent* event) {
    if (watched == _expiry->lineEdit() && event->type() == QEvent::MouseButtonRelease &&
        static_cast<QMouseEvent*>(event)->button() == Qt::LeftButton) {
        _expiry->openDateCalendar();
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void ProductFormScreen::applyLayout() {
    // One title and one save button at a time: the desktop toolbar carries
    // the title bar's title, menu entries and save.
    const bool desktop = useDesktopLayout(this);
    _toolbar->setVisible(desktop);
    _titleBar->setVisible(!desktop);
}

// Joins the two places where the form keeps its data. The copy of _state brings the choices: type,
// tracking, units, accounts, warehouse, currency and expiry date. The text boxes are then read
// over it, since the handlers here do not store typed text in _state. Code that needs a typed name
// or price must call this instead of reading _state. A new text field needs a line here and one in
// showValues().
ProductFormValues ProductFormScreen::values() const {
    ProductFormValues v = _state;
    v.name = _name->text();
    v.nameAr = _nameAr->text();
    v.genericName = _genericName->text();
    v.genericNameAr = _genericNameAr->text();
    v.code = _code->text();
    v.description = _description->text();
    v.category = _category->text();
    v.salePrice = _salePrice->text();
    v.wholesalePrice = _wholesale->text();
    v.minSalePrice = _minPrice->text();
    v.cost = _cost->text();
    v.taxRate = _taxRate->text();
    v.dispensingFactor = _dispensingFactor->text();
    v.dispensingPrice = _dispensingPrice->text();
    v.packFactor = _packFactor->text();
    v.packPrice = _packPrice->text();
    v.stockQuantity = _stockQuantity->text();
    v.reorderLevel = _reorderLevel->text();
    v.shelfLocation = _shelf->text();
    v.mainBarcode = _barcode->text();
    v.batchNumber = _batch->text();
    v.extraField1 = _extra1->text();
    v.extraField2 = _extra2->text();
    v.notes = _notes->text();
    return v;
}

ProductUnitsState ProductFormScreen::unitsState() const {
    return _units->unitsState();
}

void ProductFormScreen::showValues(const ProductFormValues& v) {
    // Stored first, because the three calls at the end read _state and not the argument.
    _state = v;
    _name->setText(v.name);
    _nameAr->setText(v.nameAr);
    _genericName->setText(v.genericName);
    _genericNameAr->setText(v.genericNameAr);
    _code->setText(v.code);
    _description->setText(v.description);
    _category->setText(v.category);
    _salePrice->setText(v.salePrice);
    _wholesale->setText(v.wholesalePrice);
    _minPrice->setText(v.minSalePrice);
    _cost->setText(v.cost);
    _taxRate->setText(v.taxRate);
    _dispensingFactor->setText(v.dispensingFactor);
    _dispensingPrice->setText(v.dispensingPrice);
    _packFactor->setText(v.packFactor);
    _packPrice->setText(v.packPrice);
    _stockQuantity->setText(v.stockQuantity);
    _reorderLevel->setText(v.reorderLevel);
    _shelf->setText(v.shelfLocation);
    _barcode->setText(v.mainBarcode);
    _batch->setText(v.batchNumber);
    _extra1->setText(v.extraField1);
    _extra2->setText(v.extraField2);
    _notes->setText(v.notes);
    // Passed on by hand; otherwise the units section gets the price through the textEdited
    // connection made in buildPrices().
    _units->setSalePrice(v.salePrice);
    // May also choose a warehouse and store it in _state when the values name none.
    showWarehouses();
    showAccounts();
    refresh();
}

// Reads the item on the database worker and fills the form back on the UI thread. One read
// transaction covers all four reads, so the product, its stock, units and barcodes belong to the
// same moment. The database and repositories are captured by value, so the job does not reach into
// the form while it runs.
void ProductFormScreen::load() {
    using namespace product_form_screen_detail;
    ProviderContainer& container = _context.container;
    const std::optional<QString> tenant = container.read(currentTenantIdProvider);
    auto db = holdValue(container, databaseProvider);
    auto products = holdValue(container, productRepositoryProvider);
    auto inventory = holdValue(container, inventoryRepositoryProvider);
    onUiThread(db->run([db, products, inventory, id = *_productId, tenant] {
        return db->readTransaction([&] {
            StoredProduct stored;
            // A route may name another company's item: it is not this company's to edit.
            stored.product = tenant ? ownRow(products->getProduct(id), *tenant) : std::nullopt;
            // Covers a missing item, another company's item and no current company alike: the
            // result carries no product and the remaining reads are skipped.
            if (!stored.product)
                return stored;
            stored.item = inventory->getItem(id);
            stored.units = products->getUnits(id);
            stored.barcodes = products->getBarcodes(id);
            return stored;
        });
    })).then(this, [this](const StoredProduct& stored) {
        // The fields keep their defaults, _loaded stays false and loaded() is not emitted.
        if (!stored.product)
            return;
        _loadedValues = productFormValuesFrom(*stored.product, stored.item);
        // The units go in before showValues(), which then hands them the sale price, base unit and
        // currency. takeAsStored() must come after both, so that the filled form is what counts as
        // unchanged.
        _units->setUnitsState(productUnitsStateFrom(stored.units, stored.barcodes, stored.product->currency));
        showValues(_loadedValues);
        _loaded = true;
        _watch->takeAsStored();
        emit loaded();
    });
}

// Changing the type also resets tracking: on for a product, off for anything else. If tracking was
// switched off by hand, going to service and back to product turns it on again.
void ProductFormScreen::setType(const QString& productType) {
    _state.productType = productType;
    _state.trackInventory = productType == QStringLiteral("product");
    refresh();
}

void ProductFormScreen::setTrackInventory(bool on) {
    // Showing the tracked fields and locking the cost both follow from this flag, so refresh() has
    // to run after it.
    _state.trackInventory = on;
    refresh();
}

// Rebuilds the list from the units of the business type and selects the current one. With presets
// "pcs" and "box" and a current unit "kg", the list ends with a third entry for "kg", so an item
// keeps its unit when the business type does not offer it.
void ProductFormScreen::fillUnitDropdown(QComboBox* box, const QString& current) {
    const BusinessProfile& profile = _context.container.read(businessProfileProvider);
    // Clearing and selecting from code does not emit activated(), the signal the handlers listen
    // to, so a rebuild cannot overwrite _state.
    box->clear();
    bool found = false;
    for (const UnitPreset& preset : profile.unitPresets) {
        box->addItem(tr(preset.label), preset.code);
        found = found || preset.code == current;
    }
    // A unit of the item that the business type does not offer is shown by
    // its shared label (its code only when nobody knows it).
    if (!found && !current.isEmpty())
        box->addItem(tr(profile.unitLabel(current)), current);
    product_form_screen_detail::selectData(box, current);
}

// Brings everything that follows from _state and the business profile up to date: titles, labels,
// visibility, unit lists and extra fields. Apart from the currency and the expiry date it sets no
// field text, so it can run at any time without losing what was typed. Code that changes such a
// part of _state must call it afterwards.
void ProductFormScreen::refresh() {
    const BusinessProfile& profile = _context.container.read(businessProfileProvider);
    const bool good = _state.isStockGood();
    const bool pharmacy = profile.type == BusinessType::pharmacy;
    const QString space = QStringLiteral(" ");
    const QString kind = good ? QStringLiteral("صنف") : QStringLiteral("خدمة");
    _titleLabel->setText(isEdit() ? tr(QStringLiteral("تعديل")) : composed({QStringLiteral("إضافة"), kind}));
    _toolbarTitle->setText(isEdit() ? composed({QStringLiteral("تعديل"),
                                                good ? QStringLiteral("الصنف") : QStringLiteral("الخدمة")})
                                    : composed({QStringLiteral("إضافة"), kind, QStringLiteral("جديدة")}));
    // The type is chosen while creating; an edit has no cards to change it.
    _typeCards->setVisible(!isEdit());
    _productCard->setSelected(good);
    _serviceCard->setSelected(!good);

    const QString currencyPrefix = _state.currency + space;
    for (FormField* f : {_salePrice, _cost, _wholesale, _minPrice, _dispensingPrice, _packPrice})
        f->setPrefix(currencyPrefix);
    // A locked cost is the average worked out from purchases, so the label and help text say so
    // and the box takes no typing.
    const bool locked = costLocked();
    _cost->setLabel(tr(locked ? QStringLiteral("متوسط التكلفة") : QStringLiteral("سعر التكلفة")));
    _cost->setHelpText(locked ? tr(QStringLiteral("يُحسب تلقائياً من المشتريات (المتوسط المرجّح)")) : QString());
    _cost->setReadOnly(locked);
    const AppCurrency currency = currencyFor(_state.currency);
    _currency->setText(currency.label(_context.locale));

    _baseUnitLabel->setText(
        tr(pharmacy ? QStringLiteral("وحدة المخزون الأساسية") : QStringLiteral("الوحدة")));
    fillUnitDropdown(_baseUnit, _state.baseUnit);
    _packaging->setVisible(pharmacy && good);
    // A level that is not set shows the base unit. buildPackaging() does the reverse and stores no
    // level when the base unit is picked.
    fillUnitDropdown(_dispensingUnit, _state.dispensingUnit.value_or(_state.baseUnit));
    fillUnitDropdown(_packUnit, _state.packUnit.value_or(_state.baseUnit));
    // Left untranslated, because factorLabel() needs the Arabic label to build its key and
    // translates it itself.
    const QString base = profile.unitLabel(_state.baseUnit);
    _dispensingFactor->setLabel(factorLabel(base, QStringLiteral(" في وحدة الصرف"),
                                            QStringLiteral("Number of %1 per dispensing unit")));
    _packFactor->setLabel(
        factorLabel(base, QStringLiteral(" في العبوة"), QStringLiteral("Number of %1 per pack")));

    _stockSection->setVisible(good);
    _track->setChecked(_state.trackInventory);
    _trackedFields->setVisible(_state.trackInventory);
    // Goods get either this section or the pharmacy packaging, never both; a service gets neither.
    _units->setVisible(good && !pharmacy);
    _units->setBaseUnit(_state.baseUnit);
    _units->setCurrency(_state.currency);
    _inventoryAccountRow->setVisible(good);

    // The business type's extra fields, in its order.
    auto* extra = static_cast<QVBoxLayout*>(_extraFields->layout());
    // The fields are taken out and added again in the profile's order. removeWidget() neither
    // hides nor deletes a widget, so each is hidden too; otherwise a field the profile lacks would
    // stay on screen outside the layout.
    for (FormField* f : {_expiry, _batch, _extra1, _extra2}) {
        extra->removeWidget(f);
        f->hide();
    }
    for (ExtraField kind : profile.extraFields) {
        const ExtraFieldInfo& info = extraFieldInfo(kind);
        // Expiry and batch have boxes of their own; other kinds go by their column, extraField2 to
        // _extra2 and the rest to _extra1.
        FormField* f = kind == ExtraField::expiryDate              ? _expiry
                       : kind == ExtraField::batchNumber           ? _batch
                       : info.column == ProductColumn::extraField2 ? _extra2
                                                                   : _extra1;
        f->setLabel(tr(info.label));
        if (f != _expiry)
            f->setHint(tr(info.hint));
        extra->addWidget(f);
        f->show();
    }
    _extraFields->setVisible(!profile.extraFields.empty());
    // The form every other date of the product shows (Western digits in Arabic too).
    _expiry->setText(_state.expiryDate ? formatDisplayDate(_state.expiryDate->date()) : QStringLiteral("-"));
    // Called with the flag unchanged, so that the saving state is applied again on top of the
    // changes above.
    setSaving(_saving);
}

void ProductFormScreen::showWarehouses() {
    using namespace product_form_screen_detail;
    _warehouseProgress->setVisible(_warehousesLoading);
    _warehouseState->setText(_warehousesFailed ? tr(QStringLiteral("خطأ في تحميل المستودعات")) : QString());
    _warehouseState->setVisible(_warehousesFailed);
    _warehouse->setVisible(!_warehousesFailed);
    _warehouse->clear();
    // The Arabic name is preferred in both languages; the other name stands in when it is absent
    // or empty.
    for (const Warehouse& w : _warehouses)
        _warehouse->addItem(w.nameAr && !w.nameAr->isEmpty() ? *w.nameAr : w.name, w.id);
    // Fills in a warehouse only when none is set, so a loaded or picked one survives a reload. The
    // default is taken, else the first: with A, B (default) and C it is B. It goes into _state, so
    // values() carries it even if the user never opens the list.
    if (!_state.warehouseId && !_warehouses.empty()) {
        const auto byDefault = std::find_if(_warehouses.begin(), _warehouses.end(),
                                            [](const Warehouse& w) { return w.isDefault; });
        _state.warehouseId = (byDefault != _warehouses.end() ? *byDefault : _warehouses.front()).id;
    }
    selectData(_warehouse, _state.warehouseId.value_or(QString()));
}

void ProductFormScreen::showAccounts() {
    using namespace product_form_screen_detail;
    _accountsProgress->setVisible(_accountsLoading);
    _accountsState->setText(_accountsFailed ? tr(QStringLiteral("خطأ في تحميل الحسابات")) : QString());
    _accountsState->setVisible(_accountsFailed);
    // Pairs each dropdown with the member it shows, so the three are filled by one loop from the
    // same list.
    const struct {
        QComboBox* box;
        std::optional<QString> ProductFormValues::*member;
    } pickers[] = {{_revenueAccount, &ProductFormValues::revenueAccountId},
                   {_expenseAccount, &ProductFormValues::expenseAccountId},
                   {_inventoryAccount, &ProductFormValues::inventoryAccountId}};
    for (const auto& p : pickers) {
        p.box->setVisible(!_accountsFailed);
        p.box->clear();
        // The empty id stands for "no account". It is what value_or() looks for below, and the
        // handler in buildAccounts() turns it back into an unset member.
        p.box->addItem(tr(QStringLiteral("-- غير محدد --")), QString());
        for (const Account& a : _accounts)
            p.box->addItem(accountDisplayName(a, _context.locale), a.id);
        selectData(p.box, (_state.*p.member).value_or(QString()));
    }
}

namespace product_form_screen_detail {

// The days an expiry date may take: a year back to ten years ahead.
std::pair<QDate, QDate> expiryRange(const QDate& today) {
    // Counted in days, not calendar years: the leap days within ten years usually put the last day
    // two or three days before the same calendar date.
    return {today.addDays(-365), today.addDays(3650)};
}

} // namespace product_form_screen_detail

std::optional<QString> ProductFormScreen::takeExpiryDate(const std::optional<QDate>& date) {
    const auto [first, last] =
        product_form_screen_detail::expiryRange(_context.container.read(clockProvider).now().date());
    // Both ends are allowed. A refused date returns before _state changes, so the earlier date is
    // kept, and before refresh(), which would replace the typed text.
    if (date && (*date < first || *date > last))
        return tr(QStringLiteral("التاريخ خارج المدى المسموح"));
    // The value is a QDateTime, so the day is stored as its midnight; chooseExpiryDate() does the
    // same.
    if (date)
        _state.expiryDate = QDateTime(*date, QTime(0, 0));
    // Writes the box again from _state: a taken date appears in the display format, and an emptied
    // box gets the earlier date back, or "-" if there was none.
    refresh();
    return std::nullopt;
}

void ProductFormScreen::chooseExpiryDate() {
    const QDate today = _context.container.read(clockProvider).now().date();
    // Without a date the calendar opens a year from today, which lies inside the allowed range.
    const QDate initial = _state.expiryDate ? _state.expiryDate->date() : today.addDays(365);
    const auto [first, last] = product_form_screen_detail::expiryRange(today);
    auto picker = holdValue(_context.container, datePickerProvider);
    // The range is given to the picker here, while a typed date is checked in takeExpiryDate().
    // The continuation captures the picker, so it stays held until the answer comes.
    picker
        ->pickDate({.initial = initial,
                    .first = first,
                    .last = last,
                    .title = tr(QStringLiteral("تاريخ الانتهاء")),
                    .locale = _context.locale,
                    .parent = this})
        .then(this, [this, picker](const std::optional<QDate>& date) {
            // Closing the calendar without a choice changes nothing.
            if (!date)
                return;
            _state.expiryDate = QDateTime(*date, QTime(0, 0));
            // A date typed before may have left its error under the field; the picked one replaces
            // it.
            _expiry->setErrorText(QString());
            refresh();
        });
}

void ProductFormScreen::scanBarcode() {
    showDesktopUsbScannerDialog(this, tr(QStringLiteral("استخدم ماسح USB أو اكتب الرمز ثم اضغط Enter")),
                                tr(QStringLiteral("مسح بواسطة USB")))
        .then(this, [this](const std::optional<QString>& code) {
            // A cancelled or empty scan keeps the barcode that is already in the box.
            if (code && !code->isEmpty())
                _barcode->setText(*code);
        });
}

// Leaves without asking. The question about unsaved input comes from the watch's closeAsking(),
// which the toolbar's cancel button wraps around this call.
void ProductFormScreen::close() {
    _context.router.leave(this, QStringLiteral("/products"));
}

} // namespace tamvoria
