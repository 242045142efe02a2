// A company as big as the global search must stay quick on: 20,000 contacts,
// 50,000 products with a barcode each, 200,000 invoices, 300 accounts and
// 100,000 journal entries, in a file of its own built once per run. The data
// and the application benchmarks of the search share it.
#pragma once

#include "database/app_database.h"
#include "tables/account_types.h"
#include "tables/accounts.h"
#include "tables/journals.h"

#include <QTemporaryDir>
#include "../../bench/shared_fixture.h"

namespace tamvoria::bench {

// Builds a database of accounts, contacts, products, barcodes, invoices and journal entries whose
// texts are numbered and partly Arabic, so that a search query can hit several kinds at once. The
// constructor opens the file and writes all rows in one transaction, with parents ahead of the
// rows that name them: contacts before invoices, the journal before its entries. Values are
// derived from the loop index alone, so every run gets the same data. Users share the single
// instance and search under its tenant.
struct SearchBenchCompany {
    static constexpr int kContacts = 20000;
    static constexpr int kProducts = 50000;
    static constexpr int kInvoices = 200000;
    static constexpr int kAccounts = 300;
    static constexpr int kEntries = 100000;

    // Must precede db: the database file lives in this folder and has to be closed before the
    // folder goes.
    QTemporaryDir dir;
    std::unique_ptr<AppDatabase> db;
    QString tenant = QStringLiteral("search-tenant");

    static SearchBenchCompany& instance() {
        static SearchBenchCompany* const company = tamvoria::bench::keepForTheRun(new SearchBenchCompany);
        return *company;
    }

  private:
    SearchBenchCompany() {
        db = AppDatabase::forPath(dir.filePath(QStringLiteral("search.db")));
        AppDatabase& d = *db;
        const QDateTime start(QDate(2023, 1, 1), QTime(8, 0), Qt::LocalTime);
        // Picked by remainder, so contact 10 takes names[4] followed by its number. Spellings with
        // a hamza are included, which lets a search be tried with and without it.
        static const char16_t* const names[] = {u"محمد", u"أحمد", u"فاطمة", u"عائشة", u"إبراهيم", u"خديجة"};
        static const char16_t* const goods[] = {u"حليب", u"أرز", u"سكر", u"زيت", u"شاي", u"صابون", u"بسكويت"};
        // A single transaction spares a commit for each of the several hundred thousand inserts.
        d.transaction([&] {
            // Looked up once for all the accounts. The row must exist, as the result is
            // dereferenced unchecked.
            const auto assetType =
                d.accountTypes().selectOne(QStringLiteral("WHERE code = 'asset'"), {})->id;
            // Codes run from 1000 to 1299, all of the asset type.
            for (int i = 0; i < kAccounts; ++i) {
                Account a;
                a.id = QStringLiteral("acc-%1").arg(i);
                a.tenantId = tenant;
                a.code = QString::number(1000 + i);
                a.nameAr = QStringLiteral(u"حساب فرعي %1").arg(i);
                a.nameEn = QStringLiteral("Sub-account %1").arg(i);
                a.accountTypeId = assetType;
                a.createdAt = a.updatedAt = start;
                d.accounts().insert(a);
            }
            for (int i = 0; i < kContacts; ++i)
                d.execute(QStringLiteral(
                              "INSERT INTO contacts (id, tenant_id, name, name_ar, contact_type, code, "
                              "mobile, created_at, updated_at) VALUES (?, ?, ?, ?, 'customer', ?, ?, ?, ?)"),
                          {QStringLiteral("c-%1").arg(i), tenant, QStringLiteral("Customer %1").arg(i),
                           QString::fromUtf16(names[i % 6]) + QStringLiteral(" %1").arg(i),
                           QStringLiteral("C-%1").arg(i, 5, 10, QChar(u'0')),
                           QStringLiteral("09%1").arg(i, 8, 10, QChar(u'0')), start, start});
            // The remainders 7, 50 and 30 vary name, price and stock independently. Product 37
            // gets goods[2], a price of 42 and a stock of 7, while product 30 has none in stock.
            for (int i = 0; i < kProducts; ++i) {
                d.execute(
                    QStringLiteral(
                        "INSERT INTO products (id, tenant_id, product_type, code, name, name_ar, unit_price, "
                        "stock_quantity, created_at, updated_at) "
                        "VALUES (?, ?, 'product', ?, ?, ?, ?, ?, ?, ?)"),
                    {QStringLiteral("p-%1").arg(i), tenant, QStringLiteral("P-%1").arg(i),
                     QStringLiteral("Product %1").arg(i),
                     QString::fromUtf16(goods[i % 7]) + QStringLiteral(" %1").arg(i), 5.0 + i % 50,
                     double(i % 30), start, start});
                // Follows the product it points to. The prefix and ten padded digits make 13
                // characters, so product 42 has 6280000000042.
                d.execute(QStringLiteral("INSERT INTO product_barcodes (id, tenant_id, product_id, barcode, "
                                         "created_at) VALUES (?, ?, ?, ?, ?)"),
                          {QStringLiteral("b-%1").arg(i), tenant, QStringLiteral("p-%1").arg(i),
                           QStringLiteral("628%1").arg(i, 10, 10, QChar(u'0')), start});
            }
            // At five minutes apart the invoices span about 694 days, the same stretch as the
            // entries below at ten minutes. The remainder gives each of the 20,000 contacts ten
            // invoices: contact 5 owns 5, 20005, 40005 and so on.
            for (int i = 0; i < kInvoices; ++i) {
                const QDateTime when = start.addSecs(qint64(i) * 300);
                d.execute(QStringLiteral("INSERT INTO invoices (id, tenant_id, contact_id, invoice_number, "
                                         "invoice_type, invoice_date, total_amount, created_at, updated_at) "
                                         "VALUES (?, ?, ?, ?, 'sales', ?, ?, ?, ?)"),
                          {QStringLiteral("i-%1").arg(i), tenant, QStringLiteral("c-%1").arg(i % kContacts),
                           QStringLiteral("INV-%1").arg(i, 6, 10, QChar(u'0')), when, 10.0 + i % 997, when,
                           when});
            }
            Journal journal;
            journal.id = QStringLiteral("search-journal");
            journal.tenantId = tenant;
            journal.code = QStringLiteral("GJ");
            journal.nameEn = QStringLiteral("General");
            journal.createdAt = journal.updatedAt = start;
            d.journals().insert(journal);
            // Only entry headers are written, without debit or credit lines. The texts to find are
            // the number and the Arabic description, so this fixture does not serve for balances.
            for (int i = 0; i < kEntries; ++i) {
                const QDateTime when = start.addSecs(qint64(i) * 600);
                d.execute(QStringLiteral(
                              "INSERT INTO transactions (id, tenant_id, journal_id, transaction_number, "
                              "description, transaction_date, status, created_at, updated_at) "
                              "VALUES (?, ?, ?, ?, ?, ?, 'posted', ?, ?)"),
                          {QStringLiteral("tx-%1").arg(i), tenant, journal.id,
                           QStringLiteral("JV-%1").arg(i, 6, 10, QChar(u'0')),
                           QStringLiteral(u"قيد مبيعات يومية %1").arg(i), when, when, when});
            }
        });
    }
};

} // namespace tamvoria::bench
