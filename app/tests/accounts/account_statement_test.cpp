// The account statement over a real company: a credit-normal account whose
// balance turns to a debit (red), the period chips and a one-day range picked
// in the calendar, the rows and the totals of the paged table, an unknown
// account, and the workbook of the period written, shared and read back.
#include "books_screen_fixture.h"

#include "core/models/paged_list.h"
#include "core/services/xlsx_sheet_reader.h"
#include "pdf_test_support.h"
#include "presentation/screens/accounts/account_detail_screen.h"
#include "presentation/widgets/common/chip_group.h"
#include "providers/pdf_delivery_provider.h"

#include <QDir>
#include <QFile>

namespace tamvoria::test {
namespace {

class AccountStatement : public BooksScreenFixture {
  protected:
    ProviderContainer& books() {
        return container ? *container
                         : make({datePickerProvider.overrideWithValue(static_cast<DatePicker*>(&picker)),
                                 pdfDeliveryPlatformProvider.overrideWithValue(
                                     static_cast<PdfDeliveryPlatform*>(&delivery))});
    }
    AccountDetailScreen* statement() const {
        return static_cast<AccountDetailScreen*>(current("accountDetailScreen"));
    }
    bool loaded() {
        return waitUntil([&] {
            return statement() && statement()->statement() && statement()->statement()->isLoaded() &&
                   !statement()->statement()->isReading();
        });
    }
    int rows() const { return statement()->statement()->model()->size(); }

    RecordingPdfPlatform delivery;
};

TEST_F(AccountStatement, ACreditNormalAccountAndAOneDayRange) {
    books();
    seedChart(); // 1 March, 09:00: capital credited 10,000
    clock.set(at(2025, 3, 5, 23, 30));
    post({{capital, 12000, 0, std::nullopt}, {cash, 0, 12000, std::nullopt}}, QStringLiteral(u"سحب"));
    clock.set(at(2025, 3, 6, 0, 0));
    post({{cash, 500, 0, std::nullopt}, {capital, 0, 500, std::nullopt}});
    clock.set(at(2025, 3, 20, 9));
    openAt(QStringLiteral("/accounts/") + capital, "accountDetailScreen");
    ASSERT_TRUE(loaded());
    EXPECT_EQ(statement()->period(), AccountDetailScreen::Period::thisYear);
    EXPECT_EQ(text(statement(), "currentBalance"), QStringLiteral("-1500.00"));
    EXPECT_EQ(text(statement(), "detailNameAr"), QStringLiteral(u"رأس المال"));
    ASSERT_EQ(rows(), 5);
    const QStringList expected[] = {
        {"2025/01/01", u"الرصيد الافتتاحي"_qs, "", "", "", "0.00"},
        {"2025/03/01", u"رأس مال"_qs, "JV-000001", "", "10,000.00", "10,000.00"},
        {"2025/03/05", u"سحب"_qs, "JV-000002", "12,000.00", "", "-2,000.00"},
        {"2025/03/06", "", "JV-000003", "", "500.00", "-1,500.00"},
        {"", u"الإجمالي / الرصيد الختامي"_qs, "", "12,000.00", "10,500.00", "-1,500.00"},
    };
    for (int r = 0; r < 5; ++r)
        EXPECT_EQ(statement()->rowTexts(r), expected[r]) << r;

    // One day, picked in the calendar: lines at any hour of it count.
    picker.rangeAnswers = {DateRange{QDate(2025, 3, 5), QDate(2025, 3, 5)}};
    in<ChipGroup>(statement(), "statementPeriods")->chip(QStringLiteral("custom"))->click();
    settle();
    ASSERT_EQ(statement()->period(), AccountDetailScreen::Period::custom);
    EXPECT_EQ(picker.rangeRequests.back().first, QDate(2020, 1, 1));
    EXPECT_EQ(picker.rangeRequests.back().last, QDate(2025, 3, 20));
    EXPECT_EQ(picker.rangeRequests.back().initial, (DateRange{QDate(2025, 3, 1), QDate(2025, 3, 20)}));
    EXPECT_EQ(in<ChipGroup>(statement(), "statementPeriods")->chip(QStringLiteral("custom"))->text(),
              QStringLiteral("2025/03/05 - 2025/03/05"));
    ASSERT_TRUE(waitUntil([&] { return rows() == 3 && statement()->rowTexts(0).value(5) == u"10,000.00"; }));
    EXPECT_EQ(statement()->rowTexts(1).value(3), QStringLiteral("12,000.00"));
    EXPECT_EQ(statement()->rowTexts(2).value(5), QStringLiteral("-2,000.00"));

    // All: no opening date; the picker opens again on the range picked before.
    in<ChipGroup>(statement(), "statementPeriods")->chip(QStringLiteral("all"))->click();
    ASSERT_TRUE(waitUntil([&] { return rows() == 5 && statement()->rowTexts(0).value(0).isEmpty(); }));
    picker.rangeAnswers = {std::nullopt};
    in<ChipGroup>(statement(), "statementPeriods")->chip(QStringLiteral("custom"))->click();
    settle();
    EXPECT_EQ(picker.rangeRequests.back().initial, (DateRange{QDate(2025, 3, 5), QDate(2025, 3, 5)}));
    EXPECT_EQ(statement()->period(), AccountDetailScreen::Period::all);

    // A posting today shows in the open statement.
    post({{cash, 0, 100, std::nullopt}, {capital, 100, 0, std::nullopt}});
    EXPECT_TRUE(waitUntil([&] { return rows() == 6 && statement()->rowTexts(5).value(5) == u"-1,600.00"; }));
}

TEST_F(AccountStatement, TheWorkbookOfThePeriodIsSharedAndReadsBack) {
    books();
    seedChart();
    post({{rent, 300, 0, std::nullopt}, {cash, 0, 300, std::nullopt}}, QStringLiteral(u"إيجار"));
    openAt(QStringLiteral("/accounts/") + cash, "accountDetailScreen");
    ASSERT_TRUE(loaded());
    click(statement(), "exportExcelButton");
    ASSERT_TRUE(waitUntil([&] { return !delivery.shareCalls.empty(); }));
    const QString path = delivery.shareCalls.back().path;
    EXPECT_TRUE(path.endsWith(QStringLiteral("account_statement_1100.xlsx")));
    EXPECT_TRUE(path.startsWith(delivery.documents));
    // Told where it went; the folder is offered only where it can be opened.
    ASSERT_TRUE(waitUntil([&] { return snackText().contains(QDir::toNativeSeparators(path)); }))
        << snackText().toStdString();
    EXPECT_TRUE(snackText().startsWith(QStringLiteral(u"تم تصدير كشف الحساب\nحُفظ الملف في: ")));
    ASSERT_TRUE(SnackBar::current(window.get())->actionButton());
    delivery.foldersOpen = false;
    click(statement(), "exportExcelButton");
    ASSERT_TRUE(waitUntil([&] { return delivery.shareCalls.size() == 2; }));
    settle();
    EXPECT_TRUE(snackText().contains(QDir::toNativeSeparators(path)));
    EXPECT_EQ(SnackBar::current(window.get())->actionButton(), nullptr);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto sheets = readXlsxWorksheets(file.readAll());
    ASSERT_EQ(sheets.size(), 1u);
    // The scratch file holds no company row: the workbook says TAMVORIA.
    EXPECT_EQ(sheets[0].cell(QStringLiteral("A1")), QStringLiteral("TAMVORIA"));
    EXPECT_EQ(sheets[0].cell(QStringLiteral("B7")), QStringLiteral(u"رأس مال"));
    EXPECT_EQ(sheets[0].cell(QStringLiteral("E8")), QStringLiteral("300"));
    EXPECT_EQ(sheets[0].cell(QStringLiteral("F8")), QStringLiteral("9700"));

    // An unknown account.
    window->router().go(QStringLiteral("/accounts/nope"));
    ASSERT_TRUE(waitUntil([&] { return !text(statement(), "accountNotFound").isEmpty(); }));
    EXPECT_EQ(text(statement(), "accountNotFound"), QStringLiteral(u"الحساب غير موجود"));
    EXPECT_FALSE(in<QWidget>(statement(), "exportExcelButton")->isVisible());
}

} // namespace
} // namespace tamvoria::test
