// The multi-row product entry: which rows count, the first code or barcode
// used twice (among the rows, then in the catalogue), the products the rows
// make with their opening stock and the form's other values, and a failing
// row that leaves nothing created and every row in place, and typed rows
// never thrown away by a close unasked.
#include "discard_question_support.h"
#include "presentation/screens/products/product_bulk_entry_dialog.h"
#include "product_screens_test_support.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"

#include <QMenu>
#include <QTableWidget>
#include <QToolButton>

namespace tamvoria::test {
namespace product_bulk_entry_tests {

// Sets only the fields the duplicate search needs and leaves the others empty.
BulkProductDraft draft(const QString& name, const QString& code = {}, const QString& barcode = {}) {
    return {.name = name, .code = code, .barcode = barcode};
}

// Two separate questions are asked of a row: whether it holds anything at all, where blanks alone
// do not count, and whether what it holds can be saved.
TEST(BulkProductDrafts, RowsThatCountAndRowsThatRead) {
    EXPECT_FALSE(BulkProductDraft{.name = QStringLiteral("  ")}.hasAnyValue());
    EXPECT_TRUE(BulkProductDraft{.quantity = QStringLiteral("1")}.hasAnyValue());
    // A row needs a name, and the Arabic name does not stand in for it. Numbers only have to be
    // readable: the Arabic digits for 2.5 pass, and so does a cost of -1. The last two cases are
    // the same row, where the quantity "x" fails only when quantities are counted.
    const struct {
        BulkProductDraft draft;
        bool withQuantity;
        bool valid;
    } cases[] = {
        {{.name = QStringLiteral("Tea"), .salePrice = QStringLiteral("٢٫٥"), .cost = QStringLiteral("-1")},
         true,
         true},
        {{.salePrice = QStringLiteral("3")}, false, false}, // a price alone
        {{.nameAr = QStringLiteral("شاي")}, false, false},  // an Arabic name alone
        {{.name = QStringLiteral("Tea"), .cost = QStringLiteral("abc")}, false, false}, // unreadable cost
        {{.name = QStringLiteral("Tea"), .quantity = QStringLiteral("x")},
         false,
         true}, // quantity not counted
        {{.name = QStringLiteral("Tea"), .quantity = QStringLiteral("x")}, true, false},
    };
    for (const auto& k : cases)
        EXPECT_EQ(k.draft.hasValidNumbers(k.withQuantity), k.valid) << k.draft.name.toStdString();
}

// Codes are compared without outer blanks and without regard to case, so "x-1" equals " X-1 ".
// Barcodes also lose their outer blanks but keep their case: "ab" equals " ab" and differs from
// "AB".
TEST(BulkProductDrafts, TheFirstDuplicateAmongTheRowsThenInTheCatalogue) {
    Product inactive;
    inactive.name = QStringLiteral("Old tea");
    inactive.nameAr = QStringLiteral("شاي قديم");
    inactive.code = QStringLiteral(" TEA-1 ");
    // An inactive product still holds its code, so "tea-1" in a row clashes with it.
    inactive.isActive = false;
    // Cola has no Arabic name, so the message falls back to its plain one, while the old tea is
    // named in Arabic.
    Product cola;
    cola.name = QStringLiteral("Cola");
    cola.barcode = QStringLiteral("B-9");
    const std::vector<Product> catalogue = {inactive, cola};
    const struct {
        std::vector<NumberedDraft> rows;
        std::optional<QString> within;
        std::optional<QString> inCatalogue;
    } cases[] = {
        {{{2, draft(QStringLiteral("A"), QStringLiteral("x-1"))},
          {5, draft(QStringLiteral("B"), QStringLiteral(" X-1 "))}},
         QStringLiteral("يوجد كود مكرر في الصفين 2 و5."),
         std::nullopt},
        {{{1, draft(QStringLiteral("A"), {}, QStringLiteral("ab"))},
          {3, draft(QStringLiteral("B"), {}, QStringLiteral("AB"))}},
         std::nullopt,
         std::nullopt},
        {{{1, draft(QStringLiteral("A"), {}, QStringLiteral("ab"))},
          {4, draft(QStringLiteral("B"), {}, QStringLiteral(" ab"))}},
         QStringLiteral("يوجد باركود مكرر في الصفين 1 و4."),
         std::nullopt},
        {{{1, draft(QStringLiteral("A"), QStringLiteral("tea-1"))}},
         std::nullopt,
         QStringLiteral("الكود في الصف 1 مستخدم بالفعل في شاي قديم.")},
        {{{1, draft(QStringLiteral("A"), QStringLiteral("N-1"))},
          {2, draft(QStringLiteral("B"), {}, QStringLiteral("B-9"))}},
         std::nullopt,
         QStringLiteral("الباركود في الصف 2 مستخدم بالفعل في Cola.")},
    };
    // Both searches run on each case and must not depend on each other. The row numbers in the
    // messages are those carried by the drafts, such as 2 and 5, and not positions in the list.
    for (const auto& k : cases) {
        EXPECT_EQ(findDraftDuplicateWithinRows(k.rows), k.within);
        EXPECT_EQ(findDraftDuplicateInCatalogue(k.rows, catalogue), k.inCatalogue);
    }
}

class ProductBulkEntryTest : public ProductScreensTest {
  protected:
    // Opens the dialog the way a user does, through the form's menu, and looks for it among the
    // form's children. The result is null when none was opened, so callers assert it before use.
    ProductBulkEntryDialog* openEntry(ProductFormScreen* form) {
        auto* menu = named<QToolButton>(QStringLiteral("productFormMenu"));
        EXPECT_TRUE(menu);
        QAction* entry = menu->menu()->findChild<QAction*>(QStringLiteral("menuBulkEntry"));
        EXPECT_TRUE(entry);
        entry->trigger();
        settle();
        return form->findChild<ProductBulkEntryDialog*>();
    }
    // Writes straight into the table's item without opening an editor. Text still held by an open
    // editor is a separate case, tested below.
    void cell(ProductBulkEntryDialog* d, int row, int column, const QString& text) {
        d->table()->item(row, column)->setText(text);
    }
    ProductRepository& products() { return c().read(productRepositoryProvider); }
};

TEST_F(ProductBulkEntryTest, FilledRowsBecomeProductsWithTheirOpeningStockAndTheFormsOtherValues) {
    // The warehouse is made before the form opens, and the test waits for the form's list to hold
    // it, because the opening stock is expected there at the end.
    const Warehouse back = c().read(inventoryRepositoryProvider)
                               .createWarehouse({.code = QStringLiteral("W2"),
                                                 .isDefault = true,
                                                 .name = QStringLiteral("Back"),
                                                 .tenantId = QStringLiteral("t1")});
    ProductFormScreen* form = openForm();
    ASSERT_TRUE(form);
    ASSERT_TRUE(
        waitUntil([&] { return named<QComboBox>(QStringLiteral("warehouseDropdown"))->count() == 1; }));
    // These values belong to the form. A row that leaves its price or cost empty takes them, and
    // the category goes to the products made.
    type(QStringLiteral("salePrice"), QStringLiteral("7"));
    type(QStringLiteral("costPrice"), QStringLiteral("4"));
    type(QStringLiteral("productCategory"), QStringLiteral("Drinks"));
    ProductBulkEntryDialog* d = openEntry(form);
    ASSERT_TRUE(d);
    ASSERT_EQ(d->rowCount(), 5);

    // The dialog's messages show over the dialog.
    const auto dialogMessage = [&] {
        return SnackBar::current(d) ? SnackBar::current(d)->text() : QString();
    };
    d->saveAll();
    EXPECT_TRUE(waitUntil([&] { return dialogMessage() == QStringLiteral("أدخل صنفاً واحداً على الأقل"); }));
    // A price alone makes the row count, but without a name it cannot be saved, so the message
    // changes from "enter at least one" to "check the values".
    cell(d, 1, int(BulkEntryColumn::salePrice), QStringLiteral("3"));
    d->saveAll();
    EXPECT_TRUE(waitUntil([&] {
        return dialogMessage() == QStringLiteral("تأكد من صحة الاسم والقيم الرقمية في الصفوف المدخلة");
    }));
    // Emptied again, the row no longer counts. Left as it was, it would refuse the save below.
    cell(d, 1, int(BulkEntryColumn::salePrice), QString());

    // Rows 0 and 3 are filled with blank ones between them, which the save has to skip.
    cell(d, 0, int(BulkEntryColumn::name), QStringLiteral("Tea"));
    cell(d, 0, int(BulkEntryColumn::quantity), QStringLiteral("5"));
    cell(d, 3, int(BulkEntryColumn::code), QStringLiteral("C-1"));
    cell(d, 3, int(BulkEntryColumn::salePrice), QStringLiteral("9"));
    // The cell being typed in counts too.
    QTableWidgetItem* name = d->table()->item(3, int(BulkEntryColumn::name));
    d->table()->setCurrentItem(name);
    // The name exists only in the open editor when the save starts. If the save did not take it
    // from there, row 3 would have a code and a price but no name and would be refused.
    d->table()->editItem(name);
    settle();
    auto* editor = qobject_cast<QLineEdit*>(QApplication::focusWidget());
    ASSERT_TRUE(editor);
    editor->setText(QStringLiteral("Coffee"));
    // The spy and the guarded pointer are set up before the save because a successful one destroys
    // the dialog, after which the raw pointer must not be used.
    QSignalSpy ended(d, &ProductBulkEntryDialog::saveEnded);
    QPointer<ProductBulkEntryDialog> alive = d;
    d->saveAll();
    ASSERT_TRUE(waitUntil([&] { return !ended.isEmpty(); }));
    settle();
    EXPECT_TRUE(ended.first().first().toBool());
    EXPECT_TRUE(waitUntil([&] { return !alive; }));
    EXPECT_TRUE(waitForText([&] { return snackText(); }, QStringLiteral("تم إنشاء 2 صنف/خدمة بنجاح")));

    const auto tea = productNamed(QStringLiteral("Tea"));
    const auto coffee = productNamed(QStringLiteral("Coffee"));
    ASSERT_TRUE(tea && coffee);
    // Tea was typed without a code and gets a generated one, while Coffee keeps its own.
    EXPECT_EQ(tea->code, QStringLiteral("PRD0001"));
    EXPECT_EQ(tea->unitPrice, 7.0); // the form's price and cost for a row without its own
    EXPECT_EQ(tea->costPrice, 4.0);
    EXPECT_EQ(tea->category, QStringLiteral("Drinks"));
    EXPECT_EQ(tea->stockQuantity, 5.0);
    EXPECT_EQ(coffee->code, QStringLiteral("C-1"));
    EXPECT_EQ(coffee->unitPrice, 9.0);
    EXPECT_EQ(coffee->stockQuantity, 0.0);
    EXPECT_EQ(c().read(inventoryRepositoryProvider).getItem(tea->id)->warehouseId, back.id);
    EXPECT_TRUE(c().read(inventoryRepositoryProvider).getItem(coffee->id)); // its item, without a movement
    // The one movement is Tea's opening stock of 5. Coffee has no quantity, so it gets a stock
    // item at 0 and nothing is booked for it.
    EXPECT_EQ(count(QStringLiteral("inventory_movements")), 1);
    // The form itself saved nothing and stays open.
    EXPECT_EQ(count(QStringLiteral("products")), 2);
    EXPECT_EQ(page(), form);
}

// The first row is good and only the second fails, so finding no product afterwards shows that the
// rows are saved all together or not at all.
TEST_F(ProductBulkEntryTest, AFailingRowCreatesNothingAndKeepsEveryRow) {
    const Product old = products().createProduct(
        {.code = QStringLiteral("OLD-1"), .name = QStringLiteral("Old"), .tenantId = QStringLiteral("t1")});
    products().deleteProduct(old.id); // its code stays taken
    ProductFormScreen* form = openForm();
    ASSERT_TRUE(form);
    // The type is chosen before the dialog opens, since the dialog's columns depend on it.
    click(QStringLiteral("serviceTypeCard"));
    ProductBulkEntryDialog* d = openEntry(form);
    ASSERT_TRUE(d);
    EXPECT_EQ(d->table()->columnCount(), 8); // no quantity column for a service
    cell(d, 0, int(BulkEntryColumn::name), QStringLiteral("Wash"));
    cell(d, 1, int(BulkEntryColumn::name), QStringLiteral("Repair"));
    cell(d, 1, int(BulkEntryColumn::code), QStringLiteral("OLD-1"));
    QSignalSpy ended(d, &ProductBulkEntryDialog::saveEnded);
    d->saveAll();
    ASSERT_TRUE(waitUntil([&] { return !ended.isEmpty(); }));
    settle();
    EXPECT_FALSE(ended.first().first().toBool());
    EXPECT_EQ(SnackBar::current(d)->text(),
              QStringLiteral("لا يمكن حفظ الصنف لأن الرمز OLD-1 مستخدم بالفعل."));
    // The helper appends its argument after FROM, so a WHERE can ride along with the table name.
    // It leaves out the deleted product, which is still in the table.
    EXPECT_EQ(count(QStringLiteral("products WHERE deleted_at IS NULL")), 0);
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(d->drafts()[0].name, QStringLiteral("Wash"));

    // Rows are removed down to one, which stays.
    for (int i = 0; i < 6; ++i)
        d->removeRow(0);
    // The dialog starts with five rows, so four of the six removals take effect and the last two
    // change nothing. The widget in the last column is disabled once a single row is left.
    EXPECT_EQ(d->rowCount(), 1);
    EXPECT_FALSE(d->table()->cellWidget(0, d->table()->columnCount() - 1)->isEnabled());
    d->addRow();
    // The first column shows the row's number counted from 1, so the row at index 1 reads "2".
    EXPECT_EQ(d->table()->item(1, 0)->text(), QStringLiteral("2"));
}

// Every way of closing the dialog asks while rows hold something typed, and
// the question's default keeps them; with nothing typed it closes at once.
TEST_F(ProductBulkEntryTest, ClosingWithTypedRowsAsksAndTheDefaultKeepsThem) {
    ProductFormScreen* form = openForm();
    ASSERT_TRUE(form);
    // A guarded pointer, because closing may delete the dialog. The checks therefore accept either
    // a dialog that is gone or one that is hidden.
    QPointer<ProductBulkEntryDialog> d = openEntry(form);
    ASSERT_TRUE(d);
    d->reject();
    EXPECT_TRUE(waitUntil([&] { return !d || !d->isVisible(); })) << "nothing typed: no question";

    d = openEntry(form);
    ASSERT_TRUE(d);
    cell(d, 0, int(BulkEntryColumn::name), QStringLiteral("Tea"));
    cell(d, 1, int(BulkEntryColumn::salePrice), QStringLiteral("0.750"));
    const struct {
        const char* way;
        std::function<void()> close;
    } ways[] = {
        {"cancel",
         [&] {
             QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("bulkEntryCancel")), Qt::LeftButton);
         }},
        {"Escape", [&] { QTest::keyClick(d, Qt::Key_Escape); }},
        {"the window's close", [&] { d->close(); }},
    };
    // One dialog goes through all three ways in turn. This works only because each default answer
    // leaves it open with its rows still filled, so the next way has something to ask about.
    for (const auto& w : ways) {
        SCOPED_TRACE(w.way);
        w.close();
        answerByDefault(shownDiscardQuestion("bulkEntryDiscardDialog"));
        settle();
        ASSERT_TRUE(d && d->isVisible());
        EXPECT_EQ(d->drafts()[0].name, QStringLiteral("Tea"));
        // The price is kept as the text that was typed, so its last zero survives.
        EXPECT_EQ(d->drafts()[1].salePrice, QStringLiteral("0.750"));
    }

    // The same button as in the first way, now answered by choosing to discard: only this closes
    // the dialog, and nothing typed becomes a product.
    QTest::mouseClick(d->findChild<QPushButton*>(QStringLiteral("bulkEntryCancel")), Qt::LeftButton);
    pressButton(shownDiscardQuestion("bulkEntryDiscardDialog"), "discardTypedButton");
    EXPECT_TRUE(waitUntil([&] { return !d || !d->isVisible(); }));
    EXPECT_EQ(count(QStringLiteral("products WHERE deleted_at IS NULL")), 0);
}

} // namespace product_bulk_entry_tests
} // namespace tamvoria::test
