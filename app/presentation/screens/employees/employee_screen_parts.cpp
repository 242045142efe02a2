// The shared pieces of the employee and payroll screens.
#include "presentation/screens/employees/employee_screen_parts.h"
#include "date_format/date_pattern.h"

#include "core/clock.h"
#include "core/localization/app_text.h"
#include "core/utils/friendly_error.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/common/busy_spinner.h"
#include "presentation/widgets/common/dialog_backdrop.h"
#include "presentation/widgets/common/screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/platform_providers.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

// The Arabic wording is itself what the lookup is asked for, so rewording a literal on a screen
// also changes the request made here.
QString employeesText(const QLocale& locale, const QString& arabic) {
    return AppText::of(locale, arabic);
}

QString employeesCurrency(ProviderContainer& container) {
    return knownCompanyCurrency(container).value_or(QString());
}

// Drops the time of day: 00:05 and 23:55 on one day read the same.
QString employeeDateText(const QDateTime& date) {
    return formatDisplayDate(date.date());
}

QString employeeDateText(const QDate& date) {
    return formatDisplayDate(date);
}

// Equal stretches above and below keep the label in the middle. The object name goes to the label,
// not to the page; ScreenPages::showText() relies on that to find a page again.
QWidget* employeesCentredText(const QString& text, const QString& objectName, QWidget* parent,
                              const QColor& color) {
    auto* page = new QWidget(parent);
    auto* layout = new QVBoxLayout(page);
    layout->setContentsMargins(24, 24, 24, 24);
    layout->addStretch(1);
    QLabel* label = styledLabel(text, TextStyle::bodyLarge, page, color, objectName);
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    layout->addStretch(1);
    return page;
}

QString employeesErrorText(const std::exception_ptr& error) {
    return QStringLiteral(u"خطأ: ") + friendlyError(error);
}

// The loading page is added first, and a stacked widget makes its first page the current one, so a
// new screen starts on the ring without asking for it.
ScreenPages::ScreenPages(QWidget* parent) : QStackedWidget(parent) {
    _loading = new QWidget(this);
    _loading->setObjectName(QStringLiteral("loadingView"));
    auto* layout = new QVBoxLayout(_loading);
    layout->addStretch(1);
    layout->addWidget(new BusySpinner(40, QColor(), _loading), 0, Qt::AlignHCenter);
    layout->addStretch(1);
    addWidget(_loading);
}

// The page is rebuilt each time because the error may differ. Deleting the old one also takes it
// out of the stack, and on the first failure the delete acts on null and does nothing.
void ScreenPages::showFailure(const std::exception_ptr& error, const QString& objectName) {
    delete _failure;
    _failure = employeesCentredText(employeesErrorText(error), objectName, this);
    addWidget(_failure);
    setCurrentWidget(_failure);
}

// Pages are found by the name of the label inside them. For a given name only the first call's
// text and colour count; later calls show that same page. The search goes down into the screen's
// own pages too, so the name must not belong to a label there.
void ScreenPages::showText(const QString& text, const QString& objectName, bool muted) {
    QWidget* page = nullptr;
    for (int i = 0; i < count() && !page; ++i)
        if (widget(i)->findChild<QLabel*>(objectName))
            page = widget(i);
    if (!page) {
        page = employeesCentredText(text, objectName, this, muted ? mutedTextColor(this) : QColor());
        addWidget(page);
    }
    setCurrentWidget(page);
}

void ScreenPages::show(QWidget* page) {
    // indexOf() gives -1 for a page not in the stack yet; a page added earlier, such as the
    // employee form, is only switched to.
    if (indexOf(page) < 0)
        addWidget(page);
    setCurrentWidget(page);
}

void showEmployeesError(QWidget* screen, const QString& text) {
    if (screen)
        SnackBar::show(screen, {.text = text, .tone = MessageTone::error, .durationMs = 4000});
}

QFuture<std::optional<QDate>> pickEmployeesDate(ProviderContainer& container, QWidget* screen,
                                                const QLocale& locale, const QDate& initial,
                                                const QDate& first, const QDate& last, const QString& title) {
    const QDate today = container.read(clockProvider).now().date();
    return container.read(datePickerProvider)
        .pickDate({.initial = datePickerStartDay(initial, first, last, today),
                   .first = first,
                   .last = last,
                   .title = title,
                   .locale = locale,
                   .parent = screen});
}

// The cancel button answers 0 and the confirm button 1. Only 1 becomes true, so any other answer
// reads as a refusal.
QFuture<bool> confirmEmployeesAction(QWidget* over, const QLocale& locale, const QString& title,
                                     const QString& body, const QString& objectName,
                                     const QString& confirmText,
                                     const std::function<void(AppDialog*)>& addToBody) {
    auto* dialog = new AppDialog(over ? over->window() : nullptr, objectName, title, body);
    // A Qt window takes the application's direction rather than its parent's, so it is copied from
    // the widget asking. With no such widget the dialog is right-to-left.
    dialog->setLayoutDirection(over ? over->layoutDirection() : Qt::RightToLeft);
    attachDialogBackdrop(dialog);
    if (addToBody)
        addToBody(dialog);
    dialog->makeQuestion(
        dialog->addButton(employeesText(locale, QStringLiteral(u"إلغاء")), 0, QStringLiteral("cancelButton")));
    dialog->addButton(confirmText.isEmpty() ? employeesText(locale, QStringLiteral(u"تأكيد")) : confirmText,
                      1, QStringLiteral("confirmButton"));
    // Runs without a context object, which suits it because it uses nothing but the answer.
    return dialogAnswer(dialog).then([](int answer) { return answer == 1; });
}

} // namespace tamvoria
