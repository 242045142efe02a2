// SegmentedControl: a single choice among a few joined segments (how money
// goes back, a kind), Material's segmented button: the chosen segment is
// tinted and carries a check mark. A segment can be hidden or disabled on its
// own; choosing one sets it and reports it. Each segment is a focusable
// button with its own object name, so tests and the keyboard reach it.
#pragma once

#include <QString>
#include <QWidget>

#include <optional>
#include <vector>

class QPushButton;

namespace tamvoria {

class SegmentedControl final : public QWidget {
    Q_OBJECT
  public:
    struct Segment {
        QString key;
        QString label;
        QString objectName;
    };

    explicit SegmentedControl(std::vector<Segment> segments, QWidget* parent = nullptr);

    std::optional<QString> selectedKey() const { return _selected; }
    // Chooses the segment (none: no segment chosen); no signal.
    void setSelectedKey(const std::optional<QString>& key);
    void setSegmentVisible(const QString& key, bool visible);
    void setSegmentEnabled(const QString& key, bool enabled);
    QPushButton* segment(const QString& key) const;

  signals:
    // The user chose a segment.
    void chosen(const QString& key);

  protected:
    void changeEvent(QEvent* event) override;

  private:
    // Each shown segment's place (left, middle, right, only) and the chosen one's mark.
    void restyle();

    std::vector<Segment> _segments;
    std::vector<QPushButton*> _buttons;
    std::optional<QString> _selected;
};

} // namespace tamvoria
