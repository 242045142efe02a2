// The bookkeeping half of the kept search records: which rows the handle's
// connection wrote, per table the search reads. A bulk write (an import, a
// wipe) is not followed row by row; its table is read again as a whole.
#include "services/global_search_records.h"

#include "services/global_search_build.h"

namespace tamvoria {

namespace {

// Past this many written rows, reading the kind again is cheaper than
// refreshing each row.
constexpr qsizetype kSearchRowsFollowed = GlobalSearchRecords::kRowsFollowed;

std::optional<GlobalSearchRecords::Table> searchTableOf(const QString& table) {
    static const QHash<QString, GlobalSearchRecords::Table> tables = {
        {QStringLiteral("contacts"), GlobalSearchRecords::contacts},
        {QStringLiteral("products"), GlobalSearchRecords::products},
        {QStringLiteral("product_barcodes"), GlobalSearchRecords::productBarcodes},
        {QStringLiteral("invoices"), GlobalSearchRecords::invoices},
        {QStringLiteral("accounts"), GlobalSearchRecords::accounts},
        {QStringLiteral("transactions"), GlobalSearchRecords::transactions},
    };
    const auto it = tables.constFind(table);
    if (it == tables.cend())
        return std::nullopt;
    return *it;
}

// UTF-16 code units remapped so that comparing them orders by code point
// (surrogates after the rest of the basic plane), as UTF-8 bytes order.
int searchCodePointOrder(char16_t u) {
    if (u >= 0xE000)
        return u - 0x800;
    if (u >= 0xD800)
        return u + 0x2000;
    return u;
}

} // namespace

int compareSearchSortKeys(const SearchSortKey& a, const SearchSortKey& b) {
    if (a.rank != b.rank)
        return a.rank < b.rank ? -1 : 1;
    if (a.rank == 1)
        return a.number < b.number ? -1 : (b.number < a.number ? 1 : 0);
    if (a.rank == 2) {
        const qsizetype n = std::min(a.text.size(), b.text.size());
        for (qsizetype i = 0; i < n; ++i) {
            const char16_t x = a.text[i].unicode(), y = b.text[i].unicode();
            if (x != y)
                return searchCodePointOrder(x) < searchCodePointOrder(y) ? -1 : 1;
        }
        return a.text.size() < b.text.size() ? -1 : (a.text.size() > b.text.size() ? 1 : 0);
    }
    return 0;
}

GlobalSearchRecords::GlobalSearchRecords() = default;
GlobalSearchRecords::~GlobalSearchRecords() = default;

void GlobalSearchRecords::noteWrite(const QString& table, std::optional<qint64> rowid) {
    if (!ready && !build)
        return;
    const auto which = searchTableOf(table);
    if (!which)
        return;
    Changes& c = changes[*which];
    if (c.whole)
        return;
    if (!rowid || c.rows.size() >= kSearchRowsFollowed) {
        c.whole = true;
        c.rows.clear();
        return;
    }
    c.rows.insert(*rowid);
}

void GlobalSearchRecords::clearChanges() {
    for (Changes& c : changes)
        c = Changes{};
}

void GlobalSearchRecords::takeOver(GlobalSearchRecords&& read, const QString& tenantId, qint64 version) {
    kinds = std::move(read.kinds);
    barcodeProducts = std::move(read.barcodeProducts);
    contactIds = std::move(read.contactIds);
    tenant = tenantId;
    dataVersion = version;
    ready = true;
}

void GlobalSearchRecords::reset() {
    build.reset();
    ready = false;
    tenant.clear();
    dataVersion = 0;
    for (Kind& k : kinds)
        k.records = {};
    barcodeProducts = {};
    contactIds = {};
    kindsRead = 0;
    clearChanges();
}

size_t GlobalSearchRecords::memoryBytes() const {
    size_t bytes = 0;
    for (const Kind& k : kinds) {
        bytes += k.records.capacity() * sizeof(Record);
        for (const Record& r : k.records)
            bytes += size_t(r.folded.capacity() + r.key.text.capacity()) * sizeof(QChar);
    }
    for (const QString& id : contactIds)
        bytes += 32 + size_t(id.capacity()) * sizeof(QChar);
    return bytes + size_t(barcodeProducts.size()) * 32;
}

} // namespace tamvoria
