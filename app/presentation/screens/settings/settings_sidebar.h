// The desktop settings sidebar: a 280-pixel card listing the sections, one
// entry per section with dividers between the groups. An entry draws its
// icon and label in the theme's colours at paint time (so a theme change
// shows at once), or in its own colour whatever its state; the selected
// entry has the primary-container background at half opacity and a bold
// label, fading in over 200 ms; a hovered one the highest surface colour.
#pragma once

#include "presentation/screens/settings/settings_section.h"

#include <QAbstractButton>
#include <QFrame>
#include <QLocale>

#include <vector>

class QVariantAnimation;

namespace tamvoria {

class SettingsSidebarItem final : public QAbstractButton {
    Q_OBJECT
  public:
    SettingsSidebarItem(const SettingsSidebarEntry& entry, const QString& label, QWidget* parent = nullptr);

    SettingsSection section() const { return _section; }
    bool isSelected() const { return _selected; }
    void setSelected(bool selected);
    // The colour the icon and label are drawn in now.
    QColor foreground() const;

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

  protected:
    void paintEvent(QPaintEvent* event) override;
    bool event(QEvent* event) override;

  private:
    SettingsSection _section;
    AppIcon _icon;
    QColor _ownColor;
    bool _selected = false;
    bool _hovered = false;
    double _fill = 0; // 0: not selected, 1: selected; animated
    QVariantAnimation* _fade = nullptr;
};

class SettingsSidebar final : public QFrame {
    Q_OBJECT
  public:
    static constexpr int kWidth = 280;

    SettingsSidebar(const QLocale& locale, QWidget* parent = nullptr);

    void setSelected(SettingsSection section);
    SettingsSidebarItem* item(SettingsSection section) const;

  signals:
    // A tap on an entry that is not the selected one.
    void sectionChosen(SettingsSection section);

  private:
    std::vector<SettingsSidebarItem*> _items;
};

} // namespace tamvoria
