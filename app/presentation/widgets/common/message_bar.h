// The transient message at the bottom of a screen: a short confirmation or
// refusal, shown for four seconds (or until the next message replaces it).
// It is as wide as its text on one line, never wider than its maximum width
// or the room its layout gives it, and wraps to as many lines as the text
// needs at the width it gets.
#pragma once

#include <QLabel>
#include <QTimer>

namespace tamvoria {

class MessageBar final : public QLabel {
    Q_OBJECT
  public:
    explicit MessageBar(QWidget* parent = nullptr);

    void showMessage(const QString& text, int milliseconds = 4000);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The height at the width the bar will take within `width`.
    int heightForWidth(int width) const override;

  private:
    int preferredWidth() const;

    QTimer _timer;
};

} // namespace tamvoria
