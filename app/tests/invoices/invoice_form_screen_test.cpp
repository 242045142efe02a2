// The invoice form's screen offscreen: the search fields typed into, Enter on
// the best-ranked candidate, leaving and clearing them; a quantity typed
// while the form redraws; the bulk add; crossing 1200 pixels; the date
// pickers on stored dates outside their range; the edit banner, the locked
// page and the save commands; the close asking before typed lines go.
#include "invoices/invoice_screen_test_support.h"

#include "core/utils/bidi_text.h"
#include "../discard_question_support.h"
#include "../text_direction_support.h"
#include "presentation/screens/invoices/invoice_line_cards.h"
#include "../scanner_keys.h"

#include <QComboBox>
#include <QHelpEvent>
#include <QKeySequence>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QToolButton>
#include <QToolTip>

namespace tamvoria::test {
namespace {

// Drives the invoice form through its real widgets and checks the result in two places: what the
// widgets show and what the controller behind formOf() holds. A test seeds what it needs, opens a
// location with openAt(), then finds controls by object name with part(), which gives null for a
// control the current layout does not have. Keys go to the focused widget, so the helpers that
// press and walk depend on where the step before left the focus. settle() follows an action whose
// effects must show before the next check.
class InvoiceFormScreenTest : public InvoiceScreenTest {
  protected:
    // Selecting the old text first makes the typed text replace it instead of joining it. The
    // ASSERT leaves this helper only, so a test that passes a null field still runs its next
    // lines.
    static void typeInto(QLineEdit* field, const QString& text) {
        ASSERT_NE(field, nullptr);
        field->setFocus();
        field->selectAll();
        typeAsAPerson(field, text);
    }
    // The table's editor of one cell, opened as a click would.
    template <class W> W* editCell(int row, int column) {
        // EXPECT stands here because gtest's ASSERT macros return without a value and so do not
        // compile in a function that returns one.
        auto* table = part<QTableView>("linesTable");
        EXPECT_NE(table, nullptr);
        const QModelIndex index = table->model()->index(row, column);
        table->setFocus();
        table->setCurrentIndex(index); // opens the cell's editor, as a click does
        settle();
        // The editor is looked for as the cell's index widget first, then as the focused child of
        // the viewport. The cast gives null when the widget found is not a W, which is why callers
        // assert on the result before using it.
        return qobject_cast<W*>(table->indexWidget(index) ? table->indexWidget(index)
                                                          : table->viewport()->focusWidget());
    }
    // Where the keys are: "row field" inside the lines table ("row delete" on
    // a line's delete control), else the focused widget's name.
    std::string where() {
        // The row and field come from the table's current index and not from the focused editor,
        // so the answer also checks that the current cell moved along with the focus. Without a
        // table, as in the narrow layout, the focused widget's name is given.
        auto* table = part<QTableView>("linesTable");
        QWidget* focus = QApplication::focusWidget();
        if (!focus)
            return "nowhere";
        if (table && (focus == table || table->isAncestorOf(focus))) {
            const QModelIndex at = table->currentIndex();
            const QString field = at.column() == InvoiceLinesModel::deleteColumn
                                      ? QStringLiteral("delete")
                                      : InvoiceLinesModel::fieldOf(at.column());
            return std::to_string(at.row()) + ' ' + field.toStdString();
        }
        return focus->objectName().toStdString();
    }
    // The target is looked up at each press, so a run of presses follows the focus as it moves.
    // The host takes the key when nothing has the focus.
    void press(int key, Qt::KeyboardModifiers mods = {}) {
        QWidget* focus = QApplication::focusWidget();
        QTest::keyClick(focus ? focus : host.get(), Qt::Key(key), mods);
        settle();
    }
    // Returns one stop per step, noted after the key, so the starting place is not in the list.
    // With the Shift modifier the same Tab key walks backwards.
    std::vector<std::string> walk(Qt::KeyboardModifiers mods, int steps) {
        std::vector<std::string> stops;
        for (int i = 0; i < steps; ++i) {
            press(Qt::Key_Tab, mods);
            stops.push_back(where());
        }
        return stops;
    }
};

TEST_F(InvoiceFormScreenTest, TheContactFieldOffersByNameTakesTheBestOnEnterAndRestoresItsLabel) {
    const QString omar = contact(QStringLiteral("Omar 0912"));
    // The lambda is called at once, so the database guard inside it ends with the seeding and the
    // id can still be const. Yasir gets no code here, which is why his label later shows the
    // assigned CUS0002.
    const QString yasir = [&] {
        AllowDatabaseOnUiThread seeding;
        return c()
            .read(contactRepositoryProvider)
            .createContact({.tenantId = tenant,
                            .name = QStringLiteral("Yasir"),
                            .contactType = QStringLiteral("customer"),
                            .mobile = QStringLiteral("0912")})
            .id;
    }();
    {
        AllowDatabaseOnUiThread seeding;
        // Together the four contacts meet the query 0912 in different ways: Omar has it inside his
        // name, Yasir as his whole mobile number, Zain at the start of the code 09120, and the
        // insurer in a name that must be left out of a sales invoice.
        c().read(contactRepositoryProvider)
            .createContact({.tenantId = tenant,
                            .name = QStringLiteral("Zain"),
                            .contactType = QStringLiteral("both"),
                            .code = QStringLiteral("09120")});
        c().read(contactRepositoryProvider)
            .createContact({.tenantId = tenant,
                            .name = QStringLiteral("0912 Insurance"),
                            .contactType = QStringLiteral("insurer")});
    }
    openAt(QStringLiteral("/invoices/new?type=sales"));
    auto* field = part<AutocompleteField>("contactField");
    ASSERT_NE(field, nullptr);
    typeInto(field->lineEdit(), QStringLiteral("0912"));
    settle();
    ASSERT_TRUE(field->panelShown());
    QAbstractItemModel* options = field->optionsView()->model();
    ASSERT_EQ(options->rowCount(), 3); // the insurer is never offered here
    // Shown with its left-to-right stretches isolated, so a code keeps its order among Arabic.
    EXPECT_EQ(options->index(0, 0).data().toString(), isolatedLtrRuns(QStringLiteral("Omar 0912")));
    // The top row of the list and the one Enter takes are not the same: row 0 is Omar, yet Enter
    // chooses Yasir, whose mobile is exactly 0912. Code that simply took row 0 would fail here.
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    settle();
    EXPECT_EQ(formOf().contactId(), yasir);
    EXPECT_EQ(field->lineEdit()->text(), ltrIsolated(QStringLiteral("Yasir (CUS0002)")));
    EXPECT_FALSE(field->lineEdit()->hasFocus());
    EXPECT_FALSE(field->panelShown());

    // A half-typed search is dropped on leaving; the choice stands.
    typeInto(field->lineEdit(), QStringLiteral("zz"));
    // Moving the focus is what ends the search. The currency combo is just another control that
    // takes it, and it exists in the wide layout only.
    part<QComboBox>("currencyCombo")->setFocus();
    settle();
    EXPECT_EQ(field->lineEdit()->text(), ltrIsolated(QStringLiteral("Yasir (CUS0002)")));
    EXPECT_EQ(formOf().contactId(), yasir);

    // A click on the label selects it all, so typing replaces it.
    QTest::mouseClick(field->lineEdit(), Qt::LeftButton);
    settle();
    EXPECT_EQ(field->lineEdit()->selectedText(), ltrIsolated(QStringLiteral("Yasir (CUS0002)")));

    // A click on an option chooses it.
    QTest::keyClicks(field->lineEdit(), QStringLiteral("omar"));
    // The query was typed with no clearing of its own: it relies on the click above having
    // selected the label. Otherwise it would be added to "Yasir (CUS0002)" and match nothing. The
    // case differs from the stored "Omar" as well.
    settle();
    QListView* view = field->optionsView();
    ASSERT_EQ(view->model()->rowCount(), 1);
    // The rows are painted by the view and are not widgets, so the click goes to the viewport at
    // the middle of the row's rectangle.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                      view->visualRect(view->model()->index(0, 0)).center());
    settle();
    EXPECT_EQ(formOf().contactId(), omar);

    // Editing the text away leaves the invoice without a customer.
    field->lineEdit()->setFocus();
    field->lineEdit()->selectAll();
    // Emptied text is a choice of nobody and takes effect while the field still has the focus,
    // unlike the half-typed "zz" above, which left the contact as it was.
    QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
    settle();
    EXPECT_FALSE(formOf().contactId());
    typeInto(field->lineEdit(), QStringLiteral("nobody"));
    settle();
    EXPECT_TRUE(part<QLabel>("autocompleteNoResults") != nullptr);
    // Enter with no candidate must not bring back the earlier contact or take one that does not
    // match.
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    EXPECT_FALSE(formOf().contactId());
}

// The lines by the keyboard: a new line takes the keys at its product; a
// product chosen with Enter leaves the keys on its cell, and Tab goes on
// cell by cell (past a unit cell that offers no choice) and on to the next
// line; Tab back into a cell holding a product opens no empty options.
TEST_F(InvoiceFormScreenTest, TheLinesAreWalkedByTabCellByCellAndANewLineTakesTheKeys) {
    // The two products differ on purpose. Tea has no second unit, so Tab passes over its unit
    // cell; Water gets a carton of 12 below and so has a unit to choose.
    stocked(QStringLiteral("Tea"), 10);
    const auto water = stocked(QStringLiteral("Water"), 2.5);
    {
        AllowDatabaseOnUiThread seeding;
        c().read(productRepositoryProvider)
            .saveUnitsAndBarcodes(*water, {}, {{.unitName = QStringLiteral("carton"), .factor = 12}});
    }
    contact(QStringLiteral("Omar"));
    openAt(QStringLiteral("/invoices/new"));
    auto* table = part<QTableView>("linesTable");
    ASSERT_NE(table, nullptr);
    const auto typeAndEnter = [&](const QString& text) {
        typeAsAPerson(nullptr, text);
        press(Qt::Key_Return);
    };

    // A customer chosen with Enter: Tab goes on from the customer field.
    part<AutocompleteField>("contactField")->lineEdit()->setFocus();
    typeAndEnter(QStringLiteral("Omar"));
    ASSERT_TRUE(formOf().contactId());
    press(Qt::Key_Tab);
    EXPECT_EQ(where(), "addContactButton");

    part<QPushButton>("addLineButton")->setFocus();
    press(Qt::Key_Space);
    // A new form starts with one blank line, so the added one is row 1. Row 0 is still blank and
    // is filled next.
    ASSERT_EQ(formOf().lines()->size(), 2);
    EXPECT_EQ(where(), "1 product");

    table->setFocus();
    table->setCurrentIndex(table->model()->index(0, InvoiceLinesModel::productColumn));
    settle();
    typeAndEnter(QStringLiteral("Tea"));
    EXPECT_TRUE(formOf().lines()->at(0).productId);
    // The focus is on the table itself and no longer on an editor, with the product cell still
    // current. The walk below starts from there, so its first stop is the description.
    EXPECT_EQ(QApplication::focusWidget(), table);
    EXPECT_EQ(walk({}, 7),
              (std::vector<std::string>{"0 description", "0 quantity", "0 unitPrice", "0 discountAmount",
                                        "0 taxPercent", "0 delete", "1 product"}));
    typeAndEnter(QStringLiteral("Water"));
    // The units of a chosen product arrive later than the choice. The walk has to wait for them,
    // because the unit cell is a stop only once there is something to choose.
    ASSERT_TRUE(waitUntil([&] { return formOf().unitsOf(water->id).size() == 1; }));
    EXPECT_EQ(walk({}, 8),
              (std::vector<std::string>{"1 unit", "1 description", "1 quantity", "1 unitPrice",
                                        "1 discountAmount", "1 taxPercent", "1 delete", "2 product"}))
        << "Tab past the last line with an item makes a new line";
    ASSERT_EQ(formOf().lines()->size(), 3);
    // Eight steps back from "2 product" pass the seven other stops of row 1, from delete to unit,
    // and end on its product cell, the mirror of the walk before.
    EXPECT_EQ(walk(Qt::ShiftModifier, 8).back(), "1 product");
    // The focus sits on the line edit inside the picker, so the picker is its parent.
    auto* picker = qobject_cast<AutocompleteField*>(QApplication::focusWidget()->parentWidget());
    ASSERT_NE(picker, nullptr);
    EXPECT_FALSE(picker->panelShown());
    // The whole label is selected, so the next typed letter would start a new search rather than
    // lengthen the label.
    EXPECT_EQ(picker->lineEdit()->selectedText(), picker->chosenLabel());
    // Down lists the catalogue, not the matches of the label.
    press(Qt::Key_Down);
    ASSERT_TRUE(picker->panelShown());
    // Two rows are Tea and Water, the whole catalogue. Searching by the label "Water" would have
    // given one.
    EXPECT_EQ(picker->optionsView()->model()->rowCount(), 2);

    // The narrow layout's new line card takes the keys too.
    resizeTo(1199);
    part<QPushButton>("addLineButton")->setFocus();
    press(Qt::Key_Space);
    ASSERT_EQ(formOf().lines()->size(), 4);
    InvoiceLineCard* card = nullptr;
    // The focus is on a field deep inside the card, so the parents are climbed until one is a
    // card. Its line id then ties it to the fourth line, index 3, and not to a card that merely
    // looks the same.
    for (QWidget* w = QApplication::focusWidget(); w && !card; w = w->parentWidget())
        card = qobject_cast<InvoiceLineCard*>(w);
    ASSERT_NE(card, nullptr) << where();
    EXPECT_EQ(card->lineId(), formOf().lines()->at(3).id);
    EXPECT_EQ(QApplication::focusWidget()->parentWidget()->objectName(), QStringLiteral("productPicker"));
}

// A line goes by the keys alone: its delete control is reached by Tab and
// names its key; Delete, Space or Enter on it, or Delete on the line while no
// field edits text, removes the line and leaves the keys where it stood. The
// only line has no delete stop, and Delete in a field deletes a letter.
TEST_F(InvoiceFormScreenTest, ALineIsRemovedByTheKeysAlone) {
    openAt(QStringLiteral("/invoices/new"));
    auto* table = part<QTableView>("linesTable");
    ASSERT_NE(table, nullptr);
    InvoiceFormController& f = formOf();
    // Brings the form to exactly these descriptions. Removal stops at one line, which is reused
    // for the first text, so the list must not be empty. The edits go to the controller and not
    // through the cells, hence the refresh before settling.
    const auto described = [&](const QStringList& texts) {
        while (f.lines()->size() > 1)
            f.removeLine(0);
        f.editDescription(0, texts.front());
        for (int i = 1; i < texts.size(); ++i) {
            f.addBlankLine();
            f.editDescription(i, texts[i]);
        }
        f.lines()->refreshAll();
        settle();
    };
    const auto descriptions = [&] {
        QStringList out;
        for (const InvoiceLineItem& l : f.lines()->lines())
            out << l.description;
        return out;
    };
    const auto enterCell = [&](int row, int column) {
        table->setFocus();
        table->setCurrentIndex(table->model()->index(row, column));
        settle();
    };
    // The lines are built anew for each key, since a round removes two of the three.
    for (const int key : {Qt::Key_Delete, Qt::Key_Space, Qt::Key_Return}) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        described({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c")});
        // Tax is the last field before the delete control, so one Tab reaches it.
        enterCell(1, InvoiceLinesModel::taxColumn);
        press(Qt::Key_Tab);
        ASSERT_EQ(where(), "1 delete");
        // The first press removes "b" from a, b, c and leaves the keys on row 1, now "c". The
        // second removes "c"; row 1 is gone and the line left has no delete stop, so the keys fall
        // back to its product cell.
        press(key);
        EXPECT_EQ(descriptions(), (QStringList{QStringLiteral("a"), QStringLiteral("c")}));
        EXPECT_EQ(where(), "1 delete") << "on the line now in its place";
        press(key);
        EXPECT_EQ(descriptions(), QStringList{QStringLiteral("a")});
        EXPECT_EQ(where(), "0 product") << "the only line left, at its first field";
    }

    // Delete on a line's cell that holds no field (its total).
    described({QStringLiteral("a"), QStringLiteral("b")});
    enterCell(0, InvoiceLinesModel::totalColumn);
    press(Qt::Key_Delete);
    EXPECT_EQ(descriptions(), QStringList{QStringLiteral("b")});

    // The only line: no delete stop, nothing removed.
    enterCell(0, InvoiceLinesModel::taxColumn);
    // From the tax cell of a single line Tab leaves the table for the notes, where with two lines
    // it would have stopped on "0 delete".
    EXPECT_EQ(walk({}, 1), std::vector<std::string>{"notesField"});
    enterCell(0, InvoiceLinesModel::totalColumn);
    press(Qt::Key_Delete);
    EXPECT_EQ(f.lines()->size(), 1);

    // In a field, Delete is the field's.
    described({QStringLiteral("xy"), QStringLiteral("b")});
    auto* field = editCell<QLineEdit>(0, InvoiceLinesModel::descriptionColumn);
    ASSERT_NE(field, nullptr);
    // Setting the caret also drops any selection, so Delete takes the one letter after it: "xy"
    // becomes "y". With the text still selected the whole description would go.
    field->setCursorPosition(0);
    press(Qt::Key_Delete);
    EXPECT_EQ(descriptions(), (QStringList{QStringLiteral("y"), QStringLiteral("b")}));

    // The control names its key.
    const QRect cell = table->visualRect(table->model()->index(0, InvoiceLinesModel::deleteColumn));
    // An item view answers tooltip events on its viewport, so the event is sent there with the
    // cell's centre in viewport coordinates, plus the same point on the screen for placing the
    // tip.
    QHelpEvent tip(QEvent::ToolTip, cell.center(), table->viewport()->mapToGlobal(cell.center()));
    QApplication::sendEvent(table->viewport(), &tip);
    EXPECT_EQ(QToolTip::text(), QStringLiteral(u"حذف البند (Del)"));
    // The tooltip is shared by the whole application, so it is hidden before it can be left over
    // for another test.
    QToolTip::hideText();
}

TEST_F(InvoiceFormScreenTest, AQuantityTypedWhileTheFormRedrawsKeepsItsTextAndCaret) {
    const auto tabs = stocked(QStringLiteral("Tabs"), 10);
    openAt(QStringLiteral("/invoices/new"));
    InvoiceFormController& f = formOf();
    // A second line is needed so that a change to row 1 can redraw the form while row 0 is being
    // typed into.
    f.addBlankLine();
    auto* quantity = editCell<QLineEdit>(0, InvoiceLinesModel::quantityColumn);
    ASSERT_NE(quantity, nullptr);
    quantity->selectAll();
    QTest::keyClick(quantity, Qt::Key_1);
    // Redraws between the keys: the totals, another line, the whole list.
    f.editTax(1, QStringLiteral("5"));
    f.lines()->refreshAll();
    settle();
    // The text must stay "1" and not turn into a formatted "1.00", with the caret after it. A
    // redraw that moved the caret to the front would make the next key give "21", and one that
    // selected the text would give "2".
    EXPECT_EQ(quantity->text(), QStringLiteral("1"));
    EXPECT_EQ(quantity->cursorPosition(), 1);
    QTest::keyClick(quantity, Qt::Key_2);
    settle();
    EXPECT_EQ(quantity->text(), QStringLiteral("12"));
    EXPECT_EQ(quantity->cursorPosition(), 2);
    EXPECT_EQ(f.lines()->at(0).quantity, 12.0);
    // Twelve pieces without a price still total 0.00. The quantity only counts once the product
    // below brings its price.
    EXPECT_EQ(part<QLabel>("grandTotalText")->text(), ltrIsolated(QStringLiteral("0.00 ج.س")));

    // A product chosen by the program refreshes the open fields at once.
    auto* price = editCell<QLineEdit>(0, InvoiceLinesModel::unitPriceColumn);
    ASSERT_NE(price, nullptr);
    QTest::keyClicks(price, QStringLiteral("7"));
    // A value set by the program does replace what the open field holds, unlike a redraw: the
    // typed 7 gives way to the product's 10.00, and the total becomes 12 x 10 = 120.00.
    f.chooseProduct(0, f.products().productById(tabs->id));
    settle();
    EXPECT_EQ(price->text(), QStringLiteral("10.00"));
    EXPECT_EQ(part<QLabel>("grandTotalText")->text(), ltrIsolated(QStringLiteral("120.00 ج.س")));
}

// Typed key by key into the rate field, the rate converts the lines as it
// grows, and the keys stay in the field.
TEST_F(InvoiceFormScreenTest, ARateTypedInItsFieldConvertsTheLinesAndKeepsTheKeys) {
    openAt(QStringLiteral("/invoices/new"));
    InvoiceFormController& f = formOf();
    f.editDescription(0, QStringLiteral("Rent"));
    f.editUnitPrice(0, QStringLiteral("1500"));
    // The change finishes later, so the future is waited for before the field is used. With no
    // rate stored the price stays 1500 until one is typed.
    QFuture<void> changed = f.onCurrencyChanged(QStringLiteral("USD")); // no dollar rate stored
    ASSERT_TRUE(waitUntil([&] { return changed.isFinished(); }));
    settle();
    auto* rate = part<QLineEdit>("exchangeRateField");
    ASSERT_NE(rate, nullptr);
    EXPECT_EQ(f.lines()->at(0).unitPrice, 1500.0);
    typeInto(rate, QStringLiteral("600"));
    settle();
    EXPECT_EQ(rate->text(), QStringLiteral("600"));
    EXPECT_EQ(QApplication::focusWidget(), rate);
    // 1500 / 600 = 2.5. On the way the field held 6 and 60, so the conversions must not pile up:
    // dividing by 6, then 60, then 600 would leave about 0.007.
    EXPECT_EQ(f.lines()->at(0).unitPrice, 2.5);
}

TEST_F(InvoiceFormScreenTest, TheProductPickerTakesTheBestRankedProductOnEnter) {
    NewProduct coded;
    coded.code = QStringLiteral("P-2");
    // The same NewProduct is changed and passed again, so the products differ in just the fields
    // set between the calls. The barcode is set before the last one and belongs to Bandage alone.
    stocked(QStringLiteral("Syrup"), 5, 10, 0, 0, coded);
    coded.code = QStringLiteral("P-10");
    stocked(QStringLiteral("Syrup"), 6, 10, 0, 0, coded);
    coded.code = QStringLiteral("X");
    coded.barcode = QStringLiteral("p-1");
    const auto barcoded = stocked(QStringLiteral("Bandage"), 7, 10, 0, 0, coded);
    openAt(QStringLiteral("/invoices/new"));
    auto* picker = editCell<AutocompleteField>(0, InvoiceLinesModel::productColumn);
    ASSERT_NE(picker, nullptr);
    QTest::keyClicks(picker->lineEdit(), QStringLiteral("syr"));
    settle();
    QAbstractItemModel* options = picker->optionsView()->model();
    ASSERT_EQ(options->rowCount(), 2);
    EXPECT_EQ(options->index(0, 0).data().toString(), isolatedLtrRuns(QStringLiteral("Syrup")));
    // The names are equal, so the code in the second line tells the two apart: P-10 comes before
    // P-2, although it was created after it.
    EXPECT_EQ(options->index(0, 0).data(Qt::UserRole).toString(),
              QStringLiteral("الكود: ") + ltrIsolated(QStringLiteral("P-10")));
    picker->lineEdit()->selectAll();
    QTest::keyClicks(picker->lineEdit(), QStringLiteral("P-1"));
    // Two products answer to "P-1": the code P-10 begins with it, and Bandage's barcode p-1 equals
    // it but for case. The whole match wins. There is no settle before Enter, so the pick must
    // follow the text just typed and not the options still listed for "syr".
    QTest::keyClick(picker->lineEdit(), Qt::Key_Return);
    settle();
    EXPECT_EQ(formOf().lines()->at(0).productId, barcoded->id);
    EXPECT_EQ(formOf().lines()->at(0).unitPrice, 7.0);
}

// A code inside Arabic ("117-B2026" after "الكود:" or an Arabic name) reads
// in its own order in the offered products and in the cell that took one,
// edited or not.
TEST_F(InvoiceFormScreenTest, ACodeReadsInItsOwnOrderInTheOptionsAndTheChosenCell) {
    NewProduct coded;
    coded.code = QStringLiteral("117-B2026");
    const auto rice = stocked(QStringLiteral("أرز"), 5, 10, 0, 0, coded);
    openAt(QStringLiteral("/invoices/new"));
    auto* picker = editCell<AutocompleteField>(0, InvoiceLinesModel::productColumn);
    ASSERT_NE(picker, nullptr);
    QTest::keyClicks(picker->lineEdit(), QStringLiteral("117"));
    settle();
    QAbstractItemModel* options = picker->optionsView()->model();
    ASSERT_EQ(options->rowCount(), 1);
    // The second line of an option is kept under UserRole, where the Arabic word for the code
    // stands before it. That mix is what could reorder the parts around the hyphen.
    const QString subtitle = options->index(0, 0).data(Qt::UserRole).toString();
    EXPECT_TRUE(readsLeftToRightInArabic(subtitle, QStringLiteral("117"), QStringLiteral("B2026")))
        << subtitle.toStdString();
    QTest::keyClick(picker->lineEdit(), Qt::Key_Return);
    settle();
    ASSERT_EQ(formOf().lines()->at(0).productId, rice->id);
    // The cell is opened again, because choosing with Enter hands the focus back to the table. The
    // text checked is that of the editor as it opens on a stored product.
    auto* chosen = editCell<AutocompleteField>(0, InvoiceLinesModel::productColumn);
    ASSERT_NE(chosen, nullptr);
    const QString cell = chosen->lineEdit()->text();
    EXPECT_TRUE(cell.contains(QStringLiteral("أرز"))) << cell.toStdString();
    EXPECT_TRUE(readsLeftToRightInArabic(cell, QStringLiteral("117"), QStringLiteral("B2026"))) << cell.toStdString();
    // Not being edited, the cell paints the table's own text: the same order.
    const QString painted =
        formOf().lines()->index(0, InvoiceLinesModel::productColumn).data(Qt::DisplayRole).toString();
    EXPECT_TRUE(readsLeftToRightInArabic(painted, QStringLiteral("117"), QStringLiteral("B2026")))
        << painted.toStdString();
}

TEST_F(InvoiceFormScreenTest, BulkAddKeepsTheTicksAQueryHidesAndAddsInCatalogueOrder) {
    const auto a = stocked(QStringLiteral("Aspirin"), 1);
    const auto b = stocked(QStringLiteral("Bandage"), 2);
    const auto d = stocked(QStringLiteral("Dressing"), 3);
    openAt(QStringLiteral("/invoices/new"));
    tap(part<QPushButton>("bulkAddButton"));
    QDialog* dialog = dialogNamed("bulkAddDialog");
    ASSERT_NE(dialog, nullptr);
    auto* list = dialog->findChild<QListView*>(QStringLiteral("bulkAddList"));
    auto* add = dialog->findChild<QPushButton*>(QStringLiteral("addSelectedButton"));
    // With nothing ticked there is nothing to add.
    EXPECT_FALSE(add->isEnabled());
    QAbstractItemModel* m = list->model();
    ASSERT_EQ(m->rowCount(), 3);
    for (const int row : {2, 0}) // ticked out of order
        m->setData(m->index(row, 0), Qt::Checked, Qt::CheckStateRole);
    // The query leaves one row and hides both ticked ones, so the ticks must be kept apart from
    // the rows shown.
    QTest::keyClicks(dialog->findChild<QLineEdit*>(QStringLiteral("bulkAddSearch")), QStringLiteral("band"));
    settle();
    ASSERT_EQ(m->rowCount(), 1);
    // Selecting the results adds Bandage to the hidden ticks instead of replacing them: 2 + 1 = 3.
    tap(dialog->findChild<QPushButton*>(QStringLiteral("selectResultsButton")));
    EXPECT_EQ(dialog->findChild<QLabel*>(QStringLiteral("bulkSelectedCount"))->text(),
              QStringLiteral("المحدد: 3"));
    tap(add);
    settle();
    QStringList added;
    for (const InvoiceLineItem& l : formOf().lines()->lines())
        added << l.description;
    // The order is the catalogue's, although Dressing was ticked first and Bandage last. Exactly
    // three lines also means that the blank line of the new form did not stay among them.
    EXPECT_EQ(added, (QStringList{QStringLiteral("Aspirin"), QStringLiteral("Bandage"),
                                  QStringLiteral("Dressing")}));
    (void)a, (void)b, (void)d;
}

TEST_F(InvoiceFormScreenTest, CrossingTwelveHundredPixelsKeepsEverythingTyped) {
    // 1199 is the last width of the narrow layout and 1200 the first of the wide one, so a single
    // pixel tests the limit from both sides.
    openAt(QStringLiteral("/invoices/new"), {1199, 900});
    EXPECT_EQ(screen()->isDesktopLayout(), false);
    EXPECT_EQ(part<QWidget>("saveDraftButton"), nullptr);
    EXPECT_EQ(part<QWidget>("currencyCombo"), nullptr);
    EXPECT_EQ(part<QWidget>("dueDateRow"), nullptr);
    typeInto(part<QLineEdit>("quantityField"), QStringLiteral("3.50"));
    part<QPlainTextEdit>("notesField")->setPlainText(QStringLiteral("تسليم غداً"));
    settle();
    resizeTo(1200);
    EXPECT_EQ(screen()->isDesktopLayout(), true);
    ASSERT_NE(part<QWidget>("saveDraftButton"), nullptr);
    EXPECT_NE(part<QWidget>("currencyCombo"), nullptr);
    auto* table = part<QTableView>("linesTable");
    // The quantity was typed into a card and is read here from the table's model, so it has passed
    // through the shared line. The text keeps its last zero, "3.50" and not "3.5".
    EXPECT_EQ(table->model()->index(0, InvoiceLinesModel::quantityColumn).data().toString(),
              QStringLiteral("3.50"));
    EXPECT_EQ(part<QPlainTextEdit>("notesField")->toPlainText(), QStringLiteral("تسليم غداً"));
    // The field is looked up again after the change of layout instead of keeping a pointer from
    // before, since a layout's controls need not outlive it.
    resizeTo(1199);
    EXPECT_EQ(part<QLineEdit>("quantityField")->text(), QStringLiteral("3.50"));
}

TEST_F(InvoiceFormScreenTest, DatePickersOpenOnStoredDatesOutsideTheirRange) {
    const QString supplier = contact(QStringLiteral("Nile"), QStringLiteral("vendor"));
    QString id;
    {
        AllowDatabaseOnUiThread seeding;
        id = c().read(invoiceServiceProvider)
                 .createPurchaseInvoice({.supplierId = supplier,
                                         .createAccountingEntry = false,
                                         .currency = QStringLiteral("SDG"),
                                         .dueDate = at(2019, 1, 1),
                                         .invoiceDate = at(2019, 6, 1),
                                         .lines = {{.description = QStringLiteral("x"), .quantity = 1}},
                                         .tenantId = tenant})
                 .id;
    }
    // The answers are used in the order the pickers open: a date for the invoice date, then none,
    // which stands for a cancelled picker.
    dates.dateAnswers = {QDate(2024, 5, 5), std::nullopt};
    openAt(QStringLiteral("/invoices/") + id + QStringLiteral("/edit"));
    tap(part<QWidget>("invoiceDateRow"));
    settle();
    ASSERT_EQ(dates.dateRequests.size(), 1u);
    EXPECT_EQ(dates.dateRequests[0].first, QDate(2020, 1, 1));
    EXPECT_EQ(dates.dateRequests[0].last, QDate(2025, 3, 1));
    // The stored 2019-06-01 lies before the range, so the picker opens on the nearest day it
    // allows, 2020-01-01.
    EXPECT_EQ(dates.dateRequests[0].initial, QDate(2020, 1, 1));
    EXPECT_EQ(formOf().invoiceDate().date(), QDate(2024, 5, 5));
    tap(part<QWidget>("dueDateRow"));
    settle();
    ASSERT_EQ(dates.dateRequests.size(), 2u);
    // The range for the due date starts at the invoice date just picked, 2024-05-05, and not at
    // the stored one. The due date of 2019-01-01 is earlier still and is moved up to that day for
    // opening.
    EXPECT_EQ(dates.dateRequests[1].first, QDate(2024, 5, 5));
    EXPECT_EQ(dates.dateRequests[1].last, QDate(2026, 3, 1));
    EXPECT_EQ(dates.dateRequests[1].initial, QDate(2024, 5, 5));
    // The moved-up day is just where the picker opens. Cancelling must not write it to the
    // invoice, so the stored date stays even outside the range.
    EXPECT_EQ(formOf().dueDate()->date(), QDate(2019, 1, 1)); // cancelled: unchanged
    tap(part<QWidget>("dueDateClear"));
    EXPECT_FALSE(formOf().dueDate());
}

TEST_F(InvoiceFormScreenTest, ALockedDraftShowsTheBannerTakesNoInputAndAPostedOneOnlyItsPage) {
    const QString customer = contact(QStringLiteral("Ali"));
    const QString paid = draftSale(customer);
    // Even 0.0001 paid locks a draft, an amount that would show as 0.00 at two decimals. The
    // column is written directly, so no payment has to be made.
    setInvoiceColumn(paid, QStringLiteral("paid_amount"), 0.0001);
    openAt(QStringLiteral("/invoices/") + paid + QStringLiteral("/edit"));
    EXPECT_NE(part<QWidget>("editBanner"), nullptr);
    EXPECT_FALSE(part<QWidget>("savePostButton")->isEnabled());
    EXPECT_FALSE(part<QWidget>("saveDraftButton")->isEnabled());
    EXPECT_FALSE(part<QWidget>("linesTable")->isEnabled());
    EXPECT_FALSE(part<QWidget>("addLineButton")->isEnabled());
    EXPECT_TRUE(part<QWidget>("closeButton")->isEnabled());
    // A tap on the disabled button must change nothing: the draft keeps its one line.
    tap(part<QWidget>("addLineButton"));
    EXPECT_EQ(formOf().lines()->size(), 1);

    const QString posted = draftSale(customer);
    // The status alone turns the same kind of draft into a posted invoice. Its page then takes the
    // place of the form, which is why there is no table at all rather than a disabled one.
    setInvoiceColumn(posted, QStringLiteral("status"), QStringLiteral("pending"));
    openAt(QStringLiteral("/invoices/") + posted);
    ASSERT_NE(part<QWidget>("invoiceLockedPage"), nullptr);
    EXPECT_EQ(part<QWidget>("linesTable"), nullptr);
    EXPECT_EQ(part<QLabel>("invoiceLockedText")->text(),
              QStringLiteral("الفاتورة مرحّلة ولا يمكن تعديلها. لتصحيحها استخدم قيد عكسي أو فاتورة جديدة."));
}

TEST_F(InvoiceFormScreenTest, TwoQuickPressesPostOneInvoiceAndTheOpenerShowsTheMessage) {
    const auto tabs = stocked(QStringLiteral("Tabs"), 10, 100, 2);
    openAt(QStringLiteral("/invoices/new"));
    InvoiceFormController& f = formOf();
    f.onContactChanged(contact(QStringLiteral("Ali")));
    f.chooseProduct(0, f.products().productById(tabs->id));
    settle();
    // The gate holds the database, so the first save cannot finish before the second tap. Without
    // it the screen might already be closed by then and the double press would go untested.
    QSemaphore gate;
    QFuture<void> held = db().run([&gate] { gate.acquire(); });
    auto* post = part<QPushButton>("savePostButton");
    tap(post);
    // The button has to be disabled as soon as it is pressed, before the save has done its work.
    // EXPECT lets the test go on after a failure, so the gate is still released; leaving here
    // would keep the held job waiting.
    EXPECT_FALSE(post->isEnabled());
    tap(post);
    gate.release();
    EXPECT_TRUE(waitUntil([&] { return !screen(); }));
    settle();
    EXPECT_EQ(count(QStringLiteral("invoices")), 1);
    // The line has a quantity of 1, so one posting takes 100 down to 99. A second would leave 98.
    EXPECT_EQ(stockOf(tabs->id), 99.0);
    EXPECT_EQ(router->location(), QStringLiteral("/invoices"));
    // The message is looked for on the host, because the form that started the save is gone by
    // now.
    ASSERT_NE(SnackBar::current(host.get()), nullptr);
    EXPECT_EQ(SnackBar::current(host.get())->text(), QStringLiteral("تم حفظ الفاتورة وإنشاء القيد المحاسبي"));
}

TEST_F(InvoiceFormScreenTest, TheInsurerIsChosenClearedAndAddedThroughTheContactForm) {
    // Set before the form opens, so that it is built for a pharmacy.
    setState(c(), businessTypeProvider, BusinessType::pharmacy);
    const QString shiekan = PosTest::insurer(QStringLiteral("Shiekan"), 80);
    openAt(QStringLiteral("/invoices/new"));
    auto* field = part<AutocompleteField>("insurerField");
    ASSERT_NE(field, nullptr);
    // Measured before the choice, since the label and the clear button that come with it could
    // change the width.
    const int fieldWidth = field->width();
    typeInto(field->lineEdit(), QStringLiteral("shie"));
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    settle();
    EXPECT_EQ(formOf().insurerContactId(), shiekan);
    // A choice keeps the field as wide as its card.
    EXPECT_EQ(field->width(), fieldWidth);
    EXPECT_EQ(part<QLineEdit>("coverageField")->text(), QStringLiteral("80"));
    auto* clear = part<QToolButton>("autocompleteClear");
    ASSERT_NE(clear, nullptr);
    EXPECT_EQ(clear->toolTip(), QStringLiteral("بدون تأمين"));
    tap(clear);
    settle();
    EXPECT_FALSE(formOf().insurerContactId());
    // Clearing the insurer leaves the percentage as it was. The next insurer replaces it with its
    // own, 65 below.
    EXPECT_EQ(formOf().coverageText(), QStringLiteral("80"));

    // This is the contact that the add button's form will hand back.
    newContact = NewContact{.name = QStringLiteral("Blue Nile Care"),
                            .contactType = QStringLiteral("insurer"),
                            .defaultCoveragePercent = 65};
    tap(part<QPushButton>("addInsurerButton"));
    EXPECT_TRUE(waitUntil([&] { return formOf().insurerContactId().has_value(); }));
    settle();
    EXPECT_EQ(formOf().coverageText(), QStringLiteral("65"));
    EXPECT_EQ(SnackBar::current(host.get())->text(), QStringLiteral("تمت إضافة شركة التأمين"));
    // The field's label is waited for by itself, since it can follow later than the id and the
    // message already checked.
    EXPECT_TRUE(
        waitUntil([&] { return field->lineEdit()->text() == ltrIsolated(QStringLiteral("Blue Nile Care (CON0002)")); }));
}

TEST_F(InvoiceFormScreenTest, ASuppliersCodeKeepsItsBracketsInAnArabicName) {
    {
        AllowDatabaseOnUiThread seeding;
        c().read(contactRepositoryProvider)
            .createContact({.tenantId = tenant,
                            .name = QStringLiteral("مورد النيل"),
                            .contactType = QStringLiteral("vendor"),
                            .code = QStringLiteral("VEN0001")});
    }
    openAt(QStringLiteral("/invoices/new?type=purchase"));
    // The chosen supplier keeps the brackets around its code.
    auto* field = part<AutocompleteField>("contactField");
    ASSERT_NE(field, nullptr);
    field->lineEdit()->setFocus();
    // The query is the second word of the name, so a match inside the name is enough.
    typeAsAPerson(field->lineEdit(), QStringLiteral("النيل"));
    settle();
    QTest::keyClick(field->lineEdit(), Qt::Key_Return);
    settle();
    // Brackets have no direction of their own and would turn with the Arabic around them, so they
    // are isolated along with the code. The Arabic name stays outside, whereas a Latin label such
    // as "Yasir (CUS0002)" is isolated whole.
    EXPECT_EQ(field->lineEdit()->text(), QStringLiteral("مورد النيل ") + ltrIsolated(QStringLiteral("(VEN0001)")));
}

// The close button on lines typed and not saved asks first, and the default
// answer keeps them; Escape leaves the form as it is. A new form with nothing
// typed, or a draft opened and left unchanged, closes at once.
TEST_F(InvoiceFormScreenTest, ClosingOverTypedLinesAsksAndTheDefaultKeepsThem) {
    const QString draft = draftSale(contact(QStringLiteral("Ali")));
    for (const QString& location : {QStringLiteral("/invoices/new?type=sales"),
                                    QStringLiteral("/invoices/") + draft + QStringLiteral("/edit")}) {
        SCOPED_TRACE(location.toStdString());
        openAt(location);
        tap(part<QWidget>("closeButton"));
        EXPECT_TRUE(waitUntil([&] { return screen() == nullptr; })) << "nothing typed: no question";
    }

    openAt(QStringLiteral("/invoices/new?type=sales"));
    // Taken after this form is opened, since the screens of the loop above are closed.
    InvoiceFormController& f = formOf();
    f.editDescription(0, QStringLiteral("Tea"));
    f.editUnitPrice(0, QStringLiteral("1.250"));
    f.addBlankLine();
    f.editDescription(1, QStringLiteral("Sugar"));
    settle();
    tap(part<QWidget>("closeButton"));
    answerByDefault(shownDiscardQuestion("invoiceDiscardDialog"));
    settle();
    // The screen must still be there before formOf() is asked for its lines.
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(formOf().lines()->size(), 2);
    // Escape goes to whatever has the focus, so the table is given it first and the key reaches
    // the form from inside its lines.
    part<QWidget>("linesTable")->setFocus();
    press(Qt::Key_Escape);
    ASSERT_NE(screen(), nullptr);
    EXPECT_EQ(formOf().lines()->at(1).description, QStringLiteral("Sugar"));

    // Keeping the lines did not save them, so closing asks again. This time the discard button is
    // pressed, and the screen goes.
    tap(part<QWidget>("closeButton"));
    QDialog* question = shownDiscardQuestion("invoiceDiscardDialog");
    ASSERT_TRUE(question);
    QTest::mouseClick(question->findChild<QPushButton*>(QStringLiteral("discardTypedButton")),
                      Qt::LeftButton);
    EXPECT_TRUE(waitUntil([&] { return screen() == nullptr; }));
}

} // namespace
} // namespace tamvoria::test
