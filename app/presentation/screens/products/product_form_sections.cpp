// The product form's widgets, section by section: the title bar and the
// desktop toolbar, the type cards, basic information, prices with the
// pharmacy packaging, stock, extra fields of the business type and accounts.
#include "core/localization/app_text.h"
#include "core/widgets/key_hint.h"
#include "core/widgets/desktop_widgets.h"
#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"
#include "presentation/screens/products/product_form_parts.h"
#include "presentation/screens/products/product_form_screen.h"
#include "presentation/screens/products/product_units_section.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/form_field.h"
#include "presentation/widgets/common/number_field_guard.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/typed_record_watch.h"
#include "presentation/widgets/common/toggle_switch.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QProgressBar>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace tamvoria {

namespace product_form_sections_detail {

// Builds the sections of the form, each as one widget for the constructor to place, and keeps in
// members the parts that other methods fill, show or read. Choices go through their handlers into
// _state, while typed text stays in its box until values() collects it. Handlers whose choice
// alters other parts of the form end in refresh(), which also supplies the texts and lists left
// empty here. This helper gives a section its margin-free vertical layout; because it is a
// QVBoxLayout, callers may cast to that type when they need addLayout().
QWidget* column(QWidget* parent, int spacing = 12) {
    auto* w = new QWidget(parent);
    auto* layout = new QVBoxLayout(w);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(spacing);
    return w;
}

// The thin bar under a dropdown while its list loads.
QProgressBar* loadingBar(const QString& objectName, QWidget* parent) {
    auto* bar = new QProgressBar(parent);
    bar->setObjectName(objectName);
    // An empty range turns QProgressBar into a moving busy bar, which suits a wait of unknown
    // length.
    bar->setRange(0, 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(3);
    return bar;
}

} // namespace product_form_sections_detail

// The label is the Arabic key and is translated here, so callers pass it untranslated. Fields
// whose label depends on the state are made with FormField directly and labelled in refresh().
FormField* ProductFormScreen::field(const QString& label, const QString& objectName, QWidget* parent,
                                    int lines) {
    return new FormField(tr(label), objectName, parent, lines);
}

QWidget* ProductFormScreen::heading(const QString& text, QWidget* parent) {
    return styledLabel(tr(text), TextStyle::titleMedium, parent, primaryColor(parent));
}

// The list stays empty here: fillUnitDropdown() rebuilds it on each refresh(), since the units on
// offer depend on the business type and the item.
QComboBox* ProductFormScreen::unitDropdown(const QString& objectName, QWidget* parent) {
    auto* box = new QComboBox(parent);
    box->setObjectName(objectName);
    return box;
}

// Makes the bar for narrow windows. The title is left blank because its words depend on the item
// type, which can still change; refresh() writes them.
QWidget* ProductFormScreen::buildTitleBar() {
    auto* bar = new QWidget(this);
    bar->setObjectName(QStringLiteral("appBar"));
    bar->setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(16, 8, 8, 8);
    _titleLabel = new QLabel(bar);
    _titleLabel->setObjectName(QStringLiteral("appBarTitle"));
    layout->addWidget(_titleLabel, 1);
    // The bulk actions belong to creating items. In an edit _menuButton stays null, so code that
    // uses it must check first.
    if (!isEdit()) {
        _menuButton = new QToolButton(bar);
        _menuButton->setObjectName(QStringLiteral("productFormMenu"));
        _menuButton->setIcon(AppIcons::icon(AppIcon::moreVert, 24, onSurfaceColor(bar)));
        _menuButton->setIconSize(QSize(24, 24));
        _menuButton->setAutoRaise(true);
        // Opens the menu on a plain click, as the button has no action of its own; the style sheet
        // below removes the small arrow that Qt would draw over the icon.
        _menuButton->setPopupMode(QToolButton::InstantPopup);
        _menuButton->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; }"));
        auto* menu = new QMenu(_menuButton);
        menu->addAction(tr(QStringLiteral("إدخال متعدد")), this, [this] { showManualBulkEntry(); })
            ->setObjectName(QStringLiteral("menuBulkEntry"));
        menu->addAction(tr(QStringLiteral("استيراد متعدد")), this, [this] { startBulkImport(); })
            ->setObjectName(QStringLiteral("menuBulkImport"));
        menu->addAction(tr(QStringLiteral("تحميل قالب")), this, [this] { saveImportTemplate(); })
            ->setObjectName(QStringLiteral("menuTemplate"));
        _menuButton->setMenu(menu);
        layout->addWidget(_menuButton);
    }
    _saveButton = new QToolButton(bar);
    _saveButton->setObjectName(QStringLiteral("saveButton"));
    _saveButton->setIcon(AppIcons::icon(AppIcon::save, 24, primaryColor(bar)));
    _saveButton->setIconSize(QSize(24, 24));
    _saveButton->setAutoRaise(true);
    showKeyHint(_saveButton, tr(QStringLiteral("حفظ")), QString::fromLatin1(kSaveKey));
    connect(_saveButton, &QToolButton::clicked, this, &ProductFormScreen::save);
    layout->addWidget(_saveButton);
    // Sits beside the save button and starts hidden; the toolbar has a spinner of its own, since
    // either bar may be the one on show.
    _saveSpinner = new BusySpinner(20, QColor(), bar);
    _saveSpinner->setObjectName(QStringLiteral("saveProgress"));
    _saveSpinner->hide();
    layout->addWidget(_saveSpinner);
    return bar;
}

// Makes the bar for wide windows, with the same save action and bulk actions as the title bar. The
// parts are created without a parent and then handed to DesktopToolbar together.
QWidget* ProductFormScreen::buildToolbar() {
    // The lambda captures this and reads _watch only when clicked. The constructor creates the
    // watch after this bar, so the pointer is still null while this runs.
    auto* close = new ToolbarButton(AppIcon::close, tr(QStringLiteral("إلغاء")), [this] {
        // The real close is passed as a callback, so it can wait for the user's answer about
        // unsaved input. It needs "this->" because the local button is also called close and would
        // hide the method.
        _watch->closeAsking([this] { this->close(); });
    });
    close->setObjectName(QStringLiteral("toolbarCloseButton"));
    _toolbarTitle = new QLabel();
    _toolbarTitle->setObjectName(QStringLiteral("toolbarTitle"));
    _toolbarTitle->setFont(AppFonts::font(TextStyle::titleMedium));
    std::vector<QWidget*> trailing;
    if (!isEdit()) {
        // One row for each bulk button: its icon, Arabic text, object name and the method a click
        // runs. A new action needs a row here and an entry in the title bar's menu to be offered
        // at both widths.
        const struct {
            AppIcon icon;
            const char* text;
            const char* name;
            void (ProductFormScreen::*action)();
        } bulk[] = {
            {AppIcon::tableChart, "إدخال متعدد", "toolbarBulkEntry", &ProductFormScreen::showManualBulkEntry},
            {AppIcon::upload, "استيراد متعدد", "toolbarBulkImport", &ProductFormScreen::startBulkImport},
            {AppIcon::download, "قالب", "toolbarTemplate", &ProductFormScreen::saveImportTemplate}};
        for (const auto& b : bulk) {
            // The text is a plain char literal holding Arabic, so it is read as UTF-8; the object
            // names are ASCII and can be read as Latin-1.
            auto* button = new QPushButton(AppIcons::icon(b.icon, 18, primaryColor(this)),
                                           tr(QString::fromUtf8(b.text)));
            button->setObjectName(QString::fromLatin1(b.name));
            button->setProperty("variant", QStringLiteral("text"));
            connect(button, &QPushButton::clicked, this, b.action);
            // Collected so that the bulk actions can be switched off as a group while a save is
            // running.
            _bulkButtons.push_back(button);
            trailing.push_back(button);
        }
    }
    _toolbarSave = new QPushButton(AppIcons::icon(AppIcon::save, 18, Qt::white), tr(QStringLiteral("حفظ")));
    _toolbarSave->setObjectName(QStringLiteral("toolbarSaveButton"));
    _toolbarSave->setProperty("variant", QStringLiteral("filled"));
    // The toolbar strip is lower than a form's filled button.
    _toolbarSave->setStyleSheet(QStringLiteral("QPushButton { min-height: 20px; padding: 6px 18px; }"));
    showKeyHint(_toolbarSave, tr(QStringLiteral("حفظ")), QString::fromLatin1(kSaveKey));
    connect(_toolbarSave, &QPushButton::clicked, this, &ProductFormScreen::save);
    // While saving, a progress ring stands where the save icon was.
    auto* saveBox = new QWidget();
    // The spinner and the button share a box, so that the toolbar receives them as one trailing
    // item.
    auto* saveRow = new QHBoxLayout(saveBox);
    saveRow->setContentsMargins(0, 0, 0, 0);
    saveRow->setSpacing(6);
    _toolbarSpinner = new BusySpinner(18, QColor(), saveBox);
    _toolbarSpinner->setObjectName(QStringLiteral("toolbarSaveProgress"));
    _toolbarSpinner->hide();
    saveRow->addWidget(_toolbarSpinner);
    saveRow->addWidget(_toolbarSave);
    trailing.push_back(saveBox);
    auto* toolbar = new DesktopToolbar({close}, _toolbarTitle, trailing, this);
    toolbar->setObjectName(QStringLiteral("productFormToolbar"));
    return toolbar;
}

QWidget* ProductFormScreen::buildTypeCards() {
    auto* box = product_form_sections_detail::column(this);
    box->layout()->addWidget(heading(QStringLiteral("نوع العنصر"), box));
    auto* row = new QHBoxLayout();
    row->setSpacing(12);
    // A click stores the type through setType(). The card is not marked here: refresh() selects
    // exactly one of the two from _state, so they cannot disagree.
    _productCard = new ProductTypeCard(
        AppIcon::inventory2, tr(QStringLiteral("صنف")), tr(QStringLiteral("سلعة ملموسة قابلة للبيع")),
        QColor(0x21, 0x96, 0xF3), [this] { setType(QStringLiteral("product")); }, box);
    _productCard->setObjectName(QStringLiteral("productTypeCard"));
    _serviceCard = new ProductTypeCard(
        AppIcon::handyman, tr(QStringLiteral("خدمة")), tr(QStringLiteral("خدمة أو عمل مقدم")),
        QColor(0x9C, 0x27, 0xB0), [this] { setType(QStringLiteral("service")); }, box);
    _serviceCard->setObjectName(QStringLiteral("serviceTypeCard"));
    row->addWidget(_productCard, 1);
    row->addWidget(_serviceCard, 1);
    // QLayout has no addLayout(), hence the cast to the type that column() creates.
    static_cast<QVBoxLayout*>(box->layout())->addLayout(row);
    return box;
}

QWidget* ProductFormScreen::buildBasicInfo() {
    auto* box = product_form_sections_detail::column(this);
    auto* layout = box->layout();
    layout->addWidget(heading(QStringLiteral("المعلومات الأساسية"), box));
    _name = field(QStringLiteral("الاسم (إنجليزي)"), QStringLiteral("productName"), box);
    _nameAr = field(QStringLiteral("الاسم (عربي)"), QStringLiteral("productNameAr"), box);
    _genericName = field(QStringLiteral("الاسم العلمي"), QStringLiteral("genericName"), box);
    _genericName->setHint(QStringLiteral("Generic name"));
    _genericNameAr = field(QStringLiteral("الاسم العلمي (عربي)"), QStringLiteral("genericNameAr"), box);
    _genericNameAr->setHint(tr(QStringLiteral("الاسم العلمي بالعربية")));
    _code = field(QStringLiteral("الكود"), QStringLiteral("productCode"), box);
    _code->setHint(tr(QStringLiteral("سيتم توليده تلقائياً")));
    _category = field(QStringLiteral("الفئة"), QStringLiteral("productCategory"), box);
    _description = field(QStringLiteral("الوصف"), QStringLiteral("productDescription"), box, 3);
    // The order of this list is the order on screen and also for Tab, because the constructor
    // passes the finished form to tabInLayoutOrder().
    for (FormField* f : {_name, _nameAr, _genericName, _genericNameAr, _code, _category, _description})
        layout->addWidget(f);
    return box;
}

// Builds the prices, base unit, packaging, tax rate and currency. The validators judge the text as
// typed and return the message to show, or nothing when it is acceptable.
QWidget* ProductFormScreen::buildPrices() {
    auto* box = product_form_sections_detail::column(this);
    auto* layout = box->layout();
    layout->addWidget(heading(QStringLiteral("الأسعار"), box));
    // Copied so that the validators hold the language themselves and do not depend on the form.
    const QLocale locale = _context.locale;
    _salePrice = field(QStringLiteral("سعر البيع *"), QStringLiteral("salePrice"), box);
    // The sale price is the one price that must be filled in. Blank text, spaces included, gives
    // the "required" message; a text such as "abc" that does not parse gives the "invalid number"
    // one.
    _salePrice->setValidator([locale](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return AppText::of(locale, QStringLiteral("مطلوب"));
        if (!tryParseAmount(text))
            return AppText::of(locale, QStringLiteral("رقم غير صالح"));
        return std::nullopt;
    });
    _cost = field(QStringLiteral("سعر التكلفة"), QStringLiteral("costPrice"), box);
    _wholesale = field(QStringLiteral("سعر الجملة (اختياري)"), QStringLiteral("wholesalePrice"), box);
    _wholesale->setHint(tr(QStringLiteral("يُستخدم لعملاء الجملة")));
    _minPrice =
        field(QStringLiteral("الحد الأدنى لسعر البيع (اختياري)"), QStringLiteral("minSalePrice"), box);
    _minPrice->setHint(tr(QStringLiteral("تنبيه عند البيع بأقل منه")));
    // For the two optional prices: blank passes, and anything else must be readable by
    // tryParsePlainAmount(), a different parser from the one used for the sale price.
    const auto plainOrBlank = [locale](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty() || tryParsePlainAmount(text))
            return std::nullopt;
        return AppText::of(locale, QStringLiteral("رقم غير صالح"));
    };
    _cost->setValidator(FormField::amountOrBlank(locale));
    _wholesale->setValidator(plainOrBlank);
    _minPrice->setValidator(plainOrBlank);
    // What is typed stays as typed: a text the form cannot read as the same
    // amount is marked under its field when saving, never cut to digits.
    for (FormField* f : {_salePrice, _cost, _wholesale, _minPrice})
        f->setNumeric(true);
    // Keeps the price hints of the unit rows in step while the user types. The lambda uses _units,
    // which the constructor creates before calling this method.
    connect(_salePrice, &FormField::textEdited, this,
            [this](const QString& text) { _units->setSalePrice(text); });
    layout->addWidget(_salePrice);
    layout->addWidget(_cost);
    layout->addWidget(_wholesale);
    layout->addWidget(_minPrice);

    _baseUnit = unitDropdown(QStringLiteral("baseUnitDropdown"), box);
    // activated() reports a choice by the user only. The handler's refresh() rebuilds this same
    // list, so a signal that also fires on changes made by code would call the handler again from
    // inside itself.
    connect(_baseUnit, &QComboBox::activated, this, [this](int index) {
        // The code is read before refresh(), which clears the list and with it the entry at this
        // index.
        _state.baseUnit = _baseUnit->itemData(index).toString();
        refresh();
    });
    // The label is handed back through the last argument because refresh() words it differently
    // for a pharmacy.
    layout->addWidget(labelledDropdown(tr(QStringLiteral("الوحدة")), _baseUnit, &_baseUnitLabel));
    // Built for every business type but shown only for a pharmacy's goods, so a later change of
    // profile needs no new widgets.
    _packaging = buildPackaging();
    layout->addWidget(_packaging);

    _taxRate = field(QStringLiteral("نسبة الضريبة %"), QStringLiteral("taxRate"), box);
    _taxRate->setNumeric(true);
    layout->addWidget(_taxRate);
    // For display only: it shows the currency's label, while the code itself is kept in
    // _state.currency and values() does not read this box.
    _currency = field(QStringLiteral("العملة"), QStringLiteral("productCurrency"), box);
    _currency->setHelpText(tr(QStringLiteral("الأسعار بعملة المحل")));
    _currency->setReadOnly(true);
    layout->addWidget(_currency);
    return box;
}

// Builds the two packaging levels of a pharmacy, dispensing unit and pack, each with a dropdown, a
// factor and a price.
QWidget* ProductFormScreen::buildPackaging() {
    auto* box = product_form_sections_detail::column(this);
    box->setObjectName(QStringLiteral("packagingSection"));
    auto* layout = box->layout();
    // Builds one level. The widget parameters are references to the form's members, so the calls
    // below fill those members, and the pointer to member says which unit in _state the dropdown
    // sets.
    const auto level = [&](QComboBox*& dropdown, const QString& name, const char* label,
                           std::optional<QString> ProductFormValues::*unit, FormField*& factor,
                           const QString& factorName, FormField*& price, const QString& priceName,
                           const char* priceLabel) {
        // Must be assigned before the connection: the handler copies the pointer as it is at that
        // moment.
        dropdown = unitDropdown(name, box);
        connect(dropdown, &QComboBox::activated, this, [this, dropdown, unit](int index) {
            // With "tablet" as the base unit, picking "strip" stores "strip", while picking
            // "tablet" clears the level. refresh() then shows the base unit again for the cleared
            // level.
            const QString code = dropdown->itemData(index).toString();
            // The base unit stands for "no such level".
            _state.*unit = code == _state.baseUnit ? std::nullopt : std::optional<QString>(code);
            refresh();
        });
        layout->addWidget(labelledDropdown(tr(QString::fromUtf8(label)), dropdown));
        auto* pair = new QHBoxLayout();
        pair->setSpacing(12);
        // Has no label yet, because the wording names the base unit; refresh() composes it through
        // factorLabel() whenever that unit changes.
        factor = new FormField(QString(), factorName, box);
        price = field(QString::fromUtf8(priceLabel), priceName, box);
        factor->setNumeric(true);
        price->setNumeric(true);
        // A blank price is accepted, so a level can be described without a price of its own.
        price->setValidator(FormField::amountOrBlank(_context.locale));
        pair->addWidget(factor, 1);
        pair->addWidget(price, 1);
        static_cast<QVBoxLayout*>(layout)->addLayout(pair);
    };
    level(_dispensingUnit, QStringLiteral("dispensingUnitDropdown"), "وحدة الصرف",
          &ProductFormValues::dispensingUnit, _dispensingFactor, QStringLiteral("dispensingFactor"),
          _dispensingPrice, QStringLiteral("dispensingPrice"), "سعر وحدة الصرف");
    level(_packUnit, QStringLiteral("packUnitDropdown"), "وحدة العبوة", &ProductFormValues::packUnit,
          _packFactor, QStringLiteral("packFactor"), _packPrice, QStringLiteral("packPrice"), "سعر العبوة");
    return box;
}

// Builds the stock section: the tracking switch, and below it the fields that make sense only
// while stock is tracked.
QWidget* ProductFormScreen::buildStock() {
    auto* box = product_form_sections_detail::column(this);
    auto* layout = box->layout();
    layout->addWidget(heading(QStringLiteral("المخزون"), box));
    auto* trackRow = new QHBoxLayout();
    trackRow->addWidget(styledLabel(tr(QStringLiteral("تتبع المخزون")), TextStyle::bodyLarge, box), 1);
    _track = new ToggleSwitch(box);
    _track->setObjectName(QStringLiteral("trackInventorySwitch"));
    _track->setAccessibleName(tr(QStringLiteral("تتبع المخزون")));
    // The click goes through _state: setTrackInventory() stores it, and refresh() sets the switch
    // and shows or hides the fields below.
    connect(_track, &ToggleSwitch::clicked, this, [this](bool on) { setTrackInventory(on); });
    trackRow->addWidget(_track);
    static_cast<QVBoxLayout*>(layout)->addLayout(trackRow);

    // A container of its own, so that refresh() can hide these fields together while the switch
    // stays in reach to turn tracking on again.
    _trackedFields = product_form_sections_detail::column(box);
    auto* tracked = _trackedFields->layout();
    _warehouse = new QComboBox(_trackedFields);
    _warehouse->setObjectName(QStringLiteral("warehouseDropdown"));
    // No refresh() is needed, as nothing else on the form depends on the warehouse. The automatic
    // choice in showWarehouses() writes _state itself and does not come through here.
    connect(_warehouse, &QComboBox::activated, this,
            [this](int index) { _state.warehouseId = _warehouse->itemData(index).toString(); });
    tracked->addWidget(labelledDropdown(tr(QStringLiteral("المستودع")), _warehouse));
    _warehouseProgress =
        product_form_sections_detail::loadingBar(QStringLiteral("warehouseLoading"), _trackedFields);
    tracked->addWidget(_warehouseProgress);
    // Blank until loading fails; showWarehouses() then writes the error here and hides the
    // dropdown.
    _warehouseState = styledLabel(QString(), TextStyle::bodySmall, _trackedFields, errorColor(),
                                  QStringLiteral("warehouseState"));
    tracked->addWidget(_warehouseState);
    // The same box has two meanings: the opening balance of a new item, or the quantity on hand of
    // a stored one.
    _stockQuantity =
        field(isEdit() ? QStringLiteral("الكمية المتاحة") : QStringLiteral("الرصيد الافتتاحي (الكمية)"),
              QStringLiteral("stockQuantity"), _trackedFields);
    _stockQuantity->setHelpText(
        tr(isEdit() ? QStringLiteral("تتغير الكمية من الفواتير أو من حركة المخزون (إضافة / سحب)")
                    : QStringLiteral("يُسجَّل بقيد رصيد افتتاحي بسعر التكلفة")));
    // On a stored item the quantity changes through invoices and stock movements, as the help text
    // says, so here it can only be read.
    _stockQuantity->setReadOnly(isEdit());
    _stockQuantity->setNumeric(true);
    _reorderLevel = field(QStringLiteral("حد إعادة الطلب"), QStringLiteral("reorderLevel"), _trackedFields);
    _reorderLevel->setNumeric(true);
    _shelf = field(QStringLiteral("موقع الصنف (الرف)"), QStringLiteral("shelfLocation"), _trackedFields);
    _shelf->setHint(tr(QStringLiteral("مثال: رف 3 أو ممر B")));
    _barcode = field(QStringLiteral("الباركود / QR"), QStringLiteral("mainBarcode"), _trackedFields);
    _barcode->setHint(tr(QStringLiteral("رقم الباركود أو QR")));
    // A barcode is a code and not an amount, so this box is not made numeric like the quantity and
    // reorder level above.
    NumberFieldGuard::takesCodes(_barcode->lineEdit());
    auto* scan = new QToolButton();
    scan->setObjectName(QStringLiteral("scanBarcodeButton"));
    scan->setIcon(AppIcons::icon(AppIcon::usb, 20, primaryColor(this)));
    scan->setToolTip(tr(QStringLiteral("مسح بواسطة USB")));
    // The scanned code is written into the box next to the button and is then treated like typed
    // text.
    connect(scan, &QToolButton::clicked, this, &ProductFormScreen::scanBarcode);
    _barcode->addTrailingButton(scan);
    for (FormField* f : {_stockQuantity, _reorderLevel, _shelf, _barcode})
        tracked->addWidget(f);
    layout->addWidget(_trackedFields);
    return box;
}

// Creates all four possible extra fields at once; refresh() then shows those the business type
// uses. Fields that are not shown still exist, so values() can read them without a check.
QWidget* ProductFormScreen::buildExtraFields() {
    _extraFields = product_form_sections_detail::column(this);
    _expiry = field(QStringLiteral("تاريخ الانتهاء"), QStringLiteral("expiryDate"), _extraFields);
    _expiry->setHint(tr(QStringLiteral("اختر تاريخ انتهاء الصلاحية")));
    // Gives the field its two ways to set a date. The calendar goes through chooseExpiryDate();
    // typed text goes through takeExpiryDate(), whose returned message is the error to show. Both
    // store the result in _state.expiryDate, which is the value that counts, not the text in the
    // box.
    _expiry->setDateInput({.openCalendar = [this] { chooseExpiryDate(); },
                           .typed = [this](const std::optional<QDate>& date) { return takeExpiryDate(date); },
                           .invalidText = tr(QStringLiteral("تاريخ غير صالح"))});
    // Sends the line edit's events through eventFilter(), which compares against _expiry, so the
    // field has to be stored before this.
    _expiry->lineEdit()->installEventFilter(this);
    auto* pick = new QToolButton();
    pick->setObjectName(QStringLiteral("expiryDateButton"));
    pick->setIcon(AppIcons::icon(AppIcon::calendarToday, 20, primaryColor(this)));
    pick->setToolTip(tr(QStringLiteral("تاريخ الانتهاء")));
    // The same call that a click in the box makes, so both open the calendar in one way.
    connect(pick, &QToolButton::clicked, _expiry, &FormField::openDateCalendar);
    _expiry->addTrailingButton(pick);
    // This field and the next two get their label and hint in refresh(), because their meaning
    // depends on the business type.
    _batch = new FormField(QString(), QStringLiteral("batchNumber"), _extraFields);
    _extra1 = new FormField(QString(), QStringLiteral("extraField1"), _extraFields);
    _extra2 = new FormField(QString(), QStringLiteral("extraField2"), _extraFields);
    // A first placing only; refresh() takes them out and adds them again in the profile's order.
    for (FormField* f : {_expiry, _batch, _extra1, _extra2})
        _extraFields->layout()->addWidget(f);
    return _extraFields;
}

QWidget* ProductFormScreen::buildAccounts() {
    auto* box = product_form_sections_detail::column(this);
    auto* layout = box->layout();
    // Builds one account dropdown and returns its row with the label. The caller keeps the row if
    // it must be hidden later, as hiding the dropdown alone would leave the label behind.
    const auto account = [&](QComboBox*& dropdown, const QString& name, const char* label,
                             std::optional<QString> ProductFormValues::*member) {
        dropdown = new QComboBox(box);
        dropdown->setObjectName(name);
        // The dropdown and member are captured by value: both are parameters of the helper, which
        // has returned long before the user picks anything.
        connect(dropdown, &QComboBox::activated, this, [this, dropdown, member](int index) {
            const QString id = dropdown->itemData(index).toString();
            // The "not set" entry carries an empty id and is stored as no account, so an empty
            // string does not end up in _state as if it were one.
            _state.*member = id.isEmpty() ? std::nullopt : std::optional<QString>(id);
        });
        QWidget* row = labelledDropdown(tr(QString::fromUtf8(label)), dropdown);
        layout->addWidget(row);
        return row;
    };
    account(_revenueAccount, QStringLiteral("revenueAccountDropdown"), "حساب الإيرادات",
            &ProductFormValues::revenueAccountId);
    account(_expenseAccount, QStringLiteral("expenseAccountDropdown"), "حساب المصروفات",
            &ProductFormValues::expenseAccountId);
    // The one row that is kept: refresh() hides it for a service, which has no stock to account
    // for.
    _inventoryAccountRow = account(_inventoryAccount, QStringLiteral("inventoryAccountDropdown"),
                                   "حساب المخزون", &ProductFormValues::inventoryAccountId);
    // One bar and one error line serve the three dropdowns, since they are all filled from the
    // same list of accounts.
    _accountsProgress = product_form_sections_detail::loadingBar(QStringLiteral("accountsLoading"), box);
    layout->addWidget(_accountsProgress);
    _accountsState =
        styledLabel(QString(), TextStyle::bodySmall, box, errorColor(), QStringLiteral("accountsState"));
    layout->addWidget(_accountsState);
    _notes = field(QStringLiteral("ملاحظات إضافية"), QStringLiteral("productNotes"), box, 4);
    layout->addWidget(_notes);
    return box;
}

} // namespace tamvoria
