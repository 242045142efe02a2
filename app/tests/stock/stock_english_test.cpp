// The stock screens in English over a company whose own data is in Latin
// letters: no interface text shown on them (labels, buttons, tabs, field
// hints, chips, list entries) is left in Arabic.
#include "presentation/screens/stock/product_detail_screen.h"
#include "presentation/widgets/inventory/stock_movement_dialog.h"
#include "repositories/stock_count_repository.h"
#include "stock_test_support.h"

#include <QAbstractButton>
#include <QLabel>
#include <QTabBar>
#include <QTabWidget>

namespace tamvoria::test {
namespace stock_english_tests {

// Opens the stock screens in English one at a time and fails on visible text that holds an
// Arabic-script letter. seed() writes the company's data in Latin letters, so an Arabic letter on
// a screen points to the interface and not to the data. arabicAt() then opens one location, lets
// the scene take an extra step, gathers the offending texts through arabicTextsShown() and
// destroys the window before the next scene. One Arabic letter among Latin ones is enough for a
// text to count, and an empty text never does.
bool hasArabic(const QString& text) {
    return std::any_of(text.begin(), text.end(), [](QChar ch) { return ch.script() == QChar::Script_Arabic; });
}

// Every visible text under `root` with an Arabic letter, named by its widget.
QStringList arabicTextsShown(QWidget* root) {
    QStringList out;
    const auto check = [&](QWidget* w, const QString& text) {
        if (hasArabic(text))
            out << w->metaObject()->className() + QStringLiteral(" ") + w->objectName() +
                       QStringLiteral(": ") + text;
    };
    // findChildren walks the whole tree below root but leaves out root itself, whose own text and
    // tooltip are therefore not read.
    for (QWidget* w : root->findChildren<QWidget*>()) {
        // Asks whether the widget would show if root did, so the page of an unselected tab is
        // passed over. A scene has to select that tab to have its texts read.
        if (!w->isVisibleTo(root))
            continue;
        // The first matching type decides which text is read. A line edit gives its placeholder
        // and not its content, which is data, and a combo box gives every entry, even those seen
        // only once its list is open.
        if (auto* label = qobject_cast<QLabel*>(w))
            check(w, label->text());
        else if (auto* button = qobject_cast<QAbstractButton*>(w))
            check(w, button->text());
        else if (auto* line = qobject_cast<QLineEdit*>(w))
            check(w, line->placeholderText());
        else if (auto* tabs = qobject_cast<QTabBar*>(w))
            for (int i = 0; i < tabs->count(); ++i)
                check(w, tabs->tabText(i));
        else if (auto* box = qobject_cast<QComboBox*>(w))
            for (int i = 0; i < box->count(); ++i)
                check(w, box->itemText(i));
        // Stands outside the chain, so tooltips are checked on widgets of other types too, and one
        // widget can be listed both for its text and for its tooltip.
        check(w, w->toolTip());
    }
    return out;
}

class StockEnglishTest : public StockScreensTest {
  protected:
    void seed() {
        // Dates are counted from the test's clock, so the goods stay near expiry or expired
        // whatever day the test runs.
        const QDateTime now = clock.now();
        // The optional fields are filled so that the labels that go with them have a value to
        // appear beside. The stock of 40 lies under the reorder level of 50, and the expiry date
        // is 20 days ahead.
        rice = good(QStringLiteral("Basmati rice"), 12.5, 40,
                    {.barcode = QStringLiteral("6251234567890"),
                     .category = QStringLiteral("Food"),
                     .code = QStringLiteral("RICE-5"),
                     .description = QStringLiteral("Long grain"),
                     .notes = QStringLiteral("Keep dry"),
                     .reorderLevel = 50,
                     .shelfLocation = QStringLiteral("A-3"),
                     .taxRate = 15,
                     .batchNumber = QStringLiteral("B-2291"),
                     .dispensingUnit = QStringLiteral("strip"),
                     .dispensingUnitFactor = 10,
                     .dispensingUnitPrice = 2,
                     .expiryDate = now.addDays(20),
                     .genericName = QStringLiteral("Oryza")});
        // Already two days past its date, so the expiry report has an expired product beside the
        // rice that is only near its date.
        good(QStringLiteral("Fresh milk"), 1.2, 10, {.expiryDate = now.addDays(-2)});
        warehouse = inventory().createWarehouse({.address = QStringLiteral("Market street"),
                                                 .code = QStringLiteral("MAIN"),
                                                 .isDefault = true,
                                                 .name = QStringLiteral("Main store"),
                                                 .phone = QStringLiteral("0912345678"),
                                                 .tenantId = QStringLiteral("t1")});
        countId = c().read(stockCountRepositoryProvider).createCount({.tenantId = QStringLiteral("t1")}).id;
    }
    // Opens `location` in English at `width`, runs `before`, and gives the Arabic texts shown.
    QStringList arabicAt(const QString& location, int width, const std::function<void(QWidget*)>& before = {}) {
        QWidget* screen = openAt(location, BusinessType::pharmacy, QLocale(QLocale::English), width);
        EXPECT_TRUE(screen) << location.toStdString();
        QTest::qWait(100);
        settle();
        if (before)
            before(screen);
        // The step may have switched a tab or opened a dialog, and its texts must be in place
        // before they are gathered.
        settle();
        QStringList found = screen ? arabicTextsShown(screen) : QStringList();
        // The movement dialog is opened with the main window as its parent, outside the screen's
        // own tree, so the other visible top-level windows are searched too. The main window is
        // left out: only the screen inside it is under test.
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top != window.get() && top->isVisible())
                found << arabicTextsShown(top);
        // The list holds copies of the texts and no widgets, so it outlives the window.
        window.reset();
        settle();
        return found;
    }

    Product rice;
    Warehouse warehouse;
    QString countId;
};

TEST_F(StockEnglishTest, NoInterfaceTextIsLeftInArabic) {
    seed();
    const QString detail = QStringLiteral("/products/") + rice.id;
    const QString warehousePath = QStringLiteral("/warehouses/") + warehouse.id;
    // The step is for what does not show on opening: the second tab, the stock card in the narrow
    // layout, and the movement dialog in each direction. An empty step leaves the screen as it
    // opened.
    const struct {
        QString location;
        int width;
        std::function<void(QWidget*)> before;
    } scenes[] = {
        {detail, 1280, {}},
        {detail, 1280, [](QWidget* s) { s->findChild<QTabWidget*>()->setCurrentIndex(1); }},
        {detail, 420, {}},
        {detail, 420, [](QWidget* s) { static_cast<ProductDetailScreen*>(s)->openStockCard(); }},
        {detail, 1280,
         [&](QWidget*) { showStockMovementDialog(window.get(), c(), QLocale(QLocale::English), rice, "out"); }},
        {detail, 1280,
         [&](QWidget*) { showStockMovementDialog(window.get(), c(), QLocale(QLocale::English), rice, "in"); }},
        {QStringLiteral("/stock-counts"), 1280, {}},
        {QStringLiteral("/stock-counts/") + countId, 1280, {}},
        {QStringLiteral("/warehouses"), 1280, {}},
        {QStringLiteral("/warehouses/new"), 1280, {}},
        {warehousePath, 1280, {}},
        {warehousePath + QStringLiteral("/edit"), 1280, {}},
        {QStringLiteral("/expiry-report"), 1280, {}},
        {QStringLiteral("/expiry-report"), 420, {}},
    };
    for (const auto& scene : scenes) {
        const QStringList found = arabicAt(scene.location, scene.width, scene.before);
        // An expectation and not an assertion, so the remaining scenes still run and one run lists
        // the Arabic texts of them all.
        EXPECT_TRUE(found.isEmpty()) << scene.location.toStdString() << " at " << scene.width << ":\n"
                                     << found.join(u'\n').toStdString();
    }
}

} // namespace stock_english_tests
} // namespace tamvoria::test
