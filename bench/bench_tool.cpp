// tamvoria_bench: the command-line half of `make bench`.
//   generate <small|large|years3> <seed> <folder>   builds (or reuses) the set, prints its path
//   generate supermarket <seed> <folder>      the data layer's year of a supermarket (a million
//                                             lines over 300 accounts; one seed), prints its path
//   journal <file> <out> [company]            the posted entries as a ledger journal
//   trial-balance <file> [company]            Tamvoria's trial balance, one account a line
//                                             (the company: the shop's, unless named)
//   crash <folder> <rounds> <seed>            the SIGKILL crash test
//   sale-pages <file> <scratch folder>        the pages a sale writes, by table and index
//   sale-statements <file> <scratch folder>   the statements a sale runs, and their time
//   upgrade <file>                            opens a set for writing once: its schema, indexes and kept
//                                             posted sums as today
#include "crash_test.h"
#include "database/app_database.h"
#include "database/shared_queries.h"
#include "ledger_export.h"
#include "sale_pages.h"
#include "sale_statements.h"
#include "shop_generator.h"
#include "supermarket_ledger.h"

#include <QCoreApplication>
#include <QFile>

#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <exception>

using namespace tamvoria::bench;

namespace {

int usage() {
    std::fprintf(stderr, "usage: tamvoria_bench generate <small|large|years3|supermarket> <seed> <folder>\n"
                         "       tamvoria_bench journal <file> <out> [company]\n"
                         "       tamvoria_bench trial-balance <file> [company]\n"
                         "       tamvoria_bench crash <folder> <rounds> <seed>\n"
                         "       tamvoria_bench sale-pages <file> <scratch folder>\n"
                         "       tamvoria_bench sale-statements <file> <scratch folder>\n"
                         "       tamvoria_bench upgrade <file>\n");
    return 2;
}

int runCommand(const QStringList& args) {
    const QString command = args.value(1);
    if (command == u"generate" && args.size() == 5 && args[2] == u"supermarket") {
        qputenv("TAMVORIA_BENCH_DIR", QFile::encodeName(args[4]));
        std::printf("%s\n", qPrintable(SupermarketLedger::instance().path));
        return 0;
    }
    if (command == u"generate" && args.size() == 5) {
        const ShopSize size = shopSizeNamed(args[2]);
        if (size.name.isEmpty() || size.invoices == 0)
            return usage();
        std::printf("%s\n", qPrintable(ensureShopFile(args[4], size, args[3].toULongLong())));
        return 0;
    }
    if (command == u"journal" && (args.size() == 4 || args.size() == 5)) {
        auto db = tamvoria::AppDatabase::forPath(args[2], true);
        std::FILE* out = std::fopen(QFile::encodeName(args[3]).constData(), "w");
        if (!out)
            return 2;
        const qint64 lines = writeLedgerJournal(*db, args.size() == 5 ? args[4] : kShopTenant, out);
        std::fclose(out);
        std::fprintf(stderr, "%lld journal lines written to %s\n", static_cast<long long>(lines),
                     qPrintable(args[3]));
        return 0;
    }
    if (command == u"trial-balance" && (args.size() == 3 || args.size() == 4)) {
        auto db = tamvoria::AppDatabase::forPath(args[2], true);
        return printTrialBalance(*db, args.size() == 4 ? args[3] : kShopTenant, stdout) ? 0 : 1;
    }
    if (command == u"crash" && args.size() == 5)
        return runCrashTest(QCoreApplication::applicationFilePath(), args[2], args[3].toInt(),
                            args[4].toULongLong());
    if (command == u"sale-pages" && args.size() == 4)
        return printSalePages(args[2], args[3], 20);
    if (command == u"sale-statements" && args.size() == 4)
        return printSaleStatements(args[2], args[3], 50);
    if (command == u"upgrade" && args.size() == 3) {
        auto db = tamvoria::AppDatabase::forPath(args[2]);
        // A set made before the file kept its posted sums reads its ledger once and keeps them.
        db->getPostedAccountTotals(kShopTenant, std::nullopt, QDateTime::currentDateTime());
        db->close();
        return 0;
    }
    if (command == u"crash-child" && args.size() == 4)
        return runCrashChild(args[2], args[3].toULongLong());
    return usage();
}

} // namespace

int main(int argc, char** argv) {
    // A named zone, as a shop's machine has (and as the benchmarks run).
    if (!std::getenv("TZ"))
        setenv("TZ", "Africa/Khartoum", 1);
    tzset();
    QCoreApplication app(argc, argv);
    try {
        return runCommand(app.arguments());
    } catch (const std::exception& e) {
        std::fprintf(stderr, "tamvoria_bench: %s\n", e.what());
        return 1;
    }
}
