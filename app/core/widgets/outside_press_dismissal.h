// OutsidePressDismissal: lets a frameless sheet be dismissed by a press
// outside it, as a Qt popup is, without being a Qt popup. Qt closes every
// popup when the application is deactivated (a waiting spinner closing can do
// that for a moment) and on any press in another window, including a dialog
// the sheet itself opened; a sheet built on this stays open through both.
//   1. While the sheet is shown, a press in a window that is neither the sheet
//      nor one opened over it (a window whose parent chain reaches the sheet)
//      calls the dismiss action and is not passed on, unless a modal dialog
//      the sheet was not opened from is up: the press is that dialog's.
//   2. While it is hidden nothing is watched.
// The sheet must be shown without modality, or presses on the window behind
// never arrive to be seen.
#pragma once

#include <QObject>

#include <functional>

class QDialog;
class QWidget;

namespace tamvoria {

class OutsidePressDismissal final : public QObject {
  public:
    // A child of `sheet`, so it ends with it.
    OutsidePressDismissal(QWidget* sheet, std::function<void()> dismiss);
    ~OutsidePressDismissal() override;

    // Whether a press on `widget` counts as inside the sheet.
    bool inside(const QWidget* widget) const;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void watch(bool on);
    bool underModal() const;
    bool inAnotherStandIn(const QWidget* widget) const;

    QWidget* _sheet;
    std::function<void()> _dismiss;
    bool _watching = false;
};

// A centred dialog that a press outside closes, as a sheet does: it is shown
// without modality (a modal dialog's window behind never sees the press; the
// dimming over that window and this check stand in for it), a press outside
// rejects it unless `held` says a write holds it, and then, as when its window
// is activated while it shows, it comes back to the front.
void dismissOnPressOutside(QDialog* dialog, std::function<bool()> held = {});

// A window shown without modality in place of a modal one takes the keys when
// it shows and hands them back to the window it stands over when it hides, as
// the platform does for a modal window. Without a window manager nothing else
// would: the keys stayed with the window behind, or fell to the screen's root
// window when the dialog went.
void takeKeysWhileShown(QWidget* dialog);

} // namespace tamvoria
