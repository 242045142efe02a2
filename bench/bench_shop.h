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

namespace tamvoria::bench {

struct BenchShop {
    explicit BenchShop(const QString& path, const QDateTime& now);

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
