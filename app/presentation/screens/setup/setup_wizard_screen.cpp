// The wizard's behaviour: paging, the cloud look-up, and completing the setup.
#include "presentation/screens/setup/setup_wizard_screen.h"

#include "core/config/currencies.h"
#include "core/localization/app_text.h"
#include "core/providers/locale_provider.h"
#include "core/services/cloud_api_client.h"
#include "core/services/offline_auth_service.h"
#include "core/ui_thread_future.h"
#include "core/utils/friendly_error.h"
#include "presentation/widgets/auth/app_lock_screen.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/message_bar.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/toggle_switch.h"
#include "providers/auth_provider.h"
#include "providers/business_profile_provider.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QStackedWidget>
#include <QTimer>
#include <QVBoxLayout>

namespace tamvoria {

namespace setup_wizard_detail {

// Only the digits 0 to 9 pass. A general digit test would also accept Arabic-Indic digits, so
// "12٣4" fails here although it has four characters.
bool isFourDigits(const QString& pin) {
    if (pin.size() != 4)
        return false;
    return std::all_of(pin.begin(), pin.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

// The new page fades in over 300 ms, easing in and out.
void fadeIn(QWidget* page) {
    // The page owns the effect. It is removed when the fade ends, which also deletes it, so the
    // page is not drawn through an opacity effect for longer than needed.
    auto* effect = new QGraphicsOpacityEffect(page);
    page->setGraphicsEffect(effect);
    auto* animation = new QPropertyAnimation(effect, "opacity", page);
    animation->setDuration(300);
    animation->setEasingCurve(QEasingCurve::InOutCubic);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    QObject::connect(animation, &QPropertyAnimation::finished, page,
                     [page] { page->setGraphicsEffect(nullptr); });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace setup_wizard_detail

// The order matters: the pages and the bottom row must exist before setPage(), which touches the
// progress bar, the stack and both buttons, and before the language watch, whose callback writes
// to nearly every widget. The cloud look-up comes last because it updates the cloud area at once.
SetupWizardScreen::SetupWizardScreen(ProviderContainer& container, SetupCloudServices cloud, QWidget* parent)
    : QWidget(parent), _container(container), _cloud(std::move(cloud)) {
    setObjectName(QStringLiteral("setupWizardScreen"));
    // A plain QWidget subclass does not paint a style sheet background without this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    QWidget* bar = appBar(QString(), this);
    // The label is found by its object name, so this string has to match the name the app bar
    // gives it.
    _title = worded(bar->findChild<QLabel*>(QStringLiteral("appBarTitle")), QStringLiteral("إعداد التطبيق"));
    layout->addWidget(bar);

    _progress = new QProgressBar(this);
    _progress->setObjectName(QStringLiteral("setupProgress"));
    // Two steps: the first page shows 1 of 2, a half-filled bar, and the second 2 of 2.
    _progress->setRange(0, 2);
    _progress->setTextVisible(false);
    _progress->setFixedHeight(8);
    const QColor primary = primaryColor(this);
    // The track is the primary colour at alpha 40 of 255, about 16 percent, behind a chunk in the
    // full colour.
    _progress->setStyleSheet(QStringLiteral("QProgressBar { background: rgba(%1, %2, %3, 40); border: none;"
                                            " border-radius: 4px; margin: 0 16px; }"
                                            " QProgressBar::chunk { background: %4; border-radius: 4px; }")
                                 .arg(primary.red())
                                 .arg(primary.green())
                                 .arg(primary.blue())
                                 .arg(primary.name()));
    layout->addSpacing(8);
    layout->addWidget(_progress);

    _pages = new QStackedWidget(this);
    _pages->addWidget(buildShopStep());
    _pages->addWidget(buildOwnerStep());
    layout->addWidget(_pages, 1);

    _message = new MessageBar(this);
    _message->setMaximumWidth(560);
    layout->addWidget(_message, 0, Qt::AlignHCenter);
    layout->addWidget(buildBottomRow());

    setPage(0);
    // Every text is set here, and again whenever the language changes.
    _languageWatch = container.listen(localeProvider, [this](LocaleNotifier&) { applyLanguage(); }, true);
    if (_cloud.findBackup)
        checkCloudBackup(false);
}

SetupWizardScreen::~SetupWizardScreen() = default;

QString SetupWizardScreen::say(const QString& arabic) const {
    return AppText::of(_container.read(localeProvider).state(), arabic);
}

void SetupWizardScreen::applyLanguage() {
    const QLocale& locale = _container.read(localeProvider).state();
    // Child widgets inherit the direction, so setting it here mirrors the whole wizard.
    setLayoutDirection(locale.textDirection());
    // The kind of widget decides what is written: the text of a label or button, but the
    // placeholder of a line edit, so typed input survives a language change.
    for (const auto& [widget, arabic] : _wording) {
        const QString text = say(arabic);
        if (auto* label = qobject_cast<QLabel*>(widget))
            label->setText(text);
        else if (auto* button = qobject_cast<QAbstractButton*>(widget))
            button->setText(text);
        else if (auto* field = qobject_cast<QLineEdit*>(widget))
            field->setPlaceholderText(text);
    }
    const bool english = languageCode(locale) == QStringLiteral("en");
    for (const auto& [chip, row] : _countryChips) {
        const SetupCountry& country = setupCountries()[size_t(row)];
        // Isolated, so the symbol stays inside the brackets in either direction.
        chip->setText(QChar(0x2068) + (english ? country.nameEn : country.nameAr) + QStringLiteral(" (") +
                      currencySymbolIn(locale, country.currency) + QStringLiteral(")") + QChar(0x2069));
    }
    // The chips are set anew in each language, so the selection is made again afterwards.
    _languages->setChips({{QStringLiteral("ar"), say(QStringLiteral("العربية"))},
                          {QStringLiteral("en"), say(QStringLiteral("English"))}});
    _languages->setSelectedKey(languageCode(locale));
    // During a save the button shows its spinner and must stay blank; setSaving(false) writes the
    // text in the language current by then.
    if (!_saving)
        _next->setText(_page == 0 ? say(QStringLiteral("التالي")) : say(QStringLiteral("ابدأ العمل")));
    updateUserKindHint();
    updateCloudArea();
}

void SetupWizardScreen::setPage(int page) {
    // Compared before _page is overwritten, so that setting the page already shown does not fade
    // it in again.
    const bool changed = page != _page;
    _page = page;
    _progress->setValue(page + 1);
    _pages->setCurrentIndex(page);
    _previous->setVisible(page == 1);
    if (!_saving)
        _next->setText(page == 0 ? say(QStringLiteral("التالي")) : say(QStringLiteral("ابدأ العمل")));
    if (changed)
        setup_wizard_detail::fadeIn(_pages->currentWidget());
}

// Locks both buttons and swaps the text of the second for the spinner. _saving also keeps
// setPage() and applyLanguage() from writing that text back in the meantime.
void SetupWizardScreen::setSaving(bool saving) {
    _saving = saving;
    _previous->setEnabled(!saving);
    _next->setEnabled(!saving);
    _nextSpinner->setVisible(saving);
    _next->setText(saving ? QString()
                          : (_page == 0 ? say(QStringLiteral("التالي")) : say(QStringLiteral("ابدأ العمل"))));
}

void SetupWizardScreen::updateUserKindHint() {
    _userKindHint->setText(say(
        _accountant
            ? QStringLiteral("كل الشاشات: الحسابات والقيود والتقارير المحاسبية.")
            : QStringLiteral("شاشات بسيطة: البيع والفواتير والأصناف والزبائن والتقارير. يمكنك إظهار الباقي "
                             "من الإعدادات.")));
}

// Starts a look-up that ends in onCloudResult() whichever way it goes: a result, a failure or the
// time limit. The flag says whether the person asked for it and so should hear the outcome.
void SetupWizardScreen::checkCloudBackup(bool asked) {
    if (!_cloud.findBackup)
        return;
    // Each look-up gets its own number. If number 1 is still open when number 2 starts, the answer
    // and the timer of 1 no longer match and are ignored.
    const quint64 generation = ++_cloudGeneration;
    _checking = true;
    updateCloudArea();
    // A listing slower than the limit counts as having found nothing; its late answer is dropped.
    QTimer::singleShot(cloudCheckTimeoutMs, this, [this, generation, asked] {
        onCloudResult(generation, std::nullopt, asked, CloudApiException::timeoutMessage());
    });
    QFuture<std::optional<FoundCloudBackup>> listing;
    try {
        listing = _cloud.findBackup();
    } catch (...) {
        // The function can throw before it returns a future. The failure is reported at once, and
        // the timer already running finds _checking false and does nothing.
        onCloudResult(generation, std::nullopt, asked, friendlyError(std::current_exception()));
        return;
    }
    onUiThread(listing)
        .then(this,
              [this, generation, asked](std::optional<FoundCloudBackup> found) {
                  onCloudResult(generation, std::move(found), asked, std::nullopt);
              })
        .onFailed(this,
                  [this, generation, asked](const std::exception& error) {
                      onCloudResult(generation, std::nullopt, asked, friendlyError(error));
                  })
        .onFailed(this, [this, generation, asked] {
            // Catches what is not a std::exception, so that such a failure also ends the search
            // without waiting for the time limit.
            onCloudResult(generation, std::nullopt, asked, friendlyError(std::exception_ptr()));
        });
}

void SetupWizardScreen::onCloudResult(quint64 generation, std::optional<FoundCloudBackup> found, bool asked,
                                      std::optional<QString> failure) {
    // The first outcome of the newest look-up wins. The number drops older look-ups, and _checking
    // drops the second arrival of the same one, such as the timer firing after a result.
    if (generation != _cloudGeneration || !_checking)
        return;
    _checking = false;
    _found = std::move(found);
    updateCloudArea();
    // The look-up at start stays quiet; one the person asked for always answers.
    if (asked && failure)
        _message->showMessage(*failure);
    else if (asked && !_found)
        _message->showMessage(say(QStringLiteral("لا توجد نسخ احتياطية سحابية")));
}

// Shows one state at a time: searching, the offer, or the previous-device button with its optional
// help. A found backup comes first, so the offer stays up even during a new search. _helpOpen is
// left unchanged by a search, so an open help box comes back if nothing is found.
void SetupWizardScreen::updateCloudArea() {
    _cloudArea->setVisible(bool(_cloud.findBackup));
    _cloudSearching->setVisible(_checking && !_found);
    _cloudOffer->setVisible(_found.has_value());
    if (_found)
        _cloudOfferDate->setText(say(QStringLiteral("آخر نسخة: ")) + _found->dateFormatted);
    const bool nothingFound = !_checking && !_found;
    _previousDevice->setVisible(nothingFound);
    _previousDeviceBox->setVisible(nothingFound && _helpOpen);
}

void SetupWizardScreen::nextStep() {
    // The name is trimmed before the test, so one made of spaces is refused as well.
    if (_shopName->text().trimmed().isEmpty()) {
        _message->showMessage(say(QStringLiteral("اكتب اسم المحل")));
        return;
    }
    setPage(1);
}

void SetupWizardScreen::previousStep() {
    if (!_saving)
        setPage(0);
}

void SetupWizardScreen::completeSetup() {
    if (_saving)
        return;
    const bool withPin = _pinSwitch->isChecked();
    const QString pin = _pin->text();
    // The PIN is checked only when the lock is switched on, before anything is saved, so a typing
    // mistake leaves the form open and unlocked. For example, "1234" with "1243" in the repeat
    // field stops here.
    if (withPin && (!setup_wizard_detail::isFourDigits(pin) || pin != _pinRepeat->text())) {
        _message->showMessage(say(QStringLiteral("رمز PIN يجب أن يكون 4 أرقام ومتطابقاً في الخانتين")));
        return;
    }
    setSaving(true);
    const QString shopName = _shopName->text().trimmed();
    const QString ownerName = _ownerName->text().trimmed();
    // The guard replaces this screen once the account exists; the container carries the rest.
    ProviderContainer& container = _container;
    // The choices are copied into locals before the account is made, so the steps after it do not
    // read them from the screen.
    const BusinessType type = _type;
    const SetupCountry country = setupCountries()[size_t(_country)];
    const bool accountant = _accountant;
    const bool ok = container.read(authProvider)
                        .completeSetup(SetupRequest{
                            .companyName = shopName,
                            .ownerName = ownerName.isEmpty() ? QStringLiteral("المالك") : ownerName,
                            .appPin = withPin ? std::optional<QString>(pin) : std::nullopt,
                            .businessType = storageString(type),
                        });
    // Everything in this block depends on the account: finishCompanySetup() needs the signed-in
    // company, and it returns while its records may still be being written. A later failure there
    // is therefore not reported by this screen.
    if (ok) {
        // Whoever just chose the PIN is not asked for it again in this run.
        setState(container, appUnlockedProvider, true);
        setState(container, businessTypeProvider, type);
        finishCompanySetup(container, shopName, country, type, accountant);
    }
    // Runs after success and failure alike, so a failed attempt can be repeated with the entries
    // still in place.
    setSaving(false);
    if (!ok)
        _message->showMessage(say(QStringLiteral("فشل الإعداد. يرجى المحاولة مرة أخرى.")));
}

} // namespace tamvoria
