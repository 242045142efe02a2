// The company settings screen's frame, its load and save, and its logo; the
// form and the logo card are laid out in company_settings_form.cpp.
#include "presentation/screens/company/company_settings_screen.h"
#include "presentation/widgets/common/screen_layouts.h"

#include "core/clock.h"
#include "core/localization/app_text.h"
#include "core/services/offline_auth_service.h"
#include "core/ui_thread_future.h"
#include "core/utils/app_logger.h"
#include "core/utils/friendly_error.h"
#include "core/utils/future_coro.h"
#include "database/app_database.h"
#include "presentation/screens/company/company_logo_files.h"
#include "presentation/screens/settings/settings_data_icons.h"
#include "presentation/widgets/common/bottom_sheet.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/typed_record_watch.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/file_dialogs_provider.h"
#include "providers/providers.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace tamvoria {

namespace company_settings_detail {

// Loads one company row into a form, writes it back and looks after the logo files that go with
// it. load() fills the fields through fill(), and save() collects them again through changes();
// the database work runs in jobs handed to the database, and the coroutines carry on with the
// result. Three members track the logo: _logoPath is the one on display, _storedLogo the one in
// the row, and _unsavedLogos the files picked but not yet named by any row. pickLogo() and
// removeLogo() change only what is shown and tracked, save() settles which files stay, and the
// destructor clears what is left.
constexpr int kMessageMs = 4000;
constexpr int kLogoSide = 180;

// Trimmed text, none when nothing is left.
std::optional<QString> present(const QString& text) {
    // "  Khartoum " becomes "Khartoum", while "   " becomes none, so a field holding only spaces
    // counts as emptied.
    const QString t = text.trimmed();
    return t.isEmpty() ? std::nullopt : std::optional(t);
}

// The picture with rounded corners, fitted into the logo box.
QPixmap roundedLogo(const QImage& image, int side) {
    QPixmap out(side, side);
    // A new pixmap starts with undefined content; without this fill the strips beside a picture
    // that isn't square, and the corners, would show garbage.
    out.fill(Qt::transparent);
    QPainter painter(&out);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    QPainterPath clip;
    clip.addRoundedRect(QRectF(0, 0, side, side), 10, 10);
    painter.setClipPath(clip);
    // The longer side fills the box and the shorter one is centred: for side 176 a 400 x 200
    // picture becomes 176 x 88 and is drawn at (0, 44).
    const QImage fitted = image.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    painter.drawImage((side - fitted.width()) / 2, (side - fitted.height()) / 2, fitted);
    return out;
}

} // namespace company_settings_detail

// buildForm() has to come first: the tab order needs the widgets in place, and load() writes to
// _body, _fields and the logo box without checking them for null.
CompanySettingsScreen::CompanySettingsScreen(const ScreenContext& context, QWidget* parent)
    : QWidget(parent), _context(context) {
    setObjectName(QStringLiteral("companySettingsScreen"));
    buildForm();
    tabInLayoutOrder(this);
    load();
}

// save() takes the path it stored off this list, so the row's picture is spared. A picture picked
// and then removed again is still on the list and goes here.
CompanySettingsScreen::~CompanySettingsScreen() {
    // Pictures picked and never saved: nothing names them.
    for (const QString& path : _unsavedLogos)
        deleteStoredLogo(path);
}

QFuture<void> CompanySettingsScreen::load() {
    using namespace company_settings_detail;
    _loading = true;
    _body->setCurrentIndex(0);
    const std::optional<QString> tenantId = _context.container.read(currentTenantIdProvider);
    if (tenantId) {
        // The job gets its own copies of the database handle and the tenant id, so it never
        // touches the screen's members from the worker.
        auto db = holdValue(_context.container, databaseProvider);
        QFuture<std::optional<Tenant>> reading = db->run([db, id = *tenantId] {
            return db->table<Tenant>().selectOne(QStringLiteral("WHERE id = ?"), {id});
        });
        try {
            const std::optional<Tenant> row = co_await reading;
            if (row) {
                _loaded = row;
                fill(*row);
            } else {
                // Reached only when the tenant has no row yet. The default matches the one
                // changes() writes for an empty country.
                _fields.at(QStringLiteral("country"))->setText(QStringLiteral("Sudan"));
            }
        } catch (const std::exception& e) {
            // A failed read is only logged; the code below still runs, so the spinner gives way to
            // the form and loadFinished is emitted.
            AppLogger::d(QStringLiteral("Error loading tenant: ") + friendlyError(e));
        }
    }
    _loading = false;
    _body->setCurrentIndex(1);
    showLogo();
    // The watch is created once and reads the form through this lambda. The logo path is included
    // because no input widget holds it. _fields is a sorted map, so the texts come in the same
    // order on each call and two lists differ only when a value does.
    if (!_typed)
        _typed = new TypedRecordWatch(this, _context.locale, [this] {
            QVariantList shown{_address->toPlainText(), _currency->currentText(), _logoPath.value_or(QString())};
            for (const auto& [key, field] : _fields)
                shown << field->text();
            return QVariant(shown);
        });
    // Must follow fill(): the values just loaded become the baseline, otherwise the loaded row
    // itself would count as typed.
    _typed->takeAsStored();
    emit loadFinished();
}

// The keys must match those the form registered in _fields, since at() throws on an unknown one;
// the same holds for changes(). A column without a value clears its field.
void CompanySettingsScreen::fill(const Tenant& row) {
    const auto put = [this](const char* key, const std::optional<QString>& value) {
        _fields.at(QString::fromLatin1(key))->setText(value.value_or(QString()));
    };
    put("companyName", row.companyName);
    put("companyNameAr", row.companyNameAr);
    put("industry", row.industry);
    put("email", row.email);
    put("phone", row.phone);
    put("website", row.website);
    put("city", row.city);
    put("country", row.country);
    put("taxNumber", row.taxNumber);
    put("commercialRegister", row.commercialRegister);
    _address->setPlainText(row.address.value_or(QString()));
    // A code outside the list is offered as it is stored.
    if (_currency->findText(row.currency) < 0)
        _currency->addItem(row.currency);
    // In a combo box that isn't editable, setCurrentText() selects only an entry that exists, so
    // an unlisted code has to be added before this call.
    _currency->setCurrentText(row.currency);
    // An empty path is turned into none here, so the rest of the screen can tell whether there is
    // a logo by has_value() alone.
    _logoPath = row.logoPath && !row.logoPath->isEmpty() ? row.logoPath : std::nullopt;
    _storedLogo = _logoPath;
}

// Builds the columns common to insert and update. The id and createdAt are left out on purpose of
// the caller: save() adds them for a new row, and an update leaves them as they are.
Companion<Tenant> CompanySettingsScreen::changes(const QDateTime& now) const {
    using company_settings_detail::present;
    const auto field = [this](const char* key) { return present(_fields.at(QString::fromLatin1(key))->text()); };
    Companion<Tenant> c;
    c.set(&Tenant::companyName, field("companyName").value_or(QString()));
    // Every optional column is written, an emptied one as none.
    c.set(&Tenant::companyNameAr, field("companyNameAr"));
    c.set(&Tenant::currency, _currency->currentText());
    c.set(&Tenant::industry, field("industry"));
    c.set(&Tenant::email, field("email"));
    c.set(&Tenant::phone, field("phone"));
    c.set(&Tenant::website, field("website"));
    c.set(&Tenant::address, present(_address->toPlainText()));
    c.set(&Tenant::city, field("city"));
    c.set(&Tenant::country, field("country").value_or(QStringLiteral("Sudan")));
    c.set(&Tenant::taxNumber, field("taxNumber"));
    c.set(&Tenant::commercialRegister, field("commercialRegister"));
    // None is written too, which is how a removed logo leaves the row.
    c.set(&Tenant::logoPath, _logoPath);
    c.set(&Tenant::updatedAt, now);
    return c;
}

// Trims as changes() does, so a name of spaces is refused before it could be stored as empty. The
// error label is set both ways, so a corrected name hides it at the next attempt.
bool CompanySettingsScreen::validate() {
    const bool named = !_fields.at(QStringLiteral("companyName"))->text().trimmed().isEmpty();
    _nameError->setVisible(!named);
    return named;
}

// _saving is the flag save() tests; the widgets merely follow it. Each way out of save() after
// setSaving(true) has to call this with false, or the form stays locked.
void CompanySettingsScreen::setSaving(bool saving) {
    _saving = saving;
    _barSave->setVisible(!saving);
    _barSpinner->setVisible(saving);
    _formSave->setEnabled(!saving);
    _formSave->setText(saving ? AppText::of(_context.locale, QStringLiteral("جاري الحفظ..."))
                              : AppText::of(_context.locale, QStringLiteral("حفظ معلومات الشركة")));
}

QFuture<void> CompanySettingsScreen::save() {
    using namespace company_settings_detail;
    // validate() stands last, so the name error isn't touched while a load or another save is
    // running.
    if (_saving || _loading || !validate())
        co_return;
    setSaving(true);
    const std::optional<QString> tenantId = _context.container.read(currentTenantIdProvider);
    if (!tenantId) {
        SnackBar::show(this,
                       {AppText::of(_context.locale, QStringLiteral("خطأ: لم يتم العثور على معرف الشركة")),
                        MessageTone::error, kMessageMs});
        // Nothing was written, so saveFinished isn't emitted; that signal comes only after a write
        // was attempted.
        setSaving(false);
        co_return;
    }
    // Read once, so a new row gets the same moment as createdAt and updatedAt.
    const QDateTime now = _context.container.read(clockProvider).now();
    Companion<Tenant> row = changes(now);
    const bool insert = !_loaded;
    auto db = holdValue(_context.container, databaseProvider);
    // The lambda is mutable because an insert completes its own copy of the row with id and
    // createdAt.
    QFuture<std::optional<Tenant>> writing = db->run([db, row, insert, id = *tenantId, now]() mutable {
        auto& tenants = db->table<Tenant>();
        if (insert) {
            row.set(&Tenant::id, id).set(&Tenant::createdAt, now);
            tenants.insert(row);
        } else {
            tenants.update(row, QStringLiteral("id = ?"), {id});
        }
        // Read back in the same job, so the caller gets the row as the table now holds it rather
        // than as the form sent it.
        return tenants.selectOne(QStringLiteral("WHERE id = ?"), {id});
    });
    try {
        // The device's record of its company names the backups it makes and
        // what a restore asks about: it follows a new name at once.
        if (const std::optional<Tenant> saved = co_await writing)
            _context.container.read(offlineAuthServiceProvider)
                .syncTenantFromDatabase(saved->companyName, saved->companyNameAr, saved->currency, saved->id);
    } catch (const std::exception& e) {
        const QString reason = friendlyError(e);
        AppLogger::d(QStringLiteral("Error saving company info: ") + reason);
        SnackBar::show(this, {AppText::of(_context.locale, QStringLiteral("حدث خطأ: ")) + reason,
                              MessageTone::error, kMessageMs});
        // _storedLogo and _unsavedLogos are left untouched, so another attempt starts from the
        // same state and a picked file is still deleted if the screen closes instead.
        setSaving(false);
        emit saveFinished();
        co_return;
    }
    // The file a new picture replaced goes now, and the saved one is kept.
    if (_storedLogo && _logoPath && *_logoPath != *_storedLogo)
        deleteStoredLogo(_storedLogo);
    // Off the list, or the destructor would delete the picture the row now names. With A stored
    // and B picked, a save deletes A, drops B from the list and makes B the new _storedLogo.
    if (_logoPath)
        std::erase(_unsavedLogos, *_logoPath);
    _storedLogo = _logoPath;
    setSaving(false);
    // Has to happen before the router leaves, so the values just saved no longer count as typed
    // changes.
    if (_typed)
        _typed->takeAsStored();
    emit saveFinished();
    // Shown on the window rather than on this screen, which is left on the next line.
    SnackBar::show(window(), {AppText::of(_context.locale, QStringLiteral("تم حفظ معلومات الشركة بنجاح ✓")),
                              MessageTone::success, kMessageMs});
    _context.router.leave(this, QStringLiteral("/settings"));
}

QFuture<void> CompanySettingsScreen::pickLogo() {
    auto dialogs = holdValue(_context.container, fileDialogsProvider);
    QFuture<std::optional<QString>> picking = dialogs->openFile(
        {{QStringLiteral("Images"),
          {QStringLiteral("png"), QStringLiteral("jpg"), QStringLiteral("jpeg"), QStringLiteral("webp"),
           QStringLiteral("bmp")}}});
    const std::optional<QString> picked = co_await picking;
    // The dialog was cancelled; the logo and the tracked files stay as they are.
    if (!picked)
        co_return;
    // A picture stored after the screen went is deleted at once.
    QPointer<CompanySettingsScreen> self(this);
    // The copying runs on the thread pool. The continuation is bound to qApp, not to the screen:
    // one bound to the screen would not run after its destruction, and the new file would remain.
    // On the UI thread the QPointer can be tested without racing that destruction.
    QFuture<QString> storing = QtConcurrent::run([file = *picked] { return storePickedLogo(file); })
                                   .then(qApp, [self](const QString& path) {
                                       if (!self)
                                           deleteStoredLogo(path);
                                       return path;
                                   });
    QString stored;
    try {
        stored = co_await storing;
    } catch (const std::exception& e) {
        // The logo stays as it was, without a message.
        AppLogger::d(QStringLiteral("Error picking logo: ") + friendlyError(e));
        co_return;
    }
    // A picture picked earlier in this visit and never saved is replaced: nothing names it.
    if (_logoPath && std::find(_unsavedLogos.begin(), _unsavedLogos.end(), *_logoPath) != _unsavedLogos.end()) {
        // The row's own logo is never in _unsavedLogos, so it can't be deleted here. With A
        // stored, picking B and then C deletes B, while A waits for a successful save.
        deleteStoredLogo(_logoPath);
        std::erase(_unsavedLogos, *_logoPath);
    }
    // From here on the destructor deletes the file unless save() takes it off the list.
    _unsavedLogos.push_back(stored);
    _logoPath = stored;
    showLogo();
}

void CompanySettingsScreen::removeLogo() {
    // The file stays until the screen knows it is no longer wanted.
    _logoPath.reset();
    showLogo();
}

void CompanySettingsScreen::showLogoOptions() {
    auto* sheet = new BottomSheet(this);
    sheet->setObjectName(QStringLiteral("logoOptionsSheet"));
    // Captures by reference only because it is called within this function; the click handler,
    // which outlives it, takes its own copies.
    const auto option = [&](AppIcon icon, const QString& text, const char* name, const QColor& color,
                            std::function<void()> run) {
        auto* b = new QPushButton(AppIcons::icon(icon, 22, color), text, sheet);
        b->setObjectName(QString::fromLatin1(name));
        b->setProperty("variant", QStringLiteral("text"));
        b->setStyleSheet(QStringLiteral("text-align: start; padding: 12px 16px; color: %1;").arg(cssColor(color)));
        connect(b, &QPushButton::clicked, sheet, [sheet, run = std::move(run)] {
            // Closed before the action runs, so the file dialog doesn't open over the sheet.
            sheet->close();
            run();
        });
        sheet->body()->addWidget(b);
    };
    // The actions belong to the sheet's buttons, so they check that the screen still exists before
    // calling it.
    QPointer<CompanySettingsScreen> self(this);
    option(settings_icons::photoLibrary, AppText::of(_context.locale, QStringLiteral("اختيار من المعرض")),
           "pickLogoOption", onSurfaceColor(this), [self] {
               if (self)
                   self->pickLogo();
           });
    if (_logoPath)
        option(settings_icons::deleteIcon, AppText::of(_context.locale, QStringLiteral("حذف الشعار")),
               "removeLogoOption", errorColor(), [self] {
                   if (self)
                       self->removeLogo();
               });
    sheet->open();
}

// Puts the box into its empty state at once and then reads the picture in the background, so a
// slow or unreadable file leaves the placeholder rather than the previous logo.
void CompanySettingsScreen::showLogo() {
    using namespace company_settings_detail;
    const bool set = _logoPath.has_value();
    _logoButton->setText(set ? AppText::of(_context.locale, QStringLiteral("تغيير"))
                             : AppText::of(_context.locale, QStringLiteral("إضافة")));
    _removeLogoButton->setVisible(set);
    // Numbers each call so that a late result can be recognised. It is raised before the early
    // return below, so removing the logo also voids a read still under way.
    const quint64 read = ++_logoReads;
    // The placeholder until the picture is read (and when it cannot be).
    _logoBox->setProperty("hasPicture", false);
    _logoBox->setPixmap(QPixmap());
    _logoBox->setText(QString());
    if (QWidget* placeholder = _logoBox->parentWidget()->findChild<QWidget*>(QStringLiteral("logoPlaceholder")))
        placeholder->setVisible(true);
    if (!set)
        return;
    QPointer<CompanySettingsScreen> self(this);
    onUiThread(QtConcurrent::run([path = _logoPath] {
        return readLogoPicture(path);
    })).then(this, [self, read](const std::optional<QImage>& image) {
        // If A is being read as number 1 and B is picked as number 2, A's result finds 1 != 2 and
        // is dropped, even when it arrives last.
        if (!self || read != self->_logoReads || !image)
            return;
        // Four pixels less than the box, so the picture is drawn at 176 x 176.
        self->_logoBox->setPixmap(roundedLogo(*image, kLogoSide - 4));
        self->_logoBox->setProperty("hasPicture", true);
        if (QWidget* placeholder =
                self->_logoBox->parentWidget()->findChild<QWidget*>(QStringLiteral("logoPlaceholder")))
            placeholder->setVisible(false);
    });
}

// The base class handles the event first, then the layout is chosen anew for the new size.
void CompanySettingsScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyLayout();
}

} // namespace tamvoria
