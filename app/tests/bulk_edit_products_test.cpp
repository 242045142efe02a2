// The bulk edit dialog over a scratch company: when Apply may be pressed, the
// price preview (three lines in the interface's direction whatever the name's
// script, the prices in the language's money form),
// sections keeping their text when unticked, the confirmed write with one
// audit row per product in one commit, a cancelled confirmation, a dismissal
// that lets the write go on, and the refusal for a cashier.
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/inventory/bulk_edit_products_dialog.h"
#include "product_screens_test_support.h"
#include "repositories/product_repository.h"
#include "tables/audit_logs.h"
#include "tables/local_profiles.h"

#include <QCheckBox>
#include <QSemaphore>

namespace tamvoria::test {
namespace bulk_edit_tests {

// Works the bulk edit dialog through its widgets over products made with the repository, then
// checks the preview, the assembled update and the stored rows. A test makes products, opens the
// dialog, ticks sections and types values, and where it writes, it answers the confirmation.
// Opening replaces the shared `result`, so that future is read only after openDialog; it ends with
// the number of products written, or with nothing when the dialog is dismissed or refused.
// Opening, confirming and closing are each followed by settle(), so that the next look finds their
// effect.
class BulkEditProductsTest : public ProductScreensTest {
  protected:
    void SetUp() override {
        ProductScreensTest::SetUp();
        host = std::make_unique<QWidget>();
        host->resize(900, 700);
        host->show();
    }
    // The host goes first, and its dialogs with it, while the base fixture they were opened on is
    // still up.
    void TearDown() override {
        host.reset();
        settle();
        ProductScreensTest::TearDown();
    }
    // Every product starts in the category "Old" with the same price, so a cleared category or a
    // changed price shows on each. The copies returned don't follow later writes; tests read the
    // product again.
    std::vector<Product> make(int n, double price = 12.34) {
        std::vector<Product> out;
        for (int i = 0; i < n; ++i) {
            out.push_back(c().read(productRepositoryProvider)
                              .createProduct({.category = QStringLiteral("Old"),
                                              .name = QStringLiteral("Item %1").arg(i + 1),
                                              .tenantId = QStringLiteral("t1"),
                                              .unitPrice = price}));
        }
        return out;
    }
    // The check covers the opening and the first settle(), and ends on return. The search is by
    // type, so an earlier dialog has to be closed and settled first. It gives null when no dialog
    // was opened.
    BulkEditProductsDialog* openDialog(std::vector<Product> products,
                                       const QLocale& locale = QLocale(QLocale::Arabic)) {
        UiThreadDatabaseCheck strict(UiThreadDatabaseCheck::Scope::everything);
        result = showBulkEditProductsDialog(host.get(), c(), locale, std::move(products));
        settle();
        return host->findChild<BulkEditProductsDialog*>();
    }
    // A click toggles, so a second call with the same name unticks the section.
    void tick(BulkEditProductsDialog* d, const char* name) {
        auto* box = d->findChild<QCheckBox*>(QString::fromLatin1(name));
        ASSERT_TRUE(box) << name;
        box->click();
    }
    // setText alone doesn't send textEdited, which Qt keeps for the user's own edits, so it is
    // emitted by hand. The text replaces what the field held.
    void typeIn(BulkEditProductsDialog* d, const char* name, const QString& text) {
        auto* line = d->findChild<QLineEdit*>(QString::fromLatin1(name));
        ASSERT_TRUE(line) << name;
        line->setText(text);
        emit line->textEdited(text);
    }
    bool applyEnabled(BulkEditProductsDialog* d) {
        return d->findChild<QPushButton*>(QStringLiteral("bulkEditApply"))->isEnabled();
    }
    // Presses Apply and answers the confirmation.
    void applyAndAnswer(BulkEditProductsDialog* d, const char* answer) {
        // apply() returns before the confirmation is answered, so the question can be looked up
        // and its button pressed from here. `answer` is that button's object name.
        d->apply();
        settle();
        auto* confirm = d->findChild<QDialog*>(QStringLiteral("bulkEditConfirmDialog"));
        ASSERT_TRUE(confirm);
        confirm->findChild<QPushButton*>(QString::fromLatin1(answer))->click();
        settle();
    }

    std::unique_ptr<QWidget> host;
    // Holds the count of products written, or no value when the dialog closed without one to give.
    QFuture<std::optional<int>> result;
};

TEST_F(BulkEditProductsTest, ApplyNeedsAChangeAndThePreviewShowsThreeProducts) {
    // Five products are more than the preview shows, which brings out its closing "..." line.
    auto products = make(5);
    // The first product gets an Arabic name while the others keep "Item n", so both scripts are
    // seen in lines of one direction.
    products[0] =
        c().read(productRepositoryProvider).updateProduct(products[0].id, {.nameAr = QStringLiteral("شاي")});
    BulkEditProductsDialog* d = openDialog(products);
    ASSERT_TRUE(d);
    EXPECT_FALSE(applyEnabled(d));
    tick(d, "bulkTickPrice");
    EXPECT_FALSE(applyEnabled(d)); // no value yet
    typeIn(d, "bulkPriceValue", QStringLiteral("-5"));
    EXPECT_FALSE(applyEnabled(d));
    typeIn(d, "bulkPriceValue", QStringLiteral("١٠")); // Arabic-Indic digits read
    EXPECT_TRUE(applyEnabled(d));
    const QStringList lines = d->previewLines();
    // Three product lines and the "..." line.
    ASSERT_EQ(lines.size(), 4);
    const QString rlm(QChar(0x200F)), fsi(QChar(0x2068)), pdi(QChar(0x2069));
    // Ten percent on 12.34 gives 13.574, shown as 13.57. The arrow points left because the line is
    // read from the right, old price first.
    const QString prices = QStringLiteral(":  ") + ltrIsolated(QStringLiteral(u"12.34 ج.س")) +
                           QStringLiteral("  ←  ") + ltrIsolated(QStringLiteral(u"13.57 ج.س"));
    EXPECT_EQ(lines[0], rlm + fsi + QStringLiteral("شاي") + pdi + prices);
    EXPECT_EQ(lines[1], rlm + fsi + QStringLiteral("Item 2") + pdi + prices);
    EXPECT_EQ(lines[3], QStringLiteral("..."));
    // With a step of 1, 13.574 becomes 14.00.
    d->findChild<QComboBox*>(QStringLiteral("bulkPriceRounding"))->setCurrentIndex(1); // to the nearest 1
    EXPECT_TRUE(
        d->previewLines()[0].endsWith(QStringLiteral("←  ") + ltrIsolated(QStringLiteral(u"14.00 ج.س"))));
    EXPECT_EQ(d->findChild<QWidget*>(QStringLiteral("bulkPricePreview"))->layoutDirection(), Qt::RightToLeft);
    EXPECT_EQ(d->findChild<QLabel*>(QStringLiteral("bulkPricePreviewLine1"))->text(), d->previewLines()[0]);

    // Unticked, a section keeps its text but changes nothing.
    tick(d, "bulkTickPrice");
    // Price was the only ticked section, so nothing is left to apply.
    EXPECT_FALSE(applyEnabled(d));
    tick(d, "bulkTickReorder");
    typeIn(d, "bulkReorderLevel", QStringLiteral("abc"));
    EXPECT_FALSE(applyEnabled(d));
    // A reorder level may be negative, unlike the percentage above; only text that isn't a number
    // holds Apply back.
    typeIn(d, "bulkReorderLevel", QStringLiteral("-1"));
    EXPECT_TRUE(applyEnabled(d));
    tick(d, "bulkTickReorder");
    tick(d, "bulkTickShelf"); // ticked and empty: clears the shelf
    EXPECT_TRUE(applyEnabled(d));
    tick(d, "bulkTickPrice");
    EXPECT_EQ(d->findChild<QLineEdit*>(QStringLiteral("bulkPriceValue"))->text(), QStringLiteral("١٠"));
    const BulkProductUpdate update = d->update();
    // An empty string and no value differ: the ticked, empty shelf is to be cleared, while the
    // unticked reorder level is left alone although its field still holds "-1".
    EXPECT_EQ(update.shelfLocation, QString());
    EXPECT_EQ(update.reorderLevel, std::nullopt);
    EXPECT_EQ(update.category, std::nullopt);
    // The percent increase is the mode without any choice made, and the Arabic-Indic digits arrive
    // as 10.
    EXPECT_EQ(update.priceChange,
              (BulkPriceChange{.mode = BulkPriceMode::increasePercent, .value = 10, .roundingStep = 1}));

    auto two = std::vector<Product>(products.begin(), products.begin() + 2);
    d->reject();
    settle();
    BulkEditProductsDialog* small = openDialog(two);
    ASSERT_TRUE(small);
    tick(small, "bulkTickPrice");
    typeIn(small, "bulkPriceValue", QStringLiteral("3"));
    // Two products fit the preview, so no "..." line follows them.
    EXPECT_EQ(small->previewLines().size(), 2);
}

// In English the preview reads left to right, from the old price to the new,
// with the currency's code: no Arabic letter but a name stored in Arabic.
TEST_F(BulkEditProductsTest, TheEnglishPreviewReadsLeftToRightInEnglishMoney) {
    auto products = make(1, 1234.5);
    products[0] =
        c().read(productRepositoryProvider).updateProduct(products[0].id, {.nameAr = QStringLiteral("شاي")});
    BulkEditProductsDialog* d = openDialog(products, QLocale(QLocale::English));
    ASSERT_TRUE(d);
    tick(d, "bulkTickPrice");
    typeIn(d, "bulkPriceValue", QStringLiteral("10"));
    const QString lrm(QChar(0x200E)), fsi(QChar(0x2068)), pdi(QChar(0x2069));
    ASSERT_EQ(d->previewLines().size(), 1);
    // 1234.5 plus ten percent is 1357.95. The line opens with a left-to-right mark, and the name
    // is isolated so that its Arabic letters don't reorder the prices.
    EXPECT_EQ(d->previewLines()[0], lrm + fsi + QStringLiteral("شاي") + pdi + QStringLiteral(":  ") +
                                        ltrIsolated(QStringLiteral("1,234.50 SDG")) +
                                        QStringLiteral("  →  ") +
                                        ltrIsolated(QStringLiteral("1,357.95 SDG")));
    EXPECT_EQ(d->findChild<QWidget*>(QStringLiteral("bulkPricePreview"))->layoutDirection(), Qt::LeftToRight);
}

TEST_F(BulkEditProductsTest, AConfirmedEditWritesEveryProductWithAnAuditRowInOneCommit) {
    const auto products = make(3);
    BulkEditProductsDialog* d = openDialog(products);
    ASSERT_TRUE(d);
    tick(d, "bulkTickPrice");
    typeIn(d, "bulkPriceValue", QStringLiteral("10"));
    // Ticked with nothing typed, the category is cleared from "Old" to null.
    tick(d, "bulkTickCategory");
    tick(d, "bulkTickStatus");
    d->findChild<QPushButton*>(QStringLiteral("bulkStatusInactive"))->click();

    // Cancelling leaves the dialog open with its input, which the second answer below relies on.
    applyAndAnswer(d, "bulkEditConfirmCancel");
    EXPECT_TRUE(d->isVisible());
    EXPECT_EQ(c().read(productRepositoryProvider).getProduct(products[0].id)->unitPrice, 12.34);

    // Read just before the confirmed write: a rise of exactly one shows that three products and
    // their audit rows shared a commit.
    const qint64 revision = database().dataRevision();
    applyAndAnswer(d, "bulkEditConfirmApply");
    // The count arrives later, and asking an unfinished future for its result would block, so the
    // test stops here if the wait fails.
    ASSERT_TRUE(waitUntil([&] { return result.isFinished(); }));
    EXPECT_EQ(result.result(), 3);
    EXPECT_EQ(database().dataRevision(), revision + 1);
    for (const Product& p : products) {
        const Product now = *c().read(productRepositoryProvider).getProduct(p.id);
        // The stored price is itself rounded to two decimals, not only its display.
        EXPECT_EQ(now.unitPrice, 13.57);
        EXPECT_EQ(now.category, std::nullopt);
        EXPECT_FALSE(now.isActive);
    }
    const auto audits = database().auditLogs().select(QStringLiteral("WHERE action = 'update' ORDER BY id"));
    ASSERT_EQ(audits.size(), 3u);
    // The audit row names just the ticked sections, with a cleared category written as null.
    EXPECT_EQ(audits[0].newValue,
              QStringLiteral(R"({"bulkEdit":true,"category":null,"unitPrice":13.57,"isActive":false})"));
}

TEST_F(BulkEditProductsTest, ADismissedDialogLetsTheWriteGoOnAndGivesNoCount) {
    const auto products = make(2);
    BulkEditProductsDialog* d = openDialog(products);
    ASSERT_TRUE(d);
    tick(d, "bulkTickShelf");
    // The spaces around the shelf are dropped before it is stored, as the last check shows.
    typeIn(d, "bulkShelf", QStringLiteral(" A-3 "));
    // The worker is held so the write waits behind it.
    auto gate = std::make_shared<QSemaphore>();
    // The task shares ownership of the semaphore, so it stays alive for as long as the task needs
    // it.
    database().run([gate] { gate->acquire(); });
    applyAndAnswer(d, "bulkEditConfirmApply");
    EXPECT_TRUE(d->isBusy());
    EXPECT_FALSE(d->findChild<QCheckBox*>(QStringLiteral("bulkTickShelf"))->isEnabled());
    // Dismissing while the write is queued finishes the future without a count.
    d->reject();
    settle();
    ASSERT_TRUE(result.isFinished());
    EXPECT_EQ(result.result(), std::nullopt);
    // Released only after the future was checked; sooner, the write could finish first and the
    // future might carry its count.
    gate->release();
    EXPECT_TRUE(waitUntil([&] {
        return c().read(productRepositoryProvider).getProduct(products[1].id)->shelfLocation ==
               QStringLiteral("A-3");
    }));
}

TEST_F(BulkEditProductsTest, ACashierIsRefused) {
    const auto products = make(1);
    // The role has to be in place before opening, since the refusal comes then and no dialog is
    // made.
    setState(c(), activeProfileProvider,
             std::optional<LocalProfile>(LocalProfile{.id = QStringLiteral("p1"),
                                                      .tenantId = QStringLiteral("t1"),
                                                      .name = QStringLiteral("Sara"),
                                                      .role = QStringLiteral("cashier")}));
    EXPECT_FALSE(openDialog(products));
    ASSERT_TRUE(result.isFinished());
    EXPECT_EQ(result.result(), std::nullopt);
    // The refusal is told on the host window, in Arabic because openDialog defaults to that
    // locale.
    EXPECT_EQ(SnackBar::current(host.get())->text(), QStringLiteral("لا تملك صلاحية هذا الإجراء"));
}

} // namespace bulk_edit_tests
} // namespace tamvoria::test
