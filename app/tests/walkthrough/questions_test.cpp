// Every kind of question whose answer books, posts, voids, reverses,
// deletes, closes or overwrites, opened as a user opens it over a real company: an impatient
// second Enter 40 ms after the one that asked, and an Enter as it shows,
// answer nothing and book nothing; the safe answer is the default (and has
// the keys unless a reason is to be typed); Enter once the question has
// settled takes the safe answer; the answer that changes things is reached
// by Tab and taken by Enter.
#include "../accounts/books_screen_fixture.h"
#include "app_test_support.h"

#include "core/services/data_transfer_service.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/screens/settings/settings_section.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/pos/shift_sheet.h"
#include "providers/file_dialogs_provider.h"
#include "providers/providers.h"
#include "services/shift_service.h"

#include <QAction>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>

#include <functional>

namespace tamvoria::test {
namespace questions_tests {

class QuestionsTest : public BooksScreenFixture {
  protected:
    // The window at `location`, once its screen shows.
    void goTo(const QString& location, const char* screenName) {
        if (!window) {
            openAt(location, screenName);
            return;
        }
        window->router().go(location);
        ASSERT_TRUE(waitUntil([&] { return current(screenName) != nullptr; }, 20000)) << screenName;
        settle();
    }
    // The settings screen on `section`, with nothing open over it.
    SettingsScreen* settingsOn(SettingsSection section) {
        closeDialogs();
        goTo(QStringLiteral("/settings"), "settingsScreen");
        auto* settings = static_cast<SettingsScreen*>(current("settingsScreen"));
        if (settings)
            settings->selectSection(section);
        settle();
        return settings;
    }
    // Clicks the button of that name under what `place` gives, once it shows
    // and can be pressed (it may come with what the screen reads).
    void clickWhenReady(const std::function<QWidget*()>& place, const char* name) {
        QAbstractButton* button = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                button = in<QAbstractButton>(place(), name);
                return button && button->isVisible() && button->isEnabled();
            },
            20000))
            << name;
        settle();
        QTest::mouseClick(button, Qt::LeftButton);
        settle();
    }
    static QWidget* shownTop(const char* name) {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->isVisible() && w->objectName() == QLatin1String(name))
                return w;
        return nullptr;
    }
    // The journal entry's menu action, once the entry has loaded.
    void choose(const char* action) {
        QAction* item = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] {
                QWidget* detail = current("transactionDetailScreen");
                auto* button = in<QToolButton>(detail, "entryMenuButton");
                item = button && button->menu() ? button->menu()->findChild<QAction*>(QString::fromLatin1(action))
                                                : nullptr;
                return item != nullptr;
            },
            20000))
            << action;
        item->trigger();
        settle();
    }
    // Enter where the keys are in the question in front, as a keyboard
    // sends it (the window behind does not have them).
    static void enter(QDialog* question) {
        ASSERT_NE(question, nullptr);
        QWidget* to = question->focusWidget();
        QTest::keyClick(to ? to : question, Qt::Key_Return);
    }
    static bool isText(QWidget* w) { return qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QLineEdit*>(w); }

    RecordingFileDialogs dialogs;
    QTemporaryDir files{tempRoot()};
};

TEST_F(QuestionsTest, AnImpatientEnterAnswersNoQuestionThatBooks) {
    make({datePickerProvider.overrideWithValue(static_cast<DatePicker*>(&picker)),
          fileDialogsProvider.overrideWithValue(static_cast<FileDialogs*>(&dialogs))});
    seedChart();
    const QString toPost = draft(120).transaction.id;
    const QString toVoid = draft(30).transaction.id;
    const QString toReverse =
        post({{rent, 400, 0, std::nullopt}, {cash, 0, 400, std::nullopt}}, QStringLiteral(u"إيجار")).transaction.id;
    Contact contact;
    QString year;
    {
        AllowDatabaseOnUiThread seeding;
        contact = books().read(contactRepositoryProvider)
                      .createContact({.tenantId = QStringLiteral("t1"),
                                      .name = QStringLiteral(u"سلمى"),
                                      .contactType = QStringLiteral("customer")});
        books().read(shiftServiceProvider).startShift({.tenantId = QStringLiteral("t1"),
                                                       .profileName = QStringLiteral(u"هدى")});
        year = books().read(fiscalPeriodServiceProvider)
                   .createPeriod({.tenantId = QStringLiteral("t1"),
                                  .name = QStringLiteral("2024"),
                                  .startDate = QDate(2024, 1, 1).startOfDay(),
                                  .endDate = QDate(2024, 12, 31).startOfDay()})
                   .id;
    }
    const auto entryIs = [&](const QString& id, const char* status) {
        return count(QStringLiteral("SELECT COUNT(*) FROM transactions WHERE id = '%1' AND status = '%2'")
                         .arg(id, QLatin1String(status))) == 1;
    };
    const qint64 entries = count(QStringLiteral("SELECT COUNT(*) FROM transactions"));
    const QString package = files.filePath(QStringLiteral("company.json"));
    {
        AllowDatabaseOnUiThread exporting;
        DataTransferService::writeDataPackage(books().read(databaseProvider), package, std::nullopt);
    }
    // An import replaces the data and every service's handle on it.
    const AppDatabase* handle = &books().read(databaseProvider);

    struct Case {
        const char* kind;
        const char* dialog;
        const char* safe;
        const char* change;
        // Opens the question as a user does.
        std::function<void()> ask;
        // True while nothing has been booked, posted or deleted.
        std::function<bool()> unchanged;
    };
    const std::vector<Case> cases = {
        {"post a journal entry", "postConfirmDialog", "dialogCancel", "dialogConfirm",
         [&] {
             goTo(QStringLiteral("/transactions/") + toPost, "transactionDetailScreen");
             choose("postAction");
         },
         [&] { return entryIs(toPost, "draft"); }},
        {"void a journal entry", "voidConfirmDialog", "dialogCancel", "dialogConfirm",
         [&] {
             goTo(QStringLiteral("/transactions/") + toVoid, "transactionDetailScreen");
             choose("voidAction");
         },
         [&] { return entryIs(toVoid, "draft"); }},
        {"reverse a journal entry", "reverseReasonDialog", "dialogCancel", "dialogConfirm",
         [&] {
             goTo(QStringLiteral("/transactions/") + toReverse, "transactionDetailScreen");
             choose("reverseAction");
         },
         [&] { return count(QStringLiteral("SELECT COUNT(*) FROM transactions")) == entries; }},
        {"delete a contact", "deleteContactDialog", "deleteCancel", "deleteConfirm",
         [&] {
             goTo(QStringLiteral("/contacts/") + contact.id, "contactDetailScreen");
             clickWhenReady([&] { return current("contactDetailScreen"); }, "detailDelete");
         },
         [&] {
             return count(QStringLiteral("SELECT COUNT(*) FROM contacts WHERE id = '%1' AND deleted_at IS NULL")
                              .arg(contact.id)) == 1;
         }},
        {"close a shift whose count differs", "shiftDifferenceDialog", "recountButton", "confirmCloseButton",
         [&] {
             if (!shownTop("shiftSheet")) {
                 static_cast<void>(showShiftSheet(books(), window.get(), QLocale(QLocale::Arabic)));
             }
             QLineEdit* field = nullptr;
             ASSERT_TRUE(waitUntil(
                 [&] {
                     QWidget* sheet = shownTop("shiftSheet");
                     field = sheet ? sheet->findChild<QLineEdit*>(QStringLiteral("countedField")) : nullptr;
                     return field && field->isVisible() && field->hasFocus();
                 },
                 20000));
             field->selectAll();
             // A person's pace: keys a scanner's apart would be a code, not a count.
             QTest::keyClicks(field, QStringLiteral("10007.5"), Qt::NoModifier, 120);
             QTest::keyClick(field, Qt::Key_Return); // the Enter that asks
         },
         [&] {
             return count(QStringLiteral("SELECT COUNT(*) FROM cash_shifts WHERE closed_at IS NULL")) == 1 &&
                    count(QStringLiteral("SELECT COUNT(*) FROM transactions WHERE reference = 'SHIFT'")) == 0;
         }},
        {"close a fiscal period", "closePeriodDialog", "cancelButton", "confirmButton",
         [&] {
             SettingsScreen* settings = settingsOn(SettingsSection::fiscalPeriods);
             ASSERT_NE(settings, nullptr);
             clickWhenReady([settings] { return settings->currentPane(); }, "closePeriodButton");
         },
         [&] {
             return count(QStringLiteral("SELECT COUNT(*) FROM fiscal_periods WHERE id = '%1' AND status = 'open'")
                              .arg(year)) == 1;
         }},
        // Last: the import answered on purpose rebuilds every service.
        {"overwrite the data with an import", "dataImportWizard", "cancelButton", "importButton",
         [&] {
             SettingsScreen* settings = settingsOn(SettingsSection::data);
             ASSERT_NE(settings, nullptr);
             dialogs.answers = {package};
             clickWhenReady([settings] { return settings->currentPane(); }, "importPackageButton");
         },
         [&] { return &books().read(databaseProvider) == handle; }},
    };

    for (const Case& k : cases) {
        SCOPED_TRACE(k.kind);
        k.ask();
        ASSERT_FALSE(HasFatalFailure());
        QPointer<QDialog> dialog = dialogNamed(k.dialog);
        ASSERT_TRUE(dialog);
        // An Enter as it shows, and the impatient one after a turn of the
        // loop: a pause by the clock could outlast the wait on a busy machine.
        enter(dialog);
        QCoreApplication::processEvents();
        enter(dialog);
        settle();
        EXPECT_TRUE(k.unchanged());
        if (!dialog || !dialog->isVisible()) {
            ADD_FAILURE() << "a key answered the question before it settled";
            closeDialogs();
            continue;
        }

        auto* safe = dialog->findChild<QPushButton*>(QString::fromLatin1(k.safe));
        auto* change = dialog->findChild<QPushButton*>(QString::fromLatin1(k.change));
        ASSERT_TRUE(safe && change);
        EXPECT_TRUE(safe->isDefault());
        EXPECT_FALSE(change->isDefault());
        QWidget* keys = dialog->focusWidget();
        EXPECT_TRUE(keys == safe || isText(keys)) << (keys ? keys->objectName().toStdString() : "none");
        ASSERT_TRUE(waitUntil([&] { return dialog->property("settled").toBool(); }, 20000));

        // Settled, Enter takes the safe answer; a reason's field keeps its Enter, and Escape leaves.
        if (dialog->focusWidget() == safe)
            enter(dialog);
        else
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Escape);
        ASSERT_TRUE(waitUntil([&] { return !dialog || !dialog->isVisible(); }, 20000));
        settle();
        EXPECT_TRUE(k.unchanged());

        // The answer that changes things, chosen on purpose by the keys.
        k.ask();
        ASSERT_FALSE(HasFatalFailure());
        dialog = dialogNamed(k.dialog);
        ASSERT_TRUE(dialog);
        ASSERT_TRUE(waitUntil([&] { return dialog->property("settled").toBool(); }, 20000));
        change = dialog->findChild<QPushButton*>(QString::fromLatin1(k.change));
        for (int i = 0; i < 30 && dialog->focusWidget() != change; ++i)
            QTest::keyClick(dialog->focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(dialog->focusWidget(), change);
        enter(dialog);
        EXPECT_TRUE(waitUntil([&] { return !k.unchanged(); }, 20000)) << "the chosen answer booked nothing";
        closeDialogs();
    }
}

} // namespace questions_tests
} // namespace tamvoria::test
