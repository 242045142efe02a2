// A page rebuilt from inside one of its own widgets' signals (a drop-down's
// activated, a button's clicked, a chip's or a card's tap) would delete that
// widget while Qt still emits from it. afterHandler() runs the rebuild once
// the signal being handled has returned and gives the keyboard its place
// back: the focus, when it was on a named widget of the page, goes to the new
// widget of that name. LaterRebuild asks for one such rebuild however often
// it is asked before it runs.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>

namespace tamvoria {

// Runs `then` after the current handler returns (nothing once `page` is gone).
void afterHandler(QWidget* page, std::function<void()> then);

class LaterRebuild final {
  public:
    // `page` holds what `rebuild` replaces.
    LaterRebuild(QWidget* page, std::function<void()> rebuild);

    // Asks for the rebuild after the current handler returns.
    void request();

  private:
    QPointer<QWidget> _page;
    std::function<void()> _rebuild;
    bool _pending = false;
};

} // namespace tamvoria
