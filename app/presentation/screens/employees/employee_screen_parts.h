// Pieces the employee and payroll screens share: where a screen navigates,
// the text lookup, the company currency, the full-screen loading, failure and
// not-found views, the red message at the foot of the window, the yes/no
// confirmation, dates as "yyyy/MM/dd", and the icons the area draws.
#pragma once

#include "core/theme/app_icons.h"
#include "providers/async_value.h"
#include "providers/provider_container.h"

#include <QDateTime>
#include <QFuture>
#include <QLocale>
#include <QStackedWidget>

#include <exception>
#include <functional>

class QLabel;
class QWidget;

namespace tamvoria {

class AppDialog;

// Where an employee or payroll screen goes.
struct ScreenNavigation {
    // Opens a location over this screen; closing it comes back here.
    std::function<void(const QString& location)> push;
    // Back to the screen below, or to the area's list when there is none.
    std::function<void()> close;
    // A screen lies below: the title bar offers the way back.
    bool canGoBack = false;
};

// Glyphs of the shipped icon font the shared list does not name yet.
namespace employee_icons {
inline constexpr AppIcon pending = AppIcon(0xef64);
inline constexpr AppIcon pictureAsPdf = AppIcon(0xe415);
} // namespace employee_icons

// The text in the interface's language.
QString employeesText(const QLocale& locale, const QString& arabic);
// The company's currency code, empty while it is not known (no amount is shown then).
QString employeesCurrency(ProviderContainer& container);
// "2025/03/31".
QString employeeDateText(const QDateTime& date);
QString employeeDateText(const QDate& date);

// A page holding only a centred text.
QWidget* employeesCentredText(const QString& text, const QString& objectName, QWidget* parent,
                              const QColor& color = QColor());
// "خطأ: " and the error's sentence.
QString employeesErrorText(const std::exception_ptr& error);

// The pages of a screen that follows a provider: the centred progress
// indicator ("loadingView"), the failure text, texts such as "not found" or
// "no employees", and the screen's own content pages.
class ScreenPages final : public QStackedWidget {
    Q_OBJECT
  public:
    explicit ScreenPages(QWidget* parent);

    // Shows loading or the failure ("خطأ: " and its sentence, named
    // failureName) unless the value has data; true when it has.
    template <class T> bool follow(const AsyncValue<T>& value, const QString& failureName) {
        if (value.hasError()) {
            showFailure(value.error(), failureName);
            return false;
        }
        if (!value.hasValue()) {
            setCurrentWidget(_loading);
            return false;
        }
        return true;
    }
    void showLoading() { setCurrentWidget(_loading); }
    void showFailure(const std::exception_ptr& error, const QString& objectName);
    // The centred text named objectName (made on first use), greyed when muted.
    void showText(const QString& text, const QString& objectName, bool muted = false);
    // A page of the screen's own, added on first use.
    void show(QWidget* page);

  private:
    QWidget* _loading = nullptr;
    QWidget* _failure = nullptr;
};

// A red message at the foot of the window that lasts four seconds.
void showEmployeesError(QWidget* screen, const QString& text);

// The date chooser over the screen, offering first..last and opening on
// `initial` moved to the nearest day offered (a stored date out of range, a
// month still to come); none when cancelled. The title comes looked up.
QFuture<std::optional<QDate>> pickEmployeesDate(ProviderContainer& container, QWidget* screen,
                                                const QLocale& locale, const QDate& initial,
                                                const QDate& first, const QDate& last, const QString& title);

// The yes/no dialog: true only through "تأكيد" (confirmText), false for
// "إلغاء" and any other way of closing it. Title and body come looked up;
// `addToBody` puts what else the question shows under its text.
QFuture<bool> confirmEmployeesAction(QWidget* over, const QLocale& locale, const QString& title,
                                     const QString& body, const QString& objectName,
                                     const QString& confirmText = QString(),
                                     const std::function<void(AppDialog*)>& addToBody = {});

} // namespace tamvoria
