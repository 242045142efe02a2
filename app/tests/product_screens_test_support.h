// Helpers of the product screen tests: the routed window at a chosen width,
// language and business type, opened at a product route; typing into the
// fields by name; reading what a save wrote straight from the company file;
// and a date picker that answers with a given date.
#pragma once

#include "core/theme/app_theme.h"
#include "database/app_database.h"
#include "presentation/screens/products/product_form_screen.h"
#include "presentation/widgets/common/form_field.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/business_profile_provider.h"
#include "providers/platform_providers.h"
#include "recording_date_picker.h"
#include "ui_thread_check.h"
#include "scanner_keys.h"
#include "window_test_support.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSignalSpy>
#include <QTest>

namespace tamvoria::test {

class ProductScreensTest : public WindowTest {
  protected:
    void SetUp() override {
        WindowTest::SetUp();
        make({datePickerProvider.overrideWithValue(static_cast<DatePicker*>(&datePicker))});
    }

    // The routed application at `width`, over "/products" with `location` pushed on it.
    QWidget* openAt(const QString& location, BusinessType type = BusinessType::general,
                    const QLocale& locale = QLocale(QLocale::Arabic), int width = 1280,
                    AppThemePreference theme = AppThemePreference::light) {
        setState(c(), businessTypeProvider, type);
        open(locale, theme);
        EXPECT_TRUE(waitForView(GuardView::routed));
        window->resize(width, 860);
        {
            // The screens are built here, by the test body: their building is checked too.
            UiThreadDatabaseCheck strict(UiThreadDatabaseCheck::Scope::everything);
            window->router().go(QStringLiteral("/products"));
            if (location != QStringLiteral("/products"))
                window->router().push(location);
            settle();
        }
        return window->router().currentPage();
    }
    ProductFormScreen* openForm(const QString& location = QStringLiteral("/products/new"),
                                BusinessType type = BusinessType::general,
                                const QLocale& locale = QLocale(QLocale::Arabic), int width = 1280) {
        auto* form = qobject_cast<ProductFormScreen*>(openAt(location, type, locale, width));
        EXPECT_TRUE(form) << location.toStdString();
        if (form && form->isEdit())
            EXPECT_TRUE(waitUntil([&] { return form->isLoaded(); }));
        if (form && !form->isEdit())
            EXPECT_TRUE(waitUntil([&] { return form->isLoaded(); })); // the company currency
        settle();
        return form;
    }

    QWidget* page() const { return window->router().currentPage(); }
    template <class W = QWidget> W* named(const QString& name, QWidget* under = nullptr) const {
        QWidget* root = under ? under : window.get();
        return root->findChild<W*>(name);
    }
    // Replaces a field's text as typing would.
    void type(const QString& name, const QString& text, QWidget* under = nullptr) {
        QWidget* editor = named(name, under);
        ASSERT_TRUE(editor) << name.toStdString();
        if (auto* line = qobject_cast<QLineEdit*>(editor)) {
            line->selectAll();
            line->del();
            // Key presses carrying the text (Arabic letters have no key code),
            // stamped at a person's pace: keys this quick into the field with
            // the focus would be a scanner's run, which the field gives back.
            for (QChar ch : text) {
                QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(ch));
                press.setTimestamp(scannerClock() += 200);
                QApplication::sendEvent(line, &press);
            }
        } else if (auto* multi = qobject_cast<QPlainTextEdit*>(editor)) {
            multi->setPlainText(text);
        }
    }
    QString fieldText(const QString& name) const {
        QWidget* editor = named(name);
        if (auto* line = qobject_cast<QLineEdit*>(editor))
            return line->text();
        if (auto* multi = qobject_cast<QPlainTextEdit*>(editor))
            return multi->toPlainText();
        return QStringLiteral("<missing %1>").arg(name);
    }
    bool shown(const QString& name) const {
        QWidget* w = named(name);
        return w && w->isVisibleTo(window.get());
    }
    // Chooses the entry whose data is `value`, as a click on it would.
    void choose(const QString& dropdown, const QString& value) {
        auto* box = named<QComboBox>(dropdown);
        ASSERT_TRUE(box) << dropdown.toStdString();
        const int index = box->findData(value);
        ASSERT_GE(index, 0) << value.toStdString();
        box->setCurrentIndex(index);
        emit box->activated(index);
    }
    void click(const QString& name) {
        auto* w = named(name);
        ASSERT_TRUE(w) << name.toStdString();
        QTest::mouseClick(w, Qt::LeftButton, {}, w->rect().center());
        settle();
    }

    // Saves and waits for the write to end; true when it wrote.
    bool saveForm(ProductFormScreen* form) {
        QSignalSpy ended(form, &ProductFormScreen::saveEnded);
        {
            UiThreadDatabaseCheck strict(UiThreadDatabaseCheck::Scope::everything);
            form->save();
        }
        if (!waitUntil([&] { return !ended.isEmpty(); }, 3000))
            return false;
        settle();
        return ended.first().first().toBool();
    }
    QString snackText() const {
        SnackBar* bar = SnackBar::current(window.get());
        return bar ? bar->text() : QString();
    }

    AppDatabase& database() { return c().read(databaseProvider); }
    qint64 count(const QString& sqlFromWhere, const SqlArgs& args = {}) {
        return database()
            .select(QStringLiteral("SELECT COUNT(*) FROM ") + sqlFromWhere, args)
            .at(0)
            .at(0)
            .toInt();
    }
    std::optional<Product> productNamed(const QString& name) {
        return database().products().selectOne(QStringLiteral("WHERE name = ?"), {name});
    }

    RecordingDatePicker datePicker;
};

} // namespace tamvoria::test
