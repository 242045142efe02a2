// The guard's own plain screens: the loading screen over the theme's primary
// colour, and the error page with its "Try Again".
#pragma once

#include <QWidget>

#include <functional>

namespace tamvoria {

class LoadingScreen final : public QWidget {
    Q_OBJECT
  public:
    explicit LoadingScreen(QWidget* parent = nullptr);

  protected:
    void paintEvent(QPaintEvent* event) override;
};

class GuardErrorPage final : public QWidget {
    Q_OBJECT
  public:
    // An empty text shows "Setup failed".
    GuardErrorPage(const QString& text, std::function<void()> tryAgain, QWidget* parent = nullptr);
};

} // namespace tamvoria
