// GlobalSearchService: the application-wide search box. For one company and
// one query it lists up to six hits each of contacts, products, invoices,
// accounts and journal entries, in that order, with a title and a subtitle
// ready to show. Matching folds Arabic and Latin text (search_text), so a name
// typed without diacritics or with another alef form is still found.
#pragma once

#include <QString>

#include <vector>

namespace tamvoria {

class AppDatabase;

enum class SearchResultType { contact, product, invoice, account, transaction };

// "SearchResultType.contact", ...
QString toString(SearchResultType type);

struct SearchResult {
    SearchResultType type;
    QString id;
    QString title;
    QString subtitle; // parts joined by " · "
};

class GlobalSearchService {
  public:
    explicit GlobalSearchService(AppDatabase& db);

    // A query that folds to nothing gives no hits and reads nothing.
    std::vector<SearchResult> search(const QString& tenantId, const QString& query) const;

    static constexpr int kPerKind = 6;

    // Two decimals: 150 -> "150.00".
    static QString _amount(double value);

  private:
    std::vector<SearchResult> _contacts(const QString& tenantId, const QString& query) const;
    std::vector<SearchResult> _products(const QString& tenantId, const QString& query) const;
    std::vector<SearchResult> _invoices(const QString& tenantId, const QString& query) const;
    std::vector<SearchResult> _accounts(const QString& tenantId, const QString& query) const;
    std::vector<SearchResult> _transactions(const QString& tenantId, const QString& query) const;

    AppDatabase& _db;
};

} // namespace tamvoria
