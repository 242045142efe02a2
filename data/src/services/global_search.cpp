// Each kind streams its candidate rows in display order and folds them in
// memory until it has six matches; the rest of the scan is never read. The
// orders follow indexes (company + name, code or date), so the first rows come
// without sorting the whole table.
#include "services/global_search.h"

#include "database/app_database.h"
#include "search_text/search_text.h"

#include <cmath>
#include <functional>

namespace tamvoria {

namespace {

using SearchFields = std::vector<std::optional<QString>>;

const QString kSearchSeparator = QStringLiteral(" · ");

std::optional<QString> searchOptionalText(const Value& v) {
    if (v.isNull())
        return std::nullopt;
    return v.toText();
}

QString searchDayText(const Value& v) {
    return v.toDateTime().toString(QStringLiteral("yyyy/MM/dd"));
}

// The first GlobalSearchService::kPerKind rows of `sql` whose fields match.
std::vector<SearchResult> firstSearchMatches(AppDatabase& db, const QString& sql, const QString& tenantId,
                                             const QString& query,
                                             const std::function<SearchFields(const ResultRow&)>& fields,
                                             const std::function<SearchResult(const ResultRow&)>& hit) {
    std::vector<SearchResult> out;
    db.withConnection([&](SqliteConnection& connection) {
        connection.selectEach(sql, {tenantId}, [&](ResultRow& row) {
            if (searchMatches(query, fields(row)))
                out.push_back(hit(row));
            return out.size() < size_t(GlobalSearchService::kPerKind);
        });
    });
    return out;
}

// The matched fields when they are the columns after the id, in order.
std::function<SearchFields(const ResultRow&)> searchLeadingColumns(int count) {
    return [count](const ResultRow& r) {
        SearchFields f;
        f.reserve(static_cast<size_t>(count));
        for (int i = 1; i <= count; ++i)
            f.push_back(searchOptionalText(r.at(i)));
        return f;
    };
}

QString searchContactKind(const QString& contactType) {
    if (contactType == u"vendor")
        return QStringLiteral(u"مورد");
    if (contactType == u"both")
        return QStringLiteral(u"عميل ومورد");
    return QStringLiteral(u"عميل");
}

QString searchQuantityText(double quantity) {
    return QString::number(quantity, 'f', std::floor(quantity) == quantity ? 0 : 2);
}

} // namespace

QString toString(SearchResultType type) {
    static const char* const names[] = {"contact", "product", "invoice", "account", "transaction"};
    return QStringLiteral("SearchResultType.") + QLatin1String(names[static_cast<int>(type)]);
}

GlobalSearchService::GlobalSearchService(AppDatabase& db) : _db(db) {}

QString GlobalSearchService::_amount(double value) {
    return QString::number(value, 'f', 2);
}

std::vector<SearchResult> GlobalSearchService::search(const QString& tenantId, const QString& query) const {
    std::vector<SearchResult> out;
    if (normalizeForSearch(query).isEmpty())
        return out;
    for (auto kind :
         {&GlobalSearchService::_contacts, &GlobalSearchService::_products, &GlobalSearchService::_invoices,
          &GlobalSearchService::_accounts, &GlobalSearchService::_transactions}) {
        auto hits = (this->*kind)(tenantId, query);
        out.insert(out.end(), std::make_move_iterator(hits.begin()), std::make_move_iterator(hits.end()));
    }
    return out;
}

std::vector<SearchResult> GlobalSearchService::_contacts(const QString& tenantId,
                                                         const QString& query) const {
    return firstSearchMatches(
        _db,
        QStringLiteral("SELECT id, name, name_ar, code, phone, mobile, email, tax_number, contact_type "
                       "FROM contacts WHERE tenant_id = ? AND deleted_at IS NULL ORDER BY name ASC"),
        tenantId, query, searchLeadingColumns(7), [](const ResultRow& r) {
            QString subtitle = searchContactKind(r.at(8).toText());
            if (const auto number =
                    searchOptionalText(r.at(5)) ? searchOptionalText(r.at(5)) : searchOptionalText(r.at(4)))
                subtitle += kSearchSeparator + *number;
            return SearchResult{SearchResultType::contact, r.at(0).toText(),
                                searchOptionalText(r.at(2)).value_or(r.at(1).toText()), subtitle};
        });
}

std::vector<SearchResult> GlobalSearchService::_products(const QString& tenantId,
                                                         const QString& query) const {
    // The extra barcodes of each product come joined by spaces, which is how
    // the matcher joins fields anyway.
    return firstSearchMatches(
        _db,
        QStringLiteral("SELECT p.id, p.name, p.name_ar, p.code, p.barcode, p.category, "
                       "(SELECT group_concat(b.barcode, ' ') FROM product_barcodes b "
                       "WHERE b.product_id = p.id AND b.tenant_id = p.tenant_id), "
                       "p.unit_price, p.currency, p.product_type, p.track_inventory, p.stock_quantity "
                       "FROM products p WHERE p.tenant_id = ? AND p.deleted_at IS NULL ORDER BY p.name ASC"),
        tenantId, query, searchLeadingColumns(6), [](const ResultRow& r) {
            QStringList parts;
            if (const auto code = searchOptionalText(r.at(3)))
                parts << *code;
            parts << _amount(r.at(7).toReal()) + u' ' + r.at(8).toText();
            if (r.at(9).toText() == u"product" && r.at(10).toBool())
                parts << QStringLiteral(u"المتاح: ") + searchQuantityText(r.at(11).toReal());
            return SearchResult{SearchResultType::product, r.at(0).toText(),
                                searchOptionalText(r.at(2)).value_or(r.at(1).toText()),
                                parts.join(kSearchSeparator)};
        });
}

std::vector<SearchResult> GlobalSearchService::_invoices(const QString& tenantId,
                                                         const QString& query) const {
    return firstSearchMatches(
        _db,
        QStringLiteral(
            "SELECT i.id, i.invoice_number, c.name, c.name_ar, i.total_amount, i.notes, i.currency, "
            "i.invoice_date, c.id FROM invoices i LEFT JOIN contacts c ON c.id = i.contact_id "
            "WHERE i.tenant_id = ? AND i.deleted_at IS NULL ORDER BY i.invoice_date DESC"),
        tenantId, query,
        [](const ResultRow& r) {
            // The total as shown with two decimals, so "150" and "150.00" both find 150.
            return SearchFields{r.at(1).toText(), searchOptionalText(r.at(2)), searchOptionalText(r.at(3)),
                                _amount(r.at(4).toReal()), searchOptionalText(r.at(5))};
        },
        [](const ResultRow& r) {
            QStringList parts;
            if (!r.at(8).isNull())
                parts << searchOptionalText(r.at(3)).value_or(r.at(2).toText());
            parts << _amount(r.at(4).toReal()) + u' ' + r.at(6).toText() << searchDayText(r.at(7));
            return SearchResult{SearchResultType::invoice, r.at(0).toText(), r.at(1).toText(),
                                parts.join(kSearchSeparator)};
        });
}

std::vector<SearchResult> GlobalSearchService::_accounts(const QString& tenantId,
                                                         const QString& query) const {
    return firstSearchMatches(
        _db,
        QStringLiteral(
            "SELECT id, code, name_ar, name_en FROM accounts WHERE tenant_id = ? AND deleted_at IS NULL "
            "ORDER BY code ASC"),
        tenantId, query, searchLeadingColumns(3), [](const ResultRow& r) {
            return SearchResult{SearchResultType::account, r.at(0).toText(),
                                searchOptionalText(r.at(2)).value_or(r.at(3).toText()), r.at(1).toText()};
        });
}

std::vector<SearchResult> GlobalSearchService::_transactions(const QString& tenantId,
                                                             const QString& query) const {
    return firstSearchMatches(
        _db,
        QStringLiteral(
            "SELECT id, transaction_number, reference, description, transaction_date FROM transactions "
            "WHERE tenant_id = ? AND deleted_at IS NULL ORDER BY transaction_date DESC"),
        tenantId, query, searchLeadingColumns(3), [](const ResultRow& r) {
            const auto number = searchOptionalText(r.at(1));
            const auto reference = searchOptionalText(r.at(2));
            QStringList parts;
            if (number)
                parts << *number;
            if (reference)
                parts << *reference;
            parts << searchDayText(r.at(4));
            return SearchResult{
                SearchResultType::transaction, r.at(0).toText(),
                searchOptionalText(r.at(3)).value_or(number.value_or(reference.value_or(QString()))),
                parts.join(kSearchSeparator)};
        });
}

} // namespace tamvoria
