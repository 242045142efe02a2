// The controls of the appearance and preferences section, shared by the
// desktop pane and the phone rows: theme, language and preset chips, the
// accent swatches, the text-size slider and the workspace switches. Each
// follows its state holder for as long as it lives and calls it on a
// choice; none stores anything itself.
#pragma once

#include "core/providers/app_appearance_provider.h"
#include "core/providers/workspace_preferences.h"
#include "core/theme/app_icons.h"

#include <QAbstractButton>
#include <QWidget>

#include <vector>

class QLabel;
class QSlider;

namespace tamvoria {

class ChipGroup;
class SettingsScreen;

QString themeName(AppThemePreference theme); // "تلقائي", "فاتح", "داكن"
QString accentName(AppAccentColor accent);   // "أزرق", ...
QString presetName(WorkspacePreset preset);  // "نقطة بيع", ..., "مخصص"
// "صغير" up to 0.92, "كبير" from 1.15, "افتراضي" between.
QString textSizeWord(double scale);
// The language's own name: "العربية" for Arabic, else "English".
QString languageName(const QLocale& locale);

ChipGroup* themeChips(SettingsScreen& screen, QWidget* parent);
ChipGroup* languageChips(SettingsScreen& screen, QWidget* parent);
ChipGroup* presetChips(SettingsScreen& screen, QWidget* parent);

// One round swatch of an accent: its colour, with a ring and a check mark
// when it is the current accent.
class AccentSwatch final : public QAbstractButton {
    Q_OBJECT
  public:
    AccentSwatch(AppAccentColor accent, QWidget* parent);
    AppAccentColor accent() const { return _accent; }
    void setCurrent(bool current);
    bool isCurrent() const { return _current; }
    QSize sizeHint() const override { return {44, 44}; }

  protected:
    void paintEvent(QPaintEvent* event) override;

  private:
    AppAccentColor _accent;
    bool _current = false;
};

QWidget* accentSwatches(SettingsScreen& screen, QWidget* parent);

// The slider from 0.85 to 1.3 in steps of 0.05 with its value label and
// the three size words under it. Dragging previews each step; the scale is
// stored where the slider is let go (a key or a click on the track stores at once).
QWidget* textScaleSlider(SettingsScreen& screen, QWidget* parent);

// A workspace flag the section switches, with its texts and icon.
struct WorkspaceSwitchSpec {
    QString flag; // the flag's name, "showDashboardMetrics"
    QString title;
    QString subtitle; // empty for the navigation switches
    AppIcon icon;
    bool WorkspacePreferences::*value;
    std::optional<bool> WorkspaceFlagChanges::*change;
};
// The five dashboard switches, then the seven navigation switches.
const std::vector<WorkspaceSwitchSpec>& workspaceSwitchSpecs();
constexpr int kDashboardSwitchCount = 5;

// A row with the switch of one flag: icon and subtitle only when asked.
QWidget* workspaceSwitchRow(SettingsScreen& screen, const WorkspaceSwitchSpec& entry, bool withIconAndSubtitle,
                            QWidget* parent);

} // namespace tamvoria
