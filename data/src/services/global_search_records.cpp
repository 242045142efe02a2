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

// Gives nullopt for a table the search does not read, which noteWrite takes as nothing to follow.
// The map is built once, at the first call.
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

} // namespace

GlobalSearchRecords::Record GlobalSearchRecords::Kind::record(qint64 rowid, SearchSortKey key,
                                                              const QString& folded) {
    Record r{rowid, searchFeaturesOf(folded), texts.add(folded)};
    // rank() reads this mark, so it has to be set before the tests below. A NULL key (rank 0)
    // leaves `key` at 0.
    r.text.mark = quint32(key.rank);
    if (r.rank() == 1)
        r.key = std::bit_cast<quint64>(key.number);
    else if (r.rank() == 2)
        r.key = std::bit_cast<quint64>(texts.add(key.text));
    return r;
}

// Compares rank first, then number or text, then rowid, and stops at the first difference. Numbers
// and texts are only compared with their own sort, because the ranks are equal by then.
bool GlobalSearchRecords::Kind::before(const Record& a, const Record& b) const {
    int c = a.rank() < b.rank() ? -1 : (a.rank() > b.rank() ? 1 : 0);
    if (c == 0 && a.rank() == 1)
        c = a.number() < b.number() ? -1 : (b.number() < a.number() ? 1 : 0);
    if (c == 0 && a.rank() == 2) {
        // As memcmp orders bytes, so as code points order.
        const std::string_view x = texts.view(a.keyText()), y = texts.view(b.keyText());
        // Bytes are compared as unsigned: the first byte of an Arabic letter, such as 0xD8, counts
        // as 216. As a signed char it would be -40 and sort before Latin letters.
        c = std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end(),
                                         [](char p, char q) { return quint8(p) < quint8(q); })
                ? -1
                : (x == y ? 0 : 1);
    }
    // The rowid settles equal keys, so two different rows do not tie and the order is the same at
    // each sort.
    if (c == 0)
        c = a.rowid < b.rowid ? -1 : (a.rowid > b.rowid ? 1 : 0);
    // Descending turns the rowid round as well: with equal keys, row 9 comes before row 4. A
    // record compared with itself gives false either way, as a sort needs.
    return descending ? c > 0 : c < 0;
}

void GlobalSearchRecords::Kind::erase(const QSet<qint64>& rows) {
    std::erase_if(records, [&](const Record& r) {
        if (!rows.contains(r.rowid))
            return false;
        // Both references are released while the record still holds them; this is what unused()
        // below counts. A key that is not a text gives an empty reference.
        texts.release(r.text);
        texts.release(r.keyText());
        return true;
    });
    // The texts are copied only when more than half are unused: with bytes() at 1,000, 500 unused
    // returns here and 501 goes on.
    if (texts.unused() * 2 <= texts.bytes())
        return;
    SearchTexts kept;
    // Each reference points into the old store, so the texts and the text keys must all move to
    // `kept` before it replaces `texts`. moveText keeps the rank, which the next test reads.
    for (Record& r : records) {
        r.moveText(kept.add(texts.view(r.text)));
        if (r.rank() == 2)
            r.key = std::bit_cast<quint64>(kept.add(texts.view(r.keyText())));
    }
    texts = std::move(kept);
}

// `descending` stays as it was, since it belongs to the kind and not to the rows read.
void GlobalSearchRecords::Kind::clear() {
    records = {};
    texts = {};
}

GlobalSearchRecords::GlobalSearchRecords() = default;
GlobalSearchRecords::~GlobalSearchRecords() = default;

// With no records kept and none being read, the write is dropped: the next full reading finds it
// in the table anyway. A missing rowid means the rows are unknown.
void GlobalSearchRecords::noteWrite(const QString& table, std::optional<qint64> rowid) {
    if (!ready && !build)
        return;
    const auto which = searchTableOf(table);
    if (!which)
        return;
    Changes& c = changes[*which];
    if (c.whole)
        return;
    // Once 2,000 rows are held, the next write marks the whole table, even if its row is already
    // in the set. The mark stays until the changes are cleared, and later rowids are ignored.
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

// `changes` is left alone on purpose: it holds the rows written while the other connection was
// reading its snapshot, which still have to be refreshed in the records taken over.
void GlobalSearchRecords::takeOver(GlobalSearchRecords&& read, const QString& tenantId, qint64 version) {
    kinds = std::move(read.kinds);
    barcodeProducts = std::move(read.barcodeProducts);
    contactIds = std::move(read.contactIds);
    tenant = tenantId;
    dataVersion = version;
    ready = true;
}

void GlobalSearchRecords::reset() {
    // Goes first: destroying the build calls the reading off and joins its thread, so this can
    // wait for a moment.
    build.reset();
    ready = false;
    tenant.clear();
    dataVersion = 0;
    for (Kind& k : kinds)
        k.clear();
    barcodeProducts = {};
    contactIds = {};
    kindsRead = 0;
    clearChanges();
}

size_t GlobalSearchRecords::memoryBytes() const {
    size_t bytes = 0;
    for (const Kind& k : kinds) {
        bytes += k.records.size() * sizeof(Record) + k.texts.bytes();
    }
    // An estimate with a flat 32 bytes for each hash entry: an id with room for 36 characters
    // counts as 32 + 72 = 104.
    for (const QString& id : contactIds)
        bytes += 32 + size_t(id.capacity()) * sizeof(QChar);
    return bytes + size_t(barcodeProducts.size()) * 32;
}

} // namespace tamvoria
