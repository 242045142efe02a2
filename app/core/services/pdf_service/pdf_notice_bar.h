// A message strip at the foot of a window: the delivery actions' own message
// area where the screen gives none (and on the preview page). A new message
// replaces the one shown; each closes by itself after a few seconds (one
// with an action a little later), or stays when it asks to. It stays clear of
// the host's marked strips (message_room.h).
#pragma once

#include "core/services/pdf_service/pdf_delivery_platform.h"

#include <QFrame>

class QLabel;
class QPushButton;
class QTimer;

namespace tamvoria {

class PdfNoticeBar final : public QFrame {
    Q_OBJECT

  public:
    explicit PdfNoticeBar(QWidget* host);

    void showNotice(const PdfNotice& notice);
    // The bar of `host` (made on first use) showing `notice`.
    static PdfNoticeBar* showOn(QWidget* host, const PdfNotice& notice);

    static constexpr int kAutoCloseMs = 4000;
    static constexpr int kActionCloseMs = 8000;

  protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

  private:
    void placeAtFoot();

    QLabel* _text;
    QPushButton* _action;
    QPushButton* _close;
    QTimer* _timer;
    std::function<void()> _onAction;
};

} // namespace tamvoria
