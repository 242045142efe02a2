// Every drop-down of every screen, and of the dialogs the screens open from
// their main actions, chosen entry by entry as a person chooses: by keys
// (the focus on it, the list opened with Alt+Down, F4 or Space, the arrows,
// Enter) and by a click on the entry in the opened list, the path Qt's own
// list takes to the drop-down's signals. The program lives through every
// choice, the screen is still there and the choice took. A screen that made
// itself again inside a drop-down's own signal deleted the drop-down while
// Qt still emitted from it and closed the program.
#include "../accounts/books_screen_fixture.h"
#include "../discard_question_support.h"
#include "presentation/screens/invoices/invoices_screen.h"
#include "repositories/stock_count_repository.h"
#include "services/shift_service.h"
#include "stocked_product.h"
#include "walked_routes.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QPointer>

#include <functional>
#include <set>

namespace tamvoria::test {
namespace drop_down_tests {

// How the list of a drop-down is opened from the keyboard, in turn.
const QKeyCombination kOpeners[] = {QKeyCombination(Qt::AltModifier, Qt::Key_Down),
                                    QKeyCombination(Qt::Key_F4), QKeyCombination(Qt::Key_Space)};

// One place of the sweep: a screen, or a dialog one of its actions opens.
struct Place {
    QString name;
    QString location;
    // Opens the dialog from the shown page; none: the page itself is swept.
    std::function<QWidget*(QWidget* page)> open = {};
};

class DropDownsTest : public BooksScreenFixture {
  protected:
    // A shop with something behind every screen: a chart, a stocked product,
    // a sale on credit, a count and an open shift.
    void seed() {
        seedChart();
        stockedProduct(books(), QStringLiteral(u"أرز بسمتي"));
        AllowDatabaseOnUiThread seeding;
        sellOnCredit(250);
        StockCountRepository& counts = books().read(stockCountRepositoryProvider);
        counts.createCount({.tenantId = QStringLiteral("t1")});
        books()
            .read(shiftServiceProvider)
            .startShift({.tenantId = QStringLiteral("t1"), .profileName = QStringLiteral("Huda")});
    }
    // The shown page at `location` once its reads are in.
    QWidget* go(const QString& location) {
        // A form left with a choice made in it asks first; the choice is thrown away.
        goDiscardingTyped(window->router(), location);
        waitForReads();
        return window->router().currentPage();
    }
    // The shown, enabled button of that name in any window, pressed.
    bool press(const char* name) {
        QAbstractButton* found = nullptr;
        waitUntil(
            [&] {
                for (QWidget* top : QApplication::topLevelWidgets())
                    if (top->isVisible())
                        for (auto* b : top->findChildren<QAbstractButton*>(QString::fromLatin1(name)))
                            if (b->isVisible() && b->isEnabled())
                                found = b;
                return found != nullptr;
            },
            20000);
        if (found)
            QTest::mouseClick(found, Qt::LeftButton);
        settle();
        return found != nullptr;
    }
    // The shown, enabled drop-downs under `root`, each by its name and its
    // place among those of that name (a screen made again has new ones).
    static std::vector<std::pair<QString, int>> dropDowns(QWidget* root) {
        std::vector<std::pair<QString, int>> out;
        for (QComboBox* box : root->findChildren<QComboBox*>()) {
            if (!box->isVisible() || !box->isEnabled() || box->count() == 0)
                continue;
            const auto same = shownNamed(root, box->objectName());
            out.emplace_back(box->objectName(), int(std::find(same.begin(), same.end(), box) - same.begin()));
        }
        return out;
    }
    static QList<QComboBox*> shownNamed(QWidget* root, const QString& name) {
        QList<QComboBox*> out;
        for (QComboBox* box : root->findChildren<QComboBox*>(name))
            if (box->isVisible())
                out << box;
        return out;
    }
    // The drop-down of that name and place, waited for (a screen made again shows it a turn later).
    static QComboBox* dropDown(QWidget* root, const std::pair<QString, int>& which) {
        QComboBox* found = nullptr;
        waitUntil(
            [&] {
                const auto same = shownNamed(root, which.first);
                found = which.second < same.size() ? same.at(which.second) : nullptr;
                return found != nullptr;
            },
            20000);
        return found;
    }

    static bool choosable(QComboBox* box, int row) {
        const Qt::ItemFlags flags =
            box->model()->index(row, box->modelColumn(), box->rootModelIndex()).flags();
        return flags.testFlag(Qt::ItemIsEnabled) && flags.testFlag(Qt::ItemIsSelectable);
    }
    // The list of `box` opened and shown.
    static bool listShown(QComboBox* box) {
        return waitUntil([&] { return box->view()->isVisible(); }, 20000);
    }
    // Entry `row` chosen from the keyboard, the list opened by `opener`.
    static bool chooseByKeys(QComboBox* box, int row, QKeyCombination opener) {
        box->window()->activateWindow();
        box->setFocus(Qt::TabFocusReason);
        QTest::keyClick(box, opener.key(), opener.keyboardModifiers());
        if (!listShown(box))
            return false;
        QAbstractItemView* list = box->view();
        for (int presses = 0; list->currentIndex().row() != row && presses < 2 * box->count() + 2; ++presses)
            QTest::keyClick(list, list->currentIndex().row() < row ? Qt::Key_Down : Qt::Key_Up);
        if (list->currentIndex().row() != row)
            return false;
        QTest::keyClick(list, Qt::Key_Return);
        return true;
    }
    // Entry `row` chosen with the mouse: the drop-down clicked open, the entry clicked in its list.
    static bool chooseByClick(QComboBox* box, int row) {
        box->window()->activateWindow();
        // One typed in opens at its arrow; F4 stands in for it.
        if (box->isEditable())
            QTest::keyClick(box, Qt::Key_F4);
        else
            QTest::mouseClick(box, Qt::LeftButton);
        if (!listShown(box))
            return false;
        QPointer<QAbstractItemView> list = box->view();
        const QModelIndex entry = box->model()->index(row, box->modelColumn(), box->rootModelIndex());
        list->scrollTo(entry);
        // The list takes no release so soon after it opened that it could be the opening click's own.
        return waitUntil(
            [&] {
                if (!list || !list->isVisible())
                    return true;
                QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(entry).center());
                return !list || !list->isVisible();
            },
            20000);
    }

    // Every entry of every drop-down under what `place` shows, by keys and by clicks.
    void sweep(const Place& place) {
        SCOPED_TRACE(place.name.toStdString());
        QPointer<QWidget> page = go(place.location);
        ASSERT_TRUE(page);
        QPointer<QWidget> root = place.open ? place.open(page) : page.data();
        ASSERT_TRUE(root) << "not opened";
        settle();
        int opener = 0;
        for (const auto& which : dropDowns(root)) {
            swept.insert(which.first);
            QComboBox* box = dropDown(root, which);
            ASSERT_TRUE(box) << which.first.toStdString();
            const int entries = box->count();
            for (const bool byKeys : {true, false})
                for (int row = 0; row < entries; ++row) {
                    box = dropDown(root, which);
                    ASSERT_TRUE(box) << which.first.toStdString() << " gone before entry " << row;
                    if (row >= box->count() || !choosable(box, row))
                        continue;
                    const QString text = box->itemText(row);
                    const std::string at = which.first.toStdString() + " entry " + std::to_string(row) +
                                           " (" + text.toStdString() +
                                           (byKeys ? ") by keys" : ") by a click");
                    // Space types into a drop-down one may type in.
                    QKeyCombination keys = kOpeners[opener++ % 3];
                    if (box->isEditable() && keys.key() == Qt::Key_Space)
                        keys = QKeyCombination(Qt::Key_F4);
                    const bool chosen = byKeys ? chooseByKeys(box, row, keys) : chooseByClick(box, row);
                    ASSERT_TRUE(chosen) << at;
                    settle();
                    ASSERT_TRUE(page && page->isVisible()) << at << ": the screen went";
                    ASSERT_TRUE(root && root->isVisible()) << at << ": the dialog went";
                    QString shows;
                    EXPECT_TRUE(waitUntil(
                        [&] {
                            const auto same = root ? shownNamed(root, which.first) : QList<QComboBox*>();
                            shows =
                                which.second < same.size() ? same.at(which.second)->currentText() : QString();
                            return shows == text;
                        },
                        20000))
                        << at << ": shows " << shows.toStdString();
                }
        }
        closeDialogs();
    }

    std::set<QString> swept; // the names of the drop-downs chosen from
};

TEST_F(DropDownsTest, EveryEntryOfEveryDropDownIsChosenByKeysAndByClicksAndTheProgramLives) {
    seed();
    const QString invoice = firstId("invoices");
    QStringList routes = walkedRoutes();
    routes << QStringLiteral("/invoices/new") << QStringLiteral("/products/new")
           << QStringLiteral("/insurance-claims") << QStringLiteral("/inventory")
           << QStringLiteral("/stock-counts") << QStringLiteral("/warehouses")
           << QStringLiteral("/expiry-report") << QStringLiteral("/verify-transfer");
    std::vector<Place> places;
    for (const QString& route : routes)
        places.push_back({route, route});
    const auto dialog = [this](const char* button, const char* name) {
        return [this, button, name](QWidget*) -> QWidget* {
            return press(button) ? dialogNamed(name, 20000) : nullptr;
        };
    };
    places.push_back({QStringLiteral("record_rate"), QStringLiteral("/exchange-rates"),
                      dialog("recordRateFab", "addRateDialog")});
    places.push_back(
        {QStringLiteral("add_debt"), QStringLiteral("/debts"), dialog("newDebtFab", "addDebtDialog")});
    places.push_back({QStringLiteral("new_count"), QStringLiteral("/stock-counts"),
                      dialog("newStockCountButton", "startStockCountDialog")});
    places.push_back({QStringLiteral("new_payroll"), QStringLiteral("/payroll"),
                      dialog("newPayrollRunButton", "newPayrollRunDialog")});
    places.push_back(
        {QStringLiteral("payment"), QStringLiteral("/invoices"), [this, invoice](QWidget* page) -> QWidget* {
             static_cast<InvoicesScreen*>(page)->openDetails(invoice, false);
             return press("recordPaymentButton") ? dialogNamed("invoicePaymentDialog", 20000) : nullptr;
         }});
    for (const QLocale& locale : {QLocale(QLocale::Arabic), QLocale(QLocale::English)}) {
        SCOPED_TRACE(locale.name().toStdString());
        window.reset();
        settle();
        if (!screenCheck)
            screenCheck = std::make_unique<UiThreadDatabaseCheck>(UiThreadDatabaseCheck::Scope::everything);
        open(locale);
        window->resize(1440, 900);
        ASSERT_TRUE(waitForView(GuardView::routed, 20000));
        for (const Place& place : places) {
            sweep(place);
            if (HasFatalFailure())
                return;
        }
    }
    // The sweep reached the drop-downs of the screens and dialogs it names.
    for (const char* name : {"fromCurrency", "toCurrency", "rateFromChoice", "rateToChoice",
                             "accountTypeChoice", "stockCountCategory"})
        EXPECT_TRUE(swept.count(QString::fromLatin1(name))) << name;
}

} // namespace drop_down_tests
} // namespace tamvoria::test
