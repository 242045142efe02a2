// StockCountRepository: the stock-count documents of a company. A count opens
// as a draft with one line per product and its stock at that moment; lines are
// counted, cleared and added while it is a draft, and a draft can be deleted
// outright. Posting (which books the differences) belongs to StockService.
#pragma once

#include "core/clock.h"
#include "database/watch_query.h"
#include "tables/products.h"
#include "tables/stock_counts.h"

#include <functional>
#include <memory>

namespace tamvoria {

namespace stock_count_status {
inline const QString draft = QStringLiteral("draft");
inline const QString posted = QStringLiteral("posted");
} // namespace stock_count_status

// Arguments of createCount. Every active, undeleted, tracked stock good of the
// company goes on the count, narrowed to one category (when not blank) and to
// the given products (when given).
struct NewStockCount {
    QString tenantId{};
    std::optional<QString> notes{};
    std::optional<QString> category{};
    std::optional<std::vector<QString>> productIds{};
};

struct StockCountLineWithProduct {
    StockCountLine line;
    Product product;
};

struct StockCountWithLines {
    StockCount count;
    std::vector<StockCountLineWithProduct> lines;

    int countedLines() const;
};

// One line of a count as its sheet shows it: the line with the fields of its
// product that the sheet reads (the product's stock and cost stand for the
// line's until the count is posted).
struct StockCountSheetRow {
    qint64 rowid = 0; // the line's
    StockCountLine line;
    QString productName;
    std::optional<QString> productNameAr;
    std::optional<QString> code;
    std::optional<QString> barcode;
    std::optional<QString> category;
    std::optional<QString> shelfLocation;
    QString unit;
    double stockQuantity = 0.0;
    double costPrice = 0.0;

    bool operator==(const StockCountSheetRow&) const = default;
};

struct StockCountResult {
    // Lines whose difference became a movement.
    int adjustedLines = 0;
};

class StockCountRepository {
  public:
    using IdGenerator = std::function<QString()>;
    using CountsWatch = QueryWatch<std::vector<StockCount>>;

    StockCountRepository(AppDatabase& db, Clock& clock, IdGenerator newIdFn = &newId);

    // Numbered "CNT-" + year + "-" + 4 digits, with its lines in name order.
    StockCount createCount(const NewStockCount& input);
    // A quantity below zero is refused; none clears the line's count.
    void setCounted(const QString& lineId, std::optional<double> countedQuantity);
    // The product's line on the count, made when it is not there yet.
    StockCountLine addProduct(const QString& countId, const Product& product);
    // Lines and header, removed outright.
    void deleteDraft(const QString& countId);
    // Lines of products with a shelf location first, by location, then by name.
    std::optional<StockCountWithLines> getCountWithLines(const QString& countId);
    // Drafts and posted counts, newest first.
    std::unique_ptr<CountsWatch> watchCounts(const QString& tenantId);

    // ---- the sheet, read a few lines at a time ----
    // The count when it belongs to the company.
    std::optional<StockCount> getCount(const QString& countId, const QString& tenantId);
    // The count's lines in sheet order (those with a shelf first, by shelf,
    // then by name): all, the first `limit`, or those of the given line rowids.
    std::vector<StockCountSheetRow> getSheetRows(const QString& countId,
                                                 const std::vector<qint64>* rowids = nullptr,
                                                 std::optional<int> limit = std::nullopt);
    std::vector<qint64> getSheetOrder(const QString& countId);
    // The count's lines of the products with these row ids.
    QSet<qint64> sheetRowsOfProducts(const QString& countId, const QSet<qint64>& productRowids);

  private:
    StockCountLine _insertLine(const QString& countId, const QString& productId, double systemQuantity);
    QString _nextNumber(const QString& tenantId, const QDateTime& date);
    // A missing count: "الجرد غير موجود"; a posted one: "الجرد مرحّل ولا يمكن تعديله".
    void _ensureDraft(const QString& countId);

    AppDatabase& _db;
    Clock& _clock;
    IdGenerator _newId;
};

} // namespace tamvoria
