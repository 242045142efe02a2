// The wizard's pages as widgets: the shop page with its cloud area, the owner
// page, and the bottom row. Each text is named in Arabic and set in the
// chosen language by the screen (`worded`).
#include "presentation/screens/setup/setup_wizard_screen.h"

#include "core/providers/locale_provider.h"
#include "core/theme/theme_colors.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/pin_field.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/toggle_switch.h"

#include <QButtonGroup>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace tamvoria {

namespace setup_wizard_pages_detail {

// A column of the page's content, scrolling when taller than the window.
QWidget* scrollingPage(QWidget* content, const QString& objectName) {
    // The content must already have its layout when it comes here, since a scroll area needs that
    // before it is given its widget. Making the widget resizable lets the column follow the width
    // of the view; otherwise it would keep its own size and not adapt to the window. The scroll
    // area has no parent yet: the page stack takes it over when the page is added.
    auto* scroll = new QScrollArea();
    scroll->setObjectName(objectName);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(centredColumn(content, 560));
    return scroll;
}

// A chip is a checkable push button. It does not uncheck its neighbours by itself; that comes from
// the button group the caller puts it in.
QPushButton* chip(const QString& text, const QString& objectName, QWidget* parent) {
    auto* button = new QPushButton(text, parent);
    button->setObjectName(objectName);
    button->setProperty("variant", QStringLiteral("chip"));
    button->setCheckable(true);
    return button;
}

// The rule is tied to the object name on purpose. QLabel is itself a kind of QFrame, so a plain
// QFrame rule would also draw the fill and the border around the labels inside the box. Colours go
// in by name, without their alpha: QColor(0xE8, 0xF5, 0xE9) becomes #e8f5e9.
QFrame* tintedBox(const QString& objectName, const QColor& fill, const QColor& border, QWidget* parent) {
    auto* box = new QFrame(parent);
    box->setObjectName(objectName);
    box->setStyleSheet(
        QStringLiteral("QFrame#%1 { background: %2; border: 1px solid %3; border-radius: 12px; }")
            .arg(objectName, fill.name(), border.name()));
    return box;
}

// The character counter under a PIN field: "2/4".
QLabel* counterFor(QLineEdit* field, QWidget* parent) {
    // The count starts at a fixed 0, so the field has to be empty when its counter is made. The
    // total comes from the field's own maximum length, so the two cannot disagree.
    auto* counter = styledLabel(QStringLiteral("0/%1").arg(field->maxLength()), TextStyle::bodySmall, parent,
                                mutedTextColor(parent), field->objectName() + QStringLiteral("Counter"));
    // Trailing alignment follows the layout direction, so the counter changes sides when the
    // language does.
    counter->setAlignment(Qt::AlignTrailing | Qt::AlignVCenter);
    // The counter is the context of the connection, so the connection ends with it and the lambda
    // cannot run on a deleted label.
    QObject::connect(field, &QLineEdit::textChanged, counter, [counter, field](const QString& text) {
        counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(field->maxLength()));
    });
    return counter;
}

} // namespace setup_wizard_pages_detail

// Lays the chips out three to a row and makes them one exclusive choice, as a button group is
// exclusive by default. A chip's index is both its id in the group and its place: index 4 goes to
// row 4 / 3 = 1, column 4 % 3 = 1, so six chips fill two rows. A chip checked before the call
// stays the checked one when it joins the group.
QWidget* SetupWizardScreen::chipGrid(QButtonGroup* group, const std::vector<QAbstractButton*>& chips) {
    auto* grid = new QWidget();
    auto* layout = new QGridLayout(grid);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    for (int i = 0; i < int(chips.size()); ++i) {
        group->addButton(chips[i], i);
        layout->addWidget(chips[i], i / 3, i % 3);
    }
    return grid;
}

// Builds the first page and connects its choices to the members that completeSetup() reads later:
// _type, _country and _accountant. Their current values decide which chips start checked. Most
// labels are created empty and registered through worded() with their Arabic text; applyLanguage()
// fills them in, so the page has no final wording until that has run.
QWidget* SetupWizardScreen::buildShopStep() {
    using namespace setup_wizard_pages_detail;
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    // The waving hand is drawn from the icon font: no shipped font has the emoji.
    auto* welcome = new QHBoxLayout();
    welcome->setSpacing(8);
    auto* welcomeText = worded(new QLabel(content), QStringLiteral("مرحباً بك في تامفوريا"));
    welcomeText->setObjectName(QStringLiteral("setupWelcome"));
    welcomeText->setFont(AppFonts::font(TextStyle::headlineSmall));
    welcome->addWidget(welcomeText);
    welcome->addWidget(iconLabel(AppIcon::wavingHand, 28, QColor(0xFF, 0xB3, 0x00), content));
    welcome->addStretch(1);
    layout->addLayout(welcome);
    layout->addWidget(worded(styledLabel(QString(), TextStyle::bodyLarge, content, mutedTextColor(content)),
                             QStringLiteral("خطوتان فقط وتبدأ البيع.")));

    // Chosen first, so the rest of the setup reads in it.
    layout->addWidget(worded(styledLabel(QString(), TextStyle::titleSmall, content),
                             QStringLiteral("اللغة / Language")));
    // The group has no chips yet. applyLanguage() adds them and marks the current language, so the
    // selection follows the locale provider and not just the last tap.
    _languages = new ChipGroup(ChipGroup::Mode::single, content);
    _languages->setObjectName(QStringLiteral("setupLanguageChips"));
    // Tapping the current language does nothing. Otherwise "en" selects English and any other key
    // Arabic, and the watch on the locale provider then rewrites the texts of the whole wizard.
    connect(_languages, &ChipGroup::chipActivated, this, [this](const QString& key) {
        LocaleNotifier& language = _container.read(localeProvider);
        if (language.languageCode() != key)
            language.setLocale(QLocale(key == QStringLiteral("en") ? QLocale::English : QLocale::Arabic));
    });
    layout->addWidget(_languages);

    // The area is built without a parent and joins the page here. Whether it shows at all is
    // decided in updateCloudArea().
    _cloudArea = buildCloudRestoreOffer();
    _cloudArea->setParent(content);
    layout->addWidget(_cloudArea);

    auto* pairing = worded(new QPushButton(content), QStringLiteral("تابع محلاً من هاتفك عبر تامفوريا كلاود"));
    pairing->setObjectName(QStringLiteral("viewerPairingButton"));
    pairing->setProperty("variant", QStringLiteral("outlined"));
    pairing->setIcon(AppIcons::icon(AppIcon::phoneAndroid, 20, primaryColor(content)));
    // The button is offered only when the caller supplied a pairing function; the click handler
    // tests it again before calling it.
    pairing->setVisible(bool(_cloud.startViewerPairing));
    connect(pairing, &QPushButton::clicked, this, [this] {
        if (_cloud.startViewerPairing)
            _cloud.startViewerPairing(this);
    });
    layout->addWidget(pairing);
    layout->addSpacing(8);

    layout->addWidget(
        worded(styledLabel(QString(), TextStyle::titleSmall, content), QStringLiteral("اسم المحل أو النشاط *")));
    // For a text field the registered wording becomes the placeholder, so a language change leaves
    // the typed shop name alone.
    _shopName = worded(iconField(QString(), AppIcon::store, QStringLiteral("shopNameField"), content),
                       QStringLiteral("مثال: بقالة النيل"));
    layout->addWidget(_shopName);
    layout->addSpacing(8);

    layout->addWidget(worded(styledLabel(QString(), TextStyle::titleSmall, content), QStringLiteral("نوع النشاط")));
    auto* types = new QButtonGroup(content);
    std::vector<QAbstractButton*> typeChips;
    // One chip per business type, named after the type's storage string, the same string that
    // completeSetup() passes on with the account.
    for (BusinessType type : kAllBusinessTypes) {
        auto* c = worded(chip(QString(), QStringLiteral("businessTypeChip_") + storageString(type), content),
                         businessTypeLabel(type));
        c->setIcon(AppIcons::icon(businessTypeAppIcon(type), 18, primaryColor(content)));
        // Set before the chip joins its group in chipGrid(), which then takes it as the current
        // choice.
        c->setChecked(type == _type);
        // The type is captured by value, because the loop variable is gone by the time of a click.
        connect(c, &QPushButton::clicked, this, [this, type] { _type = type; });
        typeChips.push_back(c);
    }
    layout->addWidget(chipGrid(types, typeChips));
    layout->addSpacing(8);

    layout->addWidget(worded(styledLabel(QString(), TextStyle::titleSmall, content), QStringLiteral("الدولة")));
    auto* countries = new QButtonGroup(content);
    std::vector<QAbstractButton*> countryChips;
    // The loop runs by index because the index is what is stored: a click on the third chip sets
    // _country to 2, and completeSetup() looks that row up again in setupCountries().
    for (int i = 0; i < int(setupCountries().size()); ++i) {
        const SetupCountry& country = setupCountries()[size_t(i)];
        // Named in the chosen language by the screen.
        auto* c = chip(QString(), QStringLiteral("countryChip_") + country.currency, content);
        // These chips are kept apart from the other wording because their text is put together
        // from a country name and a currency symbol, which a single Arabic phrase cannot give. The
        // index links each chip to its row.
        _countryChips.emplace_back(c, i);
        c->setChecked(i == _country);
        connect(c, &QPushButton::clicked, this, [this, i] { _country = i; });
        countryChips.push_back(c);
    }
    layout->addWidget(chipGrid(countries, countryChips));
    layout->addSpacing(8);

    layout->addWidget(
        worded(styledLabel(QString(), TextStyle::titleSmall, content), QStringLiteral("من سيستخدم البرنامج؟")));
    // The group makes the two segments exclude each other, and _accountant holds the answer.
    auto* kinds = new QButtonGroup(content);
    auto* owner = worded(chip(QString(), QStringLiteral("ownerSegment"), content), QStringLiteral("صاحب المحل"));
    owner->setIcon(AppIcons::icon(AppIcon::store, 18, primaryColor(content)));
    auto* accountant = worded(chip(QString(), QStringLiteral("accountantSegment"), content), QStringLiteral("محاسب"));
    accountant->setIcon(AppIcons::icon(AppIcon::calculate, 18, primaryColor(content)));
    owner->setChecked(!_accountant);
    accountant->setChecked(_accountant);
    kinds->addButton(owner);
    kinds->addButton(accountant);
    auto* segments = new QHBoxLayout();
    // With no gap and equal stretch the two buttons sit side by side as halves of one control.
    segments->setSpacing(0);
    segments->addWidget(owner, 1);
    segments->addWidget(accountant, 1);
    layout->addLayout(segments);
    // The member must change before the hint is updated, since updateUserKindHint() picks its text
    // from it.
    connect(owner, &QPushButton::clicked, this, [this] {
        _accountant = false;
        updateUserKindHint();
    });
    connect(accountant, &QPushButton::clicked, this, [this] {
        _accountant = true;
        updateUserKindHint();
    });
    // Left empty here: its text depends on the chosen user kind as well as the language, so
    // updateUserKindHint() sets it.
    _userKindHint = styledLabel(QString(), TextStyle::bodySmall, content, mutedTextColor(content),
                                QStringLiteral("userKindHint"));
    layout->addWidget(_userKindHint);
    // The stretch takes up spare height, so the fields stay together at the top in a tall window.
    layout->addStretch(1);
    return scrollingPage(content, QStringLiteral("setupShopPage"));
}

// Builds all the parts of the cloud area at once: the searching line, the offer of a found backup,
// the button for a previous device and its help box. None is shown or hidden here;
// updateCloudArea() does that from _checking, _found and _helpOpen. A new part therefore needs its
// visibility rule there too. The returned widget has no parent, so the caller must place it.
QWidget* SetupWizardScreen::buildCloudRestoreOffer() {
    using namespace setup_wizard_pages_detail;
    auto* area = new QWidget();
    area->setObjectName(QStringLiteral("cloudArea"));
    auto* layout = new QVBoxLayout(area);
    layout->setContentsMargins(0, 8, 0, 8);
    layout->setSpacing(8);

    _cloudSearching = new QWidget(area);
    _cloudSearching->setObjectName(QStringLiteral("cloudSearching"));
    auto* searching = new QHBoxLayout(_cloudSearching);
    searching->setContentsMargins(0, 0, 0, 0);
    // The stretch on this side and the one after the text keep the spinner and its label centred
    // together.
    searching->addStretch(1);
    searching->addWidget(new BusySpinner(16, QColor(), _cloudSearching));
    searching->addWidget(worded(styledLabel(QString(), TextStyle::bodySmall, _cloudSearching, mutedTextColor(area)),
                                QStringLiteral("جاري البحث عن بياناتك على السحابة...")));
    searching->addStretch(1);
    layout->addWidget(_cloudSearching);

    QFrame* offer =
        tintedBox(QStringLiteral("cloudOffer"), QColor(0xE8, 0xF5, 0xE9), QColor(0xA5, 0xD6, 0xA7), area);
    // The offer keeps fixed light colours, so its texts are given fixed dark ones instead of theme
    // colours that might not be readable on it.
    _cloudOffer = offer;
    auto* offerLayout = new QVBoxLayout(offer);
    offerLayout->setContentsMargins(16, 16, 16, 16);
    offerLayout->setSpacing(8);
    offerLayout->addWidget(iconLabel(AppIcon::cloudDone, 48, QColor(0x2E, 0x7D, 0x32), offer), 0,
                           Qt::AlignHCenter);
    auto* found = worded(styledLabel(QString(), TextStyle::titleMedium, offer, QColor(0x1B, 0x5E, 0x20)),
                         QStringLiteral("وجدنا بياناتك على تامفوريا كلاود"));
    // The font is copied, changed and set again, because a widget hands out its font read-only.
    // Family and size stay those of the title style.
    QFont bold = found->font();
    bold.setBold(true);
    found->setFont(bold);
    found->setAlignment(Qt::AlignCenter);
    offerLayout->addWidget(found);
    // Empty until a backup is found; updateCloudArea() then writes its date with a translated
    // lead-in.
    _cloudOfferDate = styledLabel(QString(), TextStyle::bodyMedium, offer, QColor(0x33, 0x33, 0x33),
                                  QStringLiteral("cloudOfferDate"));
    _cloudOfferDate->setAlignment(Qt::AlignCenter);
    offerLayout->addWidget(_cloudOfferDate);
    auto* restore = worded(new QPushButton(offer), QStringLiteral("استرجاع بياناتي"));
    restore->setObjectName(QStringLiteral("cloudRestoreButton"));
    restore->setProperty("variant", QStringLiteral("filled"));
    restore->setIcon(AppIcons::icon(AppIcon::download, 20, Qt::white));
    connect(restore, &QPushButton::clicked, this, [this] {
        // Both parts are tested because the offer is built before anything has been found and the
        // restore function is optional. The found backup is what tells the function which copy to
        // restore.
        if (_found && _cloud.restore)
            _cloud.restore(this, *_found);
    });
    offerLayout->addWidget(restore);
    auto* orNext = worded(styledLabel(QString(), TextStyle::bodySmall, offer, QColor(0x55, 0x55, 0x55)),
                          QStringLiteral("أو اضغط «التالي» لبدء بيانات جديدة"));
    orNext->setAlignment(Qt::AlignCenter);
    offerLayout->addWidget(orNext);
    layout->addWidget(offer);

    _previousDevice = worded(new QPushButton(area), QStringLiteral("لديك بيانات على جهاز سابق؟"));
    _previousDevice->setObjectName(QStringLiteral("previousDeviceButton"));
    _previousDevice->setProperty("variant", QStringLiteral("text"));
    _previousDevice->setIcon(AppIcons::icon(AppIcon::devices, 20, primaryColor(area)));
    // The button opens and closes the help. It only flips _helpOpen and leaves the showing to
    // updateCloudArea(), so the box cannot appear while a search runs or an offer is on screen.
    connect(_previousDevice, &QPushButton::clicked, this, [this] {
        _helpOpen = !_helpOpen;
        updateCloudArea();
    });
    layout->addWidget(_previousDevice, 0, Qt::AlignHCenter);

    QFrame* help = tintedBox(QStringLiteral("previousDeviceBox"), QColor(0xFF, 0xF8, 0xE1),
                             QColor(0xFF, 0xE0, 0x82), area);
    _previousDeviceBox = help;
    auto* helpLayout = new QVBoxLayout(help);
    helpLayout->setContentsMargins(16, 12, 16, 12);
    helpLayout->setSpacing(8);
    auto* helpText = worded(styledLabel(QString(), TextStyle::bodySmall, help, QColor(0x4E, 0x34, 0x2E)),
                            QStringLiteral("إن كانت بياناتك على تامفوريا كلاود فاضغط «تحقق الآن». ولديك نسخة "
                                           "احتياطية في ملف؟ أكمل الإعداد ثم استرجعها من الإعدادات."));
    helpText->setAlignment(Qt::AlignCenter);
    helpLayout->addWidget(helpText);
    auto* checkNow = worded(new QPushButton(help), QStringLiteral("تحقق الآن"));
    checkNow->setObjectName(QStringLiteral("cloudCheckNowButton"));
    checkNow->setProperty("variant", QStringLiteral("outlined"));
    checkNow->setIcon(AppIcons::icon(AppIcon::refresh, 20, primaryColor(area)));
    // Passing true marks the look-up as asked for, so a failure or an empty result is reported in
    // the message bar and not passed over.
    connect(checkNow, &QPushButton::clicked, this, [this] { checkCloudBackup(true); });
    helpLayout->addWidget(checkNow, 0, Qt::AlignHCenter);
    layout->addWidget(help);
    return area;
}

// Builds the second page: an optional name and an optional PIN. Nothing is stored while the person
// types; completeSetup() reads the fields and the switch when the last button is pressed, so going
// back to the first page and forward again keeps what was entered.
QWidget* SetupWizardScreen::buildOwnerStep() {
    using namespace setup_wizard_pages_detail;
    auto* content = new QWidget();
    auto* layout = new QVBoxLayout(content);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    layout->addWidget(worded(styledLabel(QString(), TextStyle::headlineSmall, content), QStringLiteral("آخر خطوة")));
    layout->addSpacing(8);
    layout->addWidget(
        worded(styledLabel(QString(), TextStyle::titleSmall, content), QStringLiteral("اسمك (اختياري)")));
    // The name may stay empty: completeSetup() then uses the Arabic word for "the owner" in its
    // place.
    _ownerName = worded(iconField(QString(), AppIcon::person, QStringLiteral("ownerNameField"), content),
                        QStringLiteral("مثال: محمد أحمد"));
    layout->addWidget(_ownerName);
    layout->addSpacing(8);

    auto* switchRow = new QHBoxLayout();
    auto* switchTexts = new QVBoxLayout();
    switchTexts->setSpacing(2);
    switchTexts->addWidget(
        worded(styledLabel(QString(), TextStyle::titleMedium, content), QStringLiteral("قفل البرنامج برمز PIN")));
    switchTexts->addWidget(worded(styledLabel(QString(), TextStyle::bodySmall, content, mutedTextColor(content)),
                                  QStringLiteral("يُطلب الرمز عند فتح البرنامج (اختياري)")));
    switchRow->addLayout(switchTexts, 1);
    _pinSwitch = new ToggleSwitch(content);
    _pinSwitch->setObjectName(QStringLiteral("pinSwitch"));
    switchRow->addWidget(_pinSwitch);
    layout->addLayout(switchRow);

    _pinFields = new QWidget(content);
    _pinFields->setObjectName(QStringLiteral("pinFields"));
    auto* pinLayout = new QVBoxLayout(_pinFields);
    pinLayout->setContentsMargins(0, 0, 0, 0);
    auto* pair = new QHBoxLayout();
    pair->setSpacing(12);
    // Both PIN columns are built by one loop so that they stay alike. The third value is the
    // address of the member that receives the field, which is how _pin and _pinRepeat get set;
    // each tuple is copied, but the address still points at the member.
    for (auto [label, name, target] :
         {std::tuple{QStringLiteral("رمز PIN (4 أرقام)"), QStringLiteral("setupPinField"), &_pin},
          std::tuple{QStringLiteral("أعد كتابته"), QStringLiteral("setupPinRepeatField"), &_pinRepeat}}) {
        auto* column = new QVBoxLayout();
        column->setSpacing(4);
        column->addWidget(worded(styledLabel(QString(), TextStyle::titleSmall, _pinFields), label));
        QLineEdit* field = pinField(4, name, _pinFields);
        column->addWidget(field);
        // The counter must follow the field, as it takes the field's maximum length and object
        // name when it is made.
        column->addWidget(counterFor(field, _pinFields));
        pair->addLayout(column, 1);
        *target = field;
    }
    pinLayout->addLayout(pair);
    pinLayout->addWidget(worded(styledLabel(QString(), TextStyle::bodySmall, _pinFields, QColor(0xE6, 0x51, 0x00),
                                            QStringLiteral("pinKeepNote")),
                                QStringLiteral("احفظ الرمز جيداً.")));
    // The fields start hidden and then follow the switch. Digits typed before the switch is turned
    // off again stay in the hidden fields but do not count, because completeSetup() looks at the
    // PIN only while the switch is on.
    _pinFields->setVisible(false);
    connect(_pinSwitch, &ToggleSwitch::toggled, _pinFields, &QWidget::setVisible);
    layout->addWidget(_pinFields);
    layout->addSpacing(8);
    layout->addWidget(worded(styledLabel(QString(), TextStyle::bodySmall, content, mutedTextColor(content)),
                             QStringLiteral("بياناتك تُحفظ على هذا الجهاز. يمكنك تعديل كل شيء لاحقاً من "
                                            "الإعدادات.")));
    layout->addStretch(1);
    return scrollingPage(content, QStringLiteral("setupOwnerPage"));
}

// Builds the row shared by both pages, so each button has to suit the page on screen: setPage()
// shows or hides the first one, and the second changes both its text and its action.
QWidget* SetupWizardScreen::buildBottomRow() {
    auto* bar = new QWidget();
    bar->setObjectName(QStringLiteral("setupBottomRow"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(24, 12, 24, 16);
    _previous = worded(new QPushButton(bar), QStringLiteral("السابق"));
    _previous->setObjectName(QStringLiteral("setupPreviousButton"));
    _previous->setProperty("variant", QStringLiteral("outlined"));
    row->addWidget(_previous);
    row->addStretch(1);
    // Not registered through worded(), because its text depends on the page and on whether a save
    // is running. setPage(), setSaving() and applyLanguage() each set it.
    _next = new QPushButton(bar);
    _next->setObjectName(QStringLiteral("setupNextButton"));
    _next->setProperty("variant", QStringLiteral("filled"));
    // The text is cleared while saving, and the minimum width keeps the button from shrinking
    // around the spinner.
    _next->setMinimumWidth(140);
    // A layout inside the button keeps the spinner in its middle at any width. Spinner and text
    // share that spot, so setSaving() shows just one of them at a time.
    auto* spinnerLayout = new QHBoxLayout(_next);
    spinnerLayout->setContentsMargins(0, 0, 0, 0);
    _nextSpinner = new BusySpinner(20, Qt::white, _next);
    spinnerLayout->addWidget(_nextSpinner, 0, Qt::AlignCenter);
    _nextSpinner->hide();
    row->addWidget(_next);
    connect(_previous, &QPushButton::clicked, this, &SetupWizardScreen::previousStep);
    // The page is checked at the click, so one connection serves both pages: the first page checks
    // the shop name and moves on, the second completes the setup.
    connect(_next, &QPushButton::clicked, this, [this] {
        if (_page == 0)
            nextStep();
        else
            completeSetup();
    });
    return bar;
}

} // namespace tamvoria
