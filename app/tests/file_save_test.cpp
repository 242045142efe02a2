// The save helpers over a recording fake, and Qt's dialogs answered offscreen.
#include "app_test_support.h"
#include "core/localization/platform_translations.h"
#include "core/platform/qt_file_dialogs.h"
#include "core/utils/file_save.h"
#include "screenshot_support.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QHeaderView>
#include <QScreen>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include <algorithm>

namespace tamvoria::test {
namespace file_save_tests {

// Shared by the fake and the real dialog tests; through the real dialog this group becomes the
// single name filter "JSON package (*.json)".
const std::vector<FileTypeGroup> kJson = {{QStringLiteral("JSON package"), {QStringLiteral("json")}}};

TEST(FileSaveTest, HelpersPassTheQuestionAndTheAnswer) {
    RecordingFileDialogs dialogs;
    // The fake hands these out in order, one per question, whether it asks for a file or a folder.
    // The two save questions get the JSON path and nullopt, then the two folder questions get the
    // empty string and the backups path, so reordering the calls below changes which answer each
    // one receives.
    dialogs.answers = {QStringLiteral("/tmp/out.json"), std::nullopt, QString(),
                       QStringLiteral("/tmp/backups")};
    EXPECT_EQ(chooseSavePath(dialogs, QStringLiteral("tamvoria_export.json"), kJson).result(),
              QStringLiteral("/tmp/out.json"));
    // An assert, because the next lines index the first recorded call and an empty vector must
    // stop the test here.
    ASSERT_EQ(dialogs.saveCalls.size(), 1u);
    EXPECT_EQ(dialogs.saveCalls[0].suggestedName, QStringLiteral("tamvoria_export.json"));
    EXPECT_EQ(dialogs.saveCalls[0].typeGroups[0].extensions, QStringList{QStringLiteral("json")});
    EXPECT_EQ(chooseSavePath(dialogs, QStringLiteral("a.xlsx"), {}).result(), std::nullopt) << "cancelled";
    EXPECT_EQ(chooseSaveFolder(dialogs).result(), std::nullopt) << "an empty answer is no answer";
    EXPECT_EQ(chooseSaveFolder(dialogs, QStringLiteral("حفظ النسخة هنا")).result(),
              QStringLiteral("/tmp/backups"));
    // Folder questions are recorded apart from save questions, so four questions leave two entries
    // here. A call without a confirm text is recorded as nullopt, not as an empty string.
    EXPECT_EQ(dialogs.folderCalls,
              (std::vector<std::optional<QString>>{std::nullopt, QStringLiteral("حفظ النسخة هنا")}));
    EXPECT_EQ(finishSavedFile(QStringLiteral("/tmp/out.json")), QStringLiteral("/tmp/out.json"));
}

TEST(FileSaveTest, FilterText) {
    EXPECT_EQ(fileDialogFilter({{QStringLiteral("JSON package"), {QStringLiteral("json")}},
                                {QStringLiteral("Excel"), {QStringLiteral("xlsx"), QStringLiteral("xls")}}}),
              QStringLiteral("JSON package (*.json);;Excel (*.xlsx *.xls)"));
    // No groups give an empty filter, with no stray brackets or separators.
    EXPECT_EQ(fileDialogFilter({}), QString());
}

// The dialog the product opened, once it shows.
QFileDialog* openDialog(const QString& name) {
    // Stays null if no matching dialog shows before the wait times out, so callers assert on the
    // result before using it.
    QFileDialog* found = nullptr;
    (void)QTest::qWaitFor([&] {
        // Repeated while qWaitFor runs the event loop. The visibility check skips a dialog that
        // exists but is not shown yet, or one already closed under the same name.
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* d = qobject_cast<QFileDialog*>(w); d && d->objectName() == name && d->isVisible())
                found = d;
        return found != nullptr;
    });
    return found;
}

bool answered(const QFuture<std::optional<QString>>& answer) {
    // Waiting this way keeps events running, which a real dialog needs to deliver its answer;
    // calling result() on an unfinished future would block this thread instead. False means
    // timeout, so callers assert before reading the result.
    return QTest::qWaitFor([&] { return answer.isFinished(); });
}

TEST(QtFileDialogsTest, SaveDialogAnswersThroughItsFuture) {
    QTemporaryDir dir;
    QtFileDialogs dialogs;
    auto answer = chooseSavePath(dialogs, QStringLiteral("tamvoria_export.json"), kJson);
    QFileDialog* dialog = openDialog(QStringLiteral("saveFileDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_FALSE(answer.isFinished()) << "the caller is not blocked";
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptSave);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("JSON package (*.json)")});
    // The name is new in a fresh folder, so accepting it raises no overwrite question that would
    // hold up the answer.
    const QString target = dir.filePath(QStringLiteral("out.json"));
    dialog->selectFile(target);
    // accept() is protected in QFileDialog but public in QDialog; the call is virtual, so the file
    // dialog's own version still runs.
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(answered(answer));
    EXPECT_EQ(answer.result(), target);
}

TEST(QtFileDialogsTest, FolderChooserShowsTheConfirmTextAndCancels) {
    QtFileDialogs dialogs;
    auto answer = chooseSaveFolder(dialogs, QStringLiteral("حفظ النسخة هنا"));
    QFileDialog* dialog = openDialog(QStringLiteral("chooseFolderDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->labelText(QFileDialog::Accept), QStringLiteral("حفظ النسخة هنا"));
    EXPECT_EQ(dialog->fileMode(), QFileDialog::Directory);
    dialog->reject();
    ASSERT_TRUE(answered(answer));
    EXPECT_EQ(answer.result(), std::nullopt);
}

TEST(QtFileDialogsTest, OpenDialogPicksAnExistingFile) {
    QTemporaryDir dir;
    const QString source = dir.filePath(QStringLiteral("other-shop.db"));
    // ExistingFile mode refuses a name that is not on disk, so the file is created first. It can
    // stay empty, since only its path is compared.
    QFile file(source);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    QtFileDialogs dialogs;
    auto answer = chooseOpenPath(dialogs, {{QStringLiteral("SQLite backup"), {QStringLiteral("db")}}});
    QFileDialog* dialog = openDialog(QStringLiteral("openFileDialog"));
    ASSERT_TRUE(dialog);
    EXPECT_EQ(dialog->acceptMode(), QFileDialog::AcceptOpen);
    EXPECT_EQ(dialog->fileMode(), QFileDialog::ExistingFile);
    EXPECT_EQ(dialog->nameFilters(), QStringList{QStringLiteral("SQLite backup (*.db)")});
    dialog->selectFile(source);
    static_cast<QDialog*>(dialog)->accept();
    ASSERT_TRUE(answered(answer));
    EXPECT_EQ(answer.result(), source);
}

// Qt's own dialog in Arabic: its path reads left to right, it opens as large
// as the screen allows up to room for every column, and no column heading or
// place in its sidebar is cut short; pictures in both languages.
TEST(QtFileDialogsTest, TheDialogHasRoomForItsColumnsAndReadsItsPathLeftToRight) {
    QTemporaryDir home;
    for (const auto& [locale, code] : {std::pair(QLocale(QLocale::Arabic, QLocale::Sudan), "ar"),
                                       std::pair(QLocale(QLocale::English), "en")}) {
        // Translations and layout direction are set before the dialog is created, so it is built
        // in the language under test.
        applyPlatformTranslations(locale);
        QApplication::setLayoutDirection(locale.textDirection());
        QtFileDialogs dialogs;
        auto answer = chooseOpenPath(dialogs, {{QStringLiteral("Tamvoria"), {QStringLiteral("tamvoria")}}});
        QFileDialog* dialog = openDialog(QStringLiteral("openFileDialog"));
        ASSERT_TRUE(dialog) << code;
        auto* details = dialog->findChild<QAbstractButton*>(QStringLiteral("detailModeButton"));
        // The column headings belong to the detail view, so the dialog is switched to it before
        // they are measured.
        if (details)
            details->click();
        auto* files = dialog->findChild<QFileSystemModel*>();
        ASSERT_TRUE(files) << code;
        // The spy is connected before the folder changes, so a quick load cannot be missed.
        QSignalSpy listed(files, &QFileSystemModel::directoryLoaded);
        dialog->setDirectory(home.path());
        // The folder is read on the model's own thread; the columns are sized once it is in.
        EXPECT_TRUE(QTest::qWaitFor([&] {
            // Other folders may report loading too, so every signal caught so far is searched.
            // QFileInfo compares the files meant rather than the spelling of their paths.
            return std::any_of(listed.begin(), listed.end(), [&](const QList<QVariant>& signal) {
                return QFileInfo(signal.at(0).toString()) == QFileInfo(home.path());
            });
        })) << code;
        QApplication::processEvents();
        const QRect screen = dialog->screen()->availableGeometry();
        // The width is capped at 960 and otherwise leaves 48 pixels of the screen free: 800
        // available gives 752, while 1008 or more gives 960.
        EXPECT_EQ(dialog->width(), std::min(960, screen.width() - 48)) << code;
        auto* path = dialog->findChild<QComboBox*>(QStringLiteral("lookInCombo"));
        ASSERT_TRUE(path);
        // Matters in the Arabic pass, where the application's direction is right to left and the
        // path box must not follow it.
        EXPECT_EQ(path->layoutDirection(), Qt::LeftToRight);
        auto* tree = dialog->findChild<QTreeView*>(QStringLiteral("treeView"));
        ASSERT_TRUE(tree);
        QHeaderView* header = tree->header();
        for (int column = 0; column < header->count(); ++column) {
            // A hidden section has size 0 and would fail the width check below.
            if (header->isSectionHidden(column))
                continue;
            const QString title = header->model()->headerData(column, Qt::Horizontal).toString();
            // The title's width in the header's font plus 8 pixels: a title 60 wide needs a
            // section of at least 68.
            EXPECT_GE(header->sectionSize(column), header->fontMetrics().horizontalAdvance(title) + 8)
                << code << ": " << title.toStdString();
        }
        saveScreenshot(dialog, QStringLiteral("file_dialog_open_") + QString::fromLatin1(code));
        // Both passes look for the same object name, so this dialog is closed before the next one
        // opens.
        dialog->reject();
        ASSERT_TRUE(answered(answer));
    }
    // Both settings apply to the whole application, so they are put back for the tests that run
    // afterwards.
    applyPlatformTranslations(QLocale(QLocale::English));
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

TEST(QtFileDialogsTest, ADialogClosedWithItsWindowCountsAsCancelled) {
    auto window = std::make_unique<QWidget>();
    QtFileDialogs dialogs(window.get());
    auto answer = chooseSaveFolder(dialogs);
    // Looked up as a child of the window, which also proves the parentage that the next step
    // relies on.
    ASSERT_TRUE(window->findChild<QFileDialog*>(QStringLiteral("chooseFolderDialog")));
    // Destroying a widget deletes its children, so the dialog goes without being accepted or
    // rejected. The future must still finish, or a caller waiting on it would never continue.
    window.reset();
    ASSERT_TRUE(answered(answer));
    EXPECT_EQ(answer.result(), std::nullopt);
}

} // namespace file_save_tests
} // namespace tamvoria::test
