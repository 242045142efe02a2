// The company settings screen over a scratch company file: fields saved,
// emptied (stored as none, the country as "Sudan") and read back; the row
// inserted when none existed; a failed save keeping the screen and its
// inputs; one save at a time; the 800-pixel switch; and the logo's files (the
// old one kept until a save, an unsaved pick removed when replaced or when
// the screen goes, a file that is no picture changing nothing).
#include "core/services/backup_service.h"
#include "discard_question_support.h"
#include "presentation/screens/company/company_logo_files.h"
#include "providers/cloud_providers.h"
#include "presentation/screens/company/company_settings_screen.h"
#include "providers/file_dialogs_provider.h"
#include "providers/providers.h"
#include "providers/startup_providers.h"
#include "settings_test_support.h"
#include "tables/tenants.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSemaphore>
#include <QSignalSpy>

namespace tamvoria::test {
namespace company_settings_tests {

class CompanySettingsTest : public SettingsTest {
  protected:
    void SetUp() override {
        SettingsTest::SetUp();
        make({fileDialogsProvider.overrideWithValue(static_cast<FileDialogs*>(&dialogs))});
        seedCompany(QStringLiteral("Shop"));
    }
    // Pushed over the settings screen, as the business section pushes it.
    CompanySettingsScreen& openCompany(int width = kDesktopWidth) {
        if (!window) {
            openSettings(width);
        } else {
            window->router().go(QStringLiteral("/settings"));
            settle();
        }
        window->router().push(QStringLiteral("/settings/company"));
        settle();
        auto* screen = company();
        EXPECT_NE(screen, nullptr);
        EXPECT_TRUE(waitUntil([&] { return !screen->isLoading(); }));
        settle();
        return *screen;
    }
    CompanySettingsScreen* company() const {
        return window ? qobject_cast<CompanySettingsScreen*>(window->router().currentPage()) : nullptr;
    }
    QLineEdit* field(const char* key) const {
        return company()->findChild<QLineEdit*>(QString::fromLatin1(key) + QStringLiteral("Field"));
    }
    void saveAndWait() {
        CompanySettingsScreen* screen = company();
        QFuture<void> saving = screen->save();
        EXPECT_TRUE(waitUntil([&] { return saving.isFinished(); }));
        settle();
    }
    Tenant row() {
        AllowDatabaseOnUiThread reading;
        const QString id = *c().read(currentTenantIdProvider);
        const auto found =
            c().read(databaseProvider).table<Tenant>().selectOne(QStringLiteral("WHERE id = ?"), {id});
        EXPECT_TRUE(found.has_value());
        return found.value_or(Tenant());
    }
    void execute(const QString& sql) {
        AllowDatabaseOnUiThread seeding;
        c().read(databaseProvider).execute(sql);
    }
    // A picture file of the given size for the file dialog to answer with.
    QString picture(const char* name, QSize size) {
        QImage image(size, QImage::Format_RGB32);
        image.fill(Qt::darkCyan);
        const QString path = files.filePath(QString::fromLatin1(name));
        EXPECT_TRUE(image.save(path));
        return path;
    }
    // Picks `source` through the file dialog and waits until the box shows it.
    void pick(const QString& source) {
        dialogs.answers.push_back(source);
        QFuture<void> picking = company()->pickLogo();
        EXPECT_TRUE(waitUntil([&] { return picking.isFinished(); }));
        settle();
    }
    QStringList logoFiles() const {
        return QDir(companyLogoFolder()).entryList({QStringLiteral("logo_*")}, QDir::Files, QDir::Name);
    }

    RecordingFileDialogs dialogs;
    QTemporaryDir files{tempRoot()};
};

TEST_F(CompanySettingsTest, FieldsAreSavedEmptiedAsNoneAndReadBack) {
    CompanySettingsScreen& screen = openCompany();
    ASSERT_TRUE(screen.loadedRow().has_value()) << "the company made at setup is updated, not inserted";
    const QDateTime created = row().createdAt;
    const std::vector<std::pair<const char*, QString>> typed = {
        {"companyName", QStringLiteral("  Nile Grocery  ")},
        {"companyNameAr", QStringLiteral("بقالة النيل")},
        {"industry", QStringLiteral("تجارة")},
        {"email", QStringLiteral("info@nile.sd")},
        {"phone", QStringLiteral("+249 912 345 678")},
        {"website", QStringLiteral("www.nile.sd")},
        {"city", QStringLiteral("الخرطوم")},
        {"country", QStringLiteral("Egypt")},
        {"taxNumber", QStringLiteral("300-1")},
        {"commercialRegister", QStringLiteral("CR-77")},
    };
    for (const auto& [key, text] : typed)
        field(key)->setText(text);
    screen.findChild<QPlainTextEdit*>(QStringLiteral("addressField"))
        ->setPlainText(QStringLiteral("شارع النيل\nبحري"));
    screen.findChild<QComboBox*>(QStringLiteral("currencyField"))->setCurrentText(QStringLiteral("USD"));
    click(screen.findChild<QPushButton*>(QStringLiteral("saveCompanyButton")));
    ASSERT_TRUE(waitUntil([&] { return company() == nullptr; }))
        << "a successful save closes the screen: " << snackText().toStdString();
    EXPECT_EQ(snackText(), QStringLiteral("تم حفظ معلومات الشركة بنجاح ✓"));
    EXPECT_EQ(snack()->tone(), MessageTone::success);

    Tenant saved = row();
    EXPECT_EQ(saved.companyName, QStringLiteral("Nile Grocery"));
    EXPECT_EQ(saved.companyNameAr, QStringLiteral("بقالة النيل"));
    EXPECT_EQ(saved.address, QStringLiteral("شارع النيل\nبحري"));
    EXPECT_EQ(saved.country, QStringLiteral("Egypt"));
    EXPECT_EQ(saved.commercialRegister, QStringLiteral("CR-77"));
    EXPECT_EQ(saved.currency, QStringLiteral("USD"));
    EXPECT_EQ(saved.createdAt, created);
    EXPECT_EQ(saved.updatedAt, clock.now());
    // The rest of the application reads the company's currency from the row.
    EXPECT_TRUE(waitUntil([&] {
        const auto currency = c().read(companyCurrencyProvider);
        return currency.hasValue() && currency.value() == QStringLiteral("USD");
    }));
    // The device's record of its company follows the new name: a backup made
    // now names it, and so does a restore's question about that backup.
    EXPECT_EQ(accounts.currentTenant()->name, QStringLiteral("Nile Grocery"));
    {
        AllowDatabaseOnUiThread backingUp;
        BackupService& backups = c().read(backupServiceProvider);
        const QString copy = backups.backupToFolder(files.path());
        EXPECT_EQ(backups.inspect(copy).companyName(), QStringLiteral("Nile Grocery"));
    }

    // Read back, then everything optional emptied.
    CompanySettingsScreen& again = openCompany();
    for (const auto& [key, text] : typed)
        EXPECT_EQ(field(key)->text(), text.trimmed()) << key;
    EXPECT_EQ(again.findChild<QComboBox*>(QStringLiteral("currencyField"))->currentText(),
              QStringLiteral("USD"));
    for (const auto& [key, text] : typed)
        if (QLatin1String(key) != QLatin1String("companyName"))
            field(key)->setText(QStringLiteral("   "));
    again.findChild<QPlainTextEdit*>(QStringLiteral("addressField"))->clear();
    saveAndWait();
    saved = row();
    EXPECT_EQ(saved.companyName, QStringLiteral("Nile Grocery"));
    for (const auto& value : {saved.companyNameAr, saved.industry, saved.email, saved.phone, saved.website,
                              saved.address, saved.city, saved.taxNumber, saved.commercialRegister})
        EXPECT_EQ(value, std::nullopt);
    EXPECT_EQ(saved.country, QStringLiteral("Sudan"));
}

TEST_F(CompanySettingsTest, AnEmptyEnglishNameOrAFailedSaveKeepsTheScreenWithItsInputs) {
    CompanySettingsScreen& screen = openCompany();
    const Tenant before = row();
    field("companyName")->setText(QStringLiteral("   "));
    field("phone")->setText(QStringLiteral("0912"));
    saveAndWait();
    EXPECT_TRUE(screen.findChild<QLabel*>(QStringLiteral("companyNameError"))->isVisibleTo(&screen));
    EXPECT_EQ(row(), before);
    EXPECT_EQ(company(), &screen);

    // The database refuses the write: a red message, the inputs as typed, usable again.
    execute(QStringLiteral("CREATE TRIGGER refuse_tenant BEFORE UPDATE ON tenants "
                           "BEGIN SELECT RAISE(ABORT, 'locked'); END"));
    field("companyName")->setText(QStringLiteral("Nile"));
    saveAndWait();
    EXPECT_FALSE(screen.findChild<QLabel*>(QStringLiteral("companyNameError"))->isVisibleTo(&screen));
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("حدث خطأ: "))) << snackText().toStdString();
    EXPECT_EQ(snack()->tone(), MessageTone::error);
    EXPECT_EQ(company(), &screen);
    EXPECT_EQ(field("companyName")->text(), QStringLiteral("Nile"));
    EXPECT_EQ(field("phone")->text(), QStringLiteral("0912"));
    EXPECT_FALSE(screen.isSaving());
    EXPECT_TRUE(screen.findChild<QPushButton*>(QStringLiteral("saveCompanyButton"))->isVisibleTo(&screen));
    EXPECT_EQ(row(), before);
}

TEST_F(CompanySettingsTest, WithoutARowTheScreenOffersSudanAndInsertsOnce) {
    const QString id = *c().read(currentTenantIdProvider);
    const QString stored = row().companyName;
    execute(QStringLiteral("DELETE FROM tenants")); // a company file made before the row existed
    CompanySettingsScreen& screen = openCompany();
    EXPECT_FALSE(screen.loadedRow().has_value());
    EXPECT_EQ(field("country")->text(), QStringLiteral("Sudan"));
    EXPECT_EQ(field("companyName")->text(), QString());
    EXPECT_EQ(screen.findChild<QComboBox*>(QStringLiteral("currencyField"))->currentText(),
              QStringLiteral("SDG"));
    QStringList codes;
    for (int i = 0; i < screen.findChild<QComboBox*>(QStringLiteral("currencyField"))->count(); ++i)
        codes << screen.findChild<QComboBox*>(QStringLiteral("currencyField"))->itemText(i);
    EXPECT_EQ(codes, (QStringList{"SDG", "KWD", "USD", "EUR", "SAR", "AED", "EGP"}));

    // A second press while the first save runs starts nothing (the worker is
    // held busy so that the first one is still running).
    field("companyName")->setText(stored);
    QSignalSpy finished(&screen, &CompanySettingsScreen::saveFinished);
    QSemaphore gate;
    QFuture<void> busy = c().read(databaseProvider).run([&gate] { gate.acquire(); });
    QFuture<void> first = screen.save();
    EXPECT_TRUE(screen.isSaving());
    EXPECT_FALSE(screen.findChild<QPushButton*>(QStringLiteral("saveCompanyButton"))->isVisibleTo(&screen));
    QFuture<void> second = screen.save();
    EXPECT_TRUE(second.isFinished());
    gate.release();
    ASSERT_TRUE(waitUntil([&] { return first.isFinished(); }));
    settle();
    EXPECT_EQ(finished.count(), 1);
    const Tenant inserted = row();
    EXPECT_EQ(inserted.id, id);
    EXPECT_EQ(inserted.companyName, stored);
    EXPECT_EQ(inserted.country, QStringLiteral("Sudan"));
    EXPECT_EQ(inserted.createdAt, clock.now());
}

TEST_F(CompanySettingsTest, TheLogoStandsBesideTheFormAbove800PixelsAndAboveItOtherwise) {
    openCompany();
    struct Case {
        int width;
        bool wide;
    };
    for (const Case& c :
         {Case{1280, true}, Case{801, true}, Case{800, false}, Case{420, false}, Case{900, true}}) {
        company()->resize(c.width, 700);
        settle();
        EXPECT_EQ(company()->usesWideLayout(), c.wide) << c.width;
        EXPECT_EQ(company()
                      ->findChild<QPushButton*>(QStringLiteral("saveCompanyFormButton"))
                      ->isVisibleTo(company()),
                  !c.wide)
            << c.width;
        const QRect logo = company()->findChild<QWidget*>(QStringLiteral("logoCard"))->geometry();
        const QRect fields = company()->findChild<QWidget*>(QStringLiteral("companyFields"))->geometry();
        if (c.wide) {
            EXPECT_FALSE(logo.bottom() < fields.top()) << c.width << " side by side";
        } else {
            EXPECT_LT(logo.bottom(), fields.top()) << c.width << " stacked";
        }
    }
}

TEST_F(CompanySettingsTest, TheOldLogoStaysUntilASaveAndAnUnsavedPickIsRemoved) {
    const QString first = picture("first.png", QSize(900, 300));
    const QString second = picture("second.jpg", QSize(200, 200));
    const QString third = picture("third.png", QSize(64, 64));

    // Picked, stored at most 512 wide with the picked extension, shown, saved.
    CompanySettingsScreen& screen = openCompany();
    pick(first);
    ASSERT_EQ(logoFiles().size(), 1);
    const QString saved = *screen.logoPath();
    EXPECT_TRUE(saved.endsWith(QStringLiteral(".png")));
    EXPECT_EQ(QImage(saved).width(), 512);
    EXPECT_NEAR(QImage(saved).height(), 171, 1);
    EXPECT_TRUE(waitUntil([&] {
        return screen.findChild<QLabel*>(QStringLiteral("logoPicture"))->property("hasPicture").toBool();
    }));
    EXPECT_EQ(screen.findChild<QPushButton*>(QStringLiteral("logoButton"))->text(), QStringLiteral("تغيير"));
    saveAndWait();
    EXPECT_EQ(row().logoPath, saved);

    // Two picks, then leaving without saving: both new files go, the saved one stays.
    openCompany();
    pick(second);
    const QString unsaved = *company()->logoPath();
    EXPECT_TRUE(unsaved.endsWith(QStringLiteral(".jpg")));
    pick(third);
    EXPECT_FALSE(QFile::exists(unsaved)) << "a replaced unsaved pick names nothing";
    // A file that is no picture leaves the logo as it was.
    QFile text(files.filePath(QStringLiteral("notes.png")));
    ASSERT_TRUE(text.open(QIODevice::WriteOnly));
    text.write("not a picture");
    text.close();
    const std::optional<QString> before = company()->logoPath();
    pick(text.fileName());
    EXPECT_EQ(company()->logoPath(), before);
    EXPECT_EQ(logoFiles().size(), 2);
    popDiscardingTyped(window->router());
    settle();
    EXPECT_EQ(logoFiles(), QStringList{QFileInfo(saved).fileName()});
    EXPECT_EQ(row().logoPath, saved);

    // Replaced and saved: the old file goes only now.
    openCompany();
    pick(third);
    const QString replacement = *company()->logoPath();
    EXPECT_TRUE(QFile::exists(saved));
    saveAndWait();
    EXPECT_FALSE(QFile::exists(saved));
    EXPECT_EQ(row().logoPath, replacement);

    // Removed and saved: the row forgets it; the file is left on disk.
    openCompany();
    company()->removeLogo();
    EXPECT_FALSE(
        company()->findChild<QPushButton*>(QStringLiteral("removeLogoButton"))->isVisibleTo(company()));
    EXPECT_EQ(company()->findChild<QPushButton*>(QStringLiteral("logoButton"))->text(),
              QStringLiteral("إضافة"));
    saveAndWait();
    EXPECT_EQ(row().logoPath, std::nullopt);
    EXPECT_TRUE(QFile::exists(replacement));
}

TEST_F(CompanySettingsTest, ALogoPathOutsideTheLogoFolderIsNeverDeleted) {
    // An imported row may name any file on the computer.
    const QString foreign = picture("logo_foreign.png", QSize(40, 40));
    execute(QStringLiteral("UPDATE tenants SET logo_path = '%1'").arg(foreign));
    openCompany();
    EXPECT_EQ(company()->logoPath(), foreign);
    pick(picture("new.png", QSize(40, 40)));
    saveAndWait();
    EXPECT_TRUE(QFile::exists(foreign));
    EXPECT_NE(row().logoPath, foreign);
}

} // namespace company_settings_tests
} // namespace tamvoria::test
