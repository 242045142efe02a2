// The catalogue, stock and people providers over a temporary database: stock
// lists and the inventory value follow a stock change and not an unrelated
// write, look-ups by id stay inside the company, and without a company every
// value is empty and no repository or service is built.
#include "provider_test_support.h"
#include "providers/catalogue_providers.h"
#include "providers/party_providers.h"
#include "providers/people_providers.h"
#include "services/payroll_service.h"
#include "services/shift_service.h"
#include "services/stock_service.h"

namespace tamvoria::test {
namespace catalogue_providers_tests {

// Writes through the repositories and services of one container, then reads the providers of that
// same container and compares. Writes reach the providers with a delay, so the tests wait with
// settled, waitUntil or drain before they judge a value. Rows of company t1 are the ones the
// providers should show, while rows of t2 exist to be left out. The last test takes the account
// away first and expects empty values throughout.
class CatalogueProvidersTest : public ContainerTest {
  protected:
    AppDatabase& database() { return c().read(databaseProvider); }
    // Reading a provider is what builds it, so the test that expects no repository or service to
    // exist must not call these helpers.
    ProductRepository& products() { return c().read(productRepositoryProvider); }
    InventoryRepository& inventory() { return c().read(inventoryRepositoryProvider); }
    StockService& stock() { return c().read(stockServiceProvider); }

    // The default tenant is the company whose rows the providers show; passing t2 makes a product
    // they must hide.
    Product good(const QString& name, const QString& tenant = QStringLiteral("t1")) {
        return products().createProduct({.name = name, .tenantId = tenant});
    }
    // The code doubles as the name, and the warehouse belongs to t1 in each case.
    Warehouse warehouse(const QString& code, bool isDefault = false) {
        return inventory().createWarehouse(
            {.code = code, .isDefault = isDefault, .name = code, .tenantId = QStringLiteral("t1")});
    }
};

TEST_F(CatalogueProvidersTest, StockValuesFollowAStockChangeAndNotAnUnrelatedWrite) {
    const Warehouse main = warehouse(QStringLiteral("MAIN"), true);
    const Warehouse spare = warehouse(QStringLiteral("SPARE"));
    // Holds no stock, to show that such a warehouse is worth 0 and is not an error or a missing
    // value.
    const Warehouse empty = warehouse(QStringLiteral("EMPTY"));
    // 4 x 2.5 = 10 in the main warehouse, 3 x 5 = 15 in the spare one.
    const Product tea = good(QStringLiteral("Tea"));
    stock().recordOpeningStock(tea, 4, 2.5);
    const Product sugar = good(QStringLiteral("Sugar"));
    // Ties sugar to the spare warehouse before its opening stock is recorded, which is why the 15
    // is later found there and not in the default warehouse.
    inventory().syncProductInventoryItem(sugar, spare.id);
    // The product is fetched again because the local copy dates from before the sync.
    stock().recordOpeningStock(*products().getProduct(sugar.id), 3, 5);

    // Declared before the listener that captures it by reference, so that it outlives the
    // listener's handle.
    int published = 0;
    // Counts settled values only. A recomputation may pass through a loading state, which says
    // nothing about whether new data was published.
    auto items = c().listen(inventoryItemsProvider, [&](const auto& v) {
        if (!v.isLoading())
            ++published;
    });
    auto total = c().listen(totalInventoryValueProvider, [](const AsyncValue<double>&) {});
    // The total and the items list settle before the warehouse values are read.
    ASSERT_TRUE(waitUntil([&] {
        return c().read(totalInventoryValueProvider).hasValue() && c().read(inventoryItemsProvider).hasValue();
    }));
    EXPECT_DOUBLE_EQ(c().read(totalInventoryValueProvider).value(), 25);
    EXPECT_DOUBLE_EQ(settled(c(), inventoryValueForWarehouseProvider(main.id)).value(), 10);
    EXPECT_DOUBLE_EQ(settled(c(), inventoryValueForWarehouseProvider(spare.id)).value(), 15);
    EXPECT_DOUBLE_EQ(settled(c(), inventoryValueForWarehouseProvider(empty.id)).value(), 0);
    // MAIN comes first although EMPTY precedes it alphabetically, so the list is not simply sorted
    // by code or name.
    EXPECT_EQ(settled(c(), warehousesProvider).value().front().id, main.id);

    drain(); // runs announced by the set-up's writes
    // Taken after the drain; otherwise a late announcement from the set-up would be counted
    // against the unrelated write.
    const int beforeUnrelated = published;
    database().setSetting(QStringLiteral("unrelated"), QStringLiteral("1"));
    ASSERT_TRUE(waitUntil([&] { return c().read(dataRevisionProvider).hasValue(); }));
    drain(); // every run the write sets off has answered
    EXPECT_EQ(published, beforeUnrelated);

    // Two teas damaged a minute later: 2 x 2.5 left in the main warehouse.
    clock.advanceSecs(60);
    // Takes 2 of the 4 teas out at a cost of 2.5 each. The main warehouse drops from 10 to 5 and
    // the total from 25 to 5 + 15 = 20.
    stock().adjustStock({.productId = tea.id,
                         .direction = QStringLiteral("out"),
                         .reason = QStringLiteral("damaged"),
                         .tenantId = QStringLiteral("t1"),
                         .quantity = 2});
    // Waits for the figure itself and not just for a settled state, because the old 25 may still
    // stand right after the write.
    ASSERT_TRUE(waitUntil([&] {
        const auto& v = c().read(totalInventoryValueProvider);
        return !v.isLoading() && v.value() == 20;
    }));
    EXPECT_DOUBLE_EQ(settled(c(), inventoryValueForWarehouseProvider(main.id)).value(), 5);
    const auto movements = settled(c(), productMovementsProvider(tea.id)).value();
    // Stops the test here on a wrong size, since front() on an empty list is undefined.
    ASSERT_EQ(movements.size(), 2u);
    // The newest movement comes first. The minute added to the clock gives the two movements
    // different times, so their order does not hang on a tie.
    EXPECT_EQ(movements.front().movementType, QStringLiteral("out"));
    // The date is given as midnight but stands for the whole day, so the card's end becomes
    // 23:59:59.999. The closing quantity is the opening 4 less the 2 damaged.
    const auto card = settled(c(), stockCardProvider(std::nullopt, tea.id, at(2025, 3, 1))).value();
    EXPECT_DOUBLE_EQ(card.closingQuantity(), 2);
    EXPECT_EQ(card.to, at(2025, 3, 1, 23, 59, 59, 999));
    EXPECT_EQ(settled(c(), productStatsProvider).value(),
              (ProductStats{.productCount = 2, .serviceCount = 0, .activeCount = 2, .lowStockCount = 0}));
}

TEST_F(CatalogueProvidersTest, LookUpsByIdStayInsideTheCompany) {
    const Product own = good(QStringLiteral("Tea"));
    stock().recordOpeningStock(own, 4, 2.5);
    products().saveUnitsAndBarcodes(own, {}, {{.unitName = QStringLiteral("box"), .factor = 12}});
    // The other company's product gets stock and a unit as well, so an empty answer further down
    // means the rows were held back and not that there were none.
    const Product other = good(QStringLiteral("Elsewhere"), QStringLiteral("t2"));
    stock().recordOpeningStock(other, 1, 1);
    products().saveUnitsAndBarcodes(other, {}, {{.unitName = QStringLiteral("box"), .factor = 6}});
    // No line is added by hand: the single line expected later comes from createCount, so the
    // product has to exist before this call.
    const StockCount ownCount =
        c().read(stockCountRepositoryProvider).createCount({.tenantId = QStringLiteral("t1")});
    const StockCount otherCount =
        c().read(stockCountRepositoryProvider).createCount({.tenantId = QStringLiteral("t2")});
    const Warehouse otherWarehouse = inventory().createWarehouse(
        {.code = QStringLiteral("W"), .name = QStringLiteral("W"), .tenantId = QStringLiteral("t2")});

    // The first value() unwraps the asynchronous result, and the arrow then reaches into the
    // optional product.
    EXPECT_EQ(settled(c(), productProvider(own.id)).value()->name, QStringLiteral("Tea"));
    EXPECT_EQ(settled(c(), productUnitsProvider(own.id)).value().size(), 1u);
    EXPECT_EQ(settled(c(), productMovementsProvider(own.id)).value().size(), 1u);
    EXPECT_EQ(settled(c(), stockCardProvider(std::nullopt, own.id, std::nullopt)).value().lines.size(), 1u);
    EXPECT_EQ(settled(c(), stockCountProvider(ownCount.id)).value()->lines.size(), 1u);

    // An id of another company is not an error. Single look-ups answer with nullopt and lists with
    // nothing in them.
    EXPECT_EQ(settled(c(), productProvider(other.id)).value(), std::nullopt);
    EXPECT_TRUE(settled(c(), productUnitsProvider(other.id)).value().empty());
    EXPECT_TRUE(settled(c(), productMovementsProvider(other.id)).value().empty());
    EXPECT_TRUE(settled(c(), stockCardProvider(std::nullopt, other.id, std::nullopt)).value().lines.empty());
    EXPECT_EQ(settled(c(), stockCountProvider(otherCount.id)).value(), std::nullopt);
    EXPECT_EQ(settled(c(), warehouseProvider(otherWarehouse.id)).value(), std::nullopt);

    // A deleted product of the company is still found by its id, and followed.
    auto shown = c().listen(productProvider(own.id), [](const auto&) {});
    // Brings the stock to 4 - 4 = 0, so the deletion below is of a product with nothing left in
    // the warehouse.
    stock().adjustStock({.productId = own.id,
                         .direction = QStringLiteral("out"),
                         .reason = QStringLiteral("damaged"),
                         .tenantId = QStringLiteral("t1"),
                         .quantity = 4});
    // The row stays and only gains a deletedAt, which is what the wait below looks for.
    products().deleteProduct(own.id);
    ASSERT_TRUE(waitUntil([&] {
        const auto& v = c().read(productProvider(own.id));
        // The order of the checks matters: the result must have a value and the optional must be
        // filled before deletedAt may be read.
        return v.hasValue() && v.value() && v.value()->deletedAt.has_value();
    }));
}

TEST_F(CatalogueProvidersTest, PeopleLookUpsStayInsideTheCompanyAndFollowWrites) {
    PayrollService& payroll = c().read(payrollServiceProvider);
    const Employee own = payroll.employees().createEmployee(
        QStringLiteral("t1"),
        {.name = QStringLiteral("Amna"), .hireDate = at(2024, 1, 1), .basicSalary = 300});
    const Employee other = payroll.employees().createEmployee(
        QStringLiteral("t2"),
        {.name = QStringLiteral("Elsewhere"), .hireDate = at(2024, 1, 1), .basicSalary = 300});
    // Both companies get an advance and a run for the same month, so the counts of one below show
    // that the second set is filtered out.
    payroll.giveAdvance(own, {.amount = 50});
    payroll.giveAdvance(other, {.amount = 70});
    // The month comes before the year: 2, 2025 is February 2025.
    const PayrollRun ownRun = payroll.createRun(QStringLiteral("t1"), 2, 2025);
    const PayrollRun otherRun = payroll.createRun(QStringLiteral("t2"), 2, 2025);

    EXPECT_EQ(settled(c(), employeeProvider(own.id)).value()->name, QStringLiteral("Amna"));
    EXPECT_EQ(settled(c(), employeeAdvancesProvider(own.id)).value().size(), 1u);
    EXPECT_EQ(settled(c(), payrollRunProvider(ownRun.id)).value()->lines.size(), 1u);
    EXPECT_EQ(settled(c(), employeeProvider(other.id)).value(), std::nullopt);
    EXPECT_TRUE(settled(c(), employeeAdvancesProvider(other.id)).value().empty());
    EXPECT_EQ(settled(c(), payrollRunProvider(otherRun.id)).value(), std::nullopt);
    EXPECT_EQ(settled(c(), employeesProvider).value().size(), 1u);
    EXPECT_EQ(settled(c(), payrollRunsProvider).value().size(), 1u);

    // Both providers are listened to before the writes, since the second half of the test checks
    // that they follow a changed setting and a newly opened shift.
    auto eos = c().listen(payrollEosEnabledProvider, [](const AsyncValue<bool>&) {});
    auto shift = c().listen(openShiftProvider, [](const AsyncValue<std::optional<CashShift>>&) {});
    ASSERT_TRUE(waitUntil([&] { return !c().read(openShiftProvider).isLoading(); }));
    // Nothing has written this setting yet, so true is the default.
    EXPECT_TRUE(c().read(payrollEosEnabledProvider).value());
    EXPECT_EQ(c().read(openShiftProvider).value(), std::nullopt);
    payroll.setEndOfServiceEnabled(QStringLiteral("t1"), false);
    c().read(shiftServiceProvider).startShift({.tenantId = QStringLiteral("t1")});
    // Checks isLoading first, so that value() is asked only of a settled result.
    ASSERT_TRUE(waitUntil([&] {
        const auto& v = c().read(openShiftProvider);
        return !v.isLoading() && v.value().has_value();
    }));
    ASSERT_TRUE(waitUntil([&] {
        const auto& v = c().read(payrollEosEnabledProvider);
        return !v.isLoading() && !v.value();
    }));
}

TEST_F(CatalogueProvidersTest, WithoutACompanyEveryValueIsEmptyAndNothingIsBuilt) {
    // The account goes before make(), so that the container under test starts without a company.
    accounts.deleteAccount();
    make();
    // These values are read without settled, so the providers must have their empty answer ready
    // at the first read.
    EXPECT_TRUE(c().read(allContactsProvider).value().empty());
    EXPECT_TRUE(c().read(debtsProvider(QStringLiteral("receivable"))).value().empty());
    EXPECT_TRUE(c().read(pendingBankTransactionsProvider).value().empty());
    EXPECT_EQ(c().read(contactStatsProvider).value(), ContactStats());
    EXPECT_EQ(c().read(debtTotalsProvider).value().totalReceivables, 0);
    EXPECT_EQ(c().read(debtTotalsProvider).value().totalPayables, 0);
    EXPECT_TRUE(c().read(contactsWithBalanceProvider(std::nullopt)).value().empty());
    EXPECT_EQ(c().read(contactWithBalanceProvider(QStringLiteral("c"))).value(), std::nullopt);
    EXPECT_TRUE(c().read(contactStatementProvider(QStringLiteral("c"))).value().empty());

    EXPECT_TRUE(c().read(allProductsProvider).value().empty());
    EXPECT_TRUE(c().read(productsWithTypeProvider(QStringLiteral("service"))).value().empty());
    EXPECT_EQ(c().read(productProvider(QStringLiteral("p"))).value(), std::nullopt);
    EXPECT_TRUE(c().read(inventoryItemsProvider).value().empty());
    EXPECT_TRUE(c().read(lowStockItemsProvider).value().empty());
    EXPECT_TRUE(c().read(warehousesProvider).value().empty());
    EXPECT_EQ(c().read(warehouseProvider(QStringLiteral("w"))).value(), std::nullopt);
    EXPECT_TRUE(c().read(stockCountsProvider).value().empty());
    // Equal to a default-constructed ProductStats, meaning that the statistics are a usable value
    // and not an absent one.
    EXPECT_EQ(c().read(productStatsProvider).value(), ProductStats());
    EXPECT_TRUE(c().read(nearExpiryProductsProvider(30)).value().empty());
    EXPECT_TRUE(c().read(productMovementsProvider(QStringLiteral("p"))).value().empty());
    EXPECT_DOUBLE_EQ(c().read(totalInventoryValueProvider).value(), 0);

    EXPECT_TRUE(c().read(employeesProvider).value().empty());
    EXPECT_TRUE(c().read(payrollRunsProvider).value().empty());
    // From here on the values are read through settled, which allows them to be loading at first.
    EXPECT_EQ(settled(c(), openShiftProvider).value(), std::nullopt);
    // The setting keeps its default of true even with no company to look it up for.
    EXPECT_TRUE(settled(c(), payrollEosEnabledProvider).value());
    EXPECT_EQ(settled(c(), employeeProvider(QStringLiteral("e"))).value(), std::nullopt);
    EXPECT_TRUE(settled(c(), employeeAdvancesProvider(QStringLiteral("e"))).value().empty());
    EXPECT_EQ(settled(c(), payrollRunProvider(QStringLiteral("r"))).value(), std::nullopt);
    EXPECT_TRUE(settled(c(), productUnitsProvider(QStringLiteral("p"))).value().empty());
    EXPECT_EQ(settled(c(), stockCountProvider(QStringLiteral("s"))).value(), std::nullopt);
    EXPECT_TRUE(settled(c(), stockCardProvider(std::nullopt, QStringLiteral("p"), std::nullopt))
                    .value()
                    .lines.empty());

    // contains asks whether a provider was built without building it, as read would. The check has
    // to follow all the reads above, because they are what could have caused a repository or
    // service to be built.
    for (const bool built :
         {c().contains(contactRepositoryProvider), c().contains(debtRepositoryProvider),
          c().contains(bankTransactionRepositoryProvider), c().contains(productRepositoryProvider),
          c().contains(inventoryRepositoryProvider), c().contains(stockCountRepositoryProvider),
          c().contains(employeeRepositoryProvider), c().contains(payrollServiceProvider),
          c().contains(shiftServiceProvider), c().contains(stockServiceProvider)})
        EXPECT_FALSE(built);
}

} // namespace catalogue_providers_tests
} // namespace tamvoria::test
