// The interface texts: the table as loaded from the resources, look-ups in
// both directions, and the choice of localisation by locale.
#include "app_test_support.h"
#include "core/localization/app_message.h"
#include "core/localization/app_text.h"
#include "core/localization/platform_translations.h"
#include "l10n/generated/app_localizations.h"

#include <QAction>
#include <QCoreApplication>
#include <QLineEdit>
#include <QLocale>
#include <QMenu>

#include <set>

namespace tamvoria::test {
namespace app_text_tests {

QString en(const QString& text) {
    return AppText::of(QLocale(QLocale::English), text);
}
QString ar(const QString& text) {
    return AppText::of(QLocale(QLocale::Arabic, QLocale::Sudan), text);
}

TEST(AppTextTest, TableHasEveryEntryOnceInOrder) {
    const auto& table = AppText::table();
    ASSERT_EQ(table.size(), 924u);
    EXPECT_EQ(table.front(), std::pair(QStringLiteral("الإعدادات"), QStringLiteral("Settings")));
    EXPECT_EQ(table.back().second, QStringLiteral("A barcode was read, not an amount; the field keeps what was typed before it"));
    std::set<QString> arabic;
    std::map<QString, int> english;
    for (const auto& [a, e] : table) {
        EXPECT_TRUE(arabic.insert(a).second) << "duplicate key " << a.toStdString();
        ++english[e];
    }
    const auto shared =
        std::count_if(english.begin(), english.end(), [](const auto& kv) { return kv.second > 1; });
    EXPECT_EQ(shared, 32);
    EXPECT_EQ(english[QStringLiteral("Expired")], 3);
}

TEST(AppTextTest, LookUpBothWays) {
    EXPECT_EQ(en(QStringLiteral("الإعدادات")), QStringLiteral("Settings"));
    EXPECT_EQ(ar(QStringLiteral("الإعدادات")), QStringLiteral("الإعدادات"));
    EXPECT_EQ(ar(QStringLiteral("Settings")), QStringLiteral("الإعدادات"));
    EXPECT_EQ(en(QStringLiteral("Settings")), QStringLiteral("Settings"));
    EXPECT_EQ(en(QStringLiteral("نص غير موجود")), QStringLiteral("نص غير موجود"));
    EXPECT_EQ(ar(QStringLiteral("Not in the table")), QStringLiteral("Not in the table"));
    // The last of the three Arabic texts of "Expired" wins the way back.
    EXPECT_EQ(ar(QStringLiteral("Expired")), QStringLiteral("منتهية"));
    EXPECT_EQ(en(QStringLiteral("منتهي الصلاحية")), QStringLiteral("Expired"));
    EXPECT_EQ(en(QStringLiteral("S, M, L, XL ...")), QStringLiteral("S, M, L, XL ..."));
    EXPECT_EQ(ar(QStringLiteral("S, M, L, XL ...")), QStringLiteral("S, M, L, XL ..."));
    // Any language but English reads English texts back into Arabic.
    EXPECT_EQ(AppText::of(QStringLiteral("fr"), QStringLiteral("Settings")), QStringLiteral("الإعدادات"));
}

TEST(AppTextTest, EntriesWithMarksArrowsAndEllipses) {
    const struct {
        const char* arabic;
        const char* english;
    } cases[] = {
        {"تم تسجيل المصروف ✓", "Expense recorded ✓"},
        {"لا توجد ورديات بعد. يبدأ الكاشير الوردية من شاشة نقطة البيع (زر «بدء الوردية»).",
         "No shifts yet. The cashier starts one from the POS screen («Start shift»)."},
        {"↑ ↓ للتنقل · Enter للفتح · Esc للإغلاق", "↑ ↓ to move · Enter to open · Esc to close"},
        {"جاري الاسترجاع...", "Restoring..."},
        {"أقراص، شراب، كريم ...", "Tablets, syrup, cream ..."},
        {"اللغة / Language", "Language"},
    };
    for (const auto& c : cases) {
        const QString a = QString::fromUtf8(c.arabic);
        const QString e = QString::fromUtf8(c.english);
        EXPECT_EQ(en(a), e) << c.english;
        EXPECT_EQ(ar(e), a) << c.english;
    }
}

// A count meets its noun: English takes the singular for one and the plural
// for any other number; Arabic keeps its one form. The choice follows the
// count filled just before it, and an argument is never read as a choice.
TEST(AppMessageTest, ACountTakesItsNounsFormInEnglish) {
    const struct {
        const char* arabic;
        QStringList args;
        const char* inArabic;
        const char* inEnglish;
    } cases[] = {
        {"%1 يوم", {QStringLiteral("1")}, "1 يوم", "1 day"},
        {"%1 يوم", {QStringLiteral("2")}, "2 يوم", "2 days"},
        {"%1 يوم", {QStringLiteral("0")}, "0 يوم", "0 days"},
        {"%1 يوم", {QStringLiteral("11")}, "11 يوم", "11 days"},
        {"منتهي منذ %1 يوم", {QStringLiteral("1")}, "منتهي منذ 1 يوم", "Expired 1 day ago"},
        {"%1 قيد", {QStringLiteral("21")}, "21 قيد", "21 entries"},
        {"تم التحصيل ✓ — %1 دين", {QStringLiteral("1")}, "تم التحصيل ✓ — 1 دين", "Collected ✓ — 1 debt"},
        // Both nouns of a sentence follow its one count.
        {"حُذف %1 من الوحدات والباركودات وأسطر الجرد لأصناف لم تعد موجودة.",
         {QStringLiteral("1")},
         "حُذف 1 من الوحدات والباركودات وأسطر الجرد لأصناف لم تعد موجودة.",
         "Removed 1 unit, barcode or stocktake line of items that are gone."},
        // A product's name that looks like a choice stays as it is.
        {"%1 صنف", {QStringLiteral("{a|b}")}, "{a|b} صنف", "{a|b} products"},
    };
    for (const auto& c : cases) {
        const AppMessage message{QString::fromUtf8(c.arabic), c.args};
        EXPECT_EQ(message.in(QStringLiteral("ar")), QString::fromUtf8(c.inArabic)) << c.inEnglish;
        EXPECT_EQ(message.in(QStringLiteral("en")), QString::fromUtf8(c.inEnglish)) << c.inEnglish;
    }
    EXPECT_EQ(countText(QLocale(QLocale::English), QStringLiteral("%1 فاتورة"), 1),
              QStringLiteral("1 invoice"));
    EXPECT_EQ(countText(QLocale(QLocale::Arabic), QStringLiteral("%1 فاتورة"), 3),
              QStringLiteral("3 فاتورة"));
}

TEST(LocalisationTest, ArabicAndEnglishOnly) {
    EXPECT_EQ(lookupS(QLocale(QLocale::Arabic, QLocale::Egypt)).localeName(), QStringLiteral("ar"));
    EXPECT_EQ(lookupS(QLocale(QLocale::English, QLocale::UnitedKingdom)).localeName(), QStringLiteral("en"));
    EXPECT_TRUE(SDelegate::isSupported(QLocale(QStringLiteral("ar"))));
    EXPECT_FALSE(SDelegate::isSupported(QLocale(QLocale::French)));
    EXPECT_FALSE(SDelegate::shouldReload());
    EXPECT_THROW(lookupS(QLocale(QLocale::French)), std::invalid_argument);
    // Deprecated codes are read as their current ones: "iw" is Hebrew.
    EXPECT_EQ(languageCode(QLocale(QStringLiteral("iw"))), QStringLiteral("he"));

    const SEn english;
    const SAr arabic;
    EXPECT_EQ(S::pick(&english, QStringLiteral("نعم"), QStringLiteral("Yes")), QStringLiteral("Yes"));
    EXPECT_EQ(S::pick(&arabic, QStringLiteral("نعم"), QStringLiteral("Yes")), QStringLiteral("نعم"));
    EXPECT_EQ(S::pick(nullptr, QStringLiteral("نعم"), QStringLiteral("Yes")), QStringLiteral("نعم"));
}

} // namespace app_text_tests

namespace platform_translation_tests {

bool hasArabicLetter(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar c) { return c.script() == QChar::Script_Arabic; });
}

// The file dialogs and a text field's context menu are Qt's own: they follow
// the interface language, and go back to English with it.
TEST(PlatformTranslationsTest, QtsOwnTextsFollowTheInterfaceLanguage) {
    ASSERT_TRUE(applyPlatformTranslations(QLocale(QLocale::Arabic, QLocale::Sudan)));
    const QString copy = QCoreApplication::translate("QLineEdit", "&Copy");
    const QString cancel = QCoreApplication::translate("QPlatformTheme", "Cancel");
    const QString open = QCoreApplication::translate("QFileDialog", "&Open");
    EXPECT_TRUE(hasArabicLetter(copy)) << copy.toStdString();
    EXPECT_TRUE(hasArabicLetter(cancel)) << cancel.toStdString();
    EXPECT_TRUE(hasArabicLetter(open)) << open.toStdString();
    ASSERT_TRUE(applyPlatformTranslations(QLocale(QLocale::English)));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Copy"), QStringLiteral("&Copy"));
    EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancel"));
}

// An underlined letter inside an Arabic word cuts its joining: Qt's Arabic
// texts come without mnemonics, in a text field's own context menu too, and
// the texts Qt's catalogue lacks (the file dialog's "Folder") are Arabic.
// English keeps its mnemonics.
TEST(PlatformTranslationsTest, QtsArabicTextsKeepTheirWordsWholeAndHaveNoGaps) {
    ASSERT_TRUE(applyPlatformTranslations(QLocale(QLocale::Arabic, QLocale::Sudan)));
    QLineEdit field(QStringLiteral("نص"));
    std::unique_ptr<QMenu> menu(field.createStandardContextMenu());
    int named = 0;
    for (const QAction* action : menu->actions()) {
        if (action->isSeparator())
            continue;
        ++named;
        EXPECT_FALSE(action->text().contains(u'&')) << action->text().toStdString();
        EXPECT_TRUE(hasArabicLetter(action->text())) << action->text().toStdString();
    }
    EXPECT_GE(named, 5);
    EXPECT_EQ(QCoreApplication::translate("QFileDialog", "&Open"), QStringLiteral("افتح"));
    for (const char* context : {"QAbstractFileIconProvider", "QFileDialog"}) {
        const QString folder = QCoreApplication::translate(context, "Folder", "All other platforms");
        EXPECT_TRUE(hasArabicLetter(folder)) << context;
    }
    ASSERT_TRUE(applyPlatformTranslations(QLocale(QLocale::English)));
    EXPECT_EQ(QCoreApplication::translate("QLineEdit", "&Paste"), QStringLiteral("&Paste"));
    EXPECT_EQ(QCoreApplication::translate("QAbstractFileIconProvider", "Folder", "All other platforms"),
              QStringLiteral("Folder"));
}

} // namespace platform_translation_tests
} // namespace tamvoria::test
