// The account forms over a real company: the code suggested from the type and
// classification until it is typed by hand, the classification reset by a
// new type, the checks of a save, the English name taken from the Arabic one,
// a duplicate code named by its message; the edit form filled once, its
// English name required, and a fixed system account's code locked.
#include "books_screen_fixture.h"

#include "presentation/screens/accounts/account_forms.h"
#include "presentation/widgets/common/form_field.h"

#include <QLineEdit>
#include <QPushButton>

namespace tamvoria::test {
namespace {

class AccountForms : public BooksScreenFixture {
  protected:
    NewAccountScreen* newForm() const { return static_cast<NewAccountScreen*>(current("newAccountScreen")); }
    QWidget* editForm() const { return current("editAccountScreen"); }
    void chooseType(QWidget* form, const QString& nameAr) {
        auto* combo = in<QComboBox>(form, "accountTypeField");
        ASSERT_NE(combo, nullptr);
        const int index = combo->findText(nameAr);
        ASSERT_GE(index, 0);
        combo->setCurrentIndex(index);
        emit combo->activated(index);
        settle();
    }
    QLineEdit* field(QWidget* form, const char* name) const { return in<QLineEdit>(form, name); }
    QString note(QWidget* form, const char* name) const {
        return text(form, (QString::fromLatin1(name) + QStringLiteral("Note")).toLatin1().constData());
    }
    void typeInto(QWidget* form, const char* name, const QString& text) {
        QLineEdit* edit = field(form, name);
        edit->selectAll();
        edit->insert(text);
        emit edit->textEdited(edit->text());
        settle();
    }
    bool codeIs(const QString& code) {
        return waitUntil([&] { return field(newForm(), "accountCode")->text() == code; });
    }
    // The new form over the chart, opened from the chart so a save goes back to it.
    void openNewForm() {
        openAt(QStringLiteral("/accounts"), "accountsScreen");
        window->router().push(QStringLiteral("/accounts/new"));
        ASSERT_TRUE(waitUntil([&] { return newForm() && in(newForm(), "accountTypeField"); }));
    }
};

TEST_F(AccountForms, TheCodeFollowsTypeAndClassificationUntilTypedByHand) {
    seedChart(); // asset codes 1100 and 1110
    openNewForm();
    chooseType(newForm(), QStringLiteral(u"الأصول"));
    EXPECT_TRUE(codeIs(QStringLiteral("1120")));
    EXPECT_EQ(newForm()->classification(), QStringLiteral("current"));
    click(newForm(), "classificationNonCurrent");
    EXPECT_TRUE(codeIs(QStringLiteral("1500")));
    // A new type starts again at current.
    chooseType(newForm(), QStringLiteral(u"الخصوم / الالتزامات"));
    EXPECT_EQ(newForm()->classification(), QStringLiteral("current"));
    EXPECT_TRUE(in<QPushButton>(newForm(), "classificationCurrent")->isChecked());
    EXPECT_TRUE(codeIs(QStringLiteral("2010"))); // 2000 is the system's payables
    chooseType(newForm(), QStringLiteral(u"الإيرادات"));
    EXPECT_FALSE(in<QWidget>(newForm(), "classificationPicker")->isVisibleTo(newForm()));
    EXPECT_EQ(newForm()->classification(), std::nullopt);
    EXPECT_TRUE(codeIs(QStringLiteral("4010")));

    // Typed by hand: no later choice replaces it.
    typeInto(newForm(), "accountCode", QStringLiteral("4444"));
    EXPECT_TRUE(newForm()->codeEdited());
    chooseType(newForm(), QStringLiteral(u"المصروفات"));
    settle();
    EXPECT_EQ(field(newForm(), "accountCode")->text(), QStringLiteral("4444"));

    // The Arabic name is required; an empty English name takes the Arabic one.
    click(newForm(), "saveAccountButton");
    EXPECT_EQ(note(newForm(), "accountNameAr"), QStringLiteral(u"أدخل اسم الحساب بالعربي"));
    typeInto(newForm(), "accountNameAr", QStringLiteral(u"  ضيافة  "));
    click(newForm(), "saveAccountButton");
    ASSERT_TRUE(waitUntil([&] { return current("accountsScreen") != nullptr && newForm() == nullptr; }));
    EXPECT_TRUE(waitForText([&] { return snackText(); }, QStringLiteral(u"تم إنشاء الحساب بنجاح")));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM accounts WHERE code = '4444' AND name_ar = 'ضيافة' "
                                   "AND name_en = 'ضيافة' AND classification IS NULL")),
              1);
}

TEST_F(AccountForms, ADuplicateCodeAndAnEmptyCodeAreRefused) {
    seedChart();
    openNewForm();
    chooseType(newForm(), QStringLiteral(u"الأصول"));
    EXPECT_TRUE(codeIs(QStringLiteral("1120")));
    typeInto(newForm(), "accountNameAr", QStringLiteral(u"خزنة"));
    typeInto(newForm(), "accountCode", QStringLiteral("   "));
    click(newForm(), "saveAccountButton");
    EXPECT_EQ(note(newForm(), "accountCode"), QStringLiteral(u"أدخل رقم الحساب"));
    typeInto(newForm(), "accountCode", QStringLiteral("3100")); // the capital's code
    const qint64 before = count(QStringLiteral("SELECT COUNT(*) FROM accounts"));
    click(newForm(), "saveAccountButton");
    ASSERT_TRUE(waitUntil([&] { return snackText() == QStringLiteral(u"رقم الحساب مستخدم بالفعل"); }));
    EXPECT_NE(newForm(), nullptr); // the form stays, as filled
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM accounts")), before);
}

// A new account holding a system code would take over the system's postings
// (a freight bill booked to "advertising"): the form refuses one, and never
// suggests one.
TEST_F(AccountForms, ANewAccountIsRefusedASystemCodeAndNeverOffersOne) {
    seedChart();
    openNewForm();
    chooseType(newForm(), QStringLiteral(u"المصروفات"));
    ASSERT_TRUE(waitUntil([&] { return !field(newForm(), "accountCode")->text().isEmpty(); }));
    const QString suggested = field(newForm(), "accountCode")->text();
    EXPECT_FALSE(isSystemAccountCode(suggested)) << suggested.toStdString();
    typeInto(newForm(), "accountNameAr", QStringLiteral(u"الدعاية والإعلان"));
    const qint64 before = count(QStringLiteral("SELECT COUNT(*) FROM accounts"));
    for (const char* reserved : {"5000", " 5100 ", "1400"}) {
        typeInto(newForm(), "accountCode", QString::fromLatin1(reserved));
        click(newForm(), "saveAccountButton");
        EXPECT_EQ(note(newForm(), "accountCode"), QStringLiteral(u"هذا الرقم محجوز لحسابات النظام، اختر رقماً آخر"))
            << reserved;
        EXPECT_NE(newForm(), nullptr);
    }
    settle();
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM accounts")), before);
    typeInto(newForm(), "accountCode", suggested);
    click(newForm(), "saveAccountButton");
    ASSERT_TRUE(waitUntil([&] { return newForm() == nullptr; }));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM accounts WHERE code = '") + suggested +
                    QStringLiteral("' AND name_ar = 'الدعاية والإعلان'")),
              1);
}

TEST_F(AccountForms, TheEditFormRequiresTheEnglishNameAndKeepsASystemCode) {
    seedChart();
    openAt(QStringLiteral("/accounts/") + capital + QStringLiteral("/edit"), "editAccountScreen");
    ASSERT_TRUE(waitUntil([&] { return field(editForm(), "accountCode") != nullptr; }));
    EXPECT_EQ(field(editForm(), "accountCode")->text(), QStringLiteral("3100"));
    EXPECT_FALSE(in<QComboBox>(editForm(), "accountTypeField")->isEnabled());
    EXPECT_EQ(in<QWidget>(editForm(), "classificationPicker"), nullptr); // equity has none
    typeInto(editForm(), "accountNameEn", QString());
    click(editForm(), "saveAccountButton");
    EXPECT_EQ(note(editForm(), "accountNameEn"), QStringLiteral(u"أدخل اسم الحساب بالإنجليزي"));
    typeInto(editForm(), "accountNameEn", QStringLiteral("Owner's capital"));
    typeInto(editForm(), "accountCode", QStringLiteral("3150"));
    click(editForm(), "saveAccountButton");
    ASSERT_TRUE(waitUntil([&] { return snackText() == QStringLiteral(u"تم تحديث الحساب بنجاح"); }));
    EXPECT_EQ(count(QStringLiteral("SELECT COUNT(*) FROM accounts WHERE code = '3150' AND name_en = 'Owner''s capital'")),
              1);

    // The cash box keeps its code: the automatic postings find it by it.
    window->router().go(QStringLiteral("/accounts/") + cash + QStringLiteral("/edit"));
    ASSERT_TRUE(waitUntil([&] { return editForm() && field(editForm(), "accountCode"); }));
    EXPECT_TRUE(field(editForm(), "accountCode")->isReadOnly());
    EXPECT_EQ(note(editForm(), "accountCode"), QStringLiteral(u"لا يمكن تغيير رقم حساب من حسابات النظام"));
    EXPECT_TRUE(in<QPushButton>(editForm(), "classificationCurrent")->isChecked());
}

} // namespace
} // namespace tamvoria::test
