// One company's services wired over one handle as the application wires them,
// for the bench tools: the generator posts through them, the crash test and
// the posting benchmark reuse them on a generated file.
#pragma once

#include "core/clock.h"
#include "database/app_database.h"
#include "repositories/account_repository.h"
#include "repositories/contact_repository.h"
#include "repositories/debt_repository.h"
#include "repositories/inventory_repository.h"
#include "repositories/invoice_repository.h"
#include "repositories/product_repository.h"
#include "repositories/transaction_repository.h"
#include "services/audit_service.h"
#include "services/invoice_service.h"
#include "services/stock_service.h"
#include "shop_generator.h"

#include <memory>
#include <random>

namespace tamvoria::bench {

// Copies the set and waits until the copy is on disk.
bool copySetToDisk(const QString& setFile, const QString& copy);
// A fresh copy of the set named `name` in `folder` (made if missing), any older
// one and its side files removed first; empty when the copy failed.
QString freshCopyOfSet(const QString& setFile, const QString& folder, const QString& name);
// Removes a database file and its side files.
void removeDatabaseFiles(const QString& path);
// The set as the program meets it, for readings through a read-only handle.
// The program's own opening (a handle that writes) brings every index of
// today's schema into its file; a set that lacks one (a shared set made
// before, that no run may write to) is read through a copy in `folder`
// opened for writing once, and that copy is kept for later runs while it is
// newer than the set. The set itself when nothing is missing.
QString setAsTheProgramOpensIt(const QString& setFile, const QString& folder);

struct BenchShop {
    explicit BenchShop(const QString& path, const QDateTime& now);

    // The company's products with more than `onHand` in stock, and one customer.
    std::vector<Product> productsWithStock(double onHand);
    QString aCustomer();
    // A cash-register sale of `lines` random products, one of each, created
    // and posted at once, a minute after the last.
    Invoice postQuickSale(const std::vector<Product>& products, const QString& customer,
                          std::mt19937_64& random, int lines = 5);

    std::unique_ptr<AppDatabase> db;
    FixedClock clock;
    AuditService audit{*db, clock};
    AccountRepository accounts{*db, clock};
    TransactionRepository transactions{*db, clock};
    ContactRepository contacts{*db, clock, &audit};
    DebtRepository debts{*db, clock, &audit};
    ProductRepository products{*db, clock, &audit};
    InventoryRepository inventory{*db, clock};
    InvoiceRepository invoices{*db, clock};
    StockService stock{*db, clock, inventory, products, accounts, transactions, &audit};
    InvoiceService service{*db,
                           clock,
                           {.accounts = accounts,
                            .contacts = contacts,
                            .debts = &debts,
                            .inventory = inventory,
                            .invoices = invoices,
                            .products = products,
                            .transactions = transactions},
                           &audit};
};

} // namespace tamvoria::bench
