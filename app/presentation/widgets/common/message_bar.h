// The transient message at the bottom of a screen: a short confirmation or
// refusal, shown for four seconds (or until the next message replaces it).
#pragma once

#include <QLabel>
#include <QTimer>

namespace tamvoria {

class MessageBar final : public QLabel {
    Q_OBJECT
  public:
    explicit MessageBar(QWidget* parent = nullptr);

    void showMessage(const QString& text, int milliseconds = 4000);

  private:
    QTimer _timer;
};

} // namespace tamvoria
