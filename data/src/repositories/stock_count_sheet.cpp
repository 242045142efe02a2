// The count sheet's reads: only the columns the sheet shows, streamed straight
// into its rows, so a count of every product of a large shop opens quickly and
// a change re-reads only the lines it touched.
#include "repositories/stock_count_repository.h"

#include "database/app_database.h"

namespace tamvoria {

namespace {

const QString kSheetSelect = QStringLiteral(
    "SELECT l.rowid, l.id, l.count_id, l.product_id, l.system_quantity, l.counted_quantity, "
    "l.quantity_at_posting, l.unit_cost, p.name, p.name_ar, p.code, p.barcode, p.category, p.shelf_location, "
    "p.unit, p.stock_quantity, p.cost_price FROM stock_count_lines l JOIN products p ON p.id = l.product_id "
    "WHERE l.count_id = ?");
const QString kSheetOrder =
    QStringLiteral(" ORDER BY p.shelf_location IS NULL, p.shelf_location, p.name, l.rowid");

// The first lines of a long count, read without sorting the whole count: the
// company's products are walked in sheet order on their own indexes (shelved
// ones by shelf, then the others by name) and each is looked up on the count;
// only lines of one name (or one shelf and name) are sorted among themselves.
// The walk stops at the limit, so it suits a count that holds many of the
// company's products; a short count is simply sorted.
const QString kWindowSelect = QStringLiteral(
    "SELECT l.rowid, l.id, l.count_id, l.product_id, l.system_quantity, l.counted_quantity, "
    "l.quantity_at_posting, l.unit_cost, p.name, p.name_ar, p.code, p.barcode, p.category, p.shelf_location, "
    "p.unit, p.stock_quantity, p.cost_price FROM products p JOIN stock_count_lines l "
    "ON l.count_id = ?1 AND l.product_id = p.id "
    "WHERE p.tenant_id = (SELECT tenant_id FROM stock_counts WHERE id = ?1) ");
const QString kShelvedWindow = kWindowSelect + QStringLiteral(
    "AND p.shelf_location IS NOT NULL ORDER BY p.shelf_location, p.name, l.rowid LIMIT ?2");
const QString kUnshelvedWindow = kWindowSelect + QStringLiteral(
    "AND p.shelf_location IS NULL ORDER BY p.name, l.rowid LIMIT ?2");
// Below this many lines, sorting the whole count costs less than a walk that
// may pass many products not on it.
constexpr qint64 kWalkFromLines = 2000;

} // namespace

std::optional<StockCount> StockCountRepository::getCount(const QString& countId, const QString& tenantId) {
    return _db.stockCounts().selectOne(QStringLiteral("WHERE id = ? AND tenant_id = ?"), {countId, tenantId});
}

std::vector<StockCountSheetRow> StockCountRepository::getSheetRows(const QString& countId,
                                                                   const std::vector<qint64>* rowids,
                                                                   std::optional<int> limit) {
    std::vector<StockCountSheetRow> out;
    const auto text = [](const Value& v) {
        return v.isNull() ? std::nullopt : std::optional<QString>(v.toText());
    };
    const auto number = [](const Value& v) {
        return v.isNull() ? std::nullopt : std::optional<double>(v.toReal());
    };
    const auto read = [&](const QString& sql, const SqlArgs& args) {
        _db.withConnection([&](SqliteConnection& connection) {
            connection.selectEach(sql, args, [&](ResultRow& r) {
                StockCountSheetRow& row = out.emplace_back();
                row.rowid = r.at(0).toInt();
                row.line.id = r.at(1).toText();
                row.line.countId = r.at(2).toText();
                row.line.productId = r.at(3).toText();
                row.line.systemQuantity = r.at(4).toReal();
                row.line.countedQuantity = number(r.at(5));
                row.line.quantityAtPosting = number(r.at(6));
                row.line.unitCost = number(r.at(7));
                row.productName = r.at(8).toText();
                row.productNameAr = text(r.at(9));
                row.code = text(r.at(10));
                row.barcode = text(r.at(11));
                row.category = text(r.at(12));
                row.shelfLocation = text(r.at(13));
                row.unit = r.at(14).toText();
                row.stockQuantity = r.at(15).toReal();
                row.costPrice = r.at(16).toReal();
                return true;
            });
        });
    };
    if (!rowids) {
        if (!limit) {
            read(kSheetSelect + kSheetOrder, {countId});
            return out;
        }
        const qint64 lines =
            _db.select(QStringLiteral("SELECT count(*) FROM stock_count_lines WHERE count_id = ?"), {countId})
                .at(0)
                .at(0)
                .toInt();
        if (lines < kWalkFromLines) {
            read(kSheetSelect + kSheetOrder + QStringLiteral(" LIMIT ?"), {countId, qint64(*limit)});
            return out;
        }
        read(kShelvedWindow, {countId, qint64(*limit)});
        if (out.size() < size_t(*limit))
            read(kUnshelvedWindow, {countId, qint64(*limit) - qint64(out.size())});
        return out;
    }
    constexpr size_t kChunk = 500;
    for (size_t from = 0; from < rowids->size(); from += kChunk) {
        const size_t to = std::min(rowids->size(), from + kChunk);
        SqlArgs args{countId};
        QStringList marks;
        for (size_t i = from; i < to; ++i) {
            args.emplace_back((*rowids)[i]);
            marks << QStringLiteral("?");
        }
        read(kSheetSelect + QStringLiteral(" AND l.rowid IN (") + marks.join(u',') + u')', args);
    }
    return out;
}

std::vector<qint64> StockCountRepository::getSheetOrder(const QString& countId) {
    std::vector<qint64> out;
    _db.withConnection([&](SqliteConnection& connection) {
        connection.selectEach(QStringLiteral("SELECT l.rowid FROM stock_count_lines l JOIN products p ON "
                                             "p.id = l.product_id WHERE l.count_id = ?") +
                                  kSheetOrder,
                              {countId}, [&](ResultRow& r) {
                                  out.push_back(r.at(0).toInt());
                                  return true;
                              });
    });
    return out;
}

QSet<qint64> StockCountRepository::sheetRowsOfProducts(const QString& countId,
                                                       const QSet<qint64>& productRowids) {
    QSet<qint64> out;
    if (productRowids.isEmpty())
        return out;
    const std::vector<qint64> ids(productRowids.cbegin(), productRowids.cend());
    constexpr size_t kChunk = 500;
    for (size_t from = 0; from < ids.size(); from += kChunk) {
        const size_t to = std::min(ids.size(), from + kChunk);
        SqlArgs args{countId};
        QStringList marks;
        for (size_t i = from; i < to; ++i) {
            args.emplace_back(ids[i]);
            marks << QStringLiteral("?");
        }
        _db.withConnection([&](SqliteConnection& connection) {
            connection.selectEach(
                QStringLiteral("SELECT l.rowid FROM products p JOIN stock_count_lines l ON "
                               "l.count_id = ? AND l.product_id = p.id WHERE p.rowid IN (") +
                    marks.join(u',') + u')',
                args, [&](ResultRow& r) {
                    out.insert(r.at(0).toInt());
                    return true;
                });
        });
    }
    return out;
}

} // namespace tamvoria
