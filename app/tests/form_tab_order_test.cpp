// The forms read by the keyboard: Tab goes through every field of a form in
// the order it is laid out (top to bottom, and along a row in the reading
// direction), in Arabic and English, and what is typed while tabbing is what
// the product form saves. Also the product form's one title and one save, its
// units by name, the new shop's default warehouse and the products list's
// search by a unit's own barcode.
#include "product_screens_test_support.h"

#include "presentation/screens/contacts/contact_form_screen.h"
#include "presentation/screens/invoices/invoice_form_screen.h"
#include "presentation/screens/products/products_screen.h"
#include "providers/invoices/invoice_form_controller.h"
#include "presentation/widgets/common/screen_layouts.h"
#include "presentation/widgets/inventory/bulk_edit_products_dialog.h"
#include "presentation/widgets/search/global_search_dialog.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"

#include <QAbstractItemView>
#include <QAbstractButton>
#include <QAbstractSpinBox>
#include <QScrollArea>
#include <QScrollBar>
#include <QTableView>

namespace tamvoria::test {
namespace form_tab_order_tests {

class FormTabOrderTest : public ProductScreensTest {
  protected:
    // Where a widget sits on its form, scrolled areas counted from their top.
    static QRect placeOf(const QWidget* w) {
        // A table with the focus stands at its current cell, not its whole width.
        if (auto* view = qobject_cast<const QAbstractItemView*>(w); view && view->currentIndex().isValid()) {
            const QRect cell = view->visualRect(view->currentIndex());
            return {view->viewport()->mapToGlobal(cell.topLeft()), cell.size()};
        }
        QPoint at = w->mapToGlobal(QPoint(0, 0));
        for (const QWidget* p = w->parentWidget(); p; p = p->parentWidget())
            if (auto* scroll = qobject_cast<const QScrollArea*>(p))
                at += QPoint(scroll->horizontalScrollBar()->value(), scroll->verticalScrollBar()->value());
        return {at, w->size()};
    }
    // Fields and the controls a keyboard user fills in: what Tab must reach.
    static bool isField(const QWidget* w) {
        // A drop-down's or a spin box's own line is part of it.
        if (qobject_cast<const QComboBox*>(w->parentWidget()) || qobject_cast<const QAbstractSpinBox*>(w->parentWidget()))
            return false;
        return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QComboBox*>(w) ||
               qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w);
    }
    static bool reachable(const QWidget* w) {
        return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
    }

    // One stop of a walk, where it stood when the focus was in it (a table's
    // cell editor is gone once Tab leaves it).
    struct Stop {
        QWidget* widget;
        QString name;
        QRect place;
    };

    // Tab from the form's first field (in the order its layouts read) until
    // the focus leaves the form or comes back to where it started.
    std::vector<Stop> walkTab(QWidget* form, const std::function<void(QWidget*, int)>& onEach = {}) {
        std::vector<QWidget*> fields;
        for (QWidget* w : form->findChildren<QWidget*>())
            if (isField(w) && reachable(w))
                fields.push_back(w);
        EXPECT_FALSE(fields.empty());
        if (fields.empty())
            return {};
        QWidget* first = nullptr;
        for (QWidget* stop : tabStopsInLayoutOrder(form))
            if (reachable(stop) && (isField(stop) || std::any_of(fields.begin(), fields.end(), [&](QWidget* f) {
                                        return stop->isAncestorOf(f);
                                    }))) {
                first = stop;
                break;
            }
        if (!first) {
            ADD_FAILURE() << "no field among the form's stops";
            return {};
        }
        // The keys go where a user's would: to the active window.
        form->window()->activateWindow();
        QApplication::setActiveWindow(form->window());
        first->setFocus(Qt::TabFocusReason);
        settle();
        std::vector<Stop> walk;
        const auto visit = [&](QWidget* w) {
            walk.push_back({w, w->objectName(), placeOf(w)});
            if (onEach)
                onEach(w, int(walk.size()) - 1);
        };
        if (QApplication::focusWidget() != first) {
            ADD_FAILURE() << "the first field does not take the focus: " << first->objectName().toStdString();
            return {};
        }
        visit(first);
        for (int i = 0; i < 200; ++i) {
            QWidget* at = QApplication::focusWidget();
            if (!at) {
                ADD_FAILURE() << "Tab lost the focus after " << walk.back().name.toStdString();
                break;
            }
            QTest::keyClick(at, Qt::Key_Tab);
            settle();
            QWidget* next = QApplication::focusWidget();
            if (next == at) {
                ADD_FAILURE() << "Tab stays in " << at->objectName().toStdString();
                break;
            }
            if (!next || next == first || !form->isAncestorOf(next))
                break;
            visit(next);
        }
        // Every field is reached.
        for (QWidget* f : fields)
            EXPECT_TRUE(std::any_of(walk.begin(), walk.end(), [&](const Stop& s) { return s.widget == f; }))
                << "Tab never reaches " << f->objectName().toStdString();
        return walk;
    }

    // Each step goes down to a later line, along the same line in the reading
    // direction, or up to the top of the next column in the reading direction
    // (a card beside the one just read), never above a stop already passed.
    static void expectReadingOrder(const std::vector<Stop>& walk, bool rtl) {
        for (size_t i = 1; i < walk.size(); ++i) {
            const QRect a = walk[i - 1].place, b = walk[i].place;
            const bool sameLine = b.top() < a.bottom() && a.top() < b.bottom();
            const bool along = rtl ? b.center().x() < a.center().x() : b.center().x() > a.center().x();
            const bool down = b.top() >= a.bottom() - 4 || (!sameLine && b.top() > a.top());
            const bool besideAll = (rtl ? b.right() < a.left() : b.left() > a.right()) &&
                                   std::none_of(walk.begin(), walk.begin() + long(i), [&](const Stop& s) {
                                       return s.place.top() > b.top() && s.place.left() < b.right() &&
                                              b.left() < s.place.right();
                                   });
            EXPECT_TRUE(down || (sameLine && along) || besideAll)
                << "Tab goes back from " << walk[i - 1].name.toStdString() << " " << a.x() << "," << a.y()
                << " to " << walk[i].name.toStdString() << " " << b.x() << "," << b.y();
        }
    }
};

TEST_F(FormTabOrderTest, TabFollowsTheLayoutThroughEveryFieldOfEachForm) {
    const char* forms[] = {"/products/new",     "/contacts/new",  "/invoices/new",
                           "/transactions/new", "/employees/new", "/settings/company"};
    for (const bool arabic : {true, false}) {
        for (const char* route : forms) {
            SCOPED_TRACE(std::string(route) + (arabic ? " ar" : " en"));
            QWidget* form = openAt(QString::fromLatin1(route), BusinessType::supermarket,
                                   arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English), 1280);
            ASSERT_NE(form, nullptr);
            waitForReads(); // the fields that come with the form's lists
            expectReadingOrder(walkTab(form), arabic);
            window.reset();
            settle();
        }
    }
}

// A form opens with the caret in its first field, not on the bar above it or
// the button that opened it: the first key typed fills the form in.
TEST_F(FormTabOrderTest, AFormOpensWithTheCaretInItsFirstField) {
    const char* forms[] = {"/products/new",     "/contacts/new",  "/invoices/new",
                           "/transactions/new", "/employees/new", "/settings/company"};
    for (const char* route : forms) {
        SCOPED_TRACE(route);
        QWidget* form = openAt(QString::fromLatin1(route), BusinessType::supermarket, QLocale(QLocale::Arabic), 1280);
        ASSERT_NE(form, nullptr);
        form->window()->activateWindow();
        QApplication::setActiveWindow(form->window());
        waitForReads(); // the fields that come with the form's lists
        QWidget* first = nullptr;
        for (QWidget* stop : tabStopsInLayoutOrder(form))
            if (reachable(stop) && isField(stop) &&
                !(qobject_cast<QLineEdit*>(stop) && qobject_cast<QLineEdit*>(stop)->isReadOnly()) &&
                !(qobject_cast<QComboBox*>(stop) && !qobject_cast<QComboBox*>(stop)->isEditable())) {
                first = stop;
                break;
            }
        ASSERT_NE(first, nullptr);
        QTest::qWaitFor([&] { return QApplication::focusWidget() == first; }, 2000);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(focus, nullptr);
        EXPECT_EQ(focus, first) << "the focus is on " << focus->metaObject()->className() << " "
                                << focus->objectName().toStdString() << ", not on "
                                << first->objectName().toStdString();
        window.reset();
        settle();
    }
}

TEST_F(FormTabOrderTest, WhatIsTypedWhileTabbingThroughTheProductFormIsSaved) {
    ProductFormScreen* form = openForm(QStringLiteral("/products/new"), BusinessType::supermarket);
    ASSERT_NE(form, nullptr);
    click(QStringLiteral("addUnitButton"));
    // Every one-line field gets its own number, typed key by key; what a field
    // held is selected as Tab enters it, so the typing replaces it.
    std::map<QString, QString> typed;
    walkTab(form, [&](QWidget* w, int i) {
        auto* line = qobject_cast<QLineEdit*>(w);
        if (!line || line->isReadOnly() || line->objectName().isEmpty())
            return;
        EXPECT_EQ(line->selectedText(), line->text()) << line->objectName().toStdString();
        const QString text = QString::number(100 + i);
        QTest::keyClicks(line, text);
        typed[line->objectName()] = text;
    });
    const ProductFormValues v = form->values();
    for (const auto& [name, text] : typed)
        EXPECT_EQ(fieldText(name), text) << name.toStdString() << " lost what was typed";
    for (const auto& [name, member] : std::vector<std::pair<QString, QString ProductFormValues::*>>{
             {QStringLiteral("salePrice"), &ProductFormValues::salePrice},
             {QStringLiteral("costPrice"), &ProductFormValues::cost},
             {QStringLiteral("wholesalePrice"), &ProductFormValues::wholesalePrice},
             {QStringLiteral("stockQuantity"), &ProductFormValues::stockQuantity}}) {
        ASSERT_TRUE(typed.count(name)) << "Tab never reached " << name.toStdString();
        EXPECT_EQ(v.*member, typed[name]) << name.toStdString();
    }
}

// A line's price typed while tabbing through the invoice is all its cell
// shows: the cell's own text never shows through the field ("200.0200.00").
TEST_F(FormTabOrderTest, AnInvoiceLineFieldShowsOnlyWhatIsTyped) {
    QWidget* form = openAt(QStringLiteral("/invoices/new"), BusinessType::supermarket, QLocale(QLocale::Arabic), 1280);
    ASSERT_NE(form, nullptr);
    waitForReads(); // the lines' table comes with the form's lists
    bool checked = false;
    walkTab(form, [&](QWidget* w, int) {
        if (checked || w->objectName() != QStringLiteral("unitPriceField"))
            return;
        checked = true;
        auto* line = qobject_cast<QLineEdit*>(w);
        auto* table = qobject_cast<QTableView*>(w->parentWidget()->parentWidget());
        ASSERT_TRUE(line && table);
        QTest::keyClicks(line, QStringLiteral("200.0"));
        settle();
        const QModelIndex cell = table->currentIndex();
        ASSERT_EQ(table->indexWidget(cell), line);
        ASSERT_FALSE(cell.data(Qt::DisplayRole).toString().isEmpty());
        // The cell as drawn under the field: the field emptied (the model
        // keeps what was typed) and read-only, so it draws neither text nor caret.
        line->setReadOnly(true);
        line->setText(QString());
        const QImage drawn = table->viewport()->grab(table->visualRect(cell)).toImage();
        const QColor background = drawn.pixelColor(2, 2);
        int inked = 0;
        for (int y = 0; y < drawn.height() - 12; ++y) // above the field's underline
            for (int x = 0; x < drawn.width(); ++x)
                inked += std::abs(drawn.pixelColor(x, y).lightness() - background.lightness()) > 80;
        EXPECT_EQ(inked, 0) << "the cell's text shows under the field";
    });
    EXPECT_TRUE(checked) << "Tab never reached a line's price";
}

TEST_F(FormTabOrderTest, AContactAddedFromAPartyFieldIsOfItsKindAndChosenThere) {
    const struct {
        const char* invoice;
        const char* kind;
        const char* name;
    } cases[] = {{"/invoices/new?type=purchase", "vendor", "Nile Traders"},
                 {"/invoices/new", "customer", "Amna Yousif"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.invoice);
        auto* invoice = qobject_cast<InvoiceFormScreen*>(openAt(QString::fromLatin1(c.invoice)));
        ASSERT_NE(invoice, nullptr);
        click(QStringLiteral("addContactButton"));
        ContactFormScreen* contact = nullptr;
        ASSERT_TRUE(waitUntil(
            [&] { return (contact = qobject_cast<ContactFormScreen*>(window->router().currentPage())); }));
        settle();
        EXPECT_EQ(contact->chosenType(), QString::fromLatin1(c.kind));
        auto* name = named<QWidget>(QStringLiteral("field_name"), contact)->findChild<QLineEdit*>();
        ASSERT_NE(name, nullptr);
        QTest::keyClicks(name, QString::fromLatin1(c.name));
        QTest::mouseClick(named<QAbstractButton>(QStringLiteral("toolbarSave"), contact), Qt::LeftButton);
        settle();
        ASSERT_TRUE(waitUntil([&] { return window->router().currentPage() == invoice; }));
        ASSERT_TRUE(waitUntil([&] { return invoice->controller().contactId().has_value(); }))
            << "the new contact is not chosen";
        AllowDatabaseOnUiThread reading;
        const auto stored = database().contacts().selectOne(QStringLiteral("WHERE name = ?"),
                                                            {QString::fromLatin1(c.name)});
        ASSERT_TRUE(stored.has_value());
        EXPECT_EQ(*invoice->controller().contactId(), stored->id);
        EXPECT_EQ(stored->contactType, QString::fromLatin1(c.kind));
        ASSERT_TRUE(waitUntil([&] {
            auto* field = named<QWidget>(QStringLiteral("contactField"), invoice);
            auto* line = field ? field->findChild<QLineEdit*>() : nullptr;
            return line && line->text().contains(QString::fromLatin1(c.name));
        })) << "the party field does not show the new contact";
        window.reset();
        settle();
    }
}

// The dialogs a keyboard user opens over a screen: the global search opens
// with the caret in its field, and Tab, with nowhere else to go, leaves it
// there; the bulk edit opens on its first box and Tab reads every box, field
// and button in the order they are laid out, round to the first again (of
// the two joined status choices, Tab stops at the chosen one, as in any
// group of one choice; the arrows move between them).
TEST_F(FormTabOrderTest, TheSearchAndTheBulkEditStartOnTheirFirstFieldAndTabReadsThemInOrder) {
    for (const bool arabic : {true, false}) {
        SCOPED_TRACE(arabic ? "ar" : "en");
        const QLocale locale = arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English);
        std::vector<Product> products;
        for (int i = 0; i < 3; ++i)
            products.push_back(c().read(productRepositoryProvider)
                                   .createProduct({.name = QStringLiteral("Bulk %1").arg(i),
                                                   .tenantId = QStringLiteral("t1"),
                                                   .unitPrice = 5}));
        ASSERT_NE(openAt(QStringLiteral("/products"), BusinessType::general, locale, 1280), nullptr);
        pressInActiveWindow(Qt::Key_K, Qt::ControlModifier);
        QWidget* search = nullptr;
        ASSERT_TRUE(waitUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->objectName() == QStringLiteral("globalSearchDialog") && top->isVisible())
                    search = top;
            return search && QApplication::focusWidget();
        }));
        QWidget* field = search->findChild<QWidget*>(QStringLiteral("globalSearchField"));
        waitUntil([&] { return QApplication::focusWidget() == field; });
        EXPECT_EQ(QApplication::focusWidget(), field);
        // With the results shown under the field.
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("Bul"));
        ASSERT_TRUE(waitUntil([&] { return !static_cast<GlobalSearchDialog*>(search)->results().empty(); }));
        settle();
        for (const Qt::Key key : {Qt::Key_Tab, Qt::Key_Backtab, Qt::Key_Tab}) {
            QTest::keyClick(QApplication::focusWidget(), key);
            settle();
            EXPECT_EQ(QApplication::focusWidget(), field) << (key == Qt::Key_Tab ? "Tab" : "Shift+Tab");
        }
        QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("k"));
        EXPECT_EQ(qobject_cast<QLineEdit*>(field)->text(), QStringLiteral("Bulk"));
        search->close();
        settle();

        showBulkEditProductsDialog(window.get(), c(), locale, products);
        QWidget* bulk = nullptr;
        ASSERT_TRUE(waitUntil([&] { return (bulk = window->findChild<QWidget*>(QStringLiteral("bulkEditProductsDialog"))) && bulk->isVisible(); }));
        QApplication::setActiveWindow(bulk);
        QWidget* first = bulk->findChild<QWidget*>(QStringLiteral("bulkTickPrice"));
        waitUntil([&] { return QApplication::focusWidget() == first; });
        ASSERT_NE(QApplication::focusWidget(), nullptr);
        EXPECT_EQ(QApplication::focusWidget(), first) << QApplication::focusWidget()->objectName().toStdString();
        for (const char* box : {"bulkTickPrice", "bulkTickCategory", "bulkTickShelf", "bulkTickReorder", "bulkTickStatus"})
            bulk->findChild<QAbstractButton*>(QString::fromLatin1(box))->click();
        // Tall enough that nothing scrolls: the places compare as laid out.
        bulk->resize(bulk->width(), 1400);
        first->setFocus(Qt::TabFocusReason);
        settle();
        std::vector<Stop> walk{{first, first->objectName(), placeOf(first)}};
        for (int i = 0; i < 40; ++i) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            settle();
            QWidget* next = QApplication::focusWidget();
            ASSERT_NE(next, nullptr);
            if (next == first)
                break;
            walk.push_back({next, next->objectName(), placeOf(next)});
        }
        EXPECT_EQ(QApplication::focusWidget(), first) << "Tab does not come round to the first box";
        expectReadingOrder(walk, arabic);
        for (QWidget* stop : tabStopsInLayoutOrder(bulk)) {
            const bool reached =
                !reachable(stop) || std::any_of(walk.begin(), walk.end(), [&](const Stop& s) { return s.widget == stop; });
            EXPECT_TRUE(reached) << "Tab never reaches " << stop->objectName().toStdString();
        }
        EXPECT_EQ(walk.back().name, QStringLiteral("bulkEditApply"));
        bulk->close();
        window.reset();
        settle();
    }
}

} // namespace form_tab_order_tests
} // namespace tamvoria::test
