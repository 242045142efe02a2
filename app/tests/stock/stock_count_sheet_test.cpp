// The stock count sheet over the real services: a counted quantity committed
// and posted as one journal entry, an unreadable number kept as typed and
// never written, and, through the line's own field, Tab committing and moving
// on while a refresh of the line leaves what is being typed alone, and a
// count typed and then left by a scan of the next product kept all the same.
#include "presentation/screens/stock/stock_count_detail_screen.h"
#include "presentation/screens/stock/stock_count_sheet_view.h"
#include "repositories/stock_count_repository.h"
#include "scanner_keys.h"
#include "stock_test_support.h"

#include <QListView>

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

    // A draft count of Rice (5 in stock at 2.00) and Tea (4 at 1.00), its sheet open.
    struct RiceAndTea {
        Product rice, tea;
        StockCount draft;
        StockCountDetailScreen* sheet = nullptr;
    };
    RiceAndTea openRiceAndTea() {
        RiceAndTea out{.rice = good(QStringLiteral("Rice"), 2.0, 5), .tea = good(QStringLiteral("Tea"), 1.0, 4)};
        out.draft = counts().createCount({.tenantId = QStringLiteral("t1")});
        out.sheet = openSheet(out.draft.id);
        return out;
    }

    QListView* lines() { return named<QListView>(QStringLiteral("stockCountLines")); }
    // Clicks the counted cell of the sheet's row and gives the field that opens on it.
    QLineEdit* openField(int row) {
        QListView* list = lines();
        const QRect rect = list->visualRect(list->model()->index(row, 0));
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                          CountSheetDelegate::countedRect(rect, list->layoutDirection()).center());
        settle();
        return openedField();
    }
    QLineEdit* openedField() {
        for (auto* field : lines()->viewport()->findChildren<QLineEdit*>(QStringLiteral("countField")))
            if (field->isVisible())
                return field;
        return nullptr;
    }
    std::optional<double> countedOf(const QString& countId, const Product& p) {
        // Held: a loop over a member of the temporary would read it after its end.
        const auto count = counts().getCountWithLines(countId);
        for (const auto& l : count->lines)
            if (l.product.id == p.id)
                return l.line.countedQuantity;
        return std::nullopt;
    }
};

TEST_F(StockCountSheetTest, ACountedQuantityIsCommittedAndPostedAsOneEntry) {
    const auto [rice, tea, draft, sheet] = openRiceAndTea();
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

TEST_F(StockCountSheetTest, TabCommitsTheFieldAndARefreshLeavesTheTypingAlone) {
    const auto [rice, tea, draft, sheet] = openRiceAndTea();
    ASSERT_TRUE(sheet);
    QApplication::setActiveWindow(window.get());

    // Tab commits the typed count and opens the next line's field.
    QLineEdit* field = openField(0);
    ASSERT_TRUE(field);
    field->setText(QStringLiteral("7"));
    QTest::keyClick(field, Qt::Key_Tab);
    ASSERT_TRUE(waitUntil([&] { return countedOf(draft.id, rice) == 7.0; }));
    ASSERT_TRUE(waitUntil([&] { return sheet->totals().counted == 1; }));
    QLineEdit* next = openedField();
    ASSERT_TRUE(next);
    EXPECT_EQ(lines()->currentIndex().row(), 1);

    // While Tea's field is being typed in, a withdrawal and a count made
    // elsewhere both refresh its line: the row follows, the field does not.
    next->setText(QStringLiteral("3.5"));
    withdraw(tea, 1);
    counts().setCounted(sheet->rowOfProduct(tea.id)->line.id, 9);
    ASSERT_TRUE(waitUntil([&] {
        const StockCountSheetRow* row = sheet->rowOfProduct(tea.id);
        return row && row->stockQuantity == 3.0 && row->line.countedQuantity == 9.0;
    }));
    settle();
    EXPECT_EQ(openedField(), next);
    EXPECT_EQ(next->text(), QStringLiteral("3.5"));

    // Enter commits what was typed over the count made elsewhere.
    QTest::keyClick(next, Qt::Key_Return);
    EXPECT_TRUE(waitUntil([&] { return countedOf(draft.id, tea) == 3.5; }));
}

// A shop that counts "type, scan the next": the count typed at a person's
// pace into a line's field, then the next product's code scanned into that
// field, without Enter or Tab between. The scanned line is found and the
// count typed before it is kept.
TEST_F(StockCountSheetTest, ACountTypedThenTheNextProductScannedIsKept) {
    // The first two lines in sheet order (by name): Bread, then Milk.
    const Product bread =
        good(QStringLiteral("Bread"), 0.250, 4, {.barcode = QStringLiteral("6281000000011")});
    const Product milk = good(QStringLiteral("Milk"), 0.400, 2, {.barcode = QStringLiteral("6281000000028")});
    good(QStringLiteral("Rice"), 1.500, 5, {.barcode = QStringLiteral("6281000000035")});
    good(QStringLiteral("Water"), 0.100, 9, {.barcode = QStringLiteral("6281000000042")});
    const StockCount draft = counts().createCount({.tenantId = QStringLiteral("t1")});
    StockCountDetailScreen* sheet = openSheet(draft.id);
    ASSERT_TRUE(sheet);
    ASSERT_EQ(sheet->shownRows().size(), 4u);
    QApplication::setActiveWindow(window.get());
    auto* search = named<QLineEdit>(QStringLiteral("stockCountSearch"));
    ASSERT_TRUE(search);

    const struct {
        const Product& product;
        int row;
        const char* typed;
        double counted;
        const char* next;
        const char* found;
    } cases[] = {{bread, 0, "98", 98.0, "6281000000035", "Rice"},
                 {milk, 1, "19", 19.0, "6281000000042", "Water"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        sheet->setSearchText(QString());
        settle();
        QLineEdit* field = openField(c.row);
        ASSERT_TRUE(field);
        field->setFocus();
        ASSERT_TRUE(waitUntil([&] { return QApplication::focusWidget() == field; }));
        // A person's keys, each a quarter of a second after the last, then a second's wait.
        ulong& clock = scannerClock();
        for (const QChar digit : QString::fromLatin1(c.typed)) {
            clock += 250;
            scannerKey(Qt::Key_0 + digit.digitValue(), QString(digit), clock);
        }
        scanTimed(QString::fromLatin1(c.next), true);
        EXPECT_TRUE(waitUntil([&] { return search->text() == QLatin1String(c.found); }))
            << search->text().toStdString();
        EXPECT_TRUE(waitUntil([&] { return countedOf(draft.id, c.product) == c.counted; }));
    }
    EXPECT_TRUE(waitUntil([&] { return sheet->totals().counted == 2; }));
}

} // namespace stock_count_sheet_tests
} // namespace tamvoria::test
