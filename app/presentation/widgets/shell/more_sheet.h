// MoreSheet: the sheet that rises from the foot of the window on tablet and
// phone widths, where there is no sidebar. It lists the destinations the
// phone's bar has no room for, then the shell's own actions: the search, and
// the view that the desktop sidebar shows below its list (the cloud badge and
// the profile switch). A dimmed backdrop covers the page behind it; a tap on
// the backdrop or Escape closes it, and so does choosing a row.
#pragma once

#include <QFrame>
#include <QLocale>
#include <QPointer>

#include <functional>

class QVBoxLayout;

namespace tamvoria {

class TapRow;

class MoreSheet final : public QObject {
    Q_OBJECT
  public:
    // The backdrop and the sheet are children of `host`, above its content.
    MoreSheet(const QLocale& locale, QWidget* host);

    // Rows of destinations, filled by the shell; cleared with clearDestinations.
    QVBoxLayout* destinations() const { return _destinations; }
    void clearDestinations();
    // The search row calls this; without it the row is not shown.
    std::function<void()> onSearch;
    // The view shown below the rows (reparented into the sheet); none hides its place.
    void setTrailing(QWidget* trailing);
    // Gives the trailing view back (its parent is then null).
    QWidget* takeTrailing();

    bool isOpen() const;
    // Opens the sheet when it has anything to show.
    void open();
    void close();
    // Keeps the backdrop over the whole host and the sheet at its foot.
    void place();

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    bool hasContent() const;

    QWidget* _host;
    TapRow* _scrim = nullptr;
    QFrame* _sheet = nullptr;
    QVBoxLayout* _destinations = nullptr;
    TapRow* _search = nullptr;
    QFrame* _actionsDivider = nullptr;
    QVBoxLayout* _trailingHost = nullptr;
    QPointer<QWidget> _trailing;
    QPointer<QWidget> _opener; // had the keys when the sheet opened
    bool _openerRinged = false; // reached by the keyboard: it showed the focus ring
};

} // namespace tamvoria
