// The product detail in both layouts for each role: editors edit, delete and
// move stock, and the others' refused action
// writes nothing even when it is called directly. The fields that differ
// between the layouts: the margin's colour at exactly 0, the three sources of
// unit labels, and the account links. The stock card tab's workbook, shared
// and read back, labels its rows as the card does.
#include "core/services/xlsx_sheet_reader.h"
#include "core/utils/bidi_text.h"
#include "pdf_test_support.h"
#include "presentation/screens/stock/product_detail_parts.h"
#include "presentation/screens/stock/product_detail_screen.h"
#include "presentation/widgets/inventory/stock_card_view.h"
#include "providers/pdf_delivery_provider.h"
#include "stock_test_support.h"
#include "text_direction_support.h"

#include <QFileInfo>
#include <QLabel>
#include <QTabWidget>
#include <QTableView>
#include <QTest>

namespace tamvoria::test {
namespace product_detail_tests {

class ProductDetailTest : public StockScreensTest {
  protected:
    ProductDetailScreen* openDetail(const Product& p, AppRole role, int width) {
        make({datePickerProvider.overrideWithValue(static_cast<DatePicker*>(&datePicker)),
              activeRoleProvider.overrideWithValue(role),
              pdfDeliveryPlatformProvider.overrideWithValue(static_cast<PdfDeliveryPlatform*>(&pdfPlatform))});
        auto* screen = qobject_cast<ProductDetailScreen*>(openAt(
            QStringLiteral("/products/") + p.id, BusinessType::general, QLocale(QLocale::Arabic), width));
        EXPECT_TRUE(screen);
        if (screen)
            EXPECT_TRUE(waitUntil([&] {
                return screen->page() == ProductDetailScreen::Page::desktop ||
                       screen->page() == ProductDetailScreen::Page::phone;
            }));
        settle();
        return screen;
    }

    QString textOf(const QString& name) {
        auto* label = named<QLabel>(name);
        return label ? label->text() : QStringLiteral("<missing %1>").arg(name);
    }
    // "green", "red" or the style sheet, from the colour a label was given.
    QString toneOf(const QString& name) {
        auto* label = named<QLabel>(name);
        const QString sheet = label ? label->styleSheet() : QString();
        if (sheet.contains(QStringLiteral("46, 125, 50")))
            return QStringLiteral("green");
        if (sheet.contains(QStringLiteral("198, 40, 40")))
            return QStringLiteral("red");
        return sheet;
    }

    RecordingPdfPlatform pdfPlatform;
};

TEST_F(ProductDetailTest, EachRoleSeesItsOwnActionsInBothLayouts) {
    const Product rice = good(QStringLiteral("Rice"), 2.0, 3);
    const struct {
        AppRole role;
        bool edits;
        bool movesStock;
    } roles[] = {{AppRole::owner, true, true},
                 {AppRole::accountant, true, true},
                 {AppRole::cashier, false, false},
                 {AppRole::viewer, false, false}};
    for (const auto& r : roles) {
        for (const int width : {1280, 420}) {
            const bool desktop = width >= 1200;
            auto* screen = openDetail(rice, r.role, width);
            ASSERT_TRUE(screen);
            EXPECT_EQ(screen->page(),
                      desktop ? ProductDetailScreen::Page::desktop : ProductDetailScreen::Page::phone)
                << width;
            const QString edit =
                desktop ? QStringLiteral("detailEditButton") : QStringLiteral("phoneEditButton");
            const QString in =
                desktop ? QStringLiteral("detailStockInButton") : QStringLiteral("phoneStockIn");
            EXPECT_EQ(shown(edit), r.edits) << int(r.role) << " " << width;
            EXPECT_EQ(shown(in), r.movesStock) << int(r.role) << " " << width;
            if (!r.edits) {
                // Called directly, the action refuses itself.
                screen->toggleActive();
                settle();
                EXPECT_TRUE(products().getProduct(rice.id)->isActive);
            }
            window.reset();
            settle();
        }
    }
}

TEST_F(ProductDetailTest, MarginsUnitLabelsAndAccountLinksFollowEachLayout) {
    NewProduct even;
    even.dispensingUnit = QStringLiteral("strip");
    even.dispensingUnitFactor = 10;
    even.expenseAccountId = QStringLiteral("gone-account");
    const Product atCost = good(QStringLiteral("Gauze"), 10.0, 2, even);
    // The opening stock set the chart up: link one of its accounts.
    const auto account = database().select(
        QStringLiteral("SELECT id, name_ar FROM accounts WHERE code = '1400' AND tenant_id = 't1'"));
    ASSERT_EQ(account.size(), 1u);
    // good() prices at twice the cost: the price goes back to the cost.
    products().updateProduct(atCost.id, {.revenueAccountId = account.at(0).at(0).toText(), .unitPrice = 10.0});
    NewProduct costed;
    costed.unit = QStringLiteral("علبة كبيرة");
    const Product thirty = good(QStringLiteral("Soap"), 50.0, 1, costed);
    products().updateProduct(thirty.id, {.unitPrice = 65.0});
    const Product free = good(QStringLiteral("Sample"), 0.0, 1);

    // Desktop: a zero margin is green; units by the names every screen gives
    // them ("حبة" as in the product form and the counter), never their codes.
    openDetail(atCost, AppRole::owner, 1280);
    EXPECT_EQ(textOf(QStringLiteral("panelMarginFigure")), QStringLiteral("0.0%"));
    EXPECT_EQ(toneOf(QStringLiteral("panelMarginFigure")), QStringLiteral("green"));
    EXPECT_EQ(textOf(QStringLiteral("tileUnitValue")), QStringLiteral("حبة"));
    EXPECT_EQ(textOf(QStringLiteral("tileDispensingValue")), QStringLiteral("1 شريط = 10 حبة"));
    EXPECT_EQ(textOf(QStringLiteral("panelPackaging")), QStringLiteral("1 شريط = 10 حبة"));
    // The account links: a name, an unknown id shown as itself, and none.
    const auto linkText = [&](const char* name) {
        auto* row = named<AccountLinkRow>(QString::fromLatin1(name));
        return row ? row->shownText() : QStringLiteral("<missing>");
    };
    ASSERT_TRUE(waitUntil([&] {
        auto* r = named<AccountLinkRow>(QStringLiteral("revenueAccountLink"));
        auto* e = named<AccountLinkRow>(QStringLiteral("expenseAccountLink"));
        return r && r->isLink() && e && e->isLink();
    }));
    EXPECT_EQ(linkText("revenueAccountLink"), account.at(0).at(1).toText());
    EXPECT_EQ(linkText("expenseAccountLink"), QStringLiteral("gone-account"));
    EXPECT_EQ(linkText("inventoryAccountLink"), QStringLiteral("غير محدد"));
    window.reset();
    settle();

    // Phone: the same zero margin is red; the unit named in every row.
    openDetail(atCost, AppRole::owner, 420);
    EXPECT_EQ(textOf(QStringLiteral("phoneMarginValue")), QStringLiteral("0.0%"));
    EXPECT_EQ(toneOf(QStringLiteral("phoneMarginValue")), QStringLiteral("red"));
    EXPECT_EQ(textOf(QStringLiteral("phoneUnitValue")), QStringLiteral("حبة"));
    EXPECT_EQ(textOf(QStringLiteral("phoneQuantityValue")), ltrIsolated(QStringLiteral("2")) + QStringLiteral(" حبة"));
    EXPECT_EQ(textOf(QStringLiteral("phoneDispensingValue")), QStringLiteral("1 شريط = 10 حبة"));
    window.reset();
    settle();

    // 50 to 65 is 30.0% in both layouts; a unit outside the table shows as typed.
    for (const int width : {1280, 420}) {
        openDetail(thirty, AppRole::owner, width);
        const bool desktop = width >= 1200;
        EXPECT_EQ(textOf(desktop ? QStringLiteral("panelMarginFigure") : QStringLiteral("phoneMarginValue")),
                  QStringLiteral("30.0%"));
        EXPECT_EQ(textOf(desktop ? QStringLiteral("tileUnitValue") : QStringLiteral("phoneUnitValue")),
                  QStringLiteral("علبة كبيرة"));
        window.reset();
        settle();
        // No cost: neither cost nor margin.
        openDetail(free, AppRole::owner, width);
        EXPECT_FALSE(named<QWidget>(desktop ? QStringLiteral("panelMargin") : QStringLiteral("phoneMargin")));
        EXPECT_FALSE(named<QWidget>(desktop ? QStringLiteral("panelCost") : QStringLiteral("phoneCost")));
        window.reset();
        settle();
    }
}

TEST_F(ProductDetailTest, TheStockCardTabSharesItsWorkbookWithTheCardsRowLabels) {
    NewProduct coded;
    coded.code = QStringLiteral("7-R"); // digits first: inside Arabic they would move
    const Product rice = good(QStringLiteral("Rice"), 2.0, 10, coded);
    withdraw(rice, 3);
    ASSERT_TRUE(openDetail(rice, AppRole::cashier, 1280));
    auto* tabs = named<QTabWidget>(QStringLiteral("productDetailTabs"));
    ASSERT_TRUE(tabs);
    tabs->setCurrentIndex(1);
    auto* card = tabs->findChild<StockCardView*>();
    ASSERT_TRUE(card);
    card->choosePeriod(StockCardPeriod::all);
    ASSERT_TRUE(waitUntil([&] { return card->card() && card->card()->lines.size() == 2; }));
    settle();
    // The opening's reference, the product's code, keeps its own order in the Arabic card.
    auto* table = card->findChild<QTableView*>();
    ASSERT_TRUE(table);
    const QString reference = table->model()->index(1, 2).data().toString();
    EXPECT_TRUE(readsLeftToRightInArabic(reference, QStringLiteral("7"), QStringLiteral("R")))
        << reference.toStdString();
    // The arrows move in the card's table; Tab and Shift+Tab leave it.
    QApplication::setActiveWindow(window.get());
    for (const bool forward : {true, false}) {
        table->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
        ASSERT_TRUE(table->hasFocus());
        QTest::keyClick(table, Qt::Key_Down);
        QTest::keyClick(table, forward ? Qt::Key_Tab : Qt::Key_Backtab);
        EXPECT_FALSE(QApplication::focusWidget() == table || table->isAncestorOf(QApplication::focusWidget()))
            << (forward ? "Tab" : "Shift+Tab") << " stayed in the table";
    }
    click(QStringLiteral("stockCardExcel"));
    ASSERT_TRUE(waitUntil([&] { return !pdfPlatform.shareCalls.empty(); }));
    const QString path = pdfPlatform.shareCalls[0].path;
    EXPECT_EQ(QFileInfo(path).fileName(), QStringLiteral("stock_card_7-R.xlsx"));
    EXPECT_TRUE(path.startsWith(pdfPlatform.documents)) << path.toStdString();
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const auto sheets = readXlsxWorksheets(file.readAll());
    ASSERT_EQ(sheets.size(), 1u);
    const std::pair<const char*, const char16_t*> cells[] = {
        {"A1", u"كرت الصنف: Rice (7-R)"},
        {"A2", u"الفترة: من البداية - حتى الآن"},
        {"B5", u"الرصيد الافتتاحي"},
        {"B6", u"رصيد افتتاحي"},
        {"D6", u"10"},
        {"B7", u"سحب: تالف"},
        {"E7", u"3"},
        {"G7", u"7"},
        {"B8", u"الإجمالي / الرصيد الختامي"},
        {"G8", u"7"},
        {"I8", u"14"},
    };
    for (const auto& [ref, expected] : cells)
        EXPECT_EQ(sheets[0].cell(QString::fromLatin1(ref)), QString::fromUtf16(expected)) << ref;
}

} // namespace product_detail_tests
} // namespace tamvoria::test
