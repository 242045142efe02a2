// The counter's sale as a cashier meets it in the program itself: build/runner/
// pellwick on a copy of a generated set, in a real window on the X server named
// by DISPLAY (bench/counter_window.sh starts one under Xvfb), every tab open as
// a busy shop keeps them (the dashboard; the products list; the invoices list
// scrolled to its end; the counter in front), and sales typed with xdotool: each
// item's barcode as a USB scanner types it (digits and Enter 5 ms apart), F12
// for the payment, F12 on it to complete, Enter on the success dialog for the
// next sale. Timed: from the key that completes the sale (the X server's time
// of the key press) to the success dialog's first frame painted, from the
// program's own marks (TAMVORIA_SALE_MARKS, see app/main/sale_marks.h).
//
//   tamvoria_counter_window_bench [sales] [items a sale] [pause ms between sales]
//
// Defaults: 60 sales of 3 items, 1,500 ms apart. TAMVORIA_SHOP_FILE names the
// set (without it the small set is built); the program's home and its copy of
// the set go to TAMVORIA_SCRATCH_DIR, else beside the set, removed at the end.
// TAMVORIA_WINDOW_PROGRAM launches another build's pellwick (to compare);
// TAMVORIA_WINDOW_TIMES names a file for every sale's time (ms), key press and
// frame (the monotonic clock's ms, to line up with a profile). Prints the
// quantiles with the machine's load average (1 minute) at the first and the
// last sale.
#include "bench_shop.h"
#include "connection/native/sqlite_connection.h"
#include "program_home.h"
#include "scratch_folder.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QTextStream>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <optional>
#include <vector>

using namespace tamvoria;
using namespace tamvoria::bench;

namespace {

// Where the shell's parts stand in a 1440 x 900 window at (0, 0) in Arabic
// (the sidebar at the right): its destinations, and the invoices table's
// scroll bar at the left edge of the page.
constexpr int kWindowWidth = 1440;
constexpr int kWindowHeight = 900;
constexpr int kSidebarX = 1361;
constexpr int kInvoicesY = 194;
constexpr int kCounterY = 238;
constexpr int kProductsY = 325;
constexpr int kScrollBarX = 20;
constexpr int kScrollBarTop = 195;

constexpr int kMarkLimitMs = 60 * 1000;

double loadAverage() {
    QFile f(QStringLiteral("/proc/loadavg"));
    return f.open(QIODevice::ReadOnly) ? f.readAll().split(' ').value(0).toDouble() : -1.0;
}

// Linear between the two nearest ranks (numpy's default): with fewer than a
// hundred sales the 99th percentile lies between the two slowest.
double quantile(std::vector<double> v, double q) {
    if (v.empty())
        return 0;
    std::sort(v.begin(), v.end());
    const double at = q * double(v.size() - 1);
    const size_t low = size_t(std::floor(at));
    const size_t high = std::min(v.size() - 1, low + 1);
    return v[low] + (v[high] - v[low]) * (at - double(low));
}

// Barcodes of products with plenty in stock, so no sale meets an empty shelf.
QStringList barcodesInStock(const QString& company, int count) {
    SqliteConnection c(company, SqliteConnection::Mode::ReadOnly);
    QStringList codes;
    for (const auto& row : c.select(QStringLiteral("SELECT barcode FROM products WHERE barcode IS NOT NULL "
                                                   "AND stock_quantity > 50 ORDER BY rowid LIMIT ?"),
                                    {count}))
        codes << row.at(0).toText();
    return codes;
}

class Program {
  public:
    explicit Program(const QString& home) {
        QProcessEnvironment env = programEnvironment(home);
        env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        env.insert(QStringLiteral("TAMVORIA_SALE_MARKS"), QStringLiteral("1"));
        env.insert(QStringLiteral("TAMVORIA_STARTUP_MARKS"), QStringLiteral("1"));
        _process.setProcessEnvironment(env);
        _process.setProcessChannelMode(QProcess::SeparateChannels);
        _process.setStandardErrorFile(QDir(home).filePath(QStringLiteral("program-stderr.txt")));
        const QString other = qEnvironmentVariable("TAMVORIA_WINDOW_PROGRAM");
        _process.start(other.isEmpty() ? QStringLiteral(TAMVORIA_PELLWICK) : other, {});
    }
    ~Program() {
        if (_process.state() == QProcess::NotRunning)
            return;
        _process.terminate();
        if (!_process.waitForFinished(60 * 1000)) {
            _process.kill();
            _process.waitForFinished();
        }
    }
    // The next line of the program's marks that starts with `prefix`; none
    // when the program ends or says nothing of it in time.
    std::optional<QByteArray> waitFor(const QByteArray& prefix, int limitMs = kMarkLimitMs) {
        QElapsedTimer waited;
        waited.start();
        while (waited.elapsed() < limitMs) {
            while (_process.canReadLine()) {
                const QByteArray line = _process.readLine().trimmed();
                if (line.startsWith(prefix))
                    return line;
            }
            if (!_process.waitForReadyRead(50) && _process.state() == QProcess::NotRunning)
                return std::nullopt;
        }
        return std::nullopt;
    }
    // Forgets what the program said so far.
    void skipSaid() {
        _process.waitForReadyRead(0);
        while (_process.canReadLine())
            _process.readLine();
    }

  private:
    QProcess _process;
};

bool xdotool(const QStringList& arguments) {
    static const QString tool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    QProcess p;
    p.start(tool, arguments);
    return p.waitForFinished(30 * 1000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}
bool key(const char* name) {
    return xdotool({QStringLiteral("key"), QString::fromLatin1(name)});
}
bool click(int x, int y) {
    return xdotool({QStringLiteral("mousemove"), QString::number(x), QString::number(y), QStringLiteral("click"),
                    QStringLiteral("1")});
}
void pause(int ms) {
    QThread::msleep(ulong(ms));
}

void fail(const char* what) {
    std::fprintf(stderr, "counter window bench: %s\n", what);
    std::exit(1);
}

// A new tab, then the sidebar's destination at `y` shown in it.
void openTab(Program& program, int y, const QByteArray& screen) {
    program.skipSaid();
    if (!key("ctrl+t") || !program.waitFor("tamvoria-sale shown dashboardScreen", 20000))
        fail("no new tab");
    if (!click(kSidebarX, y) || !program.waitFor("tamvoria-sale shown " + screen))
        fail("the tab did not open its screen");
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    const int sales = args.value(1, QStringLiteral("60")).toInt();
    const int items = args.value(2, QStringLiteral("3")).toInt();
    const int pauseMs = args.value(3, QStringLiteral("1500")).toInt();
    if (qEnvironmentVariableIsEmpty("DISPLAY"))
        fail("no X server: run it through bench/counter_window.sh, or with DISPLAY set");

    const QString set = shopFileOrSmall(QStringLiteral(TAMVORIA_BENCH_DATA_DIR));
    const QString home = prepareProgramHome(set, scratchFile(QFileInfo(set).absolutePath(), QStringLiteral("window-home")));
    // A later start of the day: the daily backup, which reads the whole file, is not what is timed.
    setDailyBackupDue(home, false);
    const QStringList codes =
        barcodesInStock(QDir(home).filePath(QStringLiteral("Documents/pellwick.db")), sales * items);
    if (codes.size() < sales * items)
        fail("the set has too few products in stock");

    std::vector<double> times;
    std::vector<std::pair<quint32, quint32>> moments; // each sale's key and frame, monotonic ms
    double loadFirst = -1, loadLast = -1;
    {
        Program program(home);
        if (!program.waitFor("tamvoria-startup dashboard", 180 * 1000))
            fail("the program did not show its dashboard");
        QProcess search;
        search.start(QStandardPaths::findExecutable(QStringLiteral("xdotool")),
                     {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--name"),
                      QStringLiteral("^TAMVORIA$")});
        search.waitForFinished(30 * 1000);
        const QString window = QString::fromLatin1(search.readAllStandardOutput()).split(u'\n').value(0).trimmed();
        if (window.isEmpty())
            fail("no window");
        xdotool({QStringLiteral("windowmove"), window, QStringLiteral("0"), QStringLiteral("0")});
        xdotool({QStringLiteral("windowsize"), window, QString::number(kWindowWidth), QString::number(kWindowHeight)});
        xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window});
        pause(2000);

        // The tabs a busy shop keeps open, the counter last, in front.
        openTab(program, kProductsY, "productsScreen");
        pause(3000);
        openTab(program, kInvoicesY, "invoicesScreen");
        pause(3000);
        // The scroll bar's handle dragged to the bottom: the list's last rows.
        xdotool({QStringLiteral("mousemove"), QString::number(kScrollBarX), QString::number(kScrollBarTop),
                 QStringLiteral("mousedown"), QStringLiteral("1"), QStringLiteral("sleep"), QStringLiteral("0.3"),
                 QStringLiteral("mousemove"), QString::number(kScrollBarX), QString::number(kWindowHeight / 2),
                 QStringLiteral("sleep"), QStringLiteral("0.3"), QStringLiteral("mousemove"),
                 QString::number(kScrollBarX), QString::number(kWindowHeight - 5), QStringLiteral("sleep"),
                 QStringLiteral("0.3"), QStringLiteral("mouseup"), QStringLiteral("1")});
        pause(6000);
        openTab(program, kCounterY, "posScreen");
        pause(6000);

        int code = 0;
        for (int sale = 0; sale < sales; ++sale) {
            for (int i = 0; i < items; ++i) {
                xdotool({QStringLiteral("type"), QStringLiteral("--delay"), QStringLiteral("5"),
                         codes[code++] + QStringLiteral("\n")});
                pause(400);
            }
            program.skipSaid();
            if (!key("F12") || !program.waitFor("tamvoria-sale shown checkoutSheet"))
                fail("the payment did not open");
            pause(300);
            if (sale == 0)
                loadFirst = loadAverage();
            program.skipSaid();
            if (!key("F12"))
                fail("xdotool failed");
            const auto painted = program.waitFor("tamvoria-sale painted saleSuccessDialog");
            if (!painted)
                fail("no success dialog");
            const QList<QByteArray> parts = painted->split(' ');
            // The 32-bit millisecond clocks wrap every 49 days: the difference does not care.
            const quint32 pressed = parts.value(3).toUInt(), shown = parts.value(5).toUInt();
            times.push_back(double(quint32(shown - pressed)));
            moments.emplace_back(pressed, shown);
            pause(500);
            program.skipSaid();
            if (!key("Return") || !program.waitFor("tamvoria-sale closed saleSuccessDialog"))
                fail("the success dialog did not close");
            pause(pauseMs);
        }
        loadLast = loadAverage();
    }
    QDir(home).removeRecursively();

    if (const QString out = qEnvironmentVariable("TAMVORIA_WINDOW_TIMES"); !out.isEmpty()) {
        QFile file(out);
        if (file.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
            QTextStream s(&file);
            for (size_t i = 0; i < times.size(); ++i)
                s << times[i] << ' ' << moments[i].first << ' ' << moments[i].second << '\n';
        }
    }
    const auto over = std::count_if(times.begin(), times.end(), [](double t) { return t > 150.0; });
    std::printf("sales %zu (%d items each): press to success dialog p50 %.0f ms, p99 %.0f ms, max %.0f ms, "
                "%ld over 150 ms; load average %.1f at the first sale, %.1f at the last\n",
                times.size(), items, quantile(times, 0.50), quantile(times, 0.99),
                *std::max_element(times.begin(), times.end()), long(over), loadFirst, loadLast);
    return 0;
}
