// The three screens of the routes "/splash", "/login" and "/register". Nothing
// in the application leads to them (it signs in on this device); they stay
// reachable by their routes and lead back into the application.
#pragma once

#include "presentation/widgets/common/screen_parts.h"

#include <QLocale>
#include <QWidget>

namespace tamvoria {

class SplashScreen final : public QWidget {
    Q_OBJECT
  public:
    // Goes to "/" two seconds after it is shown, if it is still shown then.
    explicit SplashScreen(Navigate navigate, QWidget* parent = nullptr,
                          const QLocale& locale = QLocale(QLocale::Arabic));

  protected:
    void showEvent(QShowEvent* event) override;

  private:
    Navigate _navigate;
};

class LoginScreen final : public QWidget {
    Q_OBJECT
  public:
    // The fields are bound to nothing: "تسجيل الدخول" goes to "/", the text
    // button to "/register".
    explicit LoginScreen(Navigate navigate, QWidget* parent = nullptr,
                         const QLocale& locale = QLocale(QLocale::Arabic));
};

class RegisterScreen final : public QWidget {
    Q_OBJECT
  public:
    explicit RegisterScreen(QWidget* parent = nullptr, const QLocale& locale = QLocale(QLocale::Arabic));
};

} // namespace tamvoria
