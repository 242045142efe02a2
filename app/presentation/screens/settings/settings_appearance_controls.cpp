// The preference controls and the names they show.
#include "presentation/screens/settings/settings_appearance_controls.h"

#include "core/localization/app_text.h"
#include "core/providers/locale_provider.h"
#include "core/providers/workspace_preferences_provider.h"
#include "core/router/unsaved_work.h"
#include "core/theme/app_theme.h"
#include "core/theme/theme_colors.h"
#include "presentation/screens/settings/settings_parts.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/common/toggle_switch.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVBoxLayout>

#include <algorithm>
#include <cmath>

namespace tamvoria {

namespace settings_appearance_detail {

// Nine steps of 0.05 from 0.85 give ten slider positions, 0 to 9, and a largest scale of 1.30. The
// slider's range, the default's tick and both conversions below rest on these three values.
constexpr double kScaleMin = 0.85;
constexpr double kScaleStep = 0.05;
constexpr int kScaleSteps = 9;

// Position 0 gives 0.85, position 3 gives 1.00 and position 9 gives 1.30. The position is not
// checked here; the slider's range keeps it within bounds.
double scaleAt(int position) {
    return kScaleMin + kScaleStep * position;
}

// The inverse of scaleAt, for any scale. Rounding is needed because 0.15 / 0.05 may come out just
// under 3 and a plain cut would give 2. A scale between steps takes the nearest one, so 1.02 gives
// 3, and one outside the range takes the end: 1.50 works out as 13 and becomes 9.
int positionOf(double scale) {
    return std::clamp(int(std::lround((scale - kScaleMin) / kScaleStep)), 0, kScaleSteps);
}

// These arrays set the order in which the choices appear. A value missing from its array gets no
// chip or swatch, even when its name is handled below.
constexpr AppThemePreference kThemes[] = {AppThemePreference::system, AppThemePreference::light,
                                          AppThemePreference::dark};
constexpr AppAccentColor kAccents[] = {AppAccentColor::blue, AppAccentColor::teal, AppAccentColor::green,
                                       AppAccentColor::orange, AppAccentColor::rose};
constexpr WorkspacePreset kPresets[] = {WorkspacePreset::pos,   WorkspacePreset::simple,
                                        WorkspacePreset::sales, WorkspacePreset::accounting,
                                        WorkspacePreset::full,  WorkspacePreset::custom};

} // namespace settings_appearance_detail

// Returns the Arabic name, which is also the text callers pass to lookedUp for the interface's
// language. The switch has no default, so a compiler can warn when a new value is added; the last
// return catches a number outside the enumeration.
QString themeName(AppThemePreference theme) {
    switch (theme) {
    case AppThemePreference::system:
        return QStringLiteral("تلقائي");
    case AppThemePreference::light:
        return QStringLiteral("فاتح");
    case AppThemePreference::dark:
        return QStringLiteral("داكن");
    }
    return QStringLiteral("تلقائي");
}

// Built like themeName; a value outside the enumeration reads as blue.
QString accentName(AppAccentColor accent) {
    switch (accent) {
    case AppAccentColor::blue:
        return QStringLiteral("أزرق");
    case AppAccentColor::teal:
        return QStringLiteral("تركواز");
    case AppAccentColor::green:
        return QStringLiteral("أخضر");
    case AppAccentColor::orange:
        return QStringLiteral("برتقالي");
    case AppAccentColor::rose:
        return QStringLiteral("وردي");
    }
    return QStringLiteral("أزرق");
}

// Built like themeName; a value outside the enumeration reads as the simple preset.
QString presetName(WorkspacePreset preset) {
    switch (preset) {
    case WorkspacePreset::pos:
        return QStringLiteral("نقطة بيع");
    case WorkspacePreset::simple:
        return QStringLiteral("بسيط");
    case WorkspacePreset::sales:
        return QStringLiteral("مبيعات");
    case WorkspacePreset::accounting:
        return QStringLiteral("محاسبة");
    case WorkspacePreset::full:
        return QStringLiteral("كامل");
    case WorkspacePreset::custom:
        return QStringLiteral("مخصص");
    }
    return QStringLiteral("بسيط");
}

// Of the slider's positions, 0.85 and 0.90 read as small, 0.95 to 1.10 as the default, and 1.15 to
// 1.30 as large. The limits are inclusive at both ends.
QString textSizeWord(double scale) {
    if (scale <= 0.92)
        return QStringLiteral("صغير");
    if (scale >= 1.15)
        return QStringLiteral("كبير");
    return QStringLiteral("افتراضي");
}

// Each language is named in its own script. Any language other than Arabic reads as English.
QString languageName(const QLocale& locale) {
    return languageCode(locale) == QStringLiteral("ar") ? QStringLiteral("العربية")
                                                        : QStringLiteral("English");
}

// A tap does not set the selection here: it changes the appearance state, and the follower below
// moves the selection to what that state holds. The chips therefore also follow a theme changed
// elsewhere.
ChipGroup* themeChips(SettingsScreen& screen, QWidget* parent) {
    using namespace settings_appearance_detail;
    auto* chips = new ChipGroup(ChipGroup::Mode::single, parent);
    chips->setObjectName(QStringLiteral("themeChips"));
    std::vector<ChipItem> items;
    for (AppThemePreference theme : kThemes)
        items.push_back({storedName(theme), screen.lookedUp(themeName(theme))});
    chips->setChips(std::move(items));
    ProviderContainer* c = &screen.container();
    // The chip only knows its key, so the theme is found again by comparing stored names. A key
    // that matches none changes nothing.
    QObject::connect(chips, &ChipGroup::chipActivated, chips, [c](const QString& key) {
        for (AppThemePreference theme : kThemes)
            if (storedName(theme) == key)
                c->read(appAppearanceProvider).setThemePreference(theme);
    });
    followWhileAlive(chips, screen.container(), appAppearanceProvider, [chips](AppAppearanceNotifier& n) {
        chips->setSelectedKey(storedName(n.state().themePreference));
    });
    return chips;
}

// A tap goes through two steps: look for unsaved work in the window, then change the language.
// Without unsaved work the change is immediate; otherwise it waits for the user's answer.
ChipGroup* languageChips(SettingsScreen& screen, QWidget* parent) {
    auto* chips = new ChipGroup(ChipGroup::Mode::single, parent);
    chips->setObjectName(QStringLiteral("languageChips"));
    chips->setChips({{QStringLiteral("ar"), screen.lookedUp(QStringLiteral("العربية"))},
                     {QStringLiteral("en"), screen.lookedUp(QStringLiteral("English"))}});
    SettingsScreen* s = &screen;
    // Holds only the screen pointer, so it can be copied into the tap handler and into the later
    // answer.
    const auto change = [s](const QString& key) {
        LocaleNotifier& language = s->container().read(localeProvider);
        // A new language builds every page again; the new settings screen
        // opens on this one's section.
        if (language.languageCode() != key)
            setState(s->container(), settingsSectionCarryProvider,
                     std::optional<SettingsSection>(s->section()));
        // The section is put aside before this call, because setting the language starts the
        // rebuild that needs it. Tapping the current language puts nothing aside, so no leftover
        // section waits for a later screen. Any key but "en" selects Arabic.
        language.setLocale(QLocale(key == QStringLiteral("en") ? QLocale::English : QLocale::Arabic));
    };
    QObject::connect(chips, &ChipGroup::chipActivated, chips, [s, chips, change](const QString& key) {
        const QString current = s->container().read(localeProvider).languageCode();
        // Building the pages again throws away what any tab holds typed and
        // unsaved: that page asks first, and its default keeps the language.
        HoldsUnsavedWork* typed = current != key ? unsavedWorkIn(chips->window()) : nullptr;
        // A null pointer means either that the tapped language is already in force or that nothing
        // unsaved was found.
        if (!typed) {
            change(key);
            return;
        }
        // While the question is open the chips show the language still in force. If the answer is
        // yes, the follower below moves the selection once the language has changed.
        chips->setSelectedKey(current);
        QPointer<ChipGroup> guard = chips;
        // The continuation is bound to `chips`, and the guard covers their deletion meanwhile. It
        // receives the future itself, so it can check that there is a result before reading it; a
        // question that ended without an answer counts as no.
        typed->askToDiscardWork().then(chips, [guard, key, change](QFuture<bool> answer) {
            if (guard && answer.resultCount() > 0 && answer.result())
                change(key);
        });
    });
    followWhileAlive(chips, screen.container(), localeProvider,
                     [chips](LocaleNotifier& n) { chips->setSelectedKey(n.languageCode()); });
    return chips;
}

// The chip's key is the preset's storage value, turned back into a preset on a tap. The switch
// rows write to the same preferences, so the selection is taken from the state and not from the
// last tap.
ChipGroup* presetChips(SettingsScreen& screen, QWidget* parent) {
    using namespace settings_appearance_detail;
    auto* chips = new ChipGroup(ChipGroup::Mode::single, parent);
    chips->setObjectName(QStringLiteral("presetChips"));
    std::vector<ChipItem> items;
    for (WorkspacePreset preset : kPresets)
        items.push_back({storageValue(preset), screen.lookedUp(presetName(preset))});
    chips->setChips(std::move(items));
    ProviderContainer* c = &screen.container();
    QObject::connect(chips, &ChipGroup::chipActivated, chips, [c](const QString& key) {
        c->read(workspacePreferencesProvider).setPreset(workspacePresetFromStorageValue(key));
    });
    followWhileAlive(
        chips, screen.container(), workspacePreferencesProvider,
        [chips](WorkspacePreferencesNotifier& n) { chips->setSelectedKey(storageValue(n.state().preset)); });
    return chips;
}

// The stored name makes each swatch's object name distinct. The fixed size policy keeps a layout
// from stretching or squeezing the circle.
AccentSwatch::AccentSwatch(AppAccentColor accent, QWidget* parent)
    : QAbstractButton(parent), _accent(accent) {
    setObjectName(QStringLiteral("accentSwatch_") + storedName(accent));
    setCursor(Qt::PointingHandCursor);
    // Lets the swatch take focus by Tab as well as by click; paintEvent draws a ring for it.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    // The swatch has no settings screen to look texts up with, so the colour's name goes through
    // AppText with the widget's own locale.
    setToolTip(AppText::of(locale(), accentName(accent)));
}

// paintEvent reads `_current`; the dynamic property publishes the same value to code that sees
// only a QObject. Neither repaints the widget, hence the update().
void AccentSwatch::setCurrent(bool current) {
    _current = current;
    setProperty("current", current);
    update();
}

// Paints from the back to the front: the ring, the coloured disc, then the check mark. The ring
// means current or focused, while the check mark means current only.
void AccentSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The insets add up: the ring's line runs 3 pixels inside the widget and, being 2 wide, covers
    // 2 to 4; the disc starts at 7. That leaves a gap of 3 pixels between ring and disc.
    const QRectF box = QRectF(rect()).adjusted(2, 2, -2, -2);
    // The text colour wins when the swatch is current; the focus colour appears on a focused
    // swatch that is not.
    if (_current || hasFocus()) {
        painter.setPen(
            QPen(_current ? palette().color(QPalette::WindowText) : AppTheme::current().colors.focusRing, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(box.adjusted(1, 1, -1, -1));
    }
    // The ring's pen has to be switched off, or the disc would get an outline in the ring's
    // colour.
    painter.setPen(Qt::NoPen);
    painter.setBrush(accentColorValue(_accent));
    painter.drawEllipse(box.adjusted(5, 5, -5, -5));
    if (_current) {
        // Centres an 18-pixel square: in a widget 40 wide it starts at 11. The device pixel ratio
        // is passed so that the mark stays sharp on a dense display.
        const QRect mark(width() / 2 - 9, height() / 2 - 9, 18, 18);
        painter.drawPixmap(mark, AppIcons::pixmap(AppIcon::check, 18, Qt::white, devicePixelRatioF()));
    }
}

QWidget* accentSwatches(SettingsScreen& screen, QWidget* parent) {
    using namespace settings_appearance_detail;
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("accentSwatches"));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    // Raw pointers are enough: the swatches are children of `row`, and the follower that uses this
    // list is tied to `row` as well.
    std::vector<AccentSwatch*> swatches;
    ProviderContainer* c = &screen.container();
    for (AppAccentColor accent : kAccents) {
        auto* swatch = new AccentSwatch(accent, row);
        // The click changes only the state; the follower below then marks the new swatch and
        // unmarks the old one in a single pass.
        QObject::connect(swatch, &QAbstractButton::clicked, swatch,
                         [c, accent] { c->read(appAppearanceProvider).setAccentColor(accent); });
        layout->addWidget(swatch);
        swatches.push_back(swatch);
    }
    // Takes up the spare width, so the swatches stay together at the leading edge.
    layout->addStretch(1);
    followWhileAlive(row, screen.container(), appAppearanceProvider, [swatches](AppAppearanceNotifier& n) {
        for (AccentSwatch* s : swatches)
            s->setCurrent(s->accent() == n.state().accentColor);
    });
    return row;
}

namespace settings_appearance_detail {

// Where the slider draws the tick of `value`, across the slider.
int tickX(const QSlider* slider, int value) {
    // The style option is filled by hand because QSlider's own initStyleOption is protected. It
    // has to describe the slider as it is really drawn, or the answer would be off the tick.
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    // The asked value stands in for the slider's real position, so the style tells where the
    // handle would be without the slider moving.
    option.sliderPosition = value;
    option.sliderValue = value;
    option.tickPosition = slider->tickPosition();
    option.tickInterval = slider->tickInterval();
    // This must read the direction before the next line overwrites it. Left to right without
    // inversion gives false, right to left gives true, and right to left with an inverted
    // appearance gives false again.
    option.upsideDown = slider->invertedAppearance() != (option.direction == Qt::RightToLeft);
    option.direction = Qt::LeftToRight; // as the slider draws itself: upside down stands for right to left
    option.subControls = QStyle::SC_SliderGroove | QStyle::SC_SliderHandle;
    // The handle stands centred on the tick of its value.
    return slider->style()
        ->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider)
        .center()
        .x();
}

// The words under the slider: the smallest and the largest at its two ends,
// the default centred under the default's tick (a third of the way along).
class ScaleWords final : public QWidget {
  public:
    // Takes exactly three words, in the order small, default, large, because place() picks them by
    // index. They become children of this widget and are positioned by hand, without a layout.
    ScaleWords(QSlider* slider, std::vector<QLabel*> words, QWidget* parent)
        : QWidget(parent), _slider(slider), _words(std::move(words)) {
        setObjectName(QStringLiteral("textScaleWords"));
        for (QLabel* word : _words)
            word->setParent(this);
        // The slider can move or change size while this widget keeps its own geometry, so its
        // events are watched too.
        slider->installEventFilter(this);
    }
    // The three words side by side with 8 pixels for each: widths of 40, 60 and 36 give 160. The
    // height is that of the tallest word.
    QSize sizeHint() const override {
        int width = 0, height = 0;
        for (QLabel* word : _words) {
            width += word->sizeHint().width() + 8;
            height = std::max(height, word->sizeHint().height());
        }
        return {width, height};
    }
    // The minimum equals the hint, so a layout is asked not to go narrower than the three words
    // together.
    QSize minimumSizeHint() const override { return sizeHint(); }

  protected:
    void resizeEvent(QResizeEvent* event) override {
        QWidget::resizeEvent(event);
        place();
    }
    // Only looks on: the event goes to the base class, which lets it pass, so the slider still
    // handles its own move or resize.
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (watched == _slider && (event->type() == QEvent::Resize || event->type() == QEvent::Move))
            place();
        return QWidget::eventFilter(watched, event);
    }

  private:
    void place() {
        // The slider's left edge in this widget's coordinates: mapped to the common parent first,
        // then shifted by this widget's own position. mapTo needs that parent to be an ancestor of
        // the slider, so the two must share it.
        const int left = _slider->mapTo(parentWidget(), QPoint()).x() - x();
        const bool rtl = layoutDirection() == Qt::RightToLeft;
        const QSize small = _words[0]->sizeHint(), middle = _words[1]->sizeHint(), large = _words[2]->sizeHint();
        // Right to left swaps the ends. With `left` at 0, a slider 300 wide and a small word 30
        // wide, the word starts at 0 in English and at 270 in Arabic.
        const int start = rtl ? left + _slider->width() - small.width() : left;
        const int end = rtl ? left : left + _slider->width() - large.width();
        // Scale 1.0 is position 3 of 9. The style is asked for the tick because the handle's width
        // keeps the ticks from spreading over the slider's full width.
        const int centre = left + tickX(_slider, positionOf(1.0));
        // Keeps the word inside this widget. The inner maximum holds the upper limit at 0 when the
        // widget is narrower than the word, since std::clamp requires that its limits don't cross.
        _words[0]->setGeometry(std::clamp(start, 0, std::max(0, width() - small.width())), 0, small.width(),
                               height());
        _words[2]->setGeometry(std::clamp(end, 0, std::max(0, width() - large.width())), 0, large.width(),
                               height());
        // Half the word's width is taken off to centre it: a tick at 100 and a word 50 wide give a
        // start of 75, before the same limits apply.
        _words[1]->setGeometry(std::clamp(centre - middle.width() / 2, 0, std::max(0, width() - middle.width())),
                               0, middle.width(), height());
    }

    // Not owned: the slider belongs to the box that also holds this widget.
    QSlider* _slider;
    std::vector<QLabel*> _words;
};

} // namespace settings_appearance_detail

// The slider works in whole positions and the state in scales, with scaleAt and positionOf between
// them. A drag only previews the size and its release sets it; other changes set it at once.
QWidget* textScaleSlider(SettingsScreen& screen, QWidget* parent) {
    using namespace settings_appearance_detail;
    auto* box = new QWidget(parent);
    box->setObjectName(QStringLiteral("textScaleBox"));
    auto* column = new QVBoxLayout(box);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(4);
    auto* row = new QHBoxLayout();
    auto* slider = new QSlider(Qt::Horizontal, box);
    slider->setObjectName(QStringLiteral("textScaleSlider"));
    slider->setRange(0, kScaleSteps);
    // One key press or page step moves one position, which is 0.05 of scale.
    slider->setSingleStep(1);
    slider->setPageStep(1);
    slider->setTickPosition(QSlider::TicksBelow);
    slider->setTickInterval(1);
    row->addWidget(slider, 1);
    QLabel* value =
        styledLabel(QString(), TextStyle::labelLarge, box, QColor(), QStringLiteral("textScaleValue"));
    value->setWordWrap(false);
    row->addWidget(value);
    column->addLayout(row);
    // Both languages are given here directly, so these words need no lookup by their Arabic text.
    // The captures by reference are fine because the helper is used only within this function.
    const auto word = [&](const QString& ar, const QString& en, const char* name) {
        return styledLabel(screen.localised(ar, en), TextStyle::bodySmall, box, mutedTextColor(box),
                           QString::fromLatin1(name));
    };
    column->addWidget(new ScaleWords(slider,
                                     {word(QStringLiteral("صغير"), QStringLiteral("Small"), "textScaleSmall"),
                                      word(QStringLiteral("افتراضي"), QStringLiteral("Default"), "textScaleDefault"),
                                      word(QStringLiteral("كبير"), QStringLiteral("Large"), "textScaleLarge")},
                                     box));

    ProviderContainer* c = &screen.container();
    // Dragging from position 3 to 6 previews each scale passed, up to 1.15. A change without the
    // handle held down, as from the keyboard, has no release to follow it and is set here.
    QObject::connect(slider, &QSlider::valueChanged, slider, [c, slider](int position) {
        AppAppearanceNotifier& appearance = c->read(appAppearanceProvider);
        if (slider->isSliderDown())
            appearance.previewTextScale(scaleAt(position));
        else
            appearance.setTextScale(scaleAt(position));
    });
    // Needed for drags: the value has already arrived when the handle is let go, so valueChanged
    // is not sent again and the last preview would never be set.
    QObject::connect(slider, &QSlider::sliderReleased, slider,
                     [c, slider] { c->read(appAppearanceProvider).setTextScale(scaleAt(slider->value())); });
    // Shows the state's scale, whoever changed it. The number follows even during a drag, while
    // the handle is left to the user's hand until it is released.
    followWhileAlive(slider, screen.container(), appAppearanceProvider,
                     [slider, value](AppAppearanceNotifier& n) {
                         const double scale = n.state().textScale;
                         value->setText(QString::number(scale, 'f', 2));
                         if (!slider->isSliderDown()) {
                             // Without the blocker, setValue would send valueChanged and write the
                             // rounded scale back: a state of 1.02 would move the handle to
                             // position 3 and then be changed to 1.00 merely by being shown.
                             const QSignalBlocker quiet(slider);
                             slider->setValue(positionOf(scale));
                         }
                     });
    return box;
}

// One table describes each switch, so a row can be built without code of its own for its flag. The
// list is made on the first call and lives until the program ends, so callers may keep references
// into it.
const std::vector<WorkspaceSwitchSpec>& workspaceSwitchSpecs() {
    using P = WorkspacePreferences;
    using C = WorkspaceFlagChanges;
    // Each entry carries two member pointers, one to read the flag from the preferences and one to
    // write it into a set of changes. They must name the same flag, or a switch would show one
    // setting and change another.
    static const std::vector<WorkspaceSwitchSpec> specs = {
        {QStringLiteral("showDashboardMetrics"), QStringLiteral("بطاقات المؤشرات"),
         QStringLiteral("إظهار بطاقات الأرقام الرئيسية في الصفحة الأولى"), AppIcon::spaceDashboard,
         &P::showDashboardMetrics, &C::showDashboardMetrics},
        {QStringLiteral("showDashboardQuickActions"), QStringLiteral("الإجراءات السريعة"),
         QStringLiteral("إظهار الاختصارات السريعة في الرئيسية"), AppIcon::flashOn,
         &P::showDashboardQuickActions, &C::showDashboardQuickActions},
        {QStringLiteral("showDashboardCharts"), QStringLiteral("الرسوم البيانية"),
         QStringLiteral("إظهار الرسوم التحليلية في الشاشة الرئيسية"), AppIcon::insights,
         &P::showDashboardCharts, &C::showDashboardCharts},
        {QStringLiteral("showDashboardAlerts"), QStringLiteral("التنبيهات"),
         QStringLiteral("إظهار تنبيهات النقدية والخسائر والمستحقات"), AppIcon::notificationImportant,
         &P::showDashboardAlerts, &C::showDashboardAlerts},
        {QStringLiteral("showDashboardRecentTransactions"), QStringLiteral("العمليات الحديثة"),
         QStringLiteral("إظهار آخر القيود والعمليات في الصفحة الأولى"), AppIcon::receiptLong,
         &P::showDashboardRecentTransactions, &C::showDashboardRecentTransactions},
        {QStringLiteral("showAccountsNav"),
         QStringLiteral("الحسابات"),
         {},
         AppIcon::accountTree,
         &P::showAccountsNav,
         &C::showAccountsNav},
        {QStringLiteral("showTransactionsNav"),
         QStringLiteral("القيود"),
         {},
         AppIcon::receiptLong,
         &P::showTransactionsNav,
         &C::showTransactionsNav},
        {QStringLiteral("showInvoicesNav"),
         QStringLiteral("الفواتير"),
         {},
         AppIcon::description,
         &P::showInvoicesNav,
         &C::showInvoicesNav},
        {QStringLiteral("showPosNav"),
         QStringLiteral("نقطة البيع"),
         {},
         AppIcon::pointOfSale,
         &P::showPosNav,
         &C::showPosNav},
        {QStringLiteral("showContactsNav"),
         QStringLiteral("جهات الاتصال"),
         {},
         AppIcon::people,
         &P::showContactsNav,
         &C::showContactsNav},
        {QStringLiteral("showProductsNav"),
         QStringLiteral("الأصناف"),
         {},
         AppIcon::inventory2,
         &P::showProductsNav,
         &C::showProductsNav},
        {QStringLiteral("showReportsNav"),
         QStringLiteral("التقارير"),
         {},
         AppIcon::barChart,
         &P::showReportsNav,
         &C::showReportsNav},
    };
    return specs;
}

// Builds one switch from its entry. The switch's own state is only a picture of the preferences: a
// click sends a change, and the follower sets the switch to what the preferences then hold.
QWidget* workspaceSwitchRow(SettingsScreen& screen, const WorkspaceSwitchSpec& entry, bool withIconAndSubtitle,
                            QWidget* parent) {
    auto* row = new QWidget(parent);
    row->setObjectName(QStringLiteral("switchRow_") + entry.flag);
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(withIconAndSubtitle ? 0 : 0, 4, 0, 4);
    layout->setSpacing(16);
    if (withIconAndSubtitle)
        layout->addWidget(iconLabel(entry.icon, 22, mutedTextColor(row), row), 0, Qt::AlignVCenter);
    auto* texts = new QVBoxLayout();
    texts->setSpacing(0);
    texts->addWidget(styledLabel(screen.lookedUp(entry.title), TextStyle::bodyLarge, row));
    // The navigation entries have no subtitle, so they show the title alone even where subtitles
    // are wanted.
    if (withIconAndSubtitle && !entry.subtitle.isEmpty())
        texts->addWidget(
            styledLabel(screen.lookedUp(entry.subtitle), TextStyle::bodySmall, row, mutedTextColor(row)));
    layout->addLayout(texts, 1);
    auto* toggle = new ToggleSwitch(row);
    toggle->setObjectName(QStringLiteral("switch_") + entry.flag);
    layout->addWidget(toggle, 0, Qt::AlignVCenter);
    ProviderContainer* c = &screen.container();
    // The member pointer is copied out of the entry, so the handler does not depend on `entry`
    // still existing when the user clicks.
    const auto change = entry.change;
    // clicked comes from the user's action and not from setChecked, so the follower below can't
    // trigger this handler.
    QObject::connect(toggle, &QAbstractButton::clicked, toggle, [c, change](bool on) {
        // Only this switch's flag is filled in; the other fields keep their initial values.
        // Turning off "showPosNav" sets that one member to false.
        WorkspaceFlagChanges changes;
        changes.*change = on;
        c->read(workspacePreferencesProvider).update(changes);
    });
    const auto value = entry.value;
    followWhileAlive(toggle, screen.container(), workspacePreferencesProvider,
                     [toggle, value](WorkspacePreferencesNotifier& n) {
                         // setChecked would send toggled to whoever listens; a refresh from the
                         // preferences should not look like a new choice.
                         const QSignalBlocker quiet(toggle);
                         toggle->setChecked(n.state().*value);
                     });
    return row;
}

} // namespace tamvoria
