// AdaptiveShell: the frame of the signed-in application, drawn by the
// window's width class: a 240-pixel sidebar at the start side with the
// search box, the destinations and a trailing section on a desktop width; a
// navigation rail on a tablet width; a bottom bar on a phone width. Below the
// desktop width a "more" item (the last on the rail and on the bar) opens a
// sheet with the search and the trailing section, and on a phone the
// destinations the bar has no room for. The body is one widget that stays in
// place across classes; the navigation never navigates itself, it reports the
// chosen index. Every row is reached with Tab and chosen with Enter or Space.
#pragma once

#include "core/widgets/adaptive_layout.h"
#include "presentation/widgets/common/tappable_frame.h"

#include <QFrame>
#include <QLocale>
#include <QPointer>

#include <functional>

class QBoxLayout;
class QLabel;
class QVBoxLayout;

namespace tamvoria {

class MoreSheet;

// A row of the shell's navigation that acts as one button; the keyboard
// reaches it with Tab (a click does not move the focus to it).
class TapRow : public TappableFrame {
    Q_OBJECT
  public:
    explicit TapRow(QWidget* parent = nullptr);
};

class AdaptiveShell final : public QWidget {
    Q_OBJECT
  public:
    // locale: the language of the shell's own texts ("More").
    AdaptiveShell(QWidget* body, const QLocale& locale, QWidget* parent = nullptr);

    void setDestinations(const std::vector<AdaptiveDestination>& destinations, int selectedIndex);
    // The view below the desktop destination list; none leaves out its divider too.
    void setTrailing(QWidget* trailing);

    std::function<void(int)> onDestinationSelected;
    std::function<void()> onSearch;

    // Hidden: the body alone, for pages outside the signed-in frame.
    void setNavigationVisible(bool visible);

    WidthClass widthClass() const { return _class; }
    int selectedIndex() const { return _selected; }
    bool moreSheetOpen() const;
    void openMoreSheet();
    void closeMoreSheet();
    // The sidebar's rows in keyboard order: the search box, the destinations, the trailing view.
    void orderSidebarFocus();

    // No wider than the body needs: the navigation changes with the width,
    // so it must never keep the window from reaching a narrower class.
    QSize minimumSizeHint() const override;

  signals:
    void widthClassChanged(WidthClass widthClass);

  protected:
    void resizeEvent(QResizeEvent* event) override;
    bool event(QEvent* event) override;

  private:
    void applyWidthClass();
    void placeTrailing();
    void rebuildNavigation();
    void choose(int index);
    QWidget* buildSidebar();
    TapRow* listRow(int index, const QString& name, const QString& labelName = QString());
    TapRow* railItem(int index);
    TapRow* barItem(const QString& name, AppIcon icon, const QString& label, bool selected);
    TapRow* moreItem(const QString& name, bool selected);

    QWidget* _body;
    QLocale _textLocale;
    QWidget* _sidebar = nullptr;
    TapRow* _searchBox = nullptr;
    QVBoxLayout* _sidebarList = nullptr;
    QFrame* _trailingDivider = nullptr;
    QVBoxLayout* _trailingHost = nullptr;
    QPointer<QWidget> _trailing;
    QWidget* _rail = nullptr;
    QVBoxLayout* _railList = nullptr;
    QFrame* _navDivider = nullptr;
    QWidget* _bottomBar = nullptr;
    QBoxLayout* _bottomList = nullptr;
    MoreSheet* _more = nullptr;
    std::vector<AdaptiveDestination> _destinations;
    int _selected = 0;
    WidthClass _class = WidthClass::desktop;
    bool _classKnown = false;
    bool _navigation = true;
};

} // namespace tamvoria
