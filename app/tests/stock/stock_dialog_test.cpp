// The stock dialog over the real stock service: what the quantity field and
// the stock-out reason accept, a stock-in landing as item, movement and
// journal entry, a refused withdrawal showing the service's reason, and two
// presses of Confirm recording one movement.
#include "core/utils/bidi_text.h"
#include "presentation/widgets/inventory/stock_movement_dialog.h"
#include "presentation/widgets/inventory/stock_reason_pickers.h"
#include "stock_test_support.h"

namespace tamvoria::test {
namespace stock_dialog_tests {

// Both tables use an empty optional as an outcome of its own: no quantity in the first, no
// objection in the second. Comparing optionals checks refusal and value in one step, as an empty
// one equals only another empty one.
TEST(StockDialogInputTest, QuantitiesAndReasonsAsOneTable) {
    const struct {
        const char* text;
        // Empty means the text is refused: zero, a negative, Arabic-Indic digits, and 1e400, which
        // is beyond what a double can hold. Spaces around a number are accepted, so " 2.5 " gives
        // 2.5.
        std::optional<double> quantity;
    } quantities[] = {{"0", std::nullopt},  {"-2", std::nullopt},   {"abc", std::nullopt},
                      {"١٠", std::nullopt}, {" 2.5 ", 2.5},         {"3", 3.0},
                      {"", std::nullopt},   {"1e400", std::nullopt}};
    for (const auto& q : quantities)
        EXPECT_EQ(stockDialogQuantity(QString::fromUtf8(q.text)), q.quantity) << q.text;

    const struct {
        std::optional<QString> reason;
        const char* notes;
        // The message that stops the withdrawal, or empty when it may go on. Notes matter only for
        // the reason "other", where two spaces count as nothing written.
        std::optional<QString> stop;
    } reasons[] = {
        {std::nullopt, "", QStringLiteral("اختر سبب السحب")},
        {stock_reason::other, "  ", QStringLiteral("اكتب السبب في الملاحظات")},
        {stock_reason::other, "gift to a neighbour", std::nullopt},
        {stock_reason::damaged, "", std::nullopt},
    };
    for (const auto& r : reasons)
        EXPECT_EQ(StockOutReasonPicker::validate(r.reason, QString::fromUtf8(r.notes)), r.stop) << r.notes;
}

class StockDialogTest : public StockScreensTest {
  protected:
    // Opens the products screen first, because the dialog is shown over window.get().
    StockMovementDialog* openDialog(const Product& product, const QString& direction) {
        openAt(QStringLiteral("/products"));
        auto* dialog =
            showStockMovementDialog(window.get(), c(), QLocale(QLocale::Arabic), product, direction);
        settle();
        return dialog;
    }
    // Counts every movement of the product, opening stock included, so a test that starts with
    // stock compares against a count taken earlier.
    int movements(const Product& p) { return int(inventory().getMovements(p.id).size()); }
};

TEST_F(StockDialogTest, AStockInLandsAsItemMovementAndEntryOnceForTwoPresses) {
    const Product rice = good(QStringLiteral("Rice"), 2.0);
    // The dialog goes away by itself after a successful confirm. QPointer turns null then, which
    // is what the wait below looks for; a plain pointer would dangle.
    QPointer<StockMovementDialog> dialog = openDialog(rice, QStringLiteral("in"));
    ASSERT_TRUE(dialog);
    // Attached before the first press so no signal is missed. The spy keeps its count after the
    // dialog is gone.
    QSignalSpy recorded(dialog.data(), &StockMovementDialog::recorded);
    type(QStringLiteral("stockQuantityField"), QStringLiteral("5"), dialog);
    {
        // The inner block ends this check before the test reads the database itself.
        UiThreadDatabaseCheck strict(UiThreadDatabaseCheck::Scope::everything);
        dialog->confirm();
        // confirm() returns while the write is still pending, so the next call really falls inside
        // the first recording.
        EXPECT_TRUE(dialog->isRecording());
        dialog->confirm(); // the second press while the first is written
    }
    ASSERT_TRUE(waitUntil([&] { return !dialog; })); // closed itself
    EXPECT_EQ(recorded.size(), 1);
    EXPECT_EQ(movements(rice), 1);
    EXPECT_DOUBLE_EQ(inventory().getItem(rice.id)->quantity, 5.0);
    EXPECT_DOUBLE_EQ(products().getProduct(rice.id)->stockQuantity, 5.0);
    const auto lines = stockLines();
    // One entry of two lines: 5 at 2.00 puts 10.0 on each side. A second recording would add more
    // lines.
    ASSERT_EQ(lines.size(), 2u);
    EXPECT_EQ(lines[0], std::make_tuple(QStringLiteral("1400"), 10.0, 0.0));
    EXPECT_EQ(lines[1], std::make_tuple(QStringLiteral("3900"), 0.0, 10.0));
    EXPECT_TRUE(waitForText([&] { return snackText(); }, QStringLiteral("تمت إضافة المخزون بنجاح")));
}

TEST_F(StockDialogTest, AnOverWithdrawalShowsTheServiceReasonAndKeepsWhatWasTyped) {
    const Product tea = good(QStringLiteral("Tea"), 1.0, 2);
    // Taken after good() has booked the opening 2.
    const int before = movements(tea);
    QPointer<StockMovementDialog> dialog = openDialog(tea, QStringLiteral("out"));
    ASSERT_TRUE(dialog);
    type(QStringLiteral("stockQuantityField"), QStringLiteral("9"), dialog);
    dialog->confirm(); // no reason yet: nothing is written
    settle();
    EXPECT_EQ(snackText(), QStringLiteral("اختر سبب السحب"));
    EXPECT_FALSE(dialog->isRecording());
    // Damaged needs no notes, so the quantity, 9 against 2 in stock, is all that is left to
    // refuse.
    dialog->findChild<StockOutReasonPicker*>()->setReason(stock_reason::damaged);
    dialog->confirm();
    ASSERT_TRUE(waitUntil([&] { return !dialog->isRecording(); }));
    settle();
    EXPECT_TRUE(dialog && dialog->isVisible());
    // Only the prefix is compared; the service's own wording after it is free to change.
    EXPECT_TRUE(snackText().startsWith(QStringLiteral("خطأ: "))) << snackText().toStdString();
    EXPECT_EQ(fieldText(QStringLiteral("stockQuantityField")), QStringLiteral("9"));
    EXPECT_EQ(movements(tea), before);
    EXPECT_DOUBLE_EQ(inventory().getItem(tea.id)->quantity, 2.0);
}

// The quantity in stock is named by its unit's name, never the code stored
// with the product ("40 piece" was shown).
TEST_F(StockDialogTest, TheCurrentQuantityNamesItsUnit) {
    const struct {
        const char* unit;
        const char16_t* shown;
    } cases[] = {{"piece", u"حبة"}, {"box", u"علبة"}, {"carton", u"كرتون"}, {"kg", u"كيلو"}};
    for (const auto& k : cases) {
        SCOPED_TRACE(k.unit);
        const Product p = good(QStringLiteral("Rice ") + QString::fromLatin1(k.unit), 2.0, 40,
                               NewProduct{.unit = QString::fromLatin1(k.unit)});
        QPointer<StockMovementDialog> dialog = openDialog(p, QStringLiteral("in"));
        ASSERT_TRUE(dialog);
        auto* current = dialog->findChild<QLabel*>(QStringLiteral("stockDialogCurrent"));
        ASSERT_TRUE(current);
        // The number is expected with the marks ltrIsolated puts around it, so a bare "40" would
        // not match.
        EXPECT_EQ(current->text(), QStringLiteral(u"الكمية الحالية: ") + ltrIsolated(QStringLiteral("40")) + u' ' +
                                       QString::fromUtf16(k.shown));
        // Closed before the next unit, so each round finds its own dialog's label.
        dialog->reject();
        settle();
    }
}

} // namespace stock_dialog_tests
} // namespace tamvoria::test
