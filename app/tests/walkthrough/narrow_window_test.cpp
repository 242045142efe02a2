// Every screen reached from the navigation fits a phone-wide window: no page
// asks for more width than the window has, so the window stays as narrow as
// the person made it (a hidden desktop page that keeps its minimum width
// grows the window and pushes the shell into the tablet layout). The dialogs
// and sheets the screens open from their main actions fit too, at a phone's
// width and a desktop's, and no part of them is cut by the part holding it;
// every table shows its headings and the cells on screen whole.
#include "../accounts/books_screen_fixture.h"
#include "core/widgets/desktop_data_widgets.h"
#include "presentation/screens/invoices/invoices_screen.h"
#include "presentation/screens/reports/reports_screen.h"
#include "presentation/screens/settings/settings_screen.h"
#include "presentation/screens/stock/product_detail_screen.h"
#include "presentation/widgets/common/bottom_sheet.h"
#include "presentation/widgets/inventory/stock_movement_dialog.h"
#include "presentation/widgets/pos/shift_sheet.h"
#include "providers/business_profile_provider.h"
#include "repositories/inventory_repository.h"
#include "repositories/product_repository.h"
#include "repositories/stock_count_repository.h"
#include "services/shift_service.h"
#include "services/stock_service.h"
#include "stocked_product.h"
#include "walked_routes.h"
#include "window_shots.h"

#include <QAbstractItemView>
#include <QAbstractScrollArea>
#include <QComboBox>
#include <QScrollBar>
#include <QHeaderView>
#include <QTabWidget>
#include <QTableView>

#include <functional>

namespace tamvoria::test {
namespace narrow_window_tests {

QString describe(const QWidget* w) {
    return QStringLiteral("%1 %2 (%3,%4 %5x%6)")
        .arg(QString::fromLatin1(w->metaObject()->className()), w->objectName())
        .arg(w->x())
        .arg(w->y())
        .arg(w->width())
        .arg(w->height());
}

// The visible widgets under `root` that stand partly outside the widget
// holding them, and the scrolled contents wider than their view that cannot
// be scrolled sideways: a cut part. Item views and scroll bars place their
// own pieces outside by design.
QStringList cutByTheirHolder(QWidget* root) {
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        QWidget* holder = w->parentWidget();
        if (!w->isVisibleTo(root) || w->isWindow() || !holder || w->width() <= 0 || w->height() <= 0)
            continue;
        bool ownPieces = false;
        for (QWidget* up = holder; up && up != root->parentWidget(); up = up->parentWidget())
            if (qobject_cast<QAbstractItemView*>(up) || qobject_cast<QScrollBar*>(up))
                ownPieces = true;
        if (ownPieces || qobject_cast<QAbstractScrollArea*>(holder))
            continue;
        if (auto* area = qobject_cast<QAbstractScrollArea*>(holder->parentWidget());
            area && holder == area->viewport()) {
            if (!area->horizontalScrollBar()->isVisible() && w->width() > holder->width())
                out << describe(w) + QStringLiteral(" wider than its view (%1), no way to scroll to the rest")
                                         .arg(holder->width());
            continue;
        }
        if (!holder->rect().contains(w->geometry()))
            out << describe(w) + QStringLiteral(" in ") + describe(holder);
    }
    return out;
}

// The width the view's delegate asks for the widest cell of `column` among the rows on screen.
int widestCellOnScreen(QTableView* view, int column) {
    QStyleOptionViewItem option;
    option.initFrom(view);
    option.widget = view;
    option.font = view->font();
    const int first = std::max(0, view->rowAt(0));
    int last = view->rowAt(view->viewport()->height() - 1);
    if (last < 0)
        last = view->model()->rowCount() - 1;
    int widest = 0;
    for (int row = first; row <= last; ++row)
        widest = std::max(widest,
                          view->itemDelegate()->sizeHint(option, view->model()->index(row, column)).width());
    return widest;
}

class NarrowWindowTest : public BooksScreenFixture {
  protected:
    // A shop with something behind every main action: a chart with large
    // sums, a sale on credit, a stocked product, a count with a counted line,
    // a customer and an open shift.
    void seed() {
        seedChart();
        post({{cash, 125624, 0, std::nullopt}, {capital, 0, 125624, std::nullopt}},
             QStringLiteral("Owner's capital"));
        product = stockedProduct(books(), QStringLiteral(u"أرز بسمتي ممتاز 5 كيلو"));
        AllowDatabaseOnUiThread seeding;
        sellOnCredit(250);
        StockCountRepository& counts = books().read(stockCountRepositoryProvider);
        count = counts.createCount({.tenantId = QStringLiteral("t1")}).id;
        const auto lines = counts.getCountWithLines(count);
        counts.setCounted(lines->lines.front().line.id, 37);
        books().read(shiftServiceProvider)
            .startShift({.tenantId = QStringLiteral("t1"), .profileName = QStringLiteral("Huda")});
        customer = firstId("contacts");
        invoice = firstId("invoices");
    }
    void resizeTo(int width) {
        // As a hand drags the edge: a page that changes its layout with the
        // width lets go of its wider minimum only after that change.
        for (int step = 0; step < 3; ++step) {
            window->resize(width, 820);
            settle();
        }
    }
    void go(const QString& location) {
        window->router().go(location);
        waitForReads();
    }
    // The shown window named `name`, or the window holding the shown widget of that name.
    QWidget* shownWindow(const QString& name, int timeoutMs = 5000) {
        QWidget* found = nullptr;
        waitUntil(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top->objectName() == name)
                        return (found = top) != nullptr;
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible() && top != window.get())
                        for (QWidget* w : top->findChildren<QWidget*>(name))
                            if (w->isVisible() && w->window() == top)
                                found = top;
                return found != nullptr;
            },
            timeoutMs);
        return found;
    }
    // The shown button of one of `names` (a screen names its phone and desktop buttons apart).
    QAbstractButton* visibleButton(std::initializer_list<const char*> names) {
        QAbstractButton* found = nullptr;
        waitUntil([&] {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top->isVisible())
                    for (const char* name : names)
                        for (QAbstractButton* b : top->findChildren<QAbstractButton*>(QString::fromLatin1(name)))
                            if (b->isVisible())
                                found = b;
            return found != nullptr;
        });
        return found;
    }
    void press(std::initializer_list<const char*> names) {
        QAbstractButton* button = visibleButton(names);
        ASSERT_NE(button, nullptr) << *names.begin();
        button->click();
    }
    void openSettingsSection(QWidget* page, SettingsSection section) {
        auto* settings = static_cast<SettingsScreen*>(page);
        if (settings->usesDesktopLayout())
            settings->selectSection(section);
        else
            settings->openSectionPage(section);
        settle();
    }
    void closeWindows() {
        for (int round = 0; round < 3; ++round) {
            for (QWidget* top : QApplication::topLevelWidgets())
                if (top != window.get() && top->isVisible())
                    if (auto* d = qobject_cast<QDialog*>(top))
                        d->reject();
            settle();
        }
    }

    Product product;
    QString count, customer, invoice;
};

TEST_F(NarrowWindowTest, EveryScreenFitsAPhoneWideWindow) {
    const int narrow = 420;
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        open(locale);
        ASSERT_TRUE(waitForView(GuardView::routed));
        for (const QString& route : walkedRoutes()) {
            window->router().go(route);
            settle();
            // As a hand drags the edge: a page that changes its layout with the
            // width lets go of its wider minimum only after that change.
            for (int step = 0; step < 3; ++step) {
                window->resize(narrow, 820);
                settle();
            }
            EXPECT_EQ(window->width(), narrow) << route.toStdString() << " " << locale.name().toStdString();
            EXPECT_LE(window->minimumSizeHint().width(), narrow)
                << route.toStdString() << " " << locale.name().toStdString();
            expectNothingClipped(route + QStringLiteral(" narrow ") + locale.name());
            window->resize(1280, 720);
            settle();
            window->resize(1280, 720);
            settle();
            expectNothingClipped(route + QStringLiteral(" desktop ") + locale.name());
        }
        window.reset();
        settle();
    }
}

// Each dialog or sheet opened from a screen's main action, in both languages
// at a phone's and a desktop's width: it stands inside the window's width,
// shows every text whole and cuts no part of itself. A picture of each, light
// and dark, for a person to look at: fit_<scene>_<width>_<look>.png.
TEST_F(NarrowWindowTest, EveryDialogAScreenOpensFitsTheWindow) {
    seed();
    struct Scene {
        const char* name;
        QString location;
        std::function<void(QWidget* page)> act;
        QString window; // the dialog or sheet's name; empty: the page itself
        // What the scene checks of its own, on the shown window at the width.
        std::function<void(QWidget* shown, int width, const std::string& at)> check = {};
    };
    const std::vector<Scene> scenes = {
        {"shift", QStringLiteral("/pos"),
         [&](QWidget*) { static_cast<void>(showShiftSheet(books(), window.get(), QLocale())); },
         QStringLiteral("shiftSheet")},
        {"invoice_details", QStringLiteral("/invoices"),
         [&](QWidget* page) { static_cast<InvoicesScreen*>(page)->openDetails(invoice, false); },
         QStringLiteral("invoiceDetailsSheet")},
        {"payment", QStringLiteral("/invoices"),
         [&](QWidget* page) {
             static_cast<InvoicesScreen*>(page)->openDetails(invoice, false);
             press({"recordPaymentButton"});
         },
         QStringLiteral("invoicePaymentDialog")},
        {"return", QStringLiteral("/invoices"),
         [&](QWidget* page) {
             static_cast<InvoicesScreen*>(page)->openDetails(invoice, false);
             press({"salesReturnButton"});
         },
         QStringLiteral("salesReturnDialog")},
        {"stock_out", QStringLiteral("/products/") + product.id,
         [&](QWidget*) {
             showStockMovementDialog(window.get(), books(), QLocale(), product, "out");
         },
         QStringLiteral("stockMovementDialog")},
        {"stock_card", QStringLiteral("/products/") + product.id,
         [&](QWidget* page) {
             if (auto* tabs = page->findChild<QTabWidget*>(); tabs && tabs->isVisible())
                 tabs->setCurrentIndex(1);
             else
                 static_cast<ProductDetailScreen*>(page)->openStockCard();
         },
         QString(),
         // On a desktop the card's nine columns fit the page: nothing to scroll sideways to.
         [&](QWidget*, int width, const std::string& at) {
             if (width < 1280)
                 return;
             auto* table = find<QTableView>("stockCardTable");
             ASSERT_TRUE(table && table->isVisible()) << at;
             EXPECT_LE(table->horizontalHeader()->length(), table->viewport()->width()) << at;
         }},
        {"count_post", QStringLiteral("/stock-counts/") + count,
         [&](QWidget*) {
             press({"postStockCountButton"});
         },
         QStringLiteral("postStockCountDialog")},
        {"collect", QStringLiteral("/contacts/") + customer,
         [&](QWidget*) {
             press({"detailCollect", "phoneCollect"});
         },
         QStringLiteral("collectDialog")},
        {"debts_report", QStringLiteral("/debts"),
         [&](QWidget*) {
             press({"debtsReport"});
         },
         QStringLiteral("debtsReportDialog")},
        {"report_period", QStringLiteral("/reports"),
         [&](QWidget* page) {
             auto* reports = static_cast<ReportsScreen*>(page);
             if (!reports->dates().rangeMode)
                 press({"rangeModeToggle"});
             settle();
             reports->showDateSheet();
             settle();
             // To one date and back to a period, in the open sheet.
             press({"chip_single"});
             settle();
             press({"chip_period"});
             settle();
         },
         QStringLiteral("reportDateSheet"),
         // Without the calendar the sheet keeps its width; its two modes share a row.
         [&](QWidget* sheet, int width, const std::string& at) {
             EXPECT_EQ(sheet->width(), std::min(width, BottomSheet::kMaxWidth)) << at;
             auto* single = sheet->findChild<QPushButton*>(QStringLiteral("chip_single"));
             auto* period = sheet->findChild<QPushButton*>(QStringLiteral("chip_period"));
             ASSERT_TRUE(single && period) << at;
             EXPECT_EQ(single->y(), period->y()) << at;
         }},
        {"trial_balance", QStringLiteral("/reports"), [](QWidget*) {}, QString(),
         // The two totals, bold and six figures long with their label, stand apart.
         [&](QWidget*, int, const std::string& at) {
             QLabel* debit = nullptr;
             QLabel* credit = nullptr;
             waitUntil([&] {
                 debit = find<QLabel>("totalsDebit");
                 credit = find<QLabel>("totalsCredit");
                 return debit && credit && debit->isVisible();
             });
             ASSERT_TRUE(debit && credit) << at;
             EXPECT_TRUE(debit->text().startsWith(QChar(0x2066) + QStringLiteral("136,374.00 ")))
                 << at << " " << debit->text().toStdString();
             const auto inked = [&](QLabel* l) {
                 const int text = l->fontMetrics().horizontalAdvance(l->text());
                 const QPoint centre = l->mapTo(window.get(), l->rect().center());
                 return std::pair{centre.x() - text / 2, centre.x() + text / 2};
             };
             const auto [debitLeft, debitRight] = inked(debit);
             const auto [creditLeft, creditRight] = inked(credit);
             const int gap = std::max(creditLeft - debitRight, debitLeft - creditRight);
             EXPECT_GE(gap, 12) << at;
         }},
        {"chart", QStringLiteral("/accounts"), [](QWidget*) {}, QString()},
        {"account_type", QStringLiteral("/accounts/new"),
         [&](QWidget* page) {
             QComboBox* types = nullptr;
             waitUntil([&] { return types = page->findChild<QComboBox*>(QStringLiteral("accountTypeField")); });
             if (types) {
                 types->view()->window()->setObjectName(QStringLiteral("accountTypeList"));
                 types->showPopup();
             }
         },
         QStringLiteral("accountTypeList")},
        {"new_invoice", QStringLiteral("/invoices/new"), [](QWidget*) {}, QString()},
        {"settings", QStringLiteral("/settings"), [](QWidget*) {}, QString()},
        {"business_type", QStringLiteral("/settings"),
         [&](QWidget* page) { openSettingsSection(page, SettingsSection::business); }, QString()},
        {"new_profile", QStringLiteral("/settings"),
         [&](QWidget* page) {
             openSettingsSection(page, SettingsSection::profiles);
             press({"addProfileButton"});
         },
         QStringLiteral("createProfileDialog")},
        {"new_period", QStringLiteral("/settings"),
         [&](QWidget* page) {
             openSettingsSection(page, SettingsSection::fiscalPeriods);
             press({"createPeriodButton"});
         },
         QStringLiteral("createPeriodDialog")},
    };
    for (const ScreenshotLook& look : languageAndThemeLooks()) {
        QLocale::setDefault(look.locale);
        for (const int width : {420, 1280}) {
            window.reset();
            settle();
            open(look.locale, look.theme);
            ASSERT_TRUE(waitForView(GuardView::routed));
            resizeTo(width);
            for (const Scene& scene : scenes) {
                const QString where = QString::fromLatin1(scene.name) + u'_' + QString::number(width) + u'_' +
                                      QString::fromLatin1(look.suffix);
                const std::string at = where.toStdString();
                go(scene.location);
                QWidget* page = window->router().currentPage();
                ASSERT_NE(page, nullptr) << at;
                scene.act(page);
                waitForReads();
                QWidget* shown = window.get();
                if (!scene.window.isEmpty()) {
                    shown = shownWindow(scene.window);
                    EXPECT_NE(shown, nullptr) << at << " did not open";
                    if (!shown) {
                        closeWindows();
                        continue;
                    }
                }
                waitForReads(); // what the dialog or sheet reads once shown
                EXPECT_EQ(window->width(), width) << at;
                const QRect area(window->mapToGlobal(QPoint()), window->size());
                EXPECT_LE(shown->width(), width) << at;
                EXPECT_GE(shown->geometry().left(), area.left()) << at;
                EXPECT_LE(shown->geometry().right(), area.right()) << at;
                EXPECT_GE(shown->geometry().top(), area.top()) << at;
                EXPECT_LE(shown->geometry().bottom(), area.bottom()) << at;
                const QStringList cut = cutByTheirHolder(shown);
                EXPECT_TRUE(cut.isEmpty()) << at << ":\n" << cut.join(u'\n').toStdString();
                expectNothingClipped(where);
                if (scene.check)
                    scene.check(shown, width, at);
                if (shown == window.get())
                    shoot(QStringLiteral("fit_") + where);
                else
                    shootWindowWith(window.get(), shown, QStringLiteral("fit_") + where);
                closeWindows();
            }
        }
    }
}

// Every table a screen shows, at a phone's width and at a desktop's with the
// side menu, in both languages: each shown column is as wide as its heading
// and the widest of its cells on screen, and a table whose columns then pass
// its width scrolls sideways to them. A pharmacy, so that the products table
// has its expiry, batch and dosage columns.
TEST_F(NarrowWindowTest, EveryTableShowsItsHeadingsAndCellsWhole) {
    setState(books(), businessTypeProvider, BusinessType::pharmacy);
    seed();
    {
        AllowDatabaseOnUiThread seeding;
        NewProduct syrup;
        syrup.name = QStringLiteral("Paracetamol syrup 120 ml");
        syrup.nameAr = QStringLiteral(u"شراب باراسيتامول 120 مل");
        syrup.code = QStringLiteral("PH-000123");
        syrup.tenantId = QStringLiteral("t1");
        syrup.costPrice = 1250;
        syrup.unitPrice = 18750.5;
        syrup.batchNumber = QStringLiteral("B2026-117");
        syrup.expiryDate = QDateTime(QDate(2027, 11, 30), QTime(0, 0));
        syrup.shelfLocation = QStringLiteral("A-12");
        books().read(productRepositoryProvider).createProduct(syrup);
    }
    const QStringList routes = {QStringLiteral("/products"), QStringLiteral("/invoices"),
                                QStringLiteral("/invoices/new"), QStringLiteral("/accounts/") + cash,
                                QStringLiteral("/contacts/") + customer};
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        for (const int width : {420, 1280}) {
            window.reset();
            settle();
            open(locale);
            ASSERT_TRUE(waitForView(GuardView::routed));
            resizeTo(width);
            for (const QString& route : routes) {
                go(route);
                int tables = 0;
                for (QTableView* view : window->findChildren<QTableView*>()) {
                    if (!view->isVisibleTo(window.get()) || view->model()->rowCount() == 0)
                        continue;
                    ++tables;
                    const std::string at = route.toStdString() + " " + std::to_string(width) + " " +
                                           locale.name().toStdString() + " " + view->objectName().toStdString();
                    // A column that gives way (a name) may be cut short of the room the others need.
                    const auto* table = qobject_cast<const DataTableView*>(view->parentWidget());
                    const auto givesWay = [&](int c) {
                        return table && table->columnGivesWay(c - (table->isSelectable() ? 1 : 0));
                    };
                    QHeaderView* header = view->horizontalHeader();
                    QFont heading = header->font();
                    heading.setWeight(QFont::DemiBold);
                    int total = 0;
                    for (int c = 0; c < header->count(); ++c) {
                        if (header->isSectionHidden(c))
                            continue;
                        const int size = header->sectionSize(c);
                        total += size;
                        const QString label = view->model()->headerData(c, Qt::Horizontal).toString();
                        EXPECT_GE(size, QFontMetrics(heading).horizontalAdvance(label) + 16)
                            << at << ": heading \"" << label.toStdString() << "\" cut";
                        if (!givesWay(c))
                            EXPECT_GE(size, widestCellOnScreen(view, c))
                                << at << ": a cell of \"" << label.toStdString() << "\" cut";
                    }
                    // A desktop window with its side menu open shows every column without scrolling.
                    if (width >= 1280)
                        EXPECT_LE(total, view->viewport()->width()) << at << ": scrolls sideways on a desktop";
                    if (total > view->viewport()->width())
                        EXPECT_NE(view->horizontalScrollBarPolicy(), Qt::ScrollBarAlwaysOff)
                            << at << ": columns past the width with no way to them";
                }
                // On a phone only the account statement stays a table; the others are lists of cards.
                if (width > 420 || route.startsWith(QStringLiteral("/accounts/")))
                    EXPECT_GT(tables, 0) << route.toStdString() << " " << width << ": no table shown";
                shoot(QStringLiteral("columns_") + QString(route).replace(u'/', u'_') + u'_' +
                      QString::number(width) + u'_' + locale.name());
            }
        }
    }
}

} // namespace narrow_window_tests
} // namespace tamvoria::test
