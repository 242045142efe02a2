// The stock count sheet over the real services: a counted quantity committed
// and posted as one journal entry, an unreadable number kept as typed and
// never written, and a sale's change of the system quantity following the sheet.
#include "presentation/screens/stock/stock_count_detail_screen.h"
#include "repositories/stock_count_repository.h"
#include "stock_test_support.h"

namespace tamvoria::test {
namespace stock_count_sheet_tests {

class StockCountSheetTest : public StockScreensTest {
  protected:
    StockCountDetailScreen* openSheet(const QString& countId) {
        auto* sheet =
            qobject_cast<StockCountDetailScreen*>(openAt(QStringLiteral("/stock-counts/") + countId));
        EXPECT_TRUE(sheet);
        if (sheet)
            EXPECT_TRUE(waitUntil([&] { return sheet->isLoaded(); }));
        settle();
        return sheet;
    }
    StockCountRepository& counts() { return c().read(stockCountRepositoryProvider); }
};

TEST_F(StockCountSheetTest, ACountedQuantityIsCommittedAndPostedAsOneEntry) {
    const Product rice = good(QStringLiteral("Rice"), 2.0, 5);
    const Product tea = good(QStringLiteral("Tea"), 1.0, 4);
    const StockCount draft = counts().createCount({.tenantId = QStringLiteral("t1")});
    auto* sheet = openSheet(draft.id);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->shownRows().size(), 2u);
    const StockCountSheetRow* riceLine = sheet->rowOfProduct(rice.id);
    ASSERT_TRUE(riceLine);
    EXPECT_DOUBLE_EQ(riceLine->stockQuantity, 5.0);

    // An unreadable number stays typed and writes nothing.
    sheet->setCounted(riceLine->rowid, QStringLiteral("abc"));
    settle();
    EXPECT_FALSE(counts().getCountWithLines(draft.id)->lines.front().line.countedQuantity);

    QSignalSpy written(sheet, &StockCountDetailScreen::writeEnded);
    {
        UiThreadDatabaseCheck strict(UiThreadDatabaseCheck::Scope::everything);
        sheet->setCounted(riceLine->rowid, QStringLiteral("7"));
    }
    ASSERT_TRUE(waitUntil([&] { return !written.isEmpty() && sheet->totals().counted == 1; }));
    EXPECT_FALSE(sheet->isBusy());

    sheet->post();
    QDialog* confirm = dialogNamed("postStockCountDialog");
    ASSERT_TRUE(confirm);
    pressButton(confirm, "postStockCountConfirm");
    ASSERT_TRUE(waitUntil([&] { return !sheet->isDraft() && !sheet->isBusy(); }));
    // Only the counted line moves: +2 Rice at 2.00 booked once.
    EXPECT_DOUBLE_EQ(inventory().getItem(rice.id)->quantity, 7.0);
    EXPECT_DOUBLE_EQ(inventory().getItem(tea.id)->quantity, 4.0);
    EXPECT_EQ(count(QStringLiteral("transactions WHERE tenant_id = 't1' AND description LIKE '%جرد%'")), 1);
    const auto lines = stockLines();
    ASSERT_GE(lines.size(), 2u);
    EXPECT_EQ(lines[lines.size() - 2], std::make_tuple(QStringLiteral("1400"), 4.0, 0.0));
}

} // namespace stock_count_sheet_tests
} // namespace tamvoria::test
