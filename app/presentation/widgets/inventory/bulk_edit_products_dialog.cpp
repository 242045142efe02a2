// The bulk edit dialog: its five sections, the price preview, the
// confirmation and the one write on the database worker.
#include "presentation/widgets/inventory/bulk_edit_products_dialog.h"

#include "core/config/currencies.h"
#include "core/localization/app_message.h"
#include "core/localization/app_text.h"
#include "core/ui_thread_future.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/outside_press_dismissal.h"
#include "decimal_utils/amount_parse.h"
#include "decimal_utils/decimal_parse.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/form_field.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/catalogue_providers.h"
#include "providers/providers.h"
#include "search_text/search_text.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include <cmath>

namespace tamvoria {

namespace bulk_edit_detail {

// Changes chosen fields of many products in one write. Each of five sections is a tick box over
// fields that stay hidden until it is ticked; refresh() redraws the price preview and enables the
// apply button only while hasChange() finds something to send. apply() asks for confirmation,
// write() sends the result of update() to the database worker, and the applied signal carries the
// outcome. _busy blocks a second write and dismissal by an outside press meanwhile.
// showBulkEditProductsDialog() is the way in: it checks the role and turns the signal and the
// closing of the dialog into one future.
constexpr int kPreviewCount = 3;
constexpr int kIndent = 40;
// The choices of the rounding box. 0 is shown as no rounding, and each step is stored as its
// item's data for priceChange() to read.
constexpr double kRoundingSteps[] = {0, 1, 10, 50, 100};

std::optional<double> finiteDecimal(const QString& text) {
    // Both number fields are read through this, so hasChange() and update() agree on what counts
    // as a number.
    return tryParseAmount(text);
}

} // namespace bulk_edit_detail

BulkEditProductsDialog::BulkEditProductsDialog(ProviderContainer& container, const QLocale& locale,
                                               std::vector<Product> products, QWidget* parent)
    : QDialog(parent), _container(container), _locale(locale), _products(std::move(products)) {
    using namespace bulk_edit_detail;
    setObjectName(QStringLiteral("bulkEditProductsDialog"));
    setModal(true);
    // A press outside closes it, as Cancel does, never while the change is written.
    dismissOnPressOutside(this, [this] { return _busy; });
    const QString title = tr(QStringLiteral("تعديل جماعي")) + QStringLiteral(" (") +
                          countText(_locale, QStringLiteral("%1 صنف"), qint64(_products.size())) + u')';
    setWindowTitle(title);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(24, 20, 24, 16);
    outer->setSpacing(12);
    outer->addWidget(
        styledLabel(title, TextStyle::titleLarge, this, QColor(), QStringLiteral("bulkEditTitle")));

    auto* content = new QWidget();
    content->setFixedWidth(460);
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addWidget(
        styledLabel(tr(QStringLiteral("اختر ما تريد تغييره. لتغيير الكميات استخدم زر «تعديل الكميات»، "
                                      "والتكلفة لا تتغير من هنا.")),
                    TextStyle::bodySmall, content, mutedTextColor(this)));

    // 1. The sale price.
    auto* price = new QWidget(content);
    auto* priceLayout = new QVBoxLayout(price);
    priceLayout->setContentsMargins(0, 0, 0, 0);
    _method = new QComboBox(price);
    _method->setObjectName(QStringLiteral("bulkPriceMethod"));
    // The mode travels as the item's data, so refresh() and priceChange() do not depend on the
    // order of the rows; only the preselected row below does.
    const struct {
        const char* label;
        BulkPriceMode mode;
    } methods[] = {{"سعر جديد للكل", BulkPriceMode::set},
                   {"زيادة بنسبة %", BulkPriceMode::increasePercent},
                   {"تخفيض بنسبة %", BulkPriceMode::decreasePercent},
                   {"زيادة بمبلغ", BulkPriceMode::increaseAmount},
                   {"تخفيض بمبلغ", BulkPriceMode::decreaseAmount}};
    for (const auto& m : methods)
        _method->addItem(tr(QString::fromUtf8(m.label)), int(m.mode));
    // Row 1 is the increase by a percentage.
    _method->setCurrentIndex(1);
    priceLayout->addWidget(styledLabel(tr(QStringLiteral("طريقة التغيير")), TextStyle::labelLarge, price));
    priceLayout->addWidget(_method);
    // The label starts empty because refresh() sets it to percentage or amount, according to the
    // method.
    _value = new FormField(QString(), QStringLiteral("bulkPriceValue"), price);
    _value->setNumeric(true);
    priceLayout->addWidget(_value);
    _rounding = new QComboBox(price);
    _rounding->setObjectName(QStringLiteral("bulkPriceRounding"));
    for (double step : kRoundingSteps)
        _rounding->addItem(step == 0 ? tr(QStringLiteral("بدون تقريب"))
                                     : tr(QStringLiteral("لأقرب")) + u' ' + QString::number(step, 'f', 0),
                           step);
    priceLayout->addWidget(styledLabel(tr(QStringLiteral("التقريب")), TextStyle::labelLarge, price));
    priceLayout->addWidget(_rounding);
    // One label a line, each laid out in the direction of the interface's language.
    _preview = new QWidget(price);
    _preview->setObjectName(QStringLiteral("bulkPricePreview"));
    _preview->setLayoutDirection(_locale.textDirection());
    auto* previewLayout = new QVBoxLayout(_preview);
    previewLayout->setContentsMargins(0, 4, 0, 0);
    previewLayout->setSpacing(2);
    // Makes kPreviewCount + 2 labels: the heading, three products and the line of dots, five in
    // all. previewLines() returns at most four lines, so there is a label for each.
    for (int i = 0; i <= kPreviewCount + 1; ++i) {
        auto* line = new QLabel(_preview);
        line->setObjectName(QStringLiteral("bulkPricePreviewLine%1").arg(i));
        line->setFont(AppFonts::font(TextStyle::bodySmall));
        // A product name that looks like markup is shown as typed and not rendered.
        line->setTextFormat(Qt::PlainText);
        previewLayout->addWidget(line);
    }
    priceLayout->addWidget(_preview);
    // Connected only after the boxes have been filled and preselected. refresh() reaches into
    // _ticks and _apply, which are made further down, so it must not run before they exist.
    connect(_method, &QComboBox::currentIndexChanged, this, &BulkEditProductsDialog::refresh);
    connect(_rounding, &QComboBox::currentIndexChanged, this, &BulkEditProductsDialog::refresh);
    connect(_value, &FormField::textEdited, this, &BulkEditProductsDialog::refresh);
    layout->addWidget(section(Section::price, tr(QStringLiteral("سعر البيع")), price));

    // 2. The category, with the company's categories as suggestions.
    auto* category = new QWidget(content);
    auto* categoryLayout = new QVBoxLayout(category);
    categoryLayout->setContentsMargins(0, 0, 0, 0);
    _category = new FormField(tr(QStringLiteral("الفئة الجديدة")), QStringLiteral("bulkCategory"), category);
    _category->setHelpText(tr(QStringLiteral("اتركها فارغة لإزالة الفئة")));
    categoryLayout->addWidget(_category);
    _suggestions = new QListWidget(category);
    _suggestions->setObjectName(QStringLiteral("bulkCategorySuggestions"));
    _suggestions->setMaximumHeight(132);
    categoryLayout->addWidget(_suggestions);
    // Typing a category needs no refresh(): the ticked section already counts as a change, even
    // with an empty field.
    connect(_category, &FormField::textEdited, this, [this] { refreshSuggestions(); });
    connect(_suggestions, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        // The text is read before the list is rebuilt, because refreshSuggestions() clears the
        // list and so deletes the item.
        _category->setText(item->text());
        refreshSuggestions();
    });
    layout->addWidget(section(Section::category, tr(QStringLiteral("الفئة")), category));

    // 3. The shelf location.
    _shelf = new FormField(tr(QStringLiteral("الموقع الجديد")), QStringLiteral("bulkShelf"), content);
    _shelf->setHint(tr(QStringLiteral("مثال: رف 3 أو ممر B")));
    _shelf->setHelpText(tr(QStringLiteral("اتركه فارغاً لإزالة الموقع")));
    layout->addWidget(section(Section::shelf, tr(QStringLiteral("موقع الصنف (الرف)")), _shelf));

    // 4. The reorder level.
    _reorder =
        new FormField(tr(QStringLiteral("الحد الأدنى للكمية")), QStringLiteral("bulkReorderLevel"), content);
    _reorder->setNumeric(true);
    // Unlike the shelf, this field decides whether there is a change at all, since it has to hold
    // a readable number; so each edit checks the apply button again.
    connect(_reorder, &FormField::textEdited, this, &BulkEditProductsDialog::refresh);
    layout->addWidget(section(Section::reorderLevel, tr(QStringLiteral("حد إعادة الطلب")), _reorder));

    // 5. The status: two joined choices.
    auto* status = new QWidget(content);
    auto* statusRow = new QHBoxLayout(status);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(0);
    _status = new QButtonGroup(status);
    for (const auto& [text, name, active] :
         {std::tuple{"نشط", "bulkStatusActive", true}, std::tuple{"غير نشط", "bulkStatusInactive", false}}) {
        auto* b = new QPushButton(tr(QString::fromUtf8(text)), status);
        b->setObjectName(QString::fromLatin1(name));
        b->setCheckable(true);
        b->setChecked(active);
        b->setProperty("variant", QStringLiteral("chip"));
        // The ids are 1 for active and 0 for inactive, and update() compares checkedId() with 1. A
        // button group is exclusive by default, so one of the two stays checked.
        _status->addButton(b, active ? 1 : 0);
        statusRow->addWidget(b);
    }
    statusRow->addStretch(1);
    layout->addWidget(section(Section::status, tr(QStringLiteral("الحالة")), status));
    layout->addStretch(1);

    QScrollArea* scroll = verticalScroll(content, this);
    // 20 pixels more than the fixed content, which leaves room for the vertical scroll bar.
    scroll->setMinimumWidth(480);
    outer->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout();
    buttons->addStretch(1);
    _cancel = new QPushButton(tr(QStringLiteral("إلغاء")), this);
    _cancel->setObjectName(QStringLiteral("bulkEditCancel"));
    _cancel->setProperty("variant", QStringLiteral("text"));
    connect(_cancel, &QPushButton::clicked, this, &QDialog::reject);
    buttons->addWidget(_cancel);
    _applySpinner = new BusySpinner(18, QColor(), this);
    _applySpinner->hide();
    buttons->addWidget(_applySpinner);
    _apply =
        new QPushButton(AppIcons::icon(AppIcon::doneAll, 18, Qt::white), tr(QStringLiteral("تطبيق")), this);
    _apply->setObjectName(QStringLiteral("bulkEditApply"));
    _apply->setProperty("variant", QStringLiteral("filled"));
    // Buttons in a dialog answer to Enter by default; this keeps Enter in a field from starting
    // the change.
    _apply->setAutoDefault(false);
    connect(_apply, &QPushButton::clicked, this, &BulkEditProductsDialog::apply);
    buttons->addWidget(_apply);
    outer->addLayout(buttons);
    resize(540, 640);
    // The sections' boxes are made after their fields: Tab reads them as
    // laid out, and the dialog opens on the first box (no field shows yet).
    tabInLayoutOrder(this, false);
    _ticks.front()->setFocus(Qt::OtherFocusReason);

    // The callback captures this dialog, so the subscription is kept in a member and does not
    // outlive it.
    _categoriesSubscription = std::make_unique<ProviderSubscription>(_container.listen(
        productCategoriesProvider,
        [this](const AsyncValue<QStringList>& categories) {
            // While they load or after a failure there are no suggestions.
            _categories = categories.status() == AsyncStatus::data ? categories.value() : QStringList();
            refreshSuggestions();
        },
        true));
    // The first run, now that all widgets exist: it labels the value field, hides the empty
    // preview and disables the apply button, as nothing is ticked yet.
    refresh();
}

// Defined here because a unique_ptr needs the complete type of what it holds in order to delete
// it.
BulkEditProductsDialog::~BulkEditProductsDialog() = default;

QString BulkEditProductsDialog::tr(const QString& text) const {
    // Looks the text up for the dialog's own locale and does not go through Qt's translators.
    return AppText::of(_locale, text);
}

QWidget* BulkEditProductsDialog::section(Section which, const QString& title, QWidget* fields) {
    auto* box = new QWidget(fields->parentWidget());
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(0, 4, 0, 4);
    auto* tick = new QCheckBox(title, box);
    QFont bold = tick->font();
    bold.setWeight(QFont::DemiBold);
    tick->setFont(bold);
    static const char* names[] = {"bulkTickPrice", "bulkTickCategory", "bulkTickShelf", "bulkTickReorder",
                                  "bulkTickStatus"};
    // The names are picked by the enum's value, so their order must follow that of Section.
    tick->setObjectName(QString::fromLatin1(names[int(which)]));
    layout->addWidget(tick);
    auto* indented = new QHBoxLayout();
    indented->addSpacing(bulk_edit_detail::kIndent); // the start side in either direction
    fields->setParent(box);
    indented->addWidget(fields, 1);
    layout->addLayout(indented);
    // Matches the unticked box; the handler below keeps the two in step from here on.
    fields->hide();
    // Hiding the fields does not clear them: a section ticked again shows its former input. Until
    // then the input counts for nothing, because priceChange(), hasChange() and update() look at
    // the tick first.
    connect(tick, &QCheckBox::toggled, this, [this, fields](bool on) {
        fields->setVisible(on);
        refresh();
    });
    // Ticks are looked up by the value of Section, so the constructor must build the sections in
    // the order of the enum. A section built out of turn would be read under another's name.
    _ticks.push_back(tick);
    _sectionFields.push_back(fields);
    return box;
}

void BulkEditProductsDialog::setSectionTicked(Section section, bool ticked) {
    // Goes the same way as a click: a change of state emits toggled, which shows or hides the
    // fields and calls refresh().
    _ticks[size_t(section)]->setChecked(ticked);
}

std::optional<BulkPriceChange> BulkEditProductsDialog::priceChange() const {
    if (!_ticks[size_t(Section::price)]->isChecked())
        return std::nullopt;
    const auto value = bulk_edit_detail::finiteDecimal(_value->text());
    // The method gives the direction, so a negative number is turned down: to take 5 off, choose a
    // decrease and enter 5. Zero is accepted.
    if (!value || *value < 0)
        return std::nullopt;
    // Turns the item data stored by the constructor back into the mode and the rounding step.
    return BulkPriceChange{.mode = BulkPriceMode(_method->currentData().toInt()),
                           .value = *value,
                           .roundingStep = _rounding->currentData().toDouble()};
}

bool BulkEditProductsDialog::hasChange() const {
    const auto ticked = [this](Section s) { return _ticks[size_t(s)]->isChecked(); };
    // Category, shelf and status count as soon as they are ticked, because an empty text is itself
    // a change: it removes the value. Price and reorder level also need a usable number.
    return ticked(Section::category) || ticked(Section::shelf) || priceChange().has_value() ||
           (ticked(Section::reorderLevel) && bulk_edit_detail::finiteDecimal(_reorder->text())) ||
           ticked(Section::status);
}

BulkProductUpdate BulkEditProductsDialog::update() const {
    const auto ticked = [this](Section s) { return _ticks[size_t(s)]->isChecked(); };
    // Starts with its default values, and a section that is not ticked leaves its field at that
    // default.
    BulkProductUpdate u;
    for (const Product& p : _products)
        u.productIds.push_back(p.id);
    // An empty text is still assigned, which differs from leaving the field unset: the first
    // clears the category, the second does not ask for a change.
    if (ticked(Section::category))
        u.category = _category->text();
    if (ticked(Section::status))
        u.isActive = _status->checkedId() == 1;
    if (ticked(Section::reorderLevel))
        u.reorderLevel = bulk_edit_detail::finiteDecimal(_reorder->text());
    // Needs no test here, since priceChange() looks at the tick itself.
    u.priceChange = priceChange();
    if (ticked(Section::shelf))
        u.shelfLocation = _shelf->text();
    return u;
}

QStringList BulkEditProductsDialog::previewLines() const {
    using namespace bulk_edit_detail;
    const auto change = priceChange();
    if (!change)
        return {};
    const bool rtl = _locale.textDirection() == Qt::RightToLeft;
    QStringList lines;
    // Shows the first three products at most, in the order they were given to the dialog.
    for (size_t i = 0; i < _products.size() && i < size_t(kPreviewCount); ++i) {
        const Product& p = _products[i];
        // The line reads in the interface's direction whatever script the
        // name is in: that direction's mark leads, the name is isolated, and
        // each price is a unit of its own, so the arrow stands between them
        // pointing from the old price to the new.
        const auto price = [&](double amount) { return moneyOnScreen(_locale, p.currency, amount); };
        // U+200F and U+200E are the right-to-left and left-to-right marks. U+2068 opens an isolate
        // that takes its direction from the name and U+2069 closes it, so the two must stay a
        // pair. The new price is worked out by the same kind of BulkPriceChange that update()
        // sends.
        lines << QString(rtl ? QChar(0x200F) : QChar(0x200E)) + QChar(0x2068) + productDisplayName(p) +
                     QChar(0x2069) + QStringLiteral(":  ") + price(p.unitPrice) +
                     (rtl ? QStringLiteral("  ←  ") : QStringLiteral("  →  ")) +
                     price(change->apply(p.unitPrice));
    }
    // Four products give three lines and the dots; three products give no dots.
    if (_products.size() > size_t(kPreviewCount))
        lines << QStringLiteral("...");
    return lines;
}

void BulkEditProductsDialog::refresh() {
    const auto mode = BulkPriceMode(_method->currentData().toInt());
    // Only these two modes read the value as a percentage; for the others it is an amount.
    const bool percent = mode == BulkPriceMode::increasePercent || mode == BulkPriceMode::decreasePercent;
    _value->setLabel(tr(percent ? QStringLiteral("النسبة %") : QStringLiteral("المبلغ")));
    const QStringList lines = previewLines();
    // Direct children are listed in the order they were created, which is the order of the lines
    // on screen.
    const auto previewLines = _preview->findChildren<QLabel*>(Qt::FindDirectChildrenOnly);
    for (int i = 0; i < int(previewLines.size()); ++i) {
        // Label 0 is the heading and label i shows line i - 1. value() gives an empty text past
        // the end, so with two products labels 3 and 4 are hidden.
        const QString text = i == 0 ? tr(QStringLiteral("معاينة:")) : lines.value(i - 1);
        previewLines[i]->setText(text);
        previewLines[i]->setVisible(!text.isEmpty());
    }
    // The heading always has a text, so the whole preview is hidden when there are no lines.
    _preview->setVisible(!lines.isEmpty());
    _apply->setEnabled(!_busy && hasChange());
}

void BulkEditProductsDialog::refreshSuggestions() {
    const QString typed = _category->text().trimmed();
    _suggestions->clear();
    // With nothing typed all categories are offered, otherwise those that match the text.
    for (const QString& category : _categories)
        if (typed.isEmpty() || searchMatches(typed, {category}))
            _suggestions->addItem(category);
    // An empty list is hidden, so it leaves no blank box under the field.
    _suggestions->setVisible(_suggestions->count() > 0);
}

void BulkEditProductsDialog::setBusy(bool busy) {
    // Set first, because refresh() at the end reads it to decide on the apply button.
    _busy = busy;
    // Only the ticks are locked. The fields can still be typed in, but this does not affect the
    // running write, which has its own copy of the values.
    for (QCheckBox* tick : _ticks)
        tick->setEnabled(!busy);
    _cancel->setEnabled(!busy);
    _applySpinner->setVisible(busy);
    refresh();
}

void BulkEditProductsDialog::apply() {
    // The same test that enables the button, repeated for a call that does not come from a click.
    if (_busy || !hasChange())
        return;
    auto* confirm = new AppDialog(
        this, QStringLiteral("bulkEditConfirmDialog"), tr(QStringLiteral("تأكيد التعديل الجماعي")),
        tr(QStringLiteral("سيتم تطبيق التعديل على")) + u' ' +
            countText(_locale, QStringLiteral("%1 صنف"), qint64(_products.size())) + u'.');
    confirm->makeQuestion(confirm->addButton(tr(QStringLiteral("إلغاء")), 0, QStringLiteral("bulkEditConfirmCancel")));
    confirm->addButton(tr(QStringLiteral("تطبيق")), 1, QStringLiteral("bulkEditConfirmApply"));
    // Only the confirming button answers yes; any other way of closing answers no.
    dialogAnswer(confirm).then(this, [this](QFuture<int> answer) {
        try {
            // 1 is the result given to the confirming button above.
            if (answer.result() == 1)
                write();
        } catch (...) {
        }
    });
}

void BulkEditProductsDialog::write() {
    // Comes before the work is queued, so the dialog is already locked when control returns to the
    // event loop.
    setBusy(true);
    auto db = holdValue(_container, databaseProvider);
    auto products = holdValue(_container, productRepositoryProvider);
    // update() is called here on the UI thread, while the lambda is being made. The worker gets
    // that finished copy and its own handles, and does not read any widget.
    onUiThread(db->run([db, products, update = update()] {
        return products->bulkUpdateProducts(update);
    })).then(this, [this](QFuture<int> done) {
        int changed = 0;
        try {
            // Throws again what failed on the worker. As the dialog is the context of this
            // continuation, it runs on the dialog's thread and is dropped if the dialog is gone.
            changed = done.result();
        } catch (const std::exception& e) {
            // After a failure the dialog stays open with its input and is unlocked, so the user
            // can try again.
            setBusy(false);
            SnackBar::show(this,
                           {tr(QStringLiteral("تعذر التعديل")) + QStringLiteral(": ") + friendlyError(e),
                            MessageTone::error, 4000});
            // showBulkEditProductsDialog() ignores an empty result here, so its future stays open
            // for another attempt.
            emit applied(std::nullopt);
            return;
        }
        // Must come before accept(): closing emits finished, which settles the future with none
        // unless the count got there first.
        emit applied(changed);
        accept();
    });
}

QFuture<std::optional<int>> showBulkEditProductsDialog(QWidget* parent, ProviderContainer& container,
                                                       const QLocale& locale, std::vector<Product> products) {
    // Checked before anything is built; for other roles the caller gets a future that is already
    // finished and holds none.
    const AppRole role = container.read(activeRoleProvider);
    if (role != AppRole::owner && role != AppRole::accountant) {
        SnackBar::show(parent, {AppText::of(locale, QStringLiteral("لا تملك صلاحية هذا الإجراء")),
                                MessageTone::warning, 4000});
        return QtFuture::makeReadyFuture(std::optional<int>());
    }
    // Shared because `settle` is copied into two connections and both copies must work on the same
    // promise.
    auto promise = std::make_shared<QPromise<std::optional<int>>>();
    promise->start();
    auto* dialog = new BulkEditProductsDialog(container, locale, std::move(products), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    const auto settle = [promise](std::optional<int> result) {
        // The first result wins. After a successful write applied settles with the count, and the
        // finished signal that follows changes nothing.
        if (promise->future().isFinished())
            return;
        promise->addResult(result);
        promise->finish();
    };
    QObject::connect(dialog, &BulkEditProductsDialog::applied, dialog, [settle](std::optional<int> changed) {
        if (changed)
            settle(changed);
    });
    // Covers closing without a write, by Cancel, Escape or a press outside; the future then holds
    // none.
    QObject::connect(dialog, &QDialog::finished, dialog, [settle] { settle(std::nullopt); });
    // Returns at once, so the caller gets the future while the dialog is still open.
    dialog->open();
    return promise->future();
}

} // namespace tamvoria
