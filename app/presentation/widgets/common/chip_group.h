// ChipGroup: a wrapping row of chips (filter tabs, categories, quick dates),
// filled from the right in Arabic. Modes:
//   - single: exactly one chip chosen once one is; choosing it again keeps it;
//   - singleOrNone: at most one; choosing the chosen chip clears the choice;
//   - multiple: each chip toggles on its own;
//   - action: chips are buttons, nothing stays chosen.
// Each chip is a focusable button named "chip_" + key (or its own name); Tab
// reaches the group, the arrow keys move between its chips in reading order,
// Space or Enter chooses. chipActivated reports the user's press, and
// selectionChanged every change of the chosen keys, the program's included.
#pragma once

#include "core/theme/app_icons.h"

#include <QStringList>
#include <QWidget>

#include <optional>
#include <vector>

class QPushButton;

namespace tamvoria {

class ChipFlowLayout;

struct ChipItem {
    QString key;
    QString label;
    std::optional<AppIcon> icon = std::nullopt;
    QString objectName = {}; // empty: "chip_" + key

    bool operator==(const ChipItem&) const = default;
};

class ChipGroup final : public QWidget {
    Q_OBJECT
  public:
    enum class Mode { single, singleOrNone, multiple, action };

    explicit ChipGroup(Mode mode, QWidget* parent = nullptr);

    Mode mode() const { return _mode; }
    // Replaces the chips; the chosen keys that are still there stay chosen.
    void setChips(std::vector<ChipItem> chips);
    const std::vector<ChipItem>& chips() const { return _items; }
    QPushButton* chip(const QString& key) const;

    // In the order of the chips.
    QStringList selectedKeys() const;
    std::optional<QString> selectedKey() const;
    // Unknown keys are ignored; a single-choice group keeps the first key only.
    void setSelectedKeys(const QStringList& keys);
    void setSelectedKey(const std::optional<QString>& key);

  signals:
    void chipActivated(const QString& key);
    void selectionChanged(const QStringList& keys);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void press(const QString& key);
    void applySelection(QStringList keys, bool announce);
    void refreshChecks();
    void moveFocus(int from, int step);

    Mode _mode;
    ChipFlowLayout* _flow = nullptr;
    std::vector<ChipItem> _items;
    std::vector<QPushButton*> _buttons;
    QStringList _selected;
};

} // namespace tamvoria
