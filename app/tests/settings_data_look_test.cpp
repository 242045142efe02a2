// Screenshots for a person to look at: the data section with the backup card
// (after a backup, with a mirror folder) at a desktop width, the import
// wizard, and the company settings at a desktop and a phone width with a
// logo, in Arabic and English, light and dark, with nothing cut off.
#include "presentation/screens/company/company_settings_screen.h"
#include "presentation/screens/settings/settings_data_transfer.h"
#include "providers/file_dialogs_provider.h"
#include "providers/providers.h"
#include "settings_test_support.h"
#include "tables/tenants.h"
#include "walkthrough/english_check.h"

#include <QScrollArea>
#include <QScrollBar>

namespace tamvoria::test {
namespace settings_data_look_tests {

// Both tests walk through the language and theme looks, replace the window for each look, and save
// pictures named after the look's suffix. SetUp puts a recording double in place of the file
// dialogs and stores a company before any window opens. A path is placed in dialogs.answers just
// before the step that asks for it, and the waits let asynchronous work land before the next
// picture. Besides giving pictures to look at, the tests fail on clipped content, a wizard that is
// not 520 wide, or Arabic text in its English look.
class SettingsDataLookTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        // The cast gives the override the interface pointer instead of a pointer to the double.
        // The double stays a member of the fixture, so a test can change its answers after the
        // container is built.
        make({fileDialogsProvider.overrideWithValue(static_cast<FileDialogs*>(&dialogs))});
        seedCompany(QStringLiteral("Al-Nile Grocery"), [](TenantsCompanion& company) {
            company.set(&Tenant::companyNameAr, std::optional<QString>(QStringLiteral("بقالة النيل")))
                .set(&Tenant::phone, std::optional<QString>(QStringLiteral("+249 912 345 678")))
                .set(&Tenant::city, std::optional<QString>(QStringLiteral("الخرطوم")))
                .set(&Tenant::address, std::optional<QString>(QStringLiteral("شارع النيل، بحري")));
        });
    }
    // Grabs the dialog alone, without the window behind it. Saving does not create folders, so the
    // screenshot folder must exist already. A failed save is recorded as a failure, but the test
    // goes on and the path is still returned.
    QString dialogShot(QDialog* dialog, const QString& scene) {
        const QString file = QStringLiteral(QUORVANE_SCREENSHOT_DIR) + u'/' + scene + QStringLiteral(".png");
        EXPECT_TRUE(dialog->grab().save(file));
        return file;
    }

    RecordingFileDialogs dialogs;
    // The folder and what the test writes in it are removed when the fixture is destroyed.
    QTemporaryDir files{tempRoot()};
};

TEST_F(SettingsDataLookTest, TheDataSectionAndTheImportWizard) {
    // A backup made and a mirror folder set, so that the card shows its dates and paths.
    const QString backups = files.filePath(QStringLiteral("backups"));
    const QString mirror = files.filePath(QStringLiteral("mirror"));
    QDir().mkpath(backups);
    QDir().mkpath(mirror);
    for (const ScreenshotLook& look : languageAndThemeLooks()) {
        const QString tag = QString::fromLatin1(look.suffix);
        // The previous look's window goes before the next one is built, because locale and theme
        // are handed to openSettings when it opens.
        window.reset();
        closeDialogs();
        settle();
        openSettings(kDesktopWidth, QStringLiteral("/settings"), look.locale, look.theme);
        select(SettingsSection::data);
        // The comparison is exact, so a longer suffix that merely starts with "ar" does not enter
        // here. The backup is therefore made for one look only, which keeps the wait for exactly
        // one file in the folder valid.
        if (QLatin1String(look.suffix) == QLatin1String("ar")) {
            dialogs.answers = {backups};
            click(inPane<QWidget>("backupNowRow"));
            ASSERT_TRUE(waitUntil([&] { return QDir(backups).entryList(QDir::Files).size() == 1; }, 20000));
            dialogs.answers = {mirror};
            click(inPane<QWidget>("mirrorFolderRow"));
            // The result of this wait is ignored on purpose of the flow: if no mirror copy appears
            // in time, the pictures are still taken. The backup above is asserted instead.
            waitUntil([&] { return QDir(mirror).entryList(QDir::Files).size() == 1; }, 20000);
            settle();
        }
        for (int width : {kDesktopWidth}) {
            window->resize(width, 1000);
            settle();
            const QString scene = QStringLiteral("settings_data_%1_%2").arg(width).arg(tag);
            shoot(scene);
            expectNothingClipped(scene);
            // The pane's end: the import and delete rows.
            QWidget* pane = settings()->currentPane();
            // The pane may be a scroll area itself or hold one further down, so both are tried. If
            // neither is found, the picture of the pane's end is skipped.
            auto* scroll = qobject_cast<QScrollArea*>(pane) ? qobject_cast<QScrollArea*>(pane)
                                                            : pane->findChild<QScrollArea*>();
            if (scroll) {
                // The maximum is read after the resize and settle above, so it belongs to the
                // layout at this width.
                scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
                settle();
                shoot(scene + QStringLiteral("_end"));
            }
        }

        // The wizard over a package with one empty section and a warning.
        DataImportPreview preview;
        // The preview is filled in by hand; no package is written or inspected, and nothing exists
        // at this path.
        preview.path = files.filePath(QStringLiteral("tamvoria_export_20250301_0900.json"));
        preview.sourceType = QStringLiteral("json");
        preview.schemaVersion = 22;
        for (const DataSectionDefinition& section : DataTransferService::sections()) {
            // The last section gets 0 rows and the others 1250, so one picture shows both states.
            // The zero is stored in sectionCounts too, but the section stays out of
            // sectionsWithRows; the two must agree.
            const qint64 rows = section.id == DataTransferService::sections().back().id ? 0 : 1250;
            preview.sectionCounts[section.id] = rows;
            if (rows > 0)
                preview.sectionsWithRows.insert(section.id);
        }
        // Two of the warnings the inspection gives, one with a figure of its own.
        preview.warnings = {
            {QStringLiteral("الوحدات والباركودات الإضافية وأسطر الجرد المرتبطة بأصناف غير موجودة في "
                            "الحزمة ستُحذف مع الأصناف المستبدلة عند استيراد قسم الأصناف والمخزون.")},
            {QStringLiteral("سيتم ترقية قاعدة البيانات من الإصدار %1 إلى %2 عند فتحها."),
             {QStringLiteral("20"), QStringLiteral("22")}}};
        preview.canImport = true;
        // The call returns while the wizard is still open, which lets the next line find it. The
        // future is held but not waited for, since the user's choice does not matter here.
        QFuture<std::optional<QSet<QString>>> asking = askSectionsToImport(window.get(), preview, look.locale);
        QDialog* wizard = dialogNamed("dataImportWizard");
        ASSERT_NE(wizard, nullptr);
        settle();
        dialogShot(wizard, QStringLiteral("settings_data_wizard_") + tag);
        EXPECT_EQ(wizard->width(), 520);
        // The file's name is the user's; everything else is the interface's.
        if (look.locale.language() == QLocale::English)
            EXPECT_EQ(arabicTextsShown(wizard, {}), QStringList()) << tag.toStdString();
        closeDialogs();
        settle();
    }
}

TEST_F(SettingsDataLookTest, TheCompanySettingsAtBothWidths) {
    // A new QImage has undefined pixels, so it is filled before it is saved. Drawing the logo here
    // means the test needs no picture from elsewhere.
    QImage logo(QSize(320, 320), QImage::Format_RGB32);
    logo.fill(QColor(0x1E, 0x88, 0xE5));
    const QString picked = files.filePath(QStringLiteral("logo.png"));
    ASSERT_TRUE(logo.save(picked));
    for (const ScreenshotLook& look : languageAndThemeLooks()) {
        const QString tag = QString::fromLatin1(look.suffix);
        window.reset();
        settle();
        openSettings(kDesktopWidth, QStringLiteral("/settings"), look.locale, look.theme);
        window->router().push(QStringLiteral("/settings/company"));
        settle();
        auto* screen = qobject_cast<CompanySettingsScreen*>(window->router().currentPage());
        ASSERT_NE(screen, nullptr);
        // The screen loads its data asynchronously. Without this wait the logo could be picked, or
        // the picture taken, while it is still loading.
        ASSERT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
        // The container is kept between looks, so looks in another theme skip the pick and open
        // the same company.
        if (look.theme == AppThemePreference::light) {
            dialogs.answers = {picked};
            QFuture<void> picking = screen->pickLogo();
            ASSERT_TRUE(waitUntil([&] { return picking.isFinished(); }));
            // The pick having finished does not by itself show that the label has its picture, so
            // the label's property is awaited separately.
            waitUntil([&] {
                return screen->findChild<QLabel*>(QStringLiteral("logoPicture"))
                    ->property("hasPicture")
                    .toBool();
            });
        }
        // The same open screen is resized from desktop to phone width, so the second picture also
        // shows how the layout adapts without being reopened.
        for (int width : {kDesktopWidth, kPhoneWidth}) {
            window->resize(width, 900);
            settle();
            const QString scene = QStringLiteral("company_settings_%1_%2").arg(width).arg(tag);
            shoot(scene);
            expectNothingClipped(scene);
        }
    }
}

} // namespace settings_data_look_tests
} // namespace tamvoria::test
