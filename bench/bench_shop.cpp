// Opens (or creates) the file; the handle must exist before the services that
// hold a reference to it, hence the member order in the header.
#include "bench_shop.h"

#include "database/schema_indexes.h"
#include "database/shared_queries.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

namespace tamvoria::bench {

void removeDatabaseFiles(const QString& path) {
    for (const char* suffix : {"", "-wal", "-shm", "-journal"})
        QFile::remove(path + QString::fromLatin1(suffix));
}

bool copySetToDisk(const QString& setFile, const QString& copy) {
    if (!QFile::copy(setFile, copy))
        return false;
#ifdef Q_OS_UNIX
    // Gigabytes left for the kernel to write out would share the disk with
    // the first minute of whatever is measured on the copy.
    QFile written(copy);
    if (written.open(QIODevice::ReadOnly))
        ::fsync(written.handle());
#endif
    return true;
}

QString freshCopyOfSet(const QString& setFile, const QString& folder, const QString& name) {
    QDir().mkpath(folder);
    const QString copy = QDir(folder).filePath(name);
    removeDatabaseFiles(copy);
    return copySetToDisk(setFile, copy) ? copy : QString();
}

namespace {

// Whether the file holds every index the program's opening makes.
bool holdsTodaysIndexes(const QString& file) {
    auto db = AppDatabase::forPath(file, true);
    static const QRegularExpression named(QStringLiteral("INDEX IF NOT EXISTS \"([^\"]+)\""));
    for (const QString& statement : schemaIndexStatements()) {
        const auto match = named.match(statement);
        if (match.hasMatch() &&
            db->select(QStringLiteral("SELECT 1 FROM sqlite_master WHERE type = 'index' AND name = ?"),
                       {match.captured(1)})
                .empty())
            return false;
    }
    return true;
}

} // namespace

QString setAsTheProgramOpensIt(const QString& setFile, const QString& folder) {
    if (holdsTodaysIndexes(setFile))
        return setFile;
    QDir().mkpath(folder);
    const QString copy = QDir(folder).filePath(QStringLiteral("opened-") + QFileInfo(setFile).fileName());
    const QFileInfo kept(copy);
    if (kept.exists() && kept.lastModified() > QFileInfo(setFile).lastModified() && holdsTodaysIndexes(copy))
        return copy;
    removeDatabaseFiles(copy);
    if (!copySetToDisk(setFile, copy))
        return setFile;
    // As `tamvoria_bench upgrade` does: a set made before the file kept its
    // posted sums reads its ledger once and keeps them.
    auto db = AppDatabase::forPath(copy);
    db->getPostedAccountTotals(kShopTenant, std::nullopt, QDateTime::currentDateTime());
    db->close();
    return copy;
}

BenchShop::BenchShop(const QString& path, const QDateTime& now)
    : db(AppDatabase::forPath(path)), clock(now) {}

std::vector<Product> BenchShop::productsWithStock(double onHand) {
    return db->products().select(QStringLiteral("WHERE tenant_id = ? AND stock_quantity > ? ORDER BY code"),
                                 {kShopTenant, onHand});
}

QString BenchShop::aCustomer() {
    return db->contacts()
        .selectOne(QStringLiteral("WHERE tenant_id = ? AND contact_type = 'customer' ORDER BY code"),
                   {kShopTenant})
        ->id;
}

Invoice BenchShop::postQuickSale(const std::vector<Product>& products, const QString& customer,
                                 std::mt19937_64& random, int lines) {
    clock.advanceSecs(60);
    std::vector<InvoiceLineInput> sold;
    for (int i = 0; i < lines; ++i) {
        const Product& p = products[random() % products.size()];
        sold.push_back({.productId = p.id,
                        .description = p.name,
                        .quantity = 1,
                        .unitPrice = p.unitPrice,
                        .taxPercent = p.taxRate});
    }
    return service.createSalesInvoice({.customerId = customer,
                                       .currency = QStringLiteral("SDG"),
                                       .invoiceDate = clock.now(),
                                       .lines = std::move(sold),
                                       .tenantId = kShopTenant});
}

} // namespace tamvoria::bench
