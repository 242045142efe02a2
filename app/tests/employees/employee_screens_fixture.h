// The employee and payroll screens over the real services of a scratch
// company: a fixed clock, a recording date picker and PDF platform, a home
// folder of the test's own (workbooks land in its Documents), employees hired
// through the repository, each screen built alone in a window of its own with
// a recorded navigation, and the check that nothing the screens do reaches
// the database on the UI thread.
#pragma once

#include "database/app_database.h"
#include "pdf_test_support.h"
#include "presentation/screens/employees/employee_screen_parts.h"
#include "presentation/widgets/snack_bar.h"
#include "provider_test_support.h"
#include "providers/pdf_delivery_provider.h"
#include "providers/platform_providers.h"
#include "recording_date_picker.h"
#include "services/payroll_service.h"
#include "tables/accounts.h"
#include "ui_thread_check.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <memory>

namespace tamvoria::test {

class EmployeeScreensTest : public ContainerTest {
  protected:
    void SetUp() override {
        ContainerTest::SetUp();
        make(
            {datePickerProvider.overrideWithValue(static_cast<DatePicker*>(&picker)),
             pdfDeliveryPlatformProvider.overrideWithValue(static_cast<PdfDeliveryPlatform*>(&pdfPlatform))});
    }
    void TearDown() override {
        screenCheck.reset();
        screen.reset();
        settle();
        QApplication::setLayoutDirection(Qt::LeftToRight);
        ContainerTest::TearDown();
    }

    AppDatabase& database() { return c().read(databaseProvider); }
    PayrollService& payroll() { return c().read(payrollServiceProvider); }
    EmployeeRepository& employees() { return c().read(employeeRepositoryProvider); }

    Employee hire(const QString& name, const QDateTime& hireDate, double basicSalary, double allowances = 0.0,
                  const QString& paymentMethod = QStringLiteral("cash"), EmployeeFields extra = {}) {
        AllowDatabaseOnUiThread seeding;
        extra.name = name;
        extra.hireDate = hireDate;
        extra.basicSalary = basicSalary;
        extra.allowances = allowances;
        extra.paymentMethod = paymentMethod;
        return employees().createEmployee(QStringLiteral("t1"), extra);
    }

    // The navigation a screen is built with; what it asked is recorded.
    ScreenNavigation navigation() {
        return {.push = [this](const QString& location) { pushed << location; },
                .close = [this] { ++closed; },
                .canGoBack = true};
    }

    // The screen alone in a window of `width`, in Arabic unless told; from here
    // on no call of the screen's may reach the database on the UI thread.
    template <class Screen, class... Args> Screen* show(const QLocale& locale, int width, Args&&... args) {
        QApplication::setLayoutDirection(locale.language() == QLocale::Arabic ? Qt::RightToLeft
                                                                              : Qt::LeftToRight);
        if (!screenCheck)
            screenCheck = std::make_unique<UiThreadDatabaseCheck>(UiThreadDatabaseCheck::Scope::everything);
        auto* made = new Screen(c(), navigation(), locale, std::forward<Args>(args)...);
        screen.reset(made);
        made->resize(width, 800);
        made->show();
        settle();
        return made;
    }

    template <class W = QWidget> W* find(const char* name) const {
        return screen ? screen->findChild<W*>(QString::fromLatin1(name)) : nullptr;
    }
    // A text as it reads: without the marks that keep amounts left to right.
    static QString plain(QString text) {
        text.removeIf([](QChar c) { return c.unicode() >= 0x2066 && c.unicode() <= 0x2069; });
        return text;
    }
    // The widget exists and shows.
    bool visible(const char* name) const {
        auto* w = find<QWidget>(name);
        return w && w->isVisible();
    }
    QString labelText(const char* name) const {
        auto* l = find<QLabel>(name);
        return l ? plain(l->text()) : QString();
    }
    void click(const char* name) {
        auto* b = find<QAbstractButton>(name);
        ASSERT_NE(b, nullptr) << name;
        ASSERT_TRUE(b->isEnabled()) << name;
        b->click();
        settle();
    }

    // The visible dialog named `name`, waited for.
    QDialog* dialogNamed(const char* name) {
        QDialog* found = nullptr;
        waitUntil([&] {
            for (QWidget* w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String(name) && w->isVisible())
                    found = static_cast<QDialog*>(w);
            return found != nullptr;
        });
        EXPECT_NE(found, nullptr) << name;
        return found;
    }
    bool dialogShown(const char* name) const {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String(name) && w->isVisible())
                return true;
        return false;
    }
    void press(QDialog* dialog, const char* button) {
        ASSERT_NE(dialog, nullptr);
        auto* b = dialog->findChild<QPushButton*>(QString::fromLatin1(button));
        ASSERT_NE(b, nullptr) << button;
        b->click();
        settle();
    }
    void type(QDialog* dialog, const char* field, const QString& text) {
        ASSERT_NE(dialog, nullptr);
        auto* edit = dialog->findChild<QLineEdit*>(QString::fromLatin1(field));
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(text);
    }
    QString message() const {
        SnackBar* bar = screen ? SnackBar::current(screen.get()) : nullptr;
        return bar && bar->isVisible() ? bar->text() : QString();
    }

    // An entry's lines as (account code, debit, credit), in line order.
    using EntryLines = std::vector<std::tuple<QString, double, double>>;
    EntryLines linesOf(const QString& entryId) {
        AllowDatabaseOnUiThread reading;
        EntryLines out;
        for (const auto& r : database().select(
                 QStringLiteral(
                     "SELECT a.code, l.debit, l.credit FROM transaction_lines l JOIN accounts a ON "
                     "a.id = l.account_id WHERE l.transaction_id = ? ORDER BY l.line_order"),
                 {entryId}))
            out.emplace_back(r.at(0).toText(), r.at(1).toReal(), r.at(2).toReal());
        return out;
    }

    RecordingDatePicker picker;
    RecordingPdfPlatform pdfPlatform;
    ScopedHome home;
    QStringList pushed;
    int closed = 0;
    std::unique_ptr<UiThreadDatabaseCheck> screenCheck;
    std::unique_ptr<QWidget> screen;
};

} // namespace tamvoria::test
