// The new and the edit warehouse form: its rules checked on saving, the one
// write on the database worker, and the edit form filled once.
#include "core/localization/app_text.h"
#include "core/ui_thread_future.h"
#include "core/utils/friendly_error.h"
#include "core/widgets/desktop_widgets.h"
#include "core/widgets/key_hint.h"
#include "database/database_errors.h"
#include "presentation/screens/stock/stock_screen_parts.h"
#include "presentation/screens/stock/warehouse_screens.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/form_field.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/typed_record_watch.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/catalogue_providers.h"
#include "providers/providers.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace tamvoria {

namespace warehouse_form_detail {

// Shows one form that creates a warehouse, or edits a stored one when an id was given. The
// constructor builds a loading, an error and a form page; a new warehouse goes straight to the
// form, while an edit waits for the provider, which fills the fields once. Saving runs the field
// rules, reads the current tenant, hands the write to the database and comes back through ended,
// which reports the result and leaves only on success. The typed-change watch takes the stored
// state after filling and after a successful write.
std::optional<QString> trimmedOrNone(const QString& text) {
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional<QString>(t);
}

// A check row with its title and, under it, an optional line.
QCheckBox* checkRow(const QString& title, const QString& line, const QString& name, QVBoxLayout* layout,
                    QWidget* parent) {
    auto* box = new QCheckBox(title, parent);
    box->setObjectName(name);
    layout->addWidget(box);
    if (!line.isEmpty()) {
        QLabel* under = styledLabel(line, TextStyle::bodySmall, parent, mutedTextColor(parent));
        under->setContentsMargins(28, 0, 28, 4);
        layout->addWidget(under);
    }
    return box;
}

} // namespace warehouse_form_detail

WarehouseFormScreen::WarehouseFormScreen(const ScreenContext& context, std::optional<QString> warehouseId,
                                         QWidget* parent)
    : QWidget(parent), _context(context), _id(std::move(warehouseId)) {
    setObjectName(isEdit() ? QStringLiteral("editWarehouseScreen") : QStringLiteral("newWarehouseScreen"));
    const QString title = isEdit() ? AppText::of(_context.locale, QStringLiteral("تعديل المستودع")) : AppText::of(_context.locale, QStringLiteral("مستودع جديد"));
    QVBoxLayout* layout =
        stockScreenColumn(this, stockAppBar(_context.router, AppText::of(_context.locale, title), this));
    // The order of adding fixes the page numbers used below: 0 loading, 1 error, 2 form. The first
    // page added is the current one, so an edit starts on loading.
    _pages = new QStackedWidget(this);
    _pages->addWidget(loadingPage());
    _pages->addWidget(centredTextPage(QStringLiteral("warehouseFormError"), &_error));
    _pages->addWidget(buildForm());
    layout->addWidget(_pages, 1);
    // Built after the form, since the snapshot reads its fields, and before the subscription,
    // since fill calls it. The snapshot takes the two checks and the five texts as they stand,
    // untrimmed.
    _typed = new TypedRecordWatch(this, _context.locale, [this] {
        QVariantList shown{_isDefault->isChecked(), _isActive->isChecked()};
        for (const FormField* f : {_code, _name, _nameAr, _address, _phone})
            shown << f->text();
        return QVariant(shown);
    });
    // A new form has nothing to wait for: it takes its starting state, with the active box ticked,
    // as stored and does not subscribe. _filled stays false here, as only fill sets it.
    if (!isEdit()) {
        _pages->setCurrentIndex(2);
        _typed->takeAsStored();
        return;
    }
    _subscriptions.push_back(_context.container.listen(
        warehouseProvider(*_id),
        [this](const AsyncValue<std::optional<Warehouse>>& value) {
            if (_filled)
                return; // what the user typed is never overwritten
            // An error counts only when there is no value beside it; an error that still carries a
            // value goes on to the branches below.
            if (value.hasError() && !value.hasValue()) {
                _error->setText(friendlyError(value.error()));
                _pages->setCurrentIndex(1);
            } else if (value.hasValue() && !value.value()) {
                // The look-up worked but holds no warehouse. _filled stays false, so a later value
                // can still fill the form and replace this page.
                _error->setText(AppText::of(_context.locale, QStringLiteral("المستودع غير موجود")));
                _pages->setCurrentIndex(1);
            } else if (value.hasValue()) {
                fill(*value.value());
                _pages->setCurrentIndex(2);
            } else {
                return;
            }
            emit shown();
        },
        true));
}

WarehouseFormScreen::~WarehouseFormScreen() = default;

// Returns the scroll area without a parent; the page stack takes it over when the constructor adds
// it. Stored values come later through fill, so what is set here is the starting state of a new
// warehouse.
QWidget* WarehouseFormScreen::buildForm() {
    using namespace warehouse_form_detail;
    auto* content = new QWidget();
    auto* form = new QVBoxLayout(content);
    form->setContentsMargins(0, 0, 0, 0);
    form->setSpacing(12);
    const bool hints = !isEdit();
    _code = new FormField(AppText::of(_context.locale, QStringLiteral("رمز المستودع")), QStringLiteral("warehouseCode"), content);
    _name = new FormField(AppText::of(_context.locale, QStringLiteral("اسم المستودع (إنجليزي)")), QStringLiteral("warehouseName"), content);
    _nameAr =
        new FormField(AppText::of(_context.locale, QStringLiteral("اسم المستودع (عربي)")), QStringLiteral("warehouseNameAr"), content);
    _address =
        new FormField(AppText::of(_context.locale, QStringLiteral("العنوان (اختياري)")), QStringLiteral("warehouseAddress"), content, 2);
    _phone = new FormField(AppText::of(_context.locale, QStringLiteral("الهاتف (اختياري)")), QStringLiteral("warehousePhone"), content);
    _phone->lineEdit()->setInputMethodHints(Qt::ImhDialableCharactersOnly);
    if (hints) {
        _code->setHint(AppText::of(_context.locale, QStringLiteral("مثال: WH001")));
        _name->setHint(QStringLiteral("Example: Main Warehouse"));
        _nameAr->setHint(AppText::of(_context.locale, QStringLiteral("مثال: المستودع الرئيسي")));
    }
    // A code or a name of blanks is no code or name.
    _code->setValidator([this](const QString& text) -> std::optional<QString> {
        // The test trims as save does, so a code of two blanks is refused here instead of being
        // written as an empty one.
        if (text.trimmed().isEmpty())
            return AppText::of(_context.locale, QStringLiteral("أدخل رمز المستودع"));
        return std::nullopt;
    });
    _name->setValidator([this](const QString& text) -> std::optional<QString> {
        if (text.trimmed().isEmpty())
            return AppText::of(_context.locale, QStringLiteral("أدخل اسم المستودع بالإنجليزي"));
        return std::nullopt;
    });
    for (FormField* f : {_code, _name, _nameAr, _address, _phone})
        form->addWidget(f);
    _isDefault = checkRow(AppText::of(_context.locale, QStringLiteral("المستودع الافتراضي")),
                          AppText::of(_context.locale, QStringLiteral("سيتم استخدامه كمستودع افتراضي للأصناف الجديدة")),
                          QStringLiteral("warehouseIsDefault"), form, content);
    _isActive =
        checkRow(AppText::of(_context.locale, QStringLiteral("مستودع نشط")), QString(), QStringLiteral("warehouseIsActive"), form, content);
    _isActive->setChecked(true);
    auto* buttonRow = new QHBoxLayout();
    _saveButton =
        new QPushButton(AppIcons::icon(AppIcon::save, 18, Qt::white),
                        isEdit() ? AppText::of(_context.locale, QStringLiteral("حفظ التغييرات")) : AppText::of(_context.locale, QStringLiteral("حفظ المستودع")), content);
    _saveButton->setObjectName(QStringLiteral("saveWarehouseButton"));
    showKeyHint(_saveButton, _saveButton->text(), QString::fromLatin1(kSaveKey));
    _saveButton->setProperty("variant", QStringLiteral("filled"));
    connect(_saveButton, &QPushButton::clicked, this, &WarehouseFormScreen::save);
    buttonRow->addWidget(_saveButton, 1);
    _spinner = new BusySpinner(20, QColor(), content);
    _spinner->hide();
    buttonRow->addWidget(_spinner);
    form->addSpacing(8);
    form->addLayout(buttonRow);
    form->addStretch(1);
    auto* scroll = new QScrollArea();
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(centredColumn(content, 560, scroll));
    return scroll;
}

// Absent optional texts show as empty fields. The stored state is taken last, after the fields are
// set; taken earlier, the loaded values would look like typed changes.
void WarehouseFormScreen::fill(const Warehouse& w) {
    _code->setText(w.code);
    _name->setText(w.name);
    _nameAr->setText(w.nameAr.value_or(QString()));
    _address->setText(w.address.value_or(QString()));
    _phone->setText(w.phone.value_or(QString()));
    _isDefault->setChecked(w.isDefault);
    _isActive->setChecked(w.isActive);
    _filled = true;
    _typed->takeAsStored();
}

bool WarehouseFormScreen::validate() {
    // Both rules run before the results are joined. Written as one && expression, a missing code
    // would stop the name from being checked, and the user would learn of the two errors one at a
    // time.
    const bool code = _code->validate();
    const bool name = _name->validate();
    return code && name;
}

void WarehouseFormScreen::setSaving(bool saving) {
    // The flag is kept beside the disabled button because save is public and can be called without
    // a click.
    _saving = saving;
    _saveButton->setEnabled(!saving);
    _spinner->setVisible(saving);
}

void WarehouseFormScreen::ended(bool saved, const QString& text) {
    setSaving(false);
    SnackBar::show(this, {text, saved ? MessageTone::success : MessageTone::error, 4000});
    // The written texts become the stored state before leaving, or the watch would take them for
    // unsaved changes and ask.
    if (saved)
        _typed->takeAsStored();
    emit saveEnded(saved);
    if (saved)
        _context.router.leave(this, QStringLiteral("/warehouses"));
}

void WarehouseFormScreen::save() {
    using namespace warehouse_form_detail;
    // A second call during a write ends here before the rules run. Neither this nor a failed rule
    // emits saveEnded.
    if (_saving || !validate())
        return;
    const std::optional<QString> tenant = _context.container.read(currentTenantIdProvider);
    // Without a company the write would skip its company check: refused here.
    if (!tenant) {
        SnackBar::show(this, {AppText::of(_context.locale, QStringLiteral("خطأ: لم يتم تحديد المستأجر")), MessageTone::error, 4000});
        // Emitted though no write began, so a listener still learns the outcome. setSaving was not
        // called yet, so there is nothing to undo.
        emit saveEnded(false);
        return;
    }
    setSaving(true);
    auto db = holdValue(_context.container, databaseProvider);
    auto inventory = holdValue(_context.container, inventoryRepositoryProvider);
    // Taking the future itself lets this run after a failed write too; waitForFinished then throws
    // the stored exception again, and the catch turns it into the error message.
    const auto done = [this](QFuture<void> written) {
        try {
            written.waitForFinished();
        } catch (const std::exception& e) {
            ended(false, QStringLiteral("خطأ: ") + friendlyError(e));
            return;
        }
        ended(true, isEdit() ? AppText::of(_context.locale, QStringLiteral("تم تحديث المستودع بنجاح"))
                             : AppText::of(_context.locale, QStringLiteral("تم إنشاء المستودع بنجاح")));
    };
    if (!isEdit()) {
        // Blank optional texts go in as no value: an address of "  " becomes none and " Dock 4 "
        // becomes "Dock 4". The tenant was checked above, so it can be dereferenced.
        const NewWarehouse w{.address = trimmedOrNone(_address->text()),
                             .code = _code->text().trimmed(),
                             .isActive = _isActive->isChecked(),
                             .isDefault = _isDefault->isChecked(),
                             .name = _name->text().trimmed(),
                             .nameAr = trimmedOrNone(_nameAr->text()),
                             .phone = trimmedOrNone(_phone->text()),
                             .tenantId = *tenant};
        // The job holds its own copies of the repository handle and the record, because it can run
        // after save has returned, and it touches no widget. With this as the context, done runs
        // on the screen's thread and is dropped if the screen is gone.
        onUiThread(db->run([inventory, w] { inventory->createWarehouse(w); })).then(this, done);
        return;
    }
    // A field emptied by the user is stored empty, not left as it was.
    const WarehouseUpdate w{.address = _address->text().trimmed(),
                            .code = _code->text().trimmed(),
                            .id = *_id,
                            .isActive = _isActive->isChecked(),
                            .isDefault = _isDefault->isChecked(),
                            .name = _name->text().trimmed(),
                            .nameAr = _nameAr->text().trimmed(),
                            .phone = _phone->text().trimmed(),
                            .tenantId = tenant};
    onUiThread(db->run([inventory, w] { inventory->updateWarehouse(w); })).then(this, done);
}

} // namespace tamvoria
