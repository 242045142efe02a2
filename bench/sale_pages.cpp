// What one sale writes, page by page: on a copy of the set, each sale starts
// on an empty log, so the log's frames after it are exactly the pages its
// commit wrote; SQLite's dbstat table names the table or index of each page.
#include "sale_pages.h"

#include "bench_shop.h"
#include "connection/native/sqlite_connection.h"
#include "log_frames.h"
#include "shop_generator.h"

#include <QDir>
#include <QFile>
#include <QHash>

#include <algorithm>
#include <cstdio>
#include <map>

namespace tamvoria::bench {

int printSalePages(const QString& setFile, const QString& scratchFolder, int sales) {
    const QString copy = freshCopyOfSet(setFile, scratchFolder, QStringLiteral("sale-pages.db"));
    if (copy.isEmpty())
        return 2;
    std::map<quint32, int> written; // page -> sales that wrote it
    qint64 frames = 0;
    {
        BenchShop shop(copy, shopYearEnd().addSecs(600));
        shop.db->setJournalSettings(
            {.busyCheckpointPages = 1 << 30, .forcedCheckpointPages = 1 << 30, .idleDelay = std::chrono::hours(1)});
        const auto products = shop.productsWithStock(100);
        const QString customer = shop.aCustomer();
        std::mt19937_64 random(7);
        shop.postQuickSale(products, customer, random); // the services' first-use work
        for (int i = 0; i < sales; ++i) {
            shop.db->checkpoint(); // the next commit starts the log again
            shop.postQuickSale(products, customer, random);
            const auto logged = readLogFrames(copy + QStringLiteral("-wal"));
            frames += qint64(logged.size());
            std::vector<quint32> distinct;
            for (const LogFrame& frame : logged)
                distinct.push_back(frame.page);
            std::sort(distinct.begin(), distinct.end());
            distinct.erase(std::unique(distinct.begin(), distinct.end()), distinct.end());
            for (quint32 p : distinct)
                ++written[p];
        }
    }
    // The owner of each page, read once over the whole file.
    std::map<QString, double> perOwner;
    double distinctPages = 0;
    {
        SqliteConnection c(copy, SqliteConnection::Mode::ReadOnly);
        c.selectEach(QStringLiteral("SELECT name, pageno FROM dbstat"), {}, [&](ResultRow& r) {
            const auto it = written.find(quint32(r.at(1).toInt()));
            if (it != written.end()) {
                perOwner[r.at(0).toText()] += double(it->second) / sales;
                distinctPages += double(it->second) / sales;
            }
            return true;
        });
    }
    std::vector<std::pair<QString, double>> owners(perOwner.begin(), perOwner.end());
    std::sort(owners.begin(), owners.end(), [](const auto& a, const auto& b) { return a.second > b.second; });
    std::printf("%d sales of five lines: %.1f pages written per sale (%.1f log frames)\n", sales, distinctPages,
                double(frames) / sales);
    for (const auto& [name, pages] : owners)
        std::printf("  %6.2f  %s\n", pages, qPrintable(name));
    removeDatabaseFiles(copy);
    return 0;
}

} // namespace tamvoria::bench
