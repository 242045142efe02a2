// Pictures of the shared shell parts in Arabic and English, written as PNG
// files under the build folder for a person to look at: a desktop screen made
// of toolbar, data table and status bar; the global search dialog with
// results; the scanner dialog; the cloud badge in its four looks.
#include "core/localization/app_text.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/widgets/cloud_sync_badge.h"
#include "core/widgets/desktop_data_widgets.h"
#include "core/widgets/desktop_usb_scanner_dialog.h"
#include "core/widgets/desktop_widgets.h"
#include "presentation/widgets/search/global_search_dialog.h"
#include "provider_test_support.h"
#include "screenshot_support.h"

#include <QApplication>
#include <QDir>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPromise>
#include <QStyle>
#include <QTableView>
#include <QTest>
#include <QVBoxLayout>

namespace tamvoria::test {
namespace shell_parts_screens_tests {

// Three scenes are built twice, in Arabic and then in English, and saved as pictures under names
// ending in _ar or _en. For each pass look() sets the application-wide locale, reading direction
// and light theme, and only then are the widgets made, because their texts are looked up as they
// are built. A scene waits until its window is exposed, and where needed until data or animation
// has settled, before shoot() saves it. The few assertions mostly make sure the pictured state was
// really reached. TearDown() puts the application-wide settings back.
struct InvoiceLine {
    QString id;
    QString number;
    QString customer;
    double total;
    bool paid;
};

class ShellPartsScreensTest : public ContainerTest {
  protected:
    // Direction, style sheet, palette and default locale belong to the whole process, so a later
    // test in the same run would inherit the last pass's look if they were not reset here.
    void TearDown() override {
        QApplication::setLayoutDirection(Qt::LeftToRight);
        qApp->setStyleSheet(QString());
        QApplication::setPalette(QApplication::style()->standardPalette());
        QLocale::setDefault(QLocale::c());
        ContainerTest::TearDown();
    }
    // Must run before any widget of the pass is built: t() reads the default locale at the moment
    // it is called, and a text already given to a widget does not follow a later change.
    void look(bool arabic) {
        const QLocale locale = arabic ? QLocale(QLocale::Arabic) : QLocale(QLocale::English);
        QLocale::setDefault(locale);
        QApplication::setLayoutDirection(arabic ? Qt::RightToLeft : Qt::LeftToRight);
        AppTheme::apply(AppTheme::light(AppTheme::defaultAccent()));
    }
    // A default-constructed QLocale is the one look() last passed to setDefault(), so the same
    // Arabic key gives the text of the current pass.
    static QString t(const char16_t* arabic) { return AppText::of(QLocale(), QString::fromUtf16(arabic)); }
    void shoot(QWidget& widget, const QString& scene) { saveScreenshot(&widget, scene); }
};

TEST_F(ShellPartsScreensTest, ADesktopScreenWithToolbarTableAndStatusBar) {
    for (bool arabic : {true, false}) {
        look(arabic);
        QWidget screen;
        screen.resize(1000, 520);
        auto* column = new QVBoxLayout(&screen);
        // With no margins and no spacing the toolbar, table and status bar touch each other and
        // the window's edges.
        column->setContentsMargins(0, 0, 0, 0);
        column->setSpacing(0);
        auto* title = new QLabel(t(u"الفواتير"));
        title->setFont(AppFonts::font(TextStyle::titleMedium));
        column->addWidget(new DesktopToolbar(
            {new ToolbarButton(AppIcon::refresh, t(u"تحديث"), {}, QStringLiteral("F5")), new ToolbarSeparator,
             new ToolbarButton(AppIcon::download, t(u"تصدير"), {}, QStringLiteral("Ctrl+E"))},
            title, {new ToolbarButton(AppIcon::search, t(u"بحث..."), {}, QStringLiteral("Ctrl+F"))}));
        std::vector<InvoiceLine> lines;
        const QStringList customers = {QStringLiteral("محمد أحمد"), QStringLiteral("فاطمة علي"),
                                       QStringLiteral("Khalid Traders"),
                                       QStringLiteral("مؤسسة النيل للتجارة العامة والتوريدات")};
        // Rows differ by plain arithmetic, so a picture can be checked by hand. Row 4 is
        // INV-001004 (1000 + 4 padded to six digits), customer 4 % 4 = 0, the first name, total
        // 150 + 4 * 7.25 = 179.00, and paid because 4 % 3 is not 0; rows 0, 3, 6 and so on are
        // unpaid.
        for (int i = 0; i < 2000; ++i)
            lines.push_back({QString::number(i), QStringLiteral("INV-%1").arg(1000 + i, 6, 10, QChar(u'0')),
                             customers[i % customers.size()], 150.0 + i * 7.25, i % 3 != 0});
        const bool ar = arabic;
        // The designated fields here and in the cells must keep the order in which the structs
        // declare them, or the code does not compile.
        auto* table = new AdaptiveDataTable<InvoiceLine>(
            {.columns = {{t(u"رقم الفاتورة"),
                          [](const InvoiceLine& l) { return AdaptiveCell{.text = l.number}; }, 1},
                         {t(u"العميل"), [](const InvoiceLine& l) { return AdaptiveCell{.text = l.customer}; },
                          2},
                         {t(u"الإجمالي"),
                          [](const InvoiceLine& l) {
                              // QString::number() ignores the default locale, so totals have the
                              // same digits and decimal point in both languages, as in 157.25 for
                              // row 1.
                              return AdaptiveCell{.text = QString::number(l.total, 'f', 2), .bold = true};
                          },
                          1},
                         {t(u"الحالة"),
                          [ar](const InvoiceLine& l) {
                              return AdaptiveCell{
                                  .text =
                                      l.paid ? (ar ? QStringLiteral("مدفوعة") : QStringLiteral("Paid"))
                                             : (ar ? QStringLiteral("غير مدفوعة") : QStringLiteral("Unpaid")),
                                  .color = l.paid ? QColor(0x2E, 0x7D, 0x32) : QColor(0xC6, 0x28, 0x28),
                                  .icon = l.paid ? AppIcon::cloudDone : AppIcon::error};
                          },
                          1}},
             .onRowTap = [](const InvoiceLine&) {},
             .selectable = true,
             .itemKey = [](const InvoiceLine& l) { return l.id; }},
            lines);
        // The stretch of 1 gives the table the height the two bars leave over.
        column->addWidget(table, 1);
        // These are fixed texts, not live counts: 2000 has to match the loop that fills the rows,
        // and 2 the rows clicked below.
        column->addWidget(new DesktopStatusBar(
            {DesktopStatusBar::item(arabic ? QStringLiteral("2000 فاتورة · محدد 2")
                                           : QStringLiteral("2000 invoices · 2 selected"))},
            {DesktopStatusBar::item(arabic ? QStringLiteral("آخر تحديث 10:45")
                                           : QStringLiteral("Updated 10:45"))}));
        screen.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&screen));
        auto* view = table->view();
        // visualRect() is in the viewport's coordinates, so the click goes to the viewport and not
        // to the view. Neither click holds a modifier, and the count of 2 expects the second to
        // add to the selection, not replace it.
        for (int row : {1, 4})
            QTest::mouseClick(view->viewport(), Qt::LeftButton, {},
                              view->visualRect(view->model()->index(row, 0)).center());
        EXPECT_EQ(table->selectedCount(), 2);
        // A picture taken during the fade would show half-blended rows. On a timeout the test
        // fails but still saves the picture.
        EXPECT_TRUE(QTest::qWaitFor([&] { return !table->isFading(); }, 2000));
        shoot(screen, arabic ? QStringLiteral("desktop_table_ar") : QStringLiteral("desktop_table_en"));
    }
}

TEST_F(ShellPartsScreensTest, TheSearchDialogWithResults) {
    const std::vector<SearchResult> results = {
        {SearchResultType::contact, QStringLiteral("c1"), QStringLiteral("محمد أحمد"),
         QStringLiteral("عميل · 0912345678")},
        {SearchResultType::contact, QStringLiteral("c2"), QStringLiteral("محمد عثمان"),
         QStringLiteral("مورد")},
        {SearchResultType::product, QStringLiteral("p1"), QStringLiteral("حليب نيدو 400 جم"),
         QStringLiteral("P-0012 · 3500.00 SDG · المتاح: 24")},
        {SearchResultType::invoice, QStringLiteral("i1"), QStringLiteral("INV-001024"),
         QStringLiteral("محمد أحمد · 15250.00 SDG · 2025/03/01")},
        {SearchResultType::account, QStringLiteral("a1"), QStringLiteral("الصندوق"), QStringLiteral("1101")},
        {SearchResultType::transaction, QStringLiteral("t1"), QStringLiteral("مبيعات نقدية لمحمد"),
         QStringLiteral("JE-0042 · 2025/03/01")},
    };
    for (bool arabic : {true, false}) {
        look(arabic);
        QWidget window;
        window.resize(1200, 760);
        window.show();
        // The passed function stands in for the search: it ignores its arguments and answers at
        // once with the same six results. The dialog is declared after its parent window, so it is
        // destroyed first and the parent never tries to delete an object on the stack.
        GlobalSearchDialog dialog(c(), {}, &window, [&](const QString&, const QString&) {
            return QtFuture::makeReadyFuture(results);
        });
        dialog.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        // Taken before anything is typed, so it shows the dialog without a query.
        shoot(dialog,
              arabic ? QStringLiteral("search_dialog_help_ar") : QStringLiteral("search_dialog_help_en"));
        dialog.findChild<QLineEdit*>(QStringLiteral("globalSearchField"))->insert(QStringLiteral("محمد"));
        // The results are not assumed to be there as soon as the text is in; the Down key is sent
        // only once the list has something in it.
        ASSERT_TRUE(QTest::qWaitFor([&] { return !dialog.results().empty(); }, 2000));
        QTest::keyClick(dialog.findChild<QLineEdit*>(QStringLiteral("globalSearchField")), Qt::Key_Down);
        pump();
        // Upper bounds only, measured with the results filled in; a smaller dialog passes too.
        EXPECT_LE(dialog.height(), GlobalSearchDialog::kMaxHeight);
        EXPECT_LE(dialog.width(), GlobalSearchDialog::kMaxWidth);
        shoot(dialog, arabic ? QStringLiteral("search_dialog_ar") : QStringLiteral("search_dialog_en"));
        dialog.reject();
    }
}

TEST_F(ShellPartsScreensTest, TheScannerDialogAndTheCloudBadges) {
    for (bool arabic : {true, false}) {
        look(arabic);
        QWidget window;
        window.resize(900, 600);
        window.show();
        DesktopUsbScannerDialog scanner(t(u"ماسح USB جاهز. امسح المنتج الآن أو استخدم مربع البحث"),
                                        t(u"مسح باركود"), &window);
        scanner.open();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&scanner));
        // No Return key is sent, so the picture is taken with the digits still standing in the
        // field.
        scanner.findChild<QLineEdit*>(QStringLiteral("usbScannerField"))->setText(QStringLiteral("62810"));
        shoot(scanner, arabic ? QStringLiteral("scanner_dialog_ar") : QStringLiteral("scanner_dialog_en"));
        scanner.reject();

        QWidget sidebar;
        sidebar.resize(260, 250);
        auto* column = new QVBoxLayout(&sidebar);
        // These two do not go through t(), so they stay Arabic in the English picture as well.
        const QString synced = QStringLiteral("منذ 12 دقيقة");
        const QString old = QStringLiteral("آخر نسخة سحابية: منذ 4 يوم");
        // The four combinations, from top to bottom: busy, busy with an old backup, idle, idle
        // with an old backup. Only the first pair names its type; the bare braces after it take
        // theirs from it.
        for (auto [busy, stale] : {std::pair(true, false), {true, true}, {false, false}, {false, true}}) {
            // Captured by value, so the function does not refer to loop variables that are gone
            // once the turn ends.
            column->addWidget(new CloudSyncBadge([=] {
                return CloudBadgeState{
                    .busy = busy, .backupStale = stale, .lastSync = synced, .lastBackup = old};
            }));
        }
        // Takes up the spare height, so the badges stay together at the top.
        column->addStretch(1);
        sidebar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sidebar));
        shoot(sidebar, arabic ? QStringLiteral("cloud_badges_ar") : QStringLiteral("cloud_badges_en"));
    }
}

} // namespace shell_parts_screens_tests
} // namespace tamvoria::test
