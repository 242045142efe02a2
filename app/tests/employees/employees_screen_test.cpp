// The employees list and form: the filter by the former-employees chip and a
// search over six fields, the cards, the form's checks as a table, a new
// employee saved with the first code, the repository's refusal shown, an
// edit loaded into the fields, and an unknown id.
#include "employee_screens_fixture.h"
#include "presentation/screens/employees/employee_form_screen.h"
#include "presentation/screens/employees/employees_screen.h"
#include "presentation/widgets/common/card_list_delegate.h"
#include "presentation/widgets/common/chip_group.h"
#include "presentation/widgets/common/form_field.h"

#include <QListView>

namespace tamvoria::test {
namespace employees_screen_tests {

// Runs the employees list and the employee form one at a time, drives them through widgets found
// by object name, and checks what they show and what they leave in the database. A test hires the
// employees it needs, opens a screen with openList() or openForm(), fills or clicks, and lets the
// work finish before it looks. Results come from the widgets, from the navigation recorded in
// pushed and closed, and from the rows stored() reads back.
class EmployeesScreenTest : public EmployeeScreensTest {
  protected:
    EmployeesScreen* openList() {
        auto* s = show<EmployeesScreen>(QLocale(QLocale::Arabic), 1280);
        EXPECT_TRUE(waitUntil([&] { return !visible("loadingView"); }));
        return s;
    }
    // Names in the order shown, so a comparison with them checks the sorting as well as the
    // filter.
    QStringList names(EmployeesScreen* s) {
        QStringList out;
        for (const Employee& e : s->shownEmployees())
            out << e.name;
        return out;
    }
    // Without an id the form is for a new employee. With one it returns without waiting for the
    // employee to load, so the caller waits for the fields or the not-found text.
    EmployeeFormScreen* openForm(const std::optional<QString>& id = std::nullopt) {
        return show<EmployeeFormScreen>(QLocale(QLocale::Arabic), 1280, id);
    }
    void fill(const char* field, const QString& text) {
        auto* edit = find<QLineEdit>(field);
        ASSERT_NE(edit, nullptr) << field;
        edit->setText(text);
    }
    // The error belongs to the FormField around the input, named after it: employeeName has
    // employeeNameField. A missing one gives "?", which cannot be mistaken for the empty text of a
    // field without an error.
    QString errorOf(const char* field) {
        auto* f = screen->findChild<FormField*>(QString::fromLatin1(field) + QStringLiteral("Field"));
        return f ? f->errorText() : QStringLiteral("?");
    }
    std::vector<Employee> stored() {
        AllowDatabaseOnUiThread reading;
        return database().employees().select(QStringLiteral("ORDER BY code"));
    }
};

TEST_F(EmployeesScreenTest, TheChipAndASearchOverSixFieldsFilterTheCards) {
    // Hired first and so given EMP-0001, the code one of the searches looks for.
    hire(QStringLiteral(u"أحمد علي"), at(2020, 1, 1), 1000, 200, QStringLiteral("cash"),
         {.civilId = QStringLiteral("2851"),
          .jobTitle = QStringLiteral(u"صيدلي"),
          .department = QStringLiteral(u"المبيعات")});
    hire(QStringLiteral(u"إيمان"), at(2020, 1, 1), 900, 0, QStringLiteral("cash"),
         {.department = QStringLiteral(u"المخزن"), .phone = QStringLiteral("0912345678")});
    const Employee former = hire(QStringLiteral(u"سامي"), at(2020, 1, 1), 800, 0, QStringLiteral("cash"),
                                 {.jobTitle = QStringLiteral(u"صيدلي")});
    {
        AllowDatabaseOnUiThread seeding;
        employees().terminate(former.id, at(2025, 2, 1));
    }
    EmployeesScreen* s = openList();
    EXPECT_EQ(names(s), (QStringList{QStringLiteral(u"أحمد علي"), QStringLiteral(u"إيمان")}));

    auto* search = find<QLineEdit>("employeesSearchField");
    // Each row sets both the search and the chip, so it does not depend on the row before. The
    // last row has to match nothing, because the text checked after the loop is read from the
    // state it leaves.
    const struct {
        const char16_t* query;
        bool former;
        std::vector<const char16_t*> shown;
    } cases[] = {
        {u"صيدلي", false, {u"أحمد علي"}},         // job title; the former one hidden
        {u"صيدلي", true, {u"أحمد علي", u"سامي"}}, // with the chip
        {u"ايمان", false, {u"إيمان"}},            // a hamza typed without it
        {u"٠٩١٢", false, {u"إيمان"}},             // phone in Arabic-Indic digits
        {u"EMP-0001", false, {u"أحمد علي"}},      // code
        {u"2851", false, {u"أحمد علي"}},          // civil id
        {u"المخزن", false, {u"إيمان"}},           // department
        {u"علي المبيعات", false, {u"أحمد علي"}},  // two words, two fields
        {u"علي المخزن", false, {}},               // both words must occur
    };
    for (const auto& c : cases) {
        search->setText(QString::fromUtf16(c.query));
        s->findChild<ChipGroup*>(QStringLiteral("formerEmployeesChips"))
            ->setSelectedKey(c.former ? std::optional<QString>(QStringLiteral("former")) : std::nullopt);
        settle();
        QStringList expected;
        for (const char16_t* n : c.shown)
            expected << QString::fromUtf16(n);
        EXPECT_EQ(names(s), expected) << QString::fromUtf16(c.query).toStdString() << " " << c.former;
        EXPECT_EQ(visible("employeesEmptyText"), expected.isEmpty());
    }
    EXPECT_EQ(labelText("employeesEmptyText"),
              QStringLiteral(u"لا يوجد موظفون. أضف موظفاً لبدء مسير الرواتب."));
}

TEST_F(EmployeesScreenTest, CardsShowThePayTheFormerMarkAndLeadOn) {
    const Employee ahmad = hire(QStringLiteral(u"أحمد"), at(2020, 1, 1), 1000, 200, QStringLiteral("cash"),
                                {.jobTitle = QStringLiteral(u"محاسب")});
    const Employee blank = hire(QStringLiteral("x"), at(2020, 1, 1), 500);
    {
        // The name is blanked by a direct table update, after the repository has hired and
        // terminated the employee under a name.
        AllowDatabaseOnUiThread seeding;
        employees().terminate(blank.id, at(2025, 2, 1));
        // A row written by another installation may carry no name.
        database().employees().update(EmployeesCompanion().set(&Employee::name, QString()),
                                      QStringLiteral("id = ?"), {blank.id});
    }
    EmployeesScreen* s = openList();
    // The chip adds former employees to the current ones rather than showing them alone, hence two
    // rows.
    find<ChipGroup>("formerEmployeesChips")->setSelectedKey(QStringLiteral("former"));
    settle();
    QAbstractItemModel* model = s->list()->model();
    ASSERT_EQ(model->rowCount(), 2);
    const auto cardAt = [&](int row, int role) { return model->index(row, 0).data(role); };
    // The empty name sorts ahead of the other and, having no first letter, gives "?" as its
    // avatar.
    EXPECT_EQ(cardAt(0, card_roles::avatarText).toString(), QStringLiteral("?"));
    EXPECT_EQ(cardAt(0, card_roles::trailingNote).toString(), QStringLiteral(u"منتهية خدمته"));
    EXPECT_EQ(cardAt(1, card_roles::avatarText).toString(), QStringLiteral(u"أ"));
    EXPECT_EQ(plain(cardAt(1, card_roles::subtitle).toString()), QStringLiteral(u"EMP-0001 · محاسب"));
    // 1,000 basic and 200 allowances make 1,200.00. The text is compared without plain(), since
    // the isolating marks around it are part of what is tested.
    EXPECT_EQ(cardAt(1, card_roles::trailing).toString(),
              QChar(0x2066) + QStringLiteral("1,200.00 ج.س") + QChar(0x2069))
        << "read left to right inside Arabic";
    EXPECT_FALSE(cardAt(1, card_roles::trailingNote).isValid());

    // The view's signal is emitted directly, so no mouse position is needed.
    s->list()->clicked(model->index(1, 0));
    click("payrollRunsButton");
    click("newEmployeeButton");
    EXPECT_EQ(pushed, (QStringList{QStringLiteral("/employees/") + ahmad.id, QStringLiteral("/payroll"),
                                   QStringLiteral("/employees/new")}));

    // Written elsewhere: the list follows.
    hire(QStringLiteral(u"بدر"), at(2020, 1, 1), 700);
    // The former chip is still on, so the new employee makes three. The count is read through the
    // model pointer taken earlier, so the list has to update that model rather than replace it.
    ASSERT_TRUE(waitUntil([&] { return model->rowCount() == 3; }));
}

TEST_F(EmployeesScreenTest, TheFormChecksItsFieldsOnSavingBeforeAnyCall) {
    // One form serves all rows, so a row also proves that the errors of the one before are
    // cleared: after "nan" the last row expects no basic salary error. Empty allowances are
    // allowed, an empty basic salary is not.
    const struct {
        const char* name;
        const char* basic;
        const char* allowances;
        const char* nameError;
        const char* basicError;
        const char* allowancesError;
    } cases[] = {
        {"", "1000", "", "مطلوب", "", ""},
        {"   ", "1000", "", "مطلوب", "", ""},
        {"Ali", "", "", "", "مطلوب", ""},
        {"Ali", "abc", "", "", "رقم غير صالح", ""},
        {"Ali", "1,000", "", "", "رقم غير صالح", ""}, // plain notation only on this form
        {"Ali", "nan", "", "", "رقم غير صالح", ""},
        {"Ali", "1000", "x", "", "", "رقم غير صالح"},
    };
    openForm();
    for (const auto& c : cases) {
        fill("employeeName", QString::fromUtf8(c.name));
        fill("employeeBasicSalary", QString::fromUtf8(c.basic));
        fill("employeeAllowances", QString::fromUtf8(c.allowances));
        click("saveEmployeeButton");
        drain();
        EXPECT_EQ(errorOf("employeeName"), QString::fromUtf8(c.nameError))
            << c.name << c.basic << c.allowances;
        EXPECT_EQ(errorOf("employeeBasicSalary"), QString::fromUtf8(c.basicError)) << c.basic;
        EXPECT_EQ(errorOf("employeeAllowances"), QString::fromUtf8(c.allowancesError)) << c.allowances;
    }
    EXPECT_TRUE(stored().empty());
    EXPECT_EQ(closed, 0);
}

TEST_F(EmployeesScreenTest, ANewEmployeeIsSavedWithTheFirstCodeAndTheHiddenBankAccount) {
    openForm();
    EXPECT_EQ(find<QPushButton>("employeeHireDate")->text(), QStringLiteral("2025/03/01"));
    fill("employeeName", QStringLiteral(u"  فاطمة  "));
    fill("employeeJobTitle", QStringLiteral(u"صيدلانية"));
    fill("employeeBasicSalary", QStringLiteral("2500.5"));
    // Bank has to be chosen first, since the account field is hidden under cash. Going back to
    // cash hides the field again but must not clear it.
    find<ChipGroup>("employeePaymentMethod")->setSelectedKey(QStringLiteral("bank"));
    settle();
    ASSERT_TRUE(find<QWidget>("employeeBankAccount")->isVisible());
    fill("employeeBankAccount", QStringLiteral("KW81CBKU0000000000001234560101"));
    find<ChipGroup>("employeePaymentMethod")->setSelectedKey(QStringLiteral("cash"));
    settle();
    EXPECT_FALSE(find<QWidget>("employeeBankAccount")->isVisible());

    // The answer is queued before the click, because the picker takes it when asked.
    picker.dateAnswers.push_back(QDate(2024, 9, 15));
    click("employeeHireDate");
    ASSERT_EQ(picker.dateRequests.size(), 1u);
    // The range runs from 1980 to one year past the form's starting day, 1 March 2025, so a hire
    // date somewhat ahead can still be chosen.
    EXPECT_EQ(picker.dateRequests[0].first, QDate(1980, 1, 1));
    EXPECT_EQ(picker.dateRequests[0].last, QDate(2026, 3, 1));
    EXPECT_EQ(picker.dateRequests[0].initial, QDate(2025, 3, 1));

    click("saveEmployeeButton");
    drain();
    ASSERT_EQ(closed, 1);
    const auto rows = stored();
    ASSERT_EQ(rows.size(), 1u);
    const Employee& e = rows[0];
    EXPECT_EQ(e.code, QStringLiteral("EMP-0001"));
    EXPECT_EQ(e.name, QStringLiteral(u"فاطمة"));
    EXPECT_EQ(e.basicSalary, 2500.5);
    EXPECT_EQ(e.allowances, 0.0) << "an empty allowances field";
    EXPECT_EQ(e.hireDate, at(2024, 9, 15, 0, 0));
    EXPECT_EQ(e.paymentMethod, QStringLiteral("cash"));
    EXPECT_EQ(e.bankAccount, QStringLiteral("KW81CBKU0000000000001234560101")) << "kept while hidden";
    EXPECT_EQ(e.status, QStringLiteral("active"));
    EXPECT_FALSE(e.civilId.has_value()) << "an empty field is stored as none";
}

TEST_F(EmployeesScreenTest, ANegativeSalaryIsRefusedByTheRepositoryAndTheFormStays) {
    openForm();
    fill("employeeName", QStringLiteral("Ali"));
    // -100 is a valid number, so the form's own check lets it through and the refusal comes only
    // on saving.
    fill("employeeBasicSalary", QStringLiteral("-100"));
    click("saveEmployeeButton");
    drain();
    EXPECT_EQ(message(), QStringLiteral(u"خطأ: الراتب لا يمكن أن يكون سالباً"));
    EXPECT_EQ(closed, 0);
    EXPECT_TRUE(find<QPushButton>("saveEmployeeButton")->isEnabled());
    EXPECT_EQ(find<QLineEdit>("employeeBasicSalary")->text(), QStringLiteral("-100"));
    EXPECT_TRUE(stored().empty());
}

TEST_F(EmployeesScreenTest, AnEditLoadsTheEmployeeAndKeepsItsCode) {
    const Employee e = hire(QStringLiteral("Ali"), at(2019, 6, 1), 2500, 2500.5, QStringLiteral("bank"),
                            {.phone = QStringLiteral("0123"), .bankAccount = QStringLiteral("IBAN1")});
    auto* form = openForm(e.id);
    // The fields show only once the employee has loaded; reading them sooner could find them
    // unfilled.
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("employeeName")->isVisible(); }));
    // Two decimals without a thousands separator, as the form itself refuses a grouped number such
    // as "1,000".
    EXPECT_EQ(find<QLineEdit>("employeeBasicSalary")->text(), QStringLiteral("2500.00"));
    EXPECT_EQ(find<QLineEdit>("employeeAllowances")->text(), QStringLiteral("2500.50"));
    EXPECT_EQ(find<QLineEdit>("employeePhone")->text(), QStringLiteral("0123"));
    EXPECT_TRUE(find<QWidget>("employeeBankAccount")->isVisible());
    EXPECT_EQ(form->hireDate(), at(2019, 6, 1));
    fill("employeeName", QStringLiteral("Ali Hassan"));
    // Emptying a field must clear the stored value, while the bank account, left alone, is kept.
    fill("employeePhone", QString());
    click("saveEmployeeButton");
    drain();
    ASSERT_EQ(closed, 1);
    const Employee after = stored().at(0);
    EXPECT_EQ(after.name, QStringLiteral("Ali Hassan"));
    EXPECT_EQ(after.code, QStringLiteral("EMP-0001"));
    EXPECT_FALSE(after.phone.has_value());
    EXPECT_EQ(after.bankAccount, QStringLiteral("IBAN1"));
}

TEST_F(EmployeesScreenTest, AnUnknownIdShowsNotFoundInsteadOfLoadingForEver) {
    openForm(QStringLiteral("no-such-employee"));
    // The lookup may end after the form has opened, so the text is waited for. The wait proves
    // only that it exists, hence the visibility check that follows.
    ASSERT_TRUE(waitUntil([&] { return find<QWidget>("employeeNotFound") != nullptr; }));
    EXPECT_TRUE(find<QWidget>("employeeNotFound")->isVisible());
    EXPECT_EQ(labelText("employeeNotFound"), QStringLiteral(u"الموظف غير موجود"));
}

} // namespace employees_screen_tests
} // namespace tamvoria::test
