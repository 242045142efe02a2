// The PIN entry of the profile picker and of the application lock: an icon,
// a heading, an optional role chip, "أدخل رمز PIN", the masked field (digits
// 0 to 9 only, at most six), the error under it, "رجوع" and "دخول".
// A submission is single-flight: the field and "دخول" are disabled from the
// moment the check starts until it answers, so a second press or Enter
// cannot start a second check. States:
//   1. idle: the field takes digits; "دخول" with an empty field does nothing;
//   2. checking: the check runs off the UI thread; field and button disabled;
//   3. after a refusal: idle again, the field emptied, the reason shown.
#pragma once

#include "core/services/pin_attempt_guard.h"
#include "core/theme/app_icons.h"

#include <QFuture>
#include <QLocale>
#include <QWidget>

#include <functional>
#include <optional>

class QLabel;
class QLineEdit;
class QPushButton;

namespace tamvoria {

class PinEntryPanel final : public QWidget {
    Q_OBJECT
  public:
    struct Chip {
        QString label;
        QColor color;
    };
    // Runs the check of a PIN (lock-out first, then the PIN) and answers later.
    using Check = std::function<QFuture<PinCheckResult>(const QString& pin)>;

    explicit PinEntryPanel(AppIcon icon, const QLocale& language = QLocale(QLocale::Arabic),
                           QWidget* parent = nullptr);

    void setHeading(const QString& title, const std::optional<Chip>& chip);
    void setBackVisible(bool visible);
    void setCheck(Check check);
    // An empty field and no error, ready for typing.
    void reset();
    bool isChecking() const { return _checking; }

  signals:
    void accepted();
    void backRequested();

  private:
    QLocale _language;
    void submit();
    void setChecking(bool checking);
    void refuse(const QString& message);

    QLabel* _title = nullptr;
    QLabel* _chip = nullptr;
    QLineEdit* _field = nullptr;
    QLabel* _error = nullptr;
    QPushButton* _back = nullptr;
    QPushButton* _submit = nullptr;
    Check _check;
    bool _checking = false;
};

} // namespace tamvoria
