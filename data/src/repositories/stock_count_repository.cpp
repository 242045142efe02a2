// Stock-count drafts: opening with the next number of the year, counting,
// adding products and deleting. Every write is one transaction with its draft
// check, so a count being posted at the same time is never changed half-way.
#include "repositories/stock_count_repository.h"

#include "database/app_database.h"
#include "database/database_errors.h"
#include "database/json_array.h"

#include <algorithm>

namespace tamvoria {

namespace {

// Opens stock counts with a snapshot of system quantities, records counted figures line by line
// and reads counts back with their products. createCount writes the header and its lines together;
// later changes go through _ensureDraft inside their own transaction, so a count that has left the
// draft status is refused. A line without a counted quantity has not been counted yet, which
// differs from a counted zero. Product stock is read here but not changed.
constexpr int kCountNumberDigits = 4;

} // namespace

// A line counted as zero is included, since only a missing quantity means uncounted.
int StockCountWithLines::countedLines() const {
    return static_cast<int>(std::count_if(lines.begin(), lines.end(),
                                          [](const auto& l) { return l.line.countedQuantity.has_value(); }));
}

StockCountRepository::StockCountRepository(AppDatabase& db, Clock& clock, IdGenerator newIdFn)
    : _db(db), _clock(clock), _newId(std::move(newIdFn)) {}

// With "CNT-2025-0012" as the highest number of 2025, the result is "CNT-2025-0013". Call it in
// the transaction that inserts the count, as createCount does, so that no other count takes the
// same number in between.
QString StockCountRepository::_nextNumber(const QString& tenantId, const QDateTime& date) {
    const QString prefix = QStringLiteral("CNT-%1-").arg(date.date().year());
    QString upper = prefix;
    // Raising the final "-" to the next character, ".", gives an exclusive upper bound: texts
    // starting with "CNT-2025-" sort below "CNT-2025.".
    upper.back() = QChar(upper.back().unicode() + 1);
    // The highest number, not the greatest text, so numbering goes on past 9999
    // and a hand-typed number in the range does not restart it.
    const auto rows = _db.select(
        QStringLiteral("SELECT count_number FROM stock_counts WHERE tenant_id = ? AND count_number >= ? "
                       "AND count_number < ?"),
        {tenantId, prefix, upper});
    // Starting from zero makes the first count of a year number 0001.
    qint64 highest = 0;
    for (const auto& row : rows) {
        bool ok = false;
        // Text after the prefix that is not a whole number fails the conversion and is ignored.
        const qint64 n = row.at(0).toText().mid(prefix.size()).toLongLong(&ok, 10);
        if (ok && n > highest)
            highest = n;
    }
    // Padding only widens short numbers: 13 becomes "0013", while 10000 keeps its five digits.
    return prefix + QString::number(highest + 1).rightJustified(kCountNumberDigits, u'0');
}

// The counted quantity is left unset. The row is read back so that the caller also gets the
// columns filled in by the database.
StockCountLine StockCountRepository::_insertLine(const QString& countId, const QString& productId,
                                                 double systemQuantity) {
    const QString id = _newId();
    _db.stockCountLines().insert(StockCountLinesCompanion()
                                     .set(&StockCountLine::id, id)
                                     .set(&StockCountLine::countId, countId)
                                     .set(&StockCountLine::productId, productId)
                                     .set(&StockCountLine::systemQuantity, systemQuantity));
    return *_db.stockCountLines().selectOne(QStringLiteral("WHERE id = ?"), {id});
}

// Number, header and lines share one transaction, so a failure on any line leaves no partial count
// behind.
StockCount StockCountRepository::createCount(const NewStockCount& in) {
    return _db.transaction([&] {
        const QString id = _newId();
        const QDateTime now = _clock.now();
        _db.stockCounts().insert(StockCountsCompanion()
                                     .set(&StockCount::id, id)
                                     .set(&StockCount::tenantId, in.tenantId)
                                     .set(&StockCount::countNumber, _nextNumber(in.tenantId, now))
                                     .set(&StockCount::countDate, now)
                                     .set(&StockCount::notes, in.notes)
                                     .set(&StockCount::createdAt, now));

        // These conditions also apply to explicitly chosen products: a service, or an inactive,
        // deleted or untracked product, is left out without an error.
        QString sql = QStringLiteral("SELECT id, stock_quantity FROM products WHERE tenant_id = ? "
                                     "AND deleted_at IS NULL AND is_active = 1 AND product_type = 'product' "
                                     "AND track_inventory = 1");
        SqlArgs args{in.tenantId};
        if (in.category && !in.category->isEmpty()) {
            sql += QStringLiteral(" AND category = ?");
            args.emplace_back(*in.category);
        }
        // An absent list means no restriction, while an empty one matches nothing and opens a
        // count without lines. Combined with a category, both must hold.
        if (in.productIds) {
            // One bound JSON array, however many products were chosen.
            sql += QStringLiteral(" AND id IN (SELECT value FROM json_each(?))");
            args.emplace_back(jsonArrayOfTexts(*in.productIds));
        }
        // The stock quantity is copied into the line, so later movements do not alter what the
        // count started from.
        for (const auto& row : _db.select(sql + QStringLiteral(" ORDER BY name, rowid"), args))
            _insertLine(id, row.at(0).toText(), row.at(1).toReal());
        return *_db.stockCounts().selectOne(QStringLiteral("WHERE id = ?"), {id});
    });
}

// Call it inside the transaction that does the write; checked outside, the status could change
// before the write happens.
void StockCountRepository::_ensureDraft(const QString& countId) {
    const auto count = _db.stockCounts().selectOne(QStringLiteral("WHERE id = ?"), {countId});
    if (!count)
        throw AppException(QStringLiteral("الجرد غير موجود"));
    if (count->status != stock_count_status::draft)
        throw AppException(QStringLiteral("الجرد مرحّل ولا يمكن تعديله"));
}

// Passing no quantity returns the line to uncounted; zero is a valid count.
void StockCountRepository::setCounted(const QString& lineId, std::optional<double> countedQuantity) {
    // The negated test refuses NaN as well as negative numbers.
    if (countedQuantity && !(*countedQuantity >= 0.0))
        throw AppException(QStringLiteral("الكمية المعدودة لا يمكن أن تكون سالبة"));
    _db.transaction([&] {
        const auto line = _db.stockCountLines().selectOne(QStringLiteral("WHERE id = ?"), {lineId});
        if (!line)
            throw AppException(QStringLiteral("بند الجرد غير موجود"));
        // The caller gives only a line id, so the count to check is found through the line.
        _ensureDraft(line->countId);
        _db.stockCountLines().update(
            StockCountLinesCompanion().set(&StockCountLine::countedQuantity, countedQuantity),
            QStringLiteral("id = ?"), {lineId});
    });
}

// Adding a product twice is harmless: the existing line comes back with its system and counted
// quantities intact. For a new line the system quantity comes from the product passed in, so that
// record should be fresh.
StockCountLine StockCountRepository::addProduct(const QString& countId, const Product& product) {
    return _db.transaction([&] {
        _ensureDraft(countId);
        if (auto existing = _db.stockCountLines().selectOne(
                QStringLiteral("WHERE count_id = ? AND product_id = ?"), {countId, product.id}))
            return std::move(*existing);
        return _insertLine(countId, product.id, product.stockQuantity);
    });
}

void StockCountRepository::deleteDraft(const QString& countId) {
    _db.transaction([&] {
        _ensureDraft(countId);
        // Lines go before their header, so no line is left pointing to a missing count.
        _db.stockCountLines().deleteWhere(QStringLiteral("count_id = ?"), {countId});
        _db.stockCounts().deleteWhere(QStringLiteral("id = ?"), {countId});
    });
}

std::optional<StockCountWithLines> StockCountRepository::getCountWithLines(const QString& countId) {
    auto count = _db.stockCounts().selectOne(QStringLiteral("WHERE id = ?"), {countId});
    if (!count)
        return std::nullopt;
    // One joined query loads lines and products together. Products are not filtered by deletion,
    // so a line stays visible after its product is soft-deleted. The IS NULL term is 0 for shelved
    // products and 1 for the rest, which puts those without a shelf last.
    const auto rows = _db.select(
        QStringLiteral("SELECT ") + StockCountLine::schema().selectList(QStringLiteral("l")) +
            QStringLiteral(", ") + Product::schema().selectList(QStringLiteral("p")) +
            QStringLiteral(
                " FROM stock_count_lines l JOIN products p ON p.id = l.product_id WHERE l.count_id = ? "
                "ORDER BY p.shelf_location IS NULL, p.shelf_location, p.name, l.rowid"),
        {countId});
    StockCountWithLines out{.count = std::move(*count), .lines = {}};
    // The column lookup below reads the names from the first row, so an empty result must return
    // here.
    if (rows.empty())
        return out;
    // Both tables have columns such as id; the "l" and "p" aliases keep them apart. The positions
    // are resolved once and reused for each row.
    const auto lineColumns =
        StockCountLine::schema().resultIndices(rows.front().names(), QStringLiteral("l"));
    const auto productColumns = Product::schema().resultIndices(rows.front().names(), QStringLiteral("p"));
    out.lines.reserve(rows.size());
    for (const auto& row : rows) {
        auto& entry = out.lines.emplace_back();
        StockCountLine::schema().readInto(&entry.line, row, lineColumns);
        Product::schema().readInto(&entry.product, row, productColumns);
    }
    return out;
}

std::unique_ptr<StockCountRepository::CountsWatch>
StockCountRepository::watchCounts(const QString& tenantId) {
    // The query runs again after this method has returned, so it captures the database pointer and
    // a copy of the company id, not the repository. The database must outlive the watch.
    AppDatabase* db = &_db;
    return std::make_unique<CountsWatch>(_db, QSet<QString>{QStringLiteral("stock_counts")}, [db, tenantId] {
        return db->stockCounts().select(
            QStringLiteral("WHERE tenant_id = ? ORDER BY created_at DESC, rowid DESC"), {tenantId});
    });
}

} // namespace tamvoria
