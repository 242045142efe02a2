// GlobalSearchService: the application-wide search box. For one company and
// one query it lists up to six hits each of contacts, products, invoices,
// accounts and journal entries, in that order, with a title and a subtitle
// ready to show. Matching folds Arabic and Latin text (search_text), so a name
// typed without diacritics or with another alef form is still found.
#pragma once

#include <QString>

#include <functional>

#include <vector>

namespace tamvoria {

class AppDatabase;

enum class SearchResultType { contact, product, invoice, account, transaction };

// "SearchResultType.contact", ...
QString toString(SearchResultType type);

// One part of a hit's second line, kept apart so that a screen writes it in
// its own language and money form.
struct SearchDetail {
    enum class Kind {
        text,     // as stored: a code, a phone, a name, a day
        word,     // an Arabic word of the interface ("عميل")
        money,    // `amount` in the currency `text`
        available // the stock on hand, `amount`
    };
    Kind kind = Kind::text;
    QString text;
    double amount = 0;
    bool operator==(const SearchDetail&) const = default;
};

struct SearchResult {
    SearchResultType type;
    QString id;
    QString title;
    QString subtitle; // details joined by " · ", in Arabic
    std::vector<SearchDetail> details;
};

class GlobalSearchService {
  public:
    explicit GlobalSearchService(AppDatabase& db);

    // A query that folds to nothing gives no hits and reads nothing. The first
    // search of a company on a handle takes over the records read ahead, or
    // reads and folds them all (seconds at 200,000 invoices); later ones read
    // only the rows written since. While the records are still being read
    // ahead, a search reads the tables in display order instead, up to the
    // hits it shows (the journal entries, the longest kind, on a connection
    // of their own beside the others), and leaves the reading to go on. Once
    // `stopped` says so (a newer question was asked), the search ends at its
    // next step with what it has. While the reading runs, `early` (when
    // given) hears of the hits found so far, in display order, each time they
    // grew, before the long kinds (invoices, entries) are scanned: first the
    // kinds the reading handed over, the accounts, and names (in either
    // language), codes, barcodes, invoice and entry numbers that begin with
    // the query as typed (through their indexes), then the contacts and the
    // products as each is scanned. Not called once the search is stopped.
    std::vector<SearchResult> search(const QString& tenantId, const QString& query,
                                     const std::function<bool()>& stopped = {},
                                     const std::function<void(const std::vector<SearchResult>&)>& early = {}) const;
    // Every live invoice of the company that the query finds (invoice number,
    // contact names, the total with two decimals, notes), by rowid, newest
    // invoice date first. A query that folds to nothing finds none.
    std::vector<qint64> matchingInvoiceRowids(const QString& tenantId, const QString& query) const;
    // Reads the company's records now, ahead of the first search (waiting
    // for a reading ahead under way to end, and taking it over).
    void prepare(const QString& tenantId) const;
    // The records are being read ahead now (readAhead), not yet taken over.
    bool isReadingAhead() const;
    // Starts reading the company's records on a thread and connection of their
    // own and returns at once (start-up calls it through AppDatabase::run once
    // the first window shows); the handle goes on writing meanwhile.
    void readAhead(const QString& tenantId) const;
    // Roughly what the handle keeps for the search, in bytes.
    size_t keptBytes() const;

    static constexpr int kPerKind = 6;

    // Two decimals: 150 -> "150.00".
    static QString _amount(double value);

  private:
    AppDatabase& _db;
};

} // namespace tamvoria
