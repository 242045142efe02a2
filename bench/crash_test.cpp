// The parent starts the child with posix_spawn, waits a random time (longer
// than the child's start, so most kills land while it writes), kills it, and
// checks the file through a new handle, which replays the log's committed
// sales and drops a torn commit as the application would on its next start.
// The child names each sale on a pipe once it is committed: every one of them
// must be in the file.
#include "crash_test.h"

#include "bench_shop.h"
#include "engine/accounting_engine/local_accounting_engine.h"
#include "log_frames.h"
#include "shop_generator.h"

#include <QDir>
#include <QFile>
#include <QThread>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <random>

#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

// POSIX leaves the declaration of this variable to the program. startChild hands it to
// posix_spawn, so the child runs in the parent's environment.
extern char** environ;

namespace tamvoria::bench {

namespace {

// Shared by both sides: the child posts this many lines a sale, and the parent expects as many
// invoice lines and stock movements for each invoice.
constexpr int kCrashSaleLines = 5;

// Reads the first column of the first row, so the query must yield a row even when nothing
// matches, as a bare count(*) does.
qint64 countOf(AppDatabase& db, const QString& sql) {
    return db.select(sql).at(0).at(0).toInt();
}

// Every check of one round; prints what failed and returns whether all held.
bool crashFileIsWhole(const QString& file, qint64 setupEntries, qint64& invoices) {
    auto db = AppDatabase::forPath(file);
    bool whole = true;
    // Any result but zero fails the round, negative ones included, and the later checks still run
    // so that one round reports everything it finds.
    const auto expectNone = [&](const char* what, const QString& sql) {
        const qint64 n = countOf(*db, sql);
        if (n != 0) {
            std::fprintf(stderr, "  FAIL: %lld %s\n", static_cast<long long>(n), what);
            whole = false;
        }
    };
    // SQLite answers a single row "ok" for a sound file. On anything else the function stops here,
    // since counts read from damaged pages would mean nothing, and `invoices` keeps the previous
    // round's value.
    const QString integrity = db->select(QStringLiteral("PRAGMA integrity_check")).at(0).at(0).toText();
    if (integrity != u"ok") {
        std::fprintf(stderr, "  FAIL: integrity check: %s\n", qPrintable(integrity));
        return false;
    }
    invoices = countOf(*db, QStringLiteral("SELECT count(*) FROM invoices"));
    // Counts an invoice once however many of its parts are wrong. Both %1 marks take the same line
    // count. A null transaction_id or debt_id matches no row, so NOT EXISTS catches a missing link
    // as well as a dangling one.
    expectNone("invoices not posted whole",
               QStringLiteral(
                   "SELECT count(*) FROM invoices i WHERE i.invoice_type <> 'sales' OR i.status <> 'pending' "
                   "OR (SELECT count(*) FROM invoice_lines WHERE invoice_id = i.id) <> %1 "
                   "OR (SELECT count(*) FROM inventory_movements WHERE invoice_id = i.id) <> %1 "
                   "OR NOT EXISTS (SELECT 1 FROM transactions t WHERE t.id = i.transaction_id "
                   "  AND t.status = 'posted') "
                   "OR (SELECT count(*) FROM transaction_lines WHERE transaction_id = i.transaction_id) < 2 "
                   "OR NOT EXISTS (SELECT 1 FROM debts d WHERE d.id = i.debt_id "
                   "  AND abs(d.original_amount - i.total_amount) < 0.0005)")
                   .arg(kCrashSaleLines));
    expectNone("invoice lines without their invoice",
               QStringLiteral("SELECT count(*) FROM invoice_lines l WHERE NOT EXISTS "
                              "(SELECT 1 FROM invoices i WHERE i.id = l.invoice_id)"));
    // Movements that name no invoice are left out, as they belong to no sale.
    expectNone("stock movements of a missing invoice",
               QStringLiteral("SELECT count(*) FROM inventory_movements m WHERE m.invoice_id IS NOT NULL "
                              "AND NOT EXISTS (SELECT 1 FROM invoices i WHERE i.id = m.invoice_id)"));
    // The link runs from invoice to debt, so an orphan is found by looking for an invoice that
    // points at it.
    expectNone("debts of no invoice", QStringLiteral("SELECT count(*) FROM debts d WHERE NOT EXISTS "
                                                     "(SELECT 1 FROM invoices i WHERE i.debt_id = d.id)"));
    expectNone("journal lines without their entry",
               QStringLiteral("SELECT count(*) FROM transaction_lines l WHERE NOT EXISTS "
                              "(SELECT 1 FROM transactions t WHERE t.id = l.transaction_id)"));
    // A difference, not a count of rows: with 10 setup entries, 13 in the file and 4 invoices it
    // gives -1, an entry missing; a positive result means entries too many.
    expectNone("entries beyond the openings and one per invoice",
               QStringLiteral("SELECT (SELECT count(*) FROM transactions) - %1 - "
                              "(SELECT count(*) FROM invoices)")
                   .arg(setupEntries));
    // Each sale takes one of each line's product out of stock.
    expectNone("products whose stock disagrees with the invoices",
               QStringLiteral("SELECT count(*) FROM products p WHERE abs(p.stock_quantity - (%1 - "
                              "coalesce((SELECT sum(quantity) FROM invoice_lines l WHERE l.item_id = p.id), "
                              "0))) > 0.0005")
                   .arg(kShopOpeningQuantity));
    const auto sums = db->select(QStringLiteral(
        "SELECT coalesce(sum(l.debit), 0), coalesce(sum(l.credit), 0) FROM transaction_lines l "
        "JOIN transactions t ON t.id = l.transaction_id WHERE t.status = 'posted'"));
    const double debit = sums.at(0).at(0).toReal(), credit = sums.at(0).at(1).toReal();
    // The balance is tested twice, by the plain sums above and by the application's own engine.
    // The cutoff lies fifty years past the shop's year so that entries dated after its end still
    // count.
    if (std::abs(debit - credit) >= 0.0005 ||
        !LocalAccountingEngine(*db).getTrialBalance(kShopTenant, shopYearEnd().addYears(50)).isBalanced) {
        std::fprintf(stderr, "  FAIL: the ledger does not balance (%.3f against %.3f)\n", debit, credit);
        whole = false;
    }
    return whole;
}

// The sales named in `numbers` that the file does not hold.
int lostSales(const QString& file, const QStringList& numbers) {
    auto db = AppDatabase::forPath(file, true);
    int lost = 0;
    for (const QString& number : numbers)
        lost += db->select(QStringLiteral("SELECT 1 FROM invoices WHERE invoice_number = ?"), {number}).empty();
    return lost;
}

// The child, its standard output on a pipe whose read end is `output`.
pid_t startChild(const QString& self, const QString& file, std::uint64_t seed, int& output) {
    // These arrays must stay alive until posix_spawn returns, because argv points into their
    // bytes. The program is named by its path: posix_spawn does not search PATH.
    const QByteArray program = self.toLocal8Bit(), path = file.toLocal8Bit(),
                     seedText = QByteArray::number(static_cast<qulonglong>(seed));
    char* argv[] = {const_cast<char*>(program.constData()), const_cast<char*>("crash-child"),
                    const_cast<char*>(path.constData()), const_cast<char*>(seedText.constData()), nullptr};
    int ends[2];
    if (pipe(ends) != 0)
        return -1;
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    // The write end becomes the child's standard output, which is where runCrashChild prints its
    // sale numbers.
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    pid_t pid = 0;
    // Failure comes back as an error number in the return value, hence the test against 0 and not
    // -1.
    const int rc = posix_spawn(&pid, program.constData(), &actions, nullptr, argv, environ);
    posix_spawn_file_actions_destroy(&actions);
    // The parent must give up its write end: while it held one, the read loop in committedSales
    // would never meet the end of the pipe.
    close(ends[1]);
    if (rc != 0) {
        close(ends[0]);
        return -1;
    }
    output = ends[0];
    return pid;
}

// Whole lines the dead child wrote: the numbers of the sales it saw committed.
QStringList committedSales(int output) {
    QByteArray all;
    char buffer[4096];
    for (ssize_t n; (n = read(output, buffer, sizeof buffer)) > 0;)
        all.append(buffer, n);
    close(output);
    // Output "A\nB\nIN" splits into A, B and IN, and the last part is dropped. Even empty output
    // gives one part, so there is always one to remove.
    QStringList numbers = QString::fromUtf8(all).split(u'\n');
    numbers.removeLast(); // empty, or a line the kill cut short
    return numbers;
}

// How the kill left the file's journal: a torn commit (part of a log commit,
// or a rollback journal), and whether committed sales were still only in the log.
struct LeftJournal {
    bool tornWrite = false;
    bool salesInLog = false;
};

// Must run before the file is opened again, since opening can replay or clear what the kill left.
// Frames with commitPages 0, 0, 7, 0 set both flags: the third frame ends a commit, the fourth
// begins one that never finished. Ending at the 7 would set only salesInLog.
LeftJournal leftJournal(const QString& file) {
    LeftJournal left;
    left.tornWrite = QFile::exists(file + QStringLiteral("-journal"));
    const auto frames = readLogFrames(file + QStringLiteral("-wal"));
    for (const LogFrame& frame : frames)
        left.salesInLog = left.salesInLog || frame.commitPages != 0;
    if (!frames.empty() && frames.back().commitPages == 0)
        left.tornWrite = true;
    return left;
}

} // namespace

// All rounds work on the same file, so invoices pile up and each check covers the earlier rounds'
// sales too. Returns 1 when a check failed and 2 when a child could not be started.
int runCrashTest(const QString& self, const QString& folder, int rounds, std::uint64_t seed) {
    QDir().mkpath(folder);
    const QString file = QDir(folder).filePath(QStringLiteral("crash.db"));
    QFile::remove(file);
    QFile::remove(file + QStringLiteral("-journal"));
    generateShop(file, shopSizeNamed(QStringLiteral("crash")), seed);
    // Counted before the first child runs: the baseline from which each later invoice may add
    // exactly one entry.
    qint64 setupEntries = 0;
    {
        auto db = AppDatabase::forPath(file);
        setupEntries = countOf(*db, QStringLiteral("SELECT count(*) FROM transactions"));
    }
    std::mt19937_64 random(seed);
    int failures = 0, tornWrites = 0, fromLog = 0;
    qint64 invoices = 0;
    for (int round = 1; round <= rounds; ++round) {
        int output = -1;
        // Adding the round to the seed gives each child its own sequence of sales, still
        // repeatable from one seed.
        const pid_t child = startChild(self, file, seed + static_cast<std::uint64_t>(round), output);
        if (child <= 0) {
            std::fprintf(stderr, "cannot start the child\n");
            return 2;
        }
        // Waits 150 to 549 ms: a draw of 1234 leaves 34 after the modulo, so 184 ms.
        QThread::msleep(150 + random() % 400);
        kill(child, SIGKILL);
        int status = 0;
        // Once this returns the child is gone, so nothing changes the file during the checks and
        // its end of the pipe is closed.
        waitpid(child, &status, 0);
        // A child that ended before the signal, by an error or a crash of its own, fails the
        // round, though the file is still checked.
        if (!(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL)) {
            std::fprintf(stderr, "round %d: the child ended by itself (status %d)\n", round, status);
            ++failures;
        }
        const QStringList done = committedSales(output);
        const LeftJournal left = leftJournal(file);
        tornWrites += left.tornWrite;
        fromLog += left.salesInLog;
        const qint64 before = invoices;
        if (!crashFileIsWhole(file, setupEntries, invoices))
            ++failures;
        // Only sales reported but absent count as lost. A kill between commit and print leaves an
        // invoice nobody reported, which is allowed.
        if (const int lost = lostSales(file, done)) {
            std::fprintf(stderr, "  FAIL: %d sales reported done are not in the file\n", lost);
            ++failures;
        }
        std::printf("round %2d: %lld invoices (+%lld)\n", round, static_cast<long long>(invoices),
                    static_cast<long long>(invoices - before));
        std::fflush(stdout);
    }
    std::printf("crash test: %d rounds, %d killed inside a write, %d with committed sales only in the log, "
                "%lld invoices, %s\n",
                rounds, tornWrites, fromLog, static_cast<long long>(invoices),
                failures ? "FAILED" : "every invoice whole, every sale reported done kept");
    return failures ? 1 : 0;
}

// Has no way out of its loop; the parent's SIGKILL ends it.
int runCrashChild(const QString& file, std::uint64_t seed) {
    BenchShop shop(file, shopYearStart());
    const auto products = shop.productsWithStock(0);
    const QString customer = shop.aCustomer();
    std::mt19937_64 random(seed);
    for (;;) {
        const Invoice sold = shop.postQuickSale(products, customer, random, kCrashSaleLines);
        std::printf("%s\n", qPrintable(sold.invoiceNumber));
        // Output to a pipe is buffered in blocks, so without the flush the kill would discard the
        // numbers of sales already committed and the parent could not check them.
        std::fflush(stdout);
    }
}

} // namespace tamvoria::bench
