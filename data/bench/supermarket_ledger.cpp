// Writes the supermarket year with plain inserts in one transaction, the rows
// shaped as the ledger services write them: UUID keys, numbers, Arabic
// narratives, amounts in fils (3 decimals). A seeded generator makes every
// build of the file the same, so figures from two machines compare.
#include "supermarket_ledger.h"

#include "database/app_database.h"
#include "tables/account_types.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <random>

namespace tamvoria::bench {

namespace {

// Generates a year of supermarket bookkeeping into a database file that is kept between runs, and
// hands out private copies of it. On the first call instance() either finds the file or has the
// accounts, journals and entries written from one seeded generator, then looks up the ids that
// benchmarks need. Every random value comes from that generator in sequence, so the order of the
// calls is part of the result. The account lists filled by writeAccounts are what writeYear draws
// from, and their lengths must cover the ranges it draws.
constexpr int kCategories = 50;
// Bump when the generated rows change, so an old file is not reused.
constexpr int kFileVersion = 1;

// One engine feeds ids and amounts alike, so adding, removing or moving a single draw changes all
// that follows, and kFileVersion must then go up. The engine's sequence is fixed by the C++
// standard, while the results of the standard distributions are not, hence the plain remainder in
// below().
class SupermarketGenerator {
  public:
    explicit SupermarketGenerator(std::uint64_t seed) : _rng(seed) {}

    // UUID version 4 text, as newId() writes, but repeatable.
    QString uuid() {
        // Two separate declarators, so a is always drawn before b.
        const std::uint64_t a = _rng(), b = _rng();
        char text[37];
        // The groups come to 32 hex digits and 4 dashes, 36 characters and the closing zero that
        // text has room for. The literal 4 is the version; or-ing 0x8000 into 14 random bits makes
        // the fourth group start with 8, 9, a or b.
        std::snprintf(text, sizeof text, "%08x-%04x-4%03x-%04x-%012llx", unsigned(a >> 32),
                      unsigned((a >> 16) & 0xffff), unsigned(a & 0xfff),
                      unsigned(0x8000 | ((b >> 48) & 0x3fff)),
                      static_cast<unsigned long long>(b & 0xffffffffffffULL));
        return QString::fromLatin1(text);
    }
    // Returns 0 to n - 1, so n must be at least 1.
    int below(int n) { return static_cast<int>(_rng() % static_cast<std::uint64_t>(n)); }
    // An amount in fils between lo and hi (inclusive), as a 3-decimal real.
    double fils(int lo, int hi) { return (lo + below(hi - lo + 1)) / 1000.0; }

  private:
    std::mt19937_64 _rng;
};

// Account ids grouped by the part they play in an entry. writeYear indexes the lists with random
// numbers, so a shorter list would be read past its end.
struct SupermarketChart {
    std::vector<QString> cash, banks, inventory, suppliers, payables, sales, cogs, opex;
    QString receivables, freight;
};

// Writes 300 accounts in a fixed order, each taking one id from the generator. The code ranges do
// not meet as long as kCategories stays at 800 or below: with 801 the inventory codes from 1300
// would run into the suppliers at 2100.
SupermarketChart writeAccounts(AppDatabase& db, SupermarketGenerator& gen, const QString& tenant,
                               const QDateTime& when) {
    SupermarketChart chart;
    const auto typeId = [&](const char* code) {
        return db.accountTypes().selectOne(QStringLiteral("WHERE code = ?"), {QString::fromLatin1(code)})->id;
    };
    const QString sql = QStringLiteral(
        "INSERT INTO accounts (id, tenant_id, account_type_id, code, name_en, name_ar, classification, "
        "level, created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?, ?, 1, ?, ?)");
    // Inserts one account and returns its id, also appending it to a list if one is given. With a
    // null list and an ignored result, as for equity, the account exists but gets no entries. A
    // missing classification is stored as null.
    const auto add = [&](std::vector<QString>* into, const char* type, int code, const QString& nameAr,
                         const std::optional<QString>& classification = std::nullopt) {
        const QString id = gen.uuid();
        db.execute(sql, {id, tenant, typeId(type), QString::number(code),
                         QStringLiteral("Account %1").arg(code), nameAr, Value(classification), when, when});
        if (into)
            into->push_back(id);
        return id;
    };
    for (int i = 0; i < 10; ++i)
        add(&chart.cash, "asset", 1100 + i, QStringLiteral(u"صندوق %1").arg(i + 1));
    for (int i = 0; i < 5; ++i)
        add(&chart.banks, "asset", 1150 + i, QStringLiteral(u"بنك %1").arg(i + 1));
    chart.receivables = add(nullptr, "asset", 1200, QStringLiteral(u"الذمم المدينة"));
    for (int i = 0; i < kCategories; ++i)
        add(&chart.inventory, "asset", 1300 + i, QStringLiteral(u"مخزون الفئة %1").arg(i + 1));
    for (int i = 0; i < 30; ++i)
        add(&chart.suppliers, "liability", 2100 + i, QStringLiteral(u"المورد %1").arg(i + 1));
    for (int i = 0; i < 4; ++i)
        add(&chart.payables, "liability", 2500 + i, QStringLiteral(u"مستحقات %1").arg(i + 1),
            QStringLiteral("non_current"));
    for (int i = 0; i < 5; ++i)
        add(nullptr, "equity", 3100 + i, QStringLiteral(u"حقوق الملكية %1").arg(i + 1));
    for (int i = 0; i < kCategories; ++i)
        add(&chart.sales, "revenue", 4100 + i, QStringLiteral(u"مبيعات الفئة %1").arg(i + 1));
    for (int i = 0; i < 10; ++i)
        add(nullptr, "revenue", 4900 + i, QStringLiteral(u"إيرادات أخرى %1").arg(i + 1));
    for (int i = 0; i < kCategories; ++i)
        add(&chart.cogs, "expense", 5100 + i, QStringLiteral(u"تكلفة مبيعات الفئة %1").arg(i + 1));
    chart.freight = add(nullptr, "expense", 5900, QStringLiteral(u"مصاريف الشحن"));
    // The 84 here and the draws of below(84) in writeYear belong together and must change
    // together; the same holds for the 10 tills, 5 banks, 30 suppliers and 4 payables.
    for (int i = 0; i < 84; ++i)
        add(&chart.opex, "expense", 6000 + i, QStringLiteral(u"مصروف تشغيلي %1").arg(i + 1));
    return chart;
}

// One side of an entry, in whole currency units after the division by 1000. Either debit or credit
// is zero, and the position in the vector becomes the line order.
struct SupermarketLine {
    QString account;
    double debit;
    double credit;
    QString description;
};

// Spreads the entries evenly over 2024 and writes each as a header with five lines whose debits
// equal its credits. The amounts are worked out as whole fils and divided only when stored, so the
// sides agree before any rounding of reals.
void writeYear(AppDatabase& db, SupermarketGenerator& gen, const SupermarketChart& chart,
               const QString& tenant, const QString& salesJournal, const QString& purchaseJournal,
               const QString& generalJournal, int entries) {
    const QString entrySql =
        QStringLiteral("INSERT INTO transactions (id, tenant_id, journal_id, transaction_number, reference, "
                       "transaction_date, description, status, posted_at, created_at, updated_at) "
                       "VALUES (?, ?, ?, ?, ?, ?, ?, ?, ?, ?, ?)");
    const QString lineSql = QStringLiteral(
        "INSERT INTO transaction_lines (id, transaction_id, account_id, debit, credit, description, "
        "line_order) VALUES (?, ?, ?, ?, ?, ?, ?)");
    const QDate first(2024, 1, 1);
    // The end date is exclusive, which gives 366 for this leap year.
    const int days = first.daysTo(QDate(2025, 1, 1));
    std::vector<SupermarketLine> lines;
    for (int i = 0; i < entries; ++i) {
        // With 200,000 entries, entry 546 gives 199,836 / 200,000 and stays on day 0, while entry
        // 547 gives 200,202 / 200,000 and opens day 1. The 64-bit product is needed, since i * 366
        // can pass the range of int at larger counts.
        const int day = static_cast<int>(qint64(i) * days / entries);
        // The same division rounded up, which finds the first entry of the day: for day 1,
        // (200,000 + 365) / 366 is 547. A day then holds at most 547 entries, and 546 steps of 90
        // seconds stay within the 50,400 seconds of opening.
        const int firstOfDay = static_cast<int>((qint64(day) * entries + days - 1) / days);
        // Opening hours 08:00 to 22:00, entries of a day in order.
        const QDateTime when(first.addDays(day), QTime(8, 0).addSecs((i - firstOfDay) * 90 % 50400));
        lines.clear();
        // Taken from the index, not drawn, so each full hundred has exactly 88 sales, 9 purchases
        // and 3 expense entries.
        const int kind = i % 100;
        QString journal, reference, description;
        if (kind < 88) {
            const int a = gen.below(kCategories), b = gen.below(kCategories);
            const int total = 250 + gen.below(80000);
            // Splits the sale between two categories, the first getting 20 to 79 percent and the
            // second the remainder, so rounding loses nothing. A total of 10,000 at 35 percent
            // gives 3,500 and 6,500. The name hides the year's start date within this branch.
            const int first = total * (20 + gen.below(60)) / 100;
            // Cost is 70 percent of the total and is booked wholly on the first category. For a
            // total of 10,000 both sides come to 17,000: 10,000 + 7,000 against 3,500 + 6,500 +
            // 7,000.
            const int cost = total * 7 / 10;
            // One sale in five is paid into a bank, the others into a cash till. Either way two
            // numbers are drawn.
            const QString& till =
                gen.below(5) == 0 ? chart.banks[size_t(gen.below(5))] : chart.cash[size_t(gen.below(10))];
            lines = {{till, total / 1000.0, 0, QStringLiteral(u"تحصيل فاتورة")},
                     {chart.sales[size_t(a)], 0, first / 1000.0, QStringLiteral(u"مبيعات")},
                     {chart.sales[size_t(b)], 0, (total - first) / 1000.0, QStringLiteral(u"مبيعات")},
                     {chart.cogs[size_t(a)], cost / 1000.0, 0, QStringLiteral(u"تكلفة البضاعة المباعة")},
                     {chart.inventory[size_t(a)], 0, cost / 1000.0, QStringLiteral(u"صرف من المخزون")}};
            journal = salesJournal;
            reference = QStringLiteral("INV-%1").arg(i, 6, 10, QChar(u'0'));
            description = QStringLiteral(u"فاتورة مبيعات ") + reference;
        } else if (kind < 97) {
            const int x = 5000 + gen.below(400000), y = 5000 + gen.below(400000),
                      z = 5000 + gen.below(400000);
            const int freight = 1000 + gen.below(20000);
            // Elements of a braced list are evaluated from left to right, so the draws inside it
            // keep a fixed order. The supplier is credited with the goods and the freight
            // together.
            lines = {
                {chart.inventory[size_t(gen.below(kCategories))], x / 1000.0, 0, QStringLiteral(u"مشتريات")},
                {chart.inventory[size_t(gen.below(kCategories))], y / 1000.0, 0, QStringLiteral(u"مشتريات")},
                {chart.inventory[size_t(gen.below(kCategories))], z / 1000.0, 0, QStringLiteral(u"مشتريات")},
                {chart.freight, freight / 1000.0, 0, QStringLiteral(u"شحن")},
                {chart.suppliers[size_t(gen.below(30))], 0, (x + y + z + freight) / 1000.0,
                 QStringLiteral(u"مستحق للمورد")}};
            journal = purchaseJournal;
            reference = QStringLiteral("PUR-%1").arg(i, 6, 10, QChar(u'0'));
            description = QStringLiteral(u"فاتورة مشتريات ") + reference;
        } else {
            const int a = 1000 + gen.below(90000), b = 1000 + gen.below(90000), c = 1000 + gen.below(90000);
            // The bank pays the first two expenses and the third stays owed, so a + b and c on the
            // credit side match the three debits.
            lines = {{chart.opex[size_t(gen.below(84))], a / 1000.0, 0, QStringLiteral(u"مصروف")},
                     {chart.opex[size_t(gen.below(84))], b / 1000.0, 0, QStringLiteral(u"مصروف")},
                     {chart.opex[size_t(gen.below(84))], c / 1000.0, 0, QStringLiteral(u"مصروف")},
                     {chart.banks[size_t(gen.below(5))], 0, (a + b) / 1000.0, QStringLiteral(u"دفع")},
                     {chart.payables[size_t(gen.below(4))], 0, c / 1000.0, QStringLiteral(u"مستحق")}};
            journal = generalJournal;
            reference = QStringLiteral("EXP");
            description = QStringLiteral(u"مصروفات تشغيلية");
        }
        // A few entries never reach the books: drafts left open and voided ones.
        const QString status = i % 200 == 7    ? QStringLiteral("draft")
                               : i % 500 == 13 ? QStringLiteral("void")
                                               : QStringLiteral("posted");
        const QString id = gen.uuid();
        // The posting time stays null unless the entry is posted. Drafts and voids fall on kinds 7
        // and 13, so all of them are sales: 1,000 and 400 in 200,000 entries. The entry number
        // counts from 1 but the reference from 0, so JV-000001 carries INV-000000.
        db.execute(entrySql, {id, tenant, journal, QStringLiteral("JV-%1").arg(i + 1, 6, 10, QChar(u'0')),
                              reference, when, description, status,
                              status == QStringLiteral("posted") ? Value(when) : Value(), when, when});
        qint64 order = 0;
        for (const SupermarketLine& l : lines)
            db.execute(lineSql, {gen.uuid(), id, l.account, l.debit, l.credit, l.description, ++order});
    }
}

// A variable that is set but empty counts as not set.
QString supermarketFolder() {
    const QString configured = qEnvironmentVariable("TAMVORIA_BENCH_DIR");
    return configured.isEmpty() ? QDir::temp().filePath(QStringLiteral("tamvoria-bench")) : configured;
}

} // namespace

// Read once, so the file name and the generated rows use the same count. Text that is not a number
// reads as 0, which yields a file with accounts and journals but no entries.
int SupermarketLedger::entries() {
    static const int n = qEnvironmentVariableIsSet("TAMVORIA_BENCH_SUPERMARKET_ENTRIES")
                             ? qEnvironmentVariableIntValue("TAMVORIA_BENCH_SUPERMARKET_ENTRIES")
                             : 200000;
    return n;
}

const SupermarketLedger& SupermarketLedger::instance() {
    static const SupermarketLedger ledger = [] {
        SupermarketLedger l;
        QDir().mkpath(supermarketFolder());
        // Version and count are part of the name, as in supermarket-v1-200000.db, so a different
        // count gets a file of its own and does not replace this one.
        l.path = QDir(supermarketFolder())
                     .filePath(QStringLiteral("supermarket-v%1-%2.db").arg(kFileVersion).arg(entries()));
        l.tenant = QStringLiteral("supermarket");
        // Existence is the only test; the content of a file already there is not compared with
        // what the generator would write now.
        if (!QFileInfo::exists(l.path)) {
            // Written under another name and renamed when complete, so a run cut
            // short never leaves a half-written year to be reused.
            const QString partial = l.path + QStringLiteral(".partial");
            // Clears what an interrupted run may have left, since the inserts below would
            // otherwise go into that file.
            QFile::remove(partial);
            {
                // Lives in an inner block so that the database is closed before the file is
                // renamed.
                auto db = AppDatabase::forPath(partial);
                SupermarketGenerator gen(20240101);
                const QDateTime opened(QDate(2024, 1, 1), QTime(7, 0));
                db->transaction([&] {
                    const SupermarketChart chart = writeAccounts(*db, gen, l.tenant, opened);
                    QString journals[3];
                    const char* codes[3] = {"SJ", "PJ", "GJ"};
                    for (int i = 0; i < 3; ++i) {
                        journals[i] = gen.uuid();
                        db->execute(QStringLiteral("INSERT INTO journals (id, tenant_id, code, name_en, "
                                                   "created_at, updated_at) VALUES (?, ?, ?, ?, ?, ?)"),
                                    {journals[i], l.tenant, QString::fromLatin1(codes[i]),
                                     QString::fromLatin1(codes[i]), opened, opened});
                    }
                    // The journals are passed by position, so the order of codes above decides
                    // which one takes sales, purchases and the rest.
                    writeYear(*db, gen, chart, l.tenant, journals[0], journals[1], journals[2], entries());
                });
                // Has to come after the transaction, because SQLite refuses to vacuum inside one.
                db->execute(QStringLiteral("VACUUM"));
            }
            QFile::rename(partial, l.path);
        }
        // Opening once creates any index added since the file was written.
        auto db = AppDatabase::forPath(l.path);
        // Reads the id back from the file, which works for a reused file as well as a new one. The
        // code must exist, since the first row is taken unchecked: 1100 is the first till and 4100
        // the first sales category.
        const auto row = [&](const char* code) {
            return db
                ->select(QStringLiteral("SELECT id FROM accounts WHERE code = ?"),
                         {QString::fromLatin1(code)})
                .at(0)
                .at(0)
                .toText();
        };
        l.cashAccount = row("1100");
        l.salesAccount = row("4100");
        l.journal =
            db->select(QStringLiteral("SELECT id FROM journals WHERE code = 'SJ'")).at(0).at(0).toText();
        return l;
    }();
    return ledger;
}

// Gives the caller a file it may change while the shared one stays as generated. An earlier copy
// is removed first because QFile::copy does not overwrite, and the target folder must already
// exist.
QString SupermarketLedger::copyInto(const QString& target) const {
    const QString copy = QDir(target).filePath(QStringLiteral("supermarket.db"));
    QFile::remove(copy);
    // Ends the program, since no benchmark could run without its data.
    if (!QFile::copy(path, copy))
        qFatal("cannot copy the supermarket ledger");
    return copy;
}

} // namespace tamvoria::bench
