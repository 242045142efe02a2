// The account statement over a real company: a credit-normal account whose
// balance turns to a debit (red), the period chips and a one-day range picked
// in the calendar, the rows and the totals of the paged table, an unknown
// account, the workbook of the period written, shared and read back (and
// taken away when called off once saved), and a long statement shown wherever
// it is scrolled without the rows before.
#include "books_screen_fixture.h"
#include "core/config/currencies.h"
#include "money_look_support.h"

#include "core/models/windowed_list.h"
#include "core/widgets/desktop_data_widgets.h"
#include "engine/accounting_engine/account_statement_pages.h"
#include "core/services/xlsx_sheet_reader.h"
#include "pdf_test_support.h"
#include "presentation/screens/accounts/account_detail_screen.h"
#include "presentation/widgets/common/chip_group.h"
#include "providers/pdf_delivery_provider.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QFile>
#include <QPushButton>
#include <QScopeGuard>
#include <QTableView>
#include <QThread>

#include <atomic>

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
    int rows() const { return statement()->statement()->rowCount(); }
    // The card the workbook is made behind, while it shows.
    static QWidget* exportCard() {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (w->objectName() == QLatin1String("statementExportProgress") && w->isVisible())
                return w;
        return nullptr;
    }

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
    EXPECT_EQ(text(statement(), "currentBalance"), onScreen(QStringLiteral("-1,500.00")));
    EXPECT_EQ(text(statement(), "detailNameAr"), QStringLiteral(u"رأس المال"));
    ASSERT_EQ(rows(), 5);
    const auto m = [](const char* figure) { return onScreen(QString::fromLatin1(figure)); };
    const QStringList expected[] = {
        {"2025/01/01", u"الرصيد الافتتاحي"_qs, "", "", "", m("0.00")},
        {"2025/03/01", u"رأس مال"_qs, "JV-000001", "", m("10,000.00"), m("10,000.00")},
        {"2025/03/05", u"سحب"_qs, "JV-000002", m("12,000.00"), "", m("-2,000.00")},
        {"2025/03/06", "", "JV-000003", "", m("500.00"), m("-1,500.00")},
        {"", u"الإجمالي / الرصيد الختامي"_qs, "", m("12,000.00"), m("10,500.00"), m("-1,500.00")},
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
    ASSERT_TRUE(waitUntil([&] { return rows() == 3 && statement()->rowTexts(0).value(5) == onScreen(QStringLiteral("10,000.00")); }));
    EXPECT_EQ(statement()->rowTexts(1).value(3), onScreen(QStringLiteral("12,000.00")));
    EXPECT_EQ(statement()->rowTexts(2).value(5), onScreen(QStringLiteral("-2,000.00")));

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
    EXPECT_TRUE(waitUntil([&] { return rows() == 6 && statement()->rowTexts(5).value(5) == onScreen(QStringLiteral("-1,600.00")); }));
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
    // The first workbook is kept: the second takes a number.
    const QString second = delivery.shareCalls.back().path;
    EXPECT_TRUE(second.endsWith(QStringLiteral("account_statement_1100_2.xlsx"))) << second.toStdString();
    EXPECT_TRUE(snackText().contains(QDir::toNativeSeparators(second)));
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

// The workbook of a long period is made behind a card with a cancel button:
// called off, nothing is shared and nothing is told; the next one is made.
TEST_F(AccountStatement, AWorkbookCalledOffIsNeitherSharedNorToldAndTheNextIsMade) {
    books();
    seedChart();
    post({{rent, 300, 0, std::nullopt}, {cash, 0, 300, std::nullopt}}, QStringLiteral(u"إيجار"));
    openAt(QStringLiteral("/accounts/") + cash, "accountDetailScreen");
    ASSERT_TRUE(loaded());
    const auto card = [this] { return exportCard(); };

    // The worker is held, so the workbook cannot be made before it is called off.
    std::atomic<bool> release = false;
    QFuture<void> held = books().read(databaseProvider).run([&release] {
        while (!release)
            QThread::msleep(1);
    });
    click(statement(), "exportExcelButton");
    QWidget* shown = card();
    const auto letGo = qScopeGuard([&] {
        release = true;
        held.waitForFinished();
    });
    ASSERT_NE(shown, nullptr) << "the card shows from the press on";
    shown->findChild<QPushButton*>(QStringLiteral("documentProgressCancel"))->click();
    QCoreApplication::processEvents();
    EXPECT_EQ(card(), nullptr) << "the card closes at once";
    release = true;
    EXPECT_FALSE(waitUntil([&] { return !delivery.shareCalls.empty() || !snackText().isEmpty(); }, 1500));

    click(statement(), "exportExcelButton");
    ASSERT_TRUE(waitUntil([&] { return delivery.shareCalls.size() == 1; }));
    EXPECT_TRUE(delivery.shareCalls.back().path.endsWith(QStringLiteral("account_statement_1100.xlsx")));
    EXPECT_TRUE(waitUntil([&] { return card() == nullptr; }));
}

// Called off between the file's saving and the screen hearing of it (the event
// loop stands still meanwhile): the file is taken away, nothing is shared and
// nothing is told.
TEST_F(AccountStatement, AWorkbookCalledOffOnceSavedIsTakenAway) {
    books();
    seedChart();
    openAt(QStringLiteral("/accounts/") + cash, "accountDetailScreen");
    ASSERT_TRUE(loaded());
    // Pressed without a turn of the event loop after it, which could hand the answer over.
    in<QAbstractButton>(statement(), "exportExcelButton")->click();
    const QString saved = QDir(delivery.documents).filePath(QStringLiteral("account_statement_1100.xlsx"));
    QDeadlineTimer deadline(5000 * slowRunFactor());
    while (!QFile::exists(saved) && !deadline.hasExpired())
        QThread::msleep(2);
    ASSERT_TRUE(QFile::exists(saved)) << "saved off the UI thread";
    QWidget* shown = exportCard();
    ASSERT_NE(shown, nullptr);
    shown->findChild<QPushButton*>(QStringLiteral("documentProgressCancel"))->click();
    ASSERT_TRUE(waitUntil([&] { return !QFile::exists(saved); }));
    EXPECT_TRUE(delivery.shareCalls.empty());
    EXPECT_TRUE(snackText().isEmpty()) << snackText().toStdString();
    EXPECT_EQ(exportCard(), nullptr);
}

// 230 lines of the cash box over four days, several in an hour: the view
// scrolled to the end and then to the middle shows the balances a read from
// the top gives, having read only the windows it showed; a line posted in the
// middle of the period moves the balances of the windows held, which are read
// again, and nothing else.
TEST_F(AccountStatement, AWindowAnywhereShowsTheBalancesOfAReadFromTheTop) {
    books();
    seedChart();
    const QDateTime start = at(2025, 3, 2, 8);
    for (int i = 0; i < 230; ++i) {
        clock.set(start.addSecs(qint64(i) * 1500));
        const double amount = 1 + (i * 37 % 500) + 0.125 * (i % 8);
        if (i % 3 == 0)
            post({{rent, amount, 0, std::nullopt}, {cash, 0, amount, std::nullopt}});
        else
            post({{cash, amount, 0, std::nullopt}, {sales, 0, amount, std::nullopt}});
    }
    clock.set(at(2025, 3, 20, 9));
    const auto fromTheTop = [&] {
        AllowDatabaseOnUiThread reading;
        AppDatabase& db = books().read(databaseProvider);
        AccountStatementPages pages(db);
        const StatementHead head = pages.head(QStringLiteral("t1"), cash, QDate(2025, 1, 1).startOfDay(),
                                              QDateTime(QDate(2025, 3, 20), QTime(23, 59, 59, 999)));
        return pages.page(head, std::nullopt, 100000);
    };
    std::vector<StatementRow> whole = fromTheTop();
    ASSERT_EQ(whole.size(), 233u); // the opening, the first deposit, 230 lines, the closing

    openAt(QStringLiteral("/accounts/") + cash, "accountDetailScreen");
    ASSERT_TRUE(loaded());
    ASSERT_EQ(rows(), 233);
    WindowedList<StatementRow>* list = statement()->statement();
    QTableView* view = in<DataTableView>(statement(), "statementTable")->view();
    const auto shows = [&](int row) {
        // The texts shown, and the row behind them, as the whole read has them.
        const QStringList texts = statement()->rowTexts(row);
        const StatementRow* held = list->rowAt(row);
        return held && *held == whole[size_t(row)] && texts.value(5) ==
                                                         onScreen(formatMoney(QStringLiteral("SDG"),
                                                                              whole[size_t(row)].balance));
    };
    const auto showsAll = [&](int first, int last) {
        return waitUntil([&] {
            for (int row = first; row <= last; ++row)
                if (!shows(row))
                    return false;
            return true;
        });
    };

    view->scrollToBottom();
    EXPECT_TRUE(showsAll(200, 232));
    EXPECT_EQ(list->heldBlocks(), (std::vector<qint64>{0, 200})) << "read from the top to reach the end";

    view->scrollTo(view->model()->index(150, 1), QAbstractItemView::PositionAtCenter);
    EXPECT_TRUE(showsAll(100, 199));
    EXPECT_EQ(list->heldBlocks(), (std::vector<qint64>{0, 100, 200}));

    // Posted on the third morning: every balance after it moves by 77.5.
    const int reads = list->readsStarted();
    clock.set(at(2025, 3, 4, 6, 10));
    post({{cash, 77.5, 0, std::nullopt}, {sales, 0, 77.5, std::nullopt}});
    clock.set(at(2025, 3, 20, 9));
    whole = fromTheTop();
    ASSERT_TRUE(waitUntil([&] { return rows() == 234 && !list->isReading(); }));
    EXPECT_TRUE(showsAll(100, 233));
    EXPECT_EQ(list->heldBlocks(), (std::vector<qint64>{0, 100, 200}));
    EXPECT_EQ(list->readsStarted(), reads + 1) << "the write was followed by more than the windows held";
}

} // namespace
} // namespace tamvoria::test
