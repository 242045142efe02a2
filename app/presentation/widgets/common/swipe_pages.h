// SwipePages: pages side by side, one shown at a time, that the user moves
// between by dragging sideways (a finger, or the mouse held down), tied to a
// tab bar by the screen. The next page lies in the reading direction: to the
// right in English, to the left in Arabic. A sideways drag is told from a
// vertical scroll of the page under it by its first movement; a drag never
// ends as a click on the page. Only the pages in view are shown, so a list on
// a page out of view reads nothing.
#pragma once

#include <QPointer>
#include <QWidget>

#include <vector>

class QVariantAnimation;

namespace tamvoria {

class SwipePages final : public QWidget {
    Q_OBJECT
  public:
    explicit SwipePages(QWidget* parent = nullptr);
    ~SwipePages() override;

    int addPage(QWidget* page);
    int count() const { return int(_pages.size()); }
    QWidget* page(int index) const { return _pages.at(size_t(index)); }
    int currentIndex() const { return _current; }
    // Where the pages stand, in pages (1.5: half way from the second to the third).
    double position() const { return _position; }
    bool isMoving() const;
    // Moves to the page (sliding there unless `animated` is off); currentChanged follows.
    void setCurrentIndex(int index, bool animated = true);

    static constexpr int kSlideMs = 220;

  signals:
    // The page now current, by a swipe or by setCurrentIndex.
    void currentChanged(int index);

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    void changeEvent(QEvent* event) override;

  private:
    void place();
    void slideTo(int index);
    // +1 when the next page lies to the right.
    int forward() const { return layoutDirection() == Qt::RightToLeft ? -1 : 1; }

    std::vector<QWidget*> _pages;
    int _current = 0;
    double _position = 0;
    QVariantAnimation* _slide = nullptr;
    // The drag under way.
    bool _pressed = false;
    bool _dragging = false;
    bool _vertical = false;
    QPointF _pressAt;
    QPointer<QWidget> _pressedOn;
    double _pressPosition = 0;
    bool _filtering = false;
};

} // namespace tamvoria
