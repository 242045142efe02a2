// The handle keeps each kind's records of one company folded and in display
// order (GlobalSearchRecords), so a search folds only the query and tests the
// kept strings; the rows of the few hits are then read by rowid. The records
// are read once, and afterwards only the rows this handle wrote are read again;
// a commit by another connection makes the search read them all again. Inside
// an open transaction, whose writes may still roll back, the search streams the
// rows from SQL in display order instead and stops at the sixth match; SQLite
// leaves out first the rows that lack a letter of the query in every form.
#include "services/global_search.h"

#include "database/app_database.h"
#include "database/posted_ledger_reader.h"
#include "search_text/search_text.h"
#include "services/global_search_build.h"
#include "services/global_search_records.h"
#include "connection/native/sqlite_connection.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <chrono>
#include <cmath>
#include <functional>
#include <future>
#include <optional>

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

SearchDetail searchText(const QString& text) {
    return {SearchDetail::Kind::text, text, 0};
}

SearchDetail searchWord(const QString& arabic) {
    return {SearchDetail::Kind::word, arabic, 0};
}

SearchDetail searchMoney(double amount, const QString& currency) {
    return {SearchDetail::Kind::money, currency, amount};
}

// The second line in Arabic, as the details read without a screen's language.
QString searchSubtitle(const std::vector<SearchDetail>& details) {
    QStringList parts;
    for (const SearchDetail& d : details) {
        switch (d.kind) {
        case SearchDetail::Kind::text:
        case SearchDetail::Kind::word:
            parts << d.text;
            break;
        case SearchDetail::Kind::money:
            parts << GlobalSearchService::_amount(d.amount) + u' ' + d.text;
            break;
        case SearchDetail::Kind::available:
            parts << QStringLiteral(u"المتاح: ") + searchQuantityText(d.amount);
            break;
        }
    }
    return parts.join(kSearchSeparator);
}

SearchResult searchHit(SearchResultType type, const QString& id, const QString& title,
                       std::vector<SearchDetail> details) {
    QString subtitle = searchSubtitle(details);
    return SearchResult{type, id, title, std::move(subtitle), std::move(details)};
}

// One kind of hit: its rows (shown and matched columns, id first), the column
// its display order follows, and how a row becomes fields and a hit. Ties in
// the order go by rowid in the same direction, which is also how the company
// indexes hand them out.
struct SearchKind {
    QString columns;
    QString from; // FROM and the company's live rows, the company (one ?) first
    QString rowid;
    QString key;
    bool descending;
    std::function<SearchFields(const ResultRow&)> fields;
    std::function<SearchResult(const ResultRow&)> hit;

    // The rows in display order, each followed by its rowid and order key;
    // `where` narrows them further.
    QString sql(const QString& where = {}) const {
        const QString direction = descending ? QStringLiteral(" DESC") : QStringLiteral(" ASC");
        return QStringLiteral("SELECT %1, %2, %3 %4%6 ORDER BY %3%5, %2%5")
            .arg(columns, rowid, key, from, direction,
                 where.isEmpty() ? QString() : QStringLiteral(" AND ") + where);
    }
    // The same rows picked by rowid, in no order: an ORDER BY would lead the
    // planner to walk the company's ordered index instead of the rowids.
    // Without statistics the planner takes the company's index for as narrow
    // as a few rowids; the unary + keeps it off that index.
    // At most `limit` rows that `where` picks, in no order, so that the
    // planner seeks the index of the column `where` bounds.
    QString sqlOfSome(const QString& where, int limit) const {
        return QStringLiteral("SELECT %1, %2, %3 %4 AND %5 LIMIT %6").arg(columns, rowid, key, from, where).arg(limit);
    }
    QString sqlOfRows(const QString& rowids) const {
        QString where = from;
        where.replace(QStringLiteral(" WHERE "), QStringLiteral(" WHERE +"));
        return QStringLiteral("SELECT %1, %2, %3 %4 AND %2 IN (%5)").arg(columns, rowid, key, where, rowids);
    }
};

SearchSortKey searchSortKey(const Value& v) {
    if (v.isNull())
        return {};
    if (v.isText())
        return {2, 0, v.toText()};
    return {1, v.toReal(), {}};
}

const std::array<SearchKind, 5>& searchKinds() {
    static const std::array<SearchKind, 5> kinds = {
        SearchKind{QStringLiteral("id, name, name_ar, code, phone, mobile, email, tax_number, contact_type"),
                   QStringLiteral("FROM contacts WHERE tenant_id = ? AND deleted_at IS NULL"),
                   QStringLiteral("rowid"), QStringLiteral("name"), false, searchLeadingColumns(7),
                   [](const ResultRow& r) {
                       std::vector<SearchDetail> details = {searchWord(searchContactKind(r.at(8).toText()))};
                       if (const auto number = searchOptionalText(r.at(5)) ? searchOptionalText(r.at(5))
                                                                           : searchOptionalText(r.at(4)))
                           details.push_back(searchText(*number));
                       return searchHit(SearchResultType::contact, r.at(0).toText(),
                                        searchOptionalText(r.at(2)).value_or(r.at(1).toText()), std::move(details));
                   }},
        // The extra barcodes of each product come joined by spaces, which is
        // how the matcher joins fields anyway.
        SearchKind{QStringLiteral("p.id, p.name, p.name_ar, p.code, p.barcode, p.category, "
                                  "(SELECT group_concat(b.barcode, ' ') FROM product_barcodes b "
                                  "WHERE b.product_id = p.id AND b.tenant_id = p.tenant_id), "
                                  "p.unit_price, p.currency, p.product_type, p.track_inventory, "
                                  "p.stock_quantity"),
                   QStringLiteral("FROM products p WHERE p.tenant_id = ? AND p.deleted_at IS NULL"),
                   QStringLiteral("p.rowid"), QStringLiteral("p.name"), false, searchLeadingColumns(6),
                   [](const ResultRow& r) {
                       std::vector<SearchDetail> details;
                       if (const auto code = searchOptionalText(r.at(3)))
                           details.push_back(searchText(*code));
                       details.push_back(searchMoney(r.at(7).toReal(), r.at(8).toText()));
                       if (r.at(9).toText() == u"product" && r.at(10).toBool())
                           details.push_back({SearchDetail::Kind::available, QString(), r.at(11).toReal()});
                       return searchHit(SearchResultType::product, r.at(0).toText(),
                                        searchOptionalText(r.at(2)).value_or(r.at(1).toText()), std::move(details));
                   }},
        SearchKind{QStringLiteral("i.id, i.invoice_number, c.name, c.name_ar, i.total_amount, i.notes, "
                                  "i.currency, i.invoice_date, c.id"),
                   QStringLiteral("FROM invoices i LEFT JOIN contacts c ON c.id = i.contact_id "
                                  "WHERE i.tenant_id = ? AND i.deleted_at IS NULL"),
                   QStringLiteral("i.rowid"), QStringLiteral("i.invoice_date"), true,
                   [](const ResultRow& r) {
                       // The total as shown with two decimals, so "150" and "150.00" both find 150.
                       return SearchFields{
                           r.at(1).toText(), searchOptionalText(r.at(2)), searchOptionalText(r.at(3)),
                           GlobalSearchService::_amount(r.at(4).toReal()), searchOptionalText(r.at(5))};
                   },
                   [](const ResultRow& r) {
                       std::vector<SearchDetail> details;
                       if (!r.at(8).isNull())
                           details.push_back(searchText(searchOptionalText(r.at(3)).value_or(r.at(2).toText())));
                       details.push_back(searchMoney(r.at(4).toReal(), r.at(6).toText()));
                       details.push_back(searchText(searchDayText(r.at(7))));
                       return searchHit(SearchResultType::invoice, r.at(0).toText(), r.at(1).toText(),
                                        std::move(details));
                   }},
        SearchKind{QStringLiteral("id, code, name_ar, name_en"),
                   QStringLiteral("FROM accounts WHERE tenant_id = ? AND deleted_at IS NULL"),
                   QStringLiteral("rowid"), QStringLiteral("code"), false, searchLeadingColumns(3),
                   [](const ResultRow& r) {
                       return searchHit(SearchResultType::account, r.at(0).toText(),
                                        searchOptionalText(r.at(2)).value_or(r.at(3).toText()),
                                        {searchText(r.at(1).toText())});
                   }},
        SearchKind{QStringLiteral("id, transaction_number, reference, description, transaction_date"),
                   QStringLiteral("FROM transactions WHERE tenant_id = ? AND deleted_at IS NULL"),
                   QStringLiteral("rowid"), QStringLiteral("transaction_date"), true, searchLeadingColumns(3),
                   [](const ResultRow& r) {
                       const auto number = searchOptionalText(r.at(1));
                       const auto reference = searchOptionalText(r.at(2));
                       std::vector<SearchDetail> details;
                       if (number)
                           details.push_back(searchText(*number));
                       if (reference)
                           details.push_back(searchText(*reference));
                       details.push_back(searchText(searchDayText(r.at(4))));
                       return searchHit(SearchResultType::transaction, r.at(0).toText(),
                                        searchOptionalText(r.at(3)).value_or(
                                            number.value_or(reference.value_or(QString()))),
                                        std::move(details));
                   }},
    };
    return kinds;
}

// The rows' rowids as a list for IN (...); rowids are integers, never text
// from outside.
QString searchRowidList(const std::vector<qint64>& rowids) {
    QStringList parts;
    parts.reserve(static_cast<qsizetype>(rowids.size()));
    for (const qint64 id : rowids)
        parts << QString::number(id);
    return parts.join(u',');
}

GlobalSearchRecords::Record searchRecordOf(const SearchKind& kind, GlobalSearchRecords::Kind& into,
                                           const ResultRow& r) {
    const int n = r.size();
    return into.record(r.at(n - 2).toInt(), searchSortKey(r.at(n - 1)), foldSearchRecord(kind.fields(r)));
}

// Brings the kept records of the company up to date with what this handle
// wrote since they were read, or reads them all when it cannot.
class SearchRecordsRefresh {
  public:
    // `calledOff`, when given, stops a full read at the next row (the records
    // are then left unready).
    SearchRecordsRefresh(SqliteConnection& connection, GlobalSearchRecords& records, const QString& tenant,
                         const std::atomic<bool>* calledOff = nullptr)
        : _conn(connection), _records(records), _tenant(tenant), _calledOff(calledOff) {}

    void run() {
        using R = GlobalSearchRecords;
        const qint64 version = readDataVersion(_conn.handle());
        if (!_records.ready || _records.tenant != _tenant || _records.dataVersion != version) {
            _records.reset();
            // The small kinds first: while the records are read ahead, a
            // search answers the kinds read so far from them.
            for (const size_t k : {0, 1, 3, 2, 4}) {
                readKind(k);
                if (calledOff())
                    return;
                _records.kindsRead.fetch_or(1u << k, std::memory_order_release);
            }
            readBarcodeProducts();
            readContactIds();
            if (calledOff())
                return;
            ++_records.fullReads;
            _records.tenant = _tenant;
            _records.dataVersion = version;
            _records.ready = true;
            return;
        }
        auto& ch = _records.changes;
        // Invoices show their contact's names, products their extra barcodes.
        bool invoicesWhole = ch[R::invoices].whole || ch[R::contacts].whole;
        QSet<qint64> invoiceRows = ch[R::invoices].rows;
        if (!invoicesWhole && !ch[R::contacts].rows.isEmpty())
            invoicesOfContacts(ch[R::contacts].rows, invoiceRows);
        const bool productsWhole = ch[R::products].whole || ch[R::productBarcodes].whole;
        QSet<qint64> productRows = ch[R::products].rows;
        if (!productsWhole && !ch[R::productBarcodes].rows.isEmpty())
            productsOfBarcodes(ch[R::productBarcodes].rows, productRows);
        const std::array<std::pair<bool, QSet<qint64>>, 5> work = {
            std::pair{ch[R::contacts].whole, ch[R::contacts].rows},
            std::pair{productsWhole, productRows},
            std::pair{invoicesWhole, invoiceRows},
            std::pair{ch[R::accounts].whole, ch[R::accounts].rows},
            std::pair{ch[R::transactions].whole, ch[R::transactions].rows},
        };
        const bool contactsWhole = ch[R::contacts].whole;
        _records.clearChanges();
        try {
            for (size_t k = 0; k < work.size(); ++k) {
                if (work[k].first || work[k].second.size() > GlobalSearchRecords::kRowsFollowed)
                    readKind(k);
                else if (!work[k].second.isEmpty())
                    refreshRows(k, work[k].second);
            }
            if (productsWhole)
                readBarcodeProducts();
            if (contactsWhole)
                readContactIds();
        } catch (...) {
            // The changes are gone and some rows half refreshed: the next
            // search reads everything again.
            _records.ready = false;
            throw;
        }
    }

  private:
    void readKind(size_t k) {
        const SearchKind& kind = searchKinds()[k];
        auto& records = _records.kinds[k];
        records.descending = kind.descending;
        records.clear();
        _conn.selectEach(kind.sql(), {_tenant}, [&](ResultRow& r) {
            records.records.push_back(searchRecordOf(kind, records, r));
            return !calledOff();
        });
        records.records.shrink_to_fit();
    }

    void refreshRows(size_t k, const QSet<qint64>& rows) {
        const SearchKind& kind = searchKinds()[k];
        auto& into = _records.kinds[k];
        into.erase(rows);
        const std::vector<qint64> list(rows.cbegin(), rows.cend());
        _conn.selectEach(kind.sqlOfRows(searchRowidList(list)), {_tenant}, [&](ResultRow& r) {
            auto record = searchRecordOf(kind, into, r);
            const auto at = std::lower_bound(into.records.begin(), into.records.end(), record,
                                             [&](const auto& a, const auto& b) { return into.before(a, b); });
            into.records.insert(at, std::move(record));
            return true;
        });
    }

    void readContactIds() {
        _records.contactIds.clear();
        _conn.selectEach(QStringLiteral("SELECT rowid, id FROM contacts"), {}, [&](ResultRow& r) {
            _records.contactIds.insert(r.at(0).toInt(), r.at(1).toText());
            return !calledOff();
        });
    }

    // Adds the invoices that show a changed contact, under its id before or
    // after the change, to `invoices`.
    void invoicesOfContacts(const QSet<qint64>& contacts, QSet<qint64>& invoices) {
        SqlArgs ids{_tenant};
        for (const qint64 c : contacts) {
            const auto before = _records.contactIds.constFind(c);
            if (before != _records.contactIds.cend())
                ids.push_back(*before);
            _records.contactIds.remove(c);
        }
        const std::vector<qint64> list(contacts.cbegin(), contacts.cend());
        _conn.selectEach(QStringLiteral("SELECT rowid, id FROM contacts WHERE rowid IN (") +
                             searchRowidList(list) + u')',
                         {}, [&](ResultRow& r) {
                             _records.contactIds.insert(r.at(0).toInt(), r.at(1).toText());
                             ids.push_back(r.at(1).toText());
                             return true;
                         });
        if (ids.size() == 1)
            return;
        QStringList marks;
        for (size_t i = 1; i < ids.size(); ++i)
            marks << QStringLiteral("?");
        _conn.selectEach(
            QStringLiteral("SELECT rowid FROM invoices WHERE tenant_id = ? AND contact_id IN (") +
                marks.join(u',') + u')',
            ids, [&](ResultRow& r) {
                invoices.insert(r.at(0).toInt());
                return true;
            });
    }

    void readBarcodeProducts() {
        _records.barcodeProducts.clear();
        _conn.selectEach(QStringLiteral("SELECT b.rowid, p.rowid FROM product_barcodes b JOIN products p "
                                        "ON p.id = b.product_id AND p.tenant_id = b.tenant_id "
                                        "WHERE b.tenant_id = ?"),
                         {_tenant}, [&](ResultRow& r) {
                             _records.barcodeProducts.insert(r.at(0).toInt(), r.at(1).toInt());
                             return !calledOff();
                         });
    }

    // Adds the products of the changed barcode rows, before and after the
    // change, to `products`.
    void productsOfBarcodes(const QSet<qint64>& barcodes, QSet<qint64>& products) {
        for (const qint64 b : barcodes) {
            const auto before = _records.barcodeProducts.constFind(b);
            if (before != _records.barcodeProducts.cend())
                products.insert(*before);
            _records.barcodeProducts.remove(b);
        }
        const std::vector<qint64> list(barcodes.cbegin(), barcodes.cend());
        _conn.selectEach(QStringLiteral("SELECT b.rowid, p.rowid FROM product_barcodes b JOIN products p "
                                        "ON p.id = b.product_id AND p.tenant_id = b.tenant_id "
                                        "WHERE b.tenant_id = ? AND b.rowid IN (") +
                             searchRowidList(list) + u')',
                         {_tenant}, [&](ResultRow& r) {
                             _records.barcodeProducts.insert(r.at(0).toInt(), r.at(1).toInt());
                             products.insert(r.at(1).toInt());
                             return true;
                         });
    }

    bool calledOff() const { return _calledOff && _calledOff->load(std::memory_order_relaxed); }

    SqliteConnection& _conn;
    GlobalSearchRecords& _records;
    const QString& _tenant;
    const std::atomic<bool>* _calledOff;
};

// The records are still being read ahead: a search then answers from the
// tables themselves, so neither it nor the worker's queue behind it waits for
// the reading (seconds on a large company); the rows written meanwhile are
// still collected for the take-over.
bool readingAhead(const GlobalSearchRecords& records) {
    return records.build && !records.build->isDone();
}

// The records being read ahead, for the kinds they hold whole already, when
// they are the company's and no other connection has written since.
const GlobalSearchRecords* handedOverRecords(SqliteConnection& connection, const GlobalSearchRecords& records,
                                             const QString& tenantId) {
    const BackgroundSearchBuild& build = *records.build;
    if (build.tenant() != tenantId || build.dataVersion() != readDataVersion(connection.handle()))
        return nullptr;
    return build.reading();
}

// Whether kind `k` of records read ahead still holds: none of the rows it
// shows was written by this handle since the reading began.
bool searchKindUnchanged(const GlobalSearchRecords& records, size_t k) {
    using R = GlobalSearchRecords;
    const auto untouched = [&](R::Table t) { return !records.changes[t].whole && records.changes[t].rows.isEmpty(); };
    switch (k) {
    case 0:
        return untouched(R::contacts);
    case 1:
        return untouched(R::products) && untouched(R::productBarcodes);
    case 2:
        return untouched(R::invoices) && untouched(R::contacts); // invoices show their contact's names
    case 3:
        return untouched(R::accounts);
    default:
        return untouched(R::transactions);
    }
}

// Takes over the records read ahead (waiting for them when still being read)
// when they are the company's and no other connection has written since the
// reading was asked for; the rows this handle wrote meanwhile were collected.
void adoptReadAheadRecords(SqliteConnection& connection, GlobalSearchRecords& records, const QString& tenantId) {
    if (!records.build)
        return;
    const std::unique_ptr<BackgroundSearchBuild> build = std::move(records.build);
    std::unique_ptr<GlobalSearchRecords> read = build->take();
    if (read && build->tenant() == tenantId && build->dataVersion() == readDataVersion(connection.handle()))
        records.takeOver(std::move(*read), tenantId, build->dataVersion());
    else
        records.clearChanges();
}

// The raw characters that fold to `folded` (a letter or digit of a folded
// query), or none when the character is not one this knows every form of.
QStringList searchRawForms(QChar folded) {
    const char16_t u = folded.unicode();
    if (u >= u'a' && u <= u'z') {
        QStringList forms{QString(folded), QString(folded.toUpper())};
        if (u == u'i')
            forms << QString(QChar(0x0130)); // "İ" lowers to "i" and a combining dot
        if (u == u'k')
            forms << QString(QChar(0x212A)); // the Kelvin sign
        return forms;
    }
    if (u >= u'0' && u <= u'9')
        return {QString(folded), QString(QChar(char16_t(0x0660 + (u - u'0')))),
                QString(QChar(char16_t(0x06F0 + (u - u'0'))))};
    switch (u) {
    case 0x0627:
        return {QStringLiteral(u"ا"), QStringLiteral(u"آ"), QStringLiteral(u"أ"), QStringLiteral(u"إ"),
                QStringLiteral(u"ٱ")};
    case 0x0648:
        return {QStringLiteral(u"و"), QStringLiteral(u"ؤ")};
    case 0x064A:
        return {QStringLiteral(u"ي"), QStringLiteral(u"ئ"), QStringLiteral(u"ى")};
    case 0x0647:
        return {QStringLiteral(u"ه"), QStringLiteral(u"ة")};
    default:
        break;
    }
    // The other Arabic letters fold to themselves only.
    if (u >= 0x0621 && u <= 0x064A && u != 0x0622 && u != 0x0623 && u != 0x0624 && u != 0x0625 &&
        u != 0x0626 && u != 0x0629 && u != 0x0640 && u != 0x0649)
        return {QString(folded)};
    return {};
}

// One letter's test on the columns: one of its raw `forms` appears in one of
// them. A number or a blob column passes whatever it holds (its text here
// may not be the text folded).
QString searchLetterTest(const QStringList& columns, const QStringList& forms, SqlArgs& args) {
    QStringList inColumns;
    for (const QString& column : columns) {
        QStringList found{QStringLiteral("typeof(%1) IN ('real', 'blob')").arg(column)};
        for (const QString& form : forms) {
            found << QStringLiteral("instr(%1, ?) > 0").arg(column);
            args.push_back(form);
        }
        inColumns << found.join(QStringLiteral(" OR "));
    }
    return inColumns.join(QStringLiteral(" OR "));
}

using SearchLetterTest = std::function<QString(const QStringList& forms, SqlArgs& args)>;

// A test SQLite runs before a row is read and folded: each of the word's
// first letters and digits (up to four) passes `letterTest`, given the raw
// forms that fold to it. Every row the word can match passes; most rows it
// cannot are left out unread. Empty: no test.
QString searchWordTest(QStringView word, SqlArgs& args, const SearchLetterTest& letterTest) {
    QStringList letters;
    QString seen;
    for (const QChar c : word) {
        if (seen.contains(c) || letters.size() == 4)
            continue;
        seen += c;
        const QStringList forms = searchRawForms(c);
        if (forms.isEmpty())
            continue;
        letters << u'(' + letterTest(forms, args) + u')';
    }
    return letters.join(QStringLiteral(" AND "));
}

// The same where every letter is looked for in the columns.
QString searchWordTest(const QStringList& columns, QStringView word, SqlArgs& args) {
    return searchWordTest(word, args, [&](const QStringList& forms, SqlArgs& into) {
        return searchLetterTest(columns, forms, into);
    });
}

// The words' tests joined: a row passes when it may hold every word. `test`
// gives one word's test (empty: none); a word `anyWhere` accepts can match
// outside the columns tested (an invoice's total) and adds none.
QString searchPrefilter(const QString& foldedQuery, const std::function<QString(QStringView, SqlArgs&)>& test,
                        SqlArgs& args, const std::function<bool(QStringView)>& anyWhere = {}) {
    QStringList words;
    for (const QStringView word : QStringView(foldedQuery).tokenize(u' ', Qt::SkipEmptyParts)) {
        if (anyWhere && anyWhere(word))
            continue;
        const QString one = test(word, args);
        if (!one.isEmpty())
            words << one;
    }
    return words.isEmpty() ? QString() : u'(' + words.join(QStringLiteral(") AND (")) + u')';
}

QString searchPrefilter(const QStringList& columns, const QString& foldedQuery, SqlArgs& args,
                        const std::function<bool(QStringView)>& anyWhere = {}) {
    return searchPrefilter(
        foldedQuery, [&](QStringView word, SqlArgs& into) { return searchWordTest(columns, word, into); }, args,
        anyWhere);
}

// The columns each kind folds (searchKinds(), in its order), and the test of
// a query on them; empty when nothing can be left out.
QString searchKindPrefilter(size_t kind, const QString& foldedQuery, SqlArgs& args) {
    switch (kind) {
    case 0:
        return searchPrefilter({QStringLiteral("name"), QStringLiteral("name_ar"), QStringLiteral("code"),
                                QStringLiteral("phone"), QStringLiteral("mobile"), QStringLiteral("email"),
                                QStringLiteral("tax_number")},
                               foldedQuery, args);
    case 1:
        // A word may be in the product's own columns or in one of its extra barcodes.
        return searchPrefilter(
            foldedQuery,
            [](QStringView word, SqlArgs& into) {
                const QString own = searchWordTest({QStringLiteral("p.name"), QStringLiteral("p.name_ar"),
                                                    QStringLiteral("p.code"), QStringLiteral("p.barcode"),
                                                    QStringLiteral("p.category")},
                                                   word, into);
                if (own.isEmpty())
                    return QString();
                const QString extra = searchWordTest({QStringLiteral("b.barcode")}, word, into);
                return QStringLiteral("(%1) OR EXISTS (SELECT 1 FROM product_barcodes b WHERE b.product_id = p.id "
                                      "AND b.tenant_id = p.tenant_id AND %2)")
                    .arg(own, extra);
            },
            args);
    case 2:
        // A letter may be in the invoice's own columns or in its contact's
        // names. The contacts that hold it are picked once for the whole scan
        // (SQLite keeps the list of a subquery that names no column of the
        // row), so an invoice's contact is looked up only when the invoice
        // passes: a scan of 600,000 invoices that seeks every contact takes
        // twice as long. A word of digits, points and minus signs may be in
        // the total ("150.00").
        return searchPrefilter(
            foldedQuery,
            [](QStringView word, SqlArgs& into) {
                return searchWordTest(word, into, [](const QStringList& forms, SqlArgs& a) {
                    const QString own =
                        searchLetterTest({QStringLiteral("i.invoice_number"), QStringLiteral("i.notes")}, forms, a);
                    const QString named =
                        searchLetterTest({QStringLiteral("name"), QStringLiteral("name_ar")}, forms, a);
                    return QStringLiteral("%1 OR i.contact_id IN (SELECT id FROM contacts WHERE %2)").arg(own, named);
                });
            },
            args,
            [](QStringView word) {
                return std::all_of(word.begin(), word.end(),
                                   [](QChar c) { return c.isDigit() || c == u'.' || c == u'-'; });
            });
    case 3:
        return searchPrefilter({QStringLiteral("code"), QStringLiteral("name_ar"), QStringLiteral("name_en")},
                               foldedQuery, args);
    default:
        return searchPrefilter({QStringLiteral("transaction_number"), QStringLiteral("reference"),
                                QStringLiteral("description")},
                               foldedQuery, args);
    }
}

// The first GlobalSearchService::kPerKind rows of the kind, streamed from SQL;
// the rows the prefilter leaves out are never read.
std::vector<SearchResult> scanSearchMatches(SqliteConnection& connection, size_t k, const QString& tenantId,
                                            const QString& foldedQuery, const std::function<bool()>& stopped) {
    const SearchKind& kind = searchKinds()[k];
    SqlArgs args{tenantId};
    const QString filter = searchKindPrefilter(k, foldedQuery, args);
    std::vector<SearchResult> out;
    qint64 read = 0;
    connection.selectEach(kind.sql(filter), args, [&](ResultRow& row) {
        if (foldedRecordMatches(foldSearchRecord(kind.fields(row)), foldedQuery))
            out.push_back(kind.hit(row));
        // Asked every so many rows: a scan of 200,000 invoices stops within a few milliseconds.
        if (stopped && ++read % 256 == 0 && stopped())
            return false;
        return out.size() < size_t(GlobalSearchService::kPerKind);
    });
    return out;
}

// A long kind scanned on a read connection and a thread of its own, while the
// handle's connection answers the kinds before it: the whole answer then
// waits for the longer of the two scans rather than for both in turn. Only
// for a handle that writes nothing meanwhile (outside a transaction) on a
// file a reader shares with a writer (the write-ahead log), so that both
// connections read the same rows.
class SearchScanBeside {
  public:
    SearchScanBeside(const QString& path, size_t k, const QString& tenantId, const QString& foldedQuery)
        : _scan(std::async(std::launch::async, [this, path, k, tenantId, foldedQuery] {
              std::optional<std::vector<SearchResult>> hits;
              try {
                  SqliteConnection connection(path, SqliteConnection::Mode::ReadOnly);
                  hits = scanSearchMatches(connection, k, tenantId, foldedQuery, [this] { return _stop.load(); });
              } catch (const std::exception&) {
                  // The handle's own connection scans the kind instead.
              }
              return hits;
          })) {}
    ~SearchScanBeside() {
        _stop = true;
        if (_scan.valid())
            _scan.wait();
    }
    SearchScanBeside(const SearchScanBeside&) = delete;
    SearchScanBeside& operator=(const SearchScanBeside&) = delete;

    // The kind's hits, asking `stopped` meanwhile; none when the scan failed
    // or was stopped.
    std::optional<std::vector<SearchResult>> take(const std::function<bool()>& stopped) {
        while (_scan.wait_for(std::chrono::milliseconds(10)) != std::future_status::ready)
            if (stopped && stopped())
                _stop = true;
        return _stop ? std::nullopt : _scan.get();
    }

  private:
    std::atomic<bool> _stop{false};
    std::future<std::optional<std::vector<SearchResult>>> _scan; // last: its thread reads _stop
};

// The places of the short kinds among the kinds (searchKinds()).
constexpr size_t kContacts = 0;
constexpr size_t kProducts = 1;
constexpr size_t kAccounts = 3;
constexpr size_t kEntries = 4;

// A column an index keeps in order for the company, and that index when a
// file may lack it (made at the first opening for writing after it came).
struct SearchIndexedColumn {
    QString column;
    QString index;
};

// The indexed columns of each kind (searchKinds(), in its order): a value
// that begins with the query as typed is found there without reading the kind.
const std::array<std::vector<SearchIndexedColumn>, 5>& searchIndexedColumns() {
    static const std::array<std::vector<SearchIndexedColumn>, 5> columns = {
        std::vector<SearchIndexedColumn>{{QStringLiteral("name"), {}},
                                         {QStringLiteral("name_ar"), QStringLiteral("idx_contacts_tenant_name_ar")},
                                         {QStringLiteral("code"), {}}},
        std::vector<SearchIndexedColumn>{{QStringLiteral("p.barcode"), {}},
                                         {QStringLiteral("p.code"), {}},
                                         {QStringLiteral("p.name"), {}},
                                         {QStringLiteral("p.name_ar"), QStringLiteral("idx_products_tenant_name_ar")}},
        std::vector<SearchIndexedColumn>{{QStringLiteral("i.invoice_number"), {}}},
        std::vector<SearchIndexedColumn>{},
        std::vector<SearchIndexedColumn>{
            {QStringLiteral("transaction_number"), QStringLiteral("idx_transactions_tenant_number")}},
    };
    return columns;
}

// Which of the indexes the lookups above may lack the file has: without its
// index a lookup would read the whole kind.
QSet<QString> searchIndexesPresent(SqliteConnection& connection) {
    QStringList names;
    for (const auto& kind : searchIndexedColumns())
        for (const SearchIndexedColumn& c : kind)
            if (!c.index.isEmpty())
                names << u'\'' + c.index + u'\'';
    QSet<QString> present;
    connection.selectEach(
        QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'index' AND name IN (%1)").arg(names.join(u',')),
        {}, [&](ResultRow& r) {
            present.insert(r.at(0).toText());
            return true;
        });
    return present;
}

// Hits of kind `k` whose indexed columns begin with the query as typed, up to
// GlobalSearchService::kPerKind: true hits, though not always the first ones
// in display order.
std::vector<SearchResult> indexedSearchMatches(SqliteConnection& connection, size_t k, const QString& tenantId,
                                               const QString& typed, const QString& foldedQuery,
                                               const QSet<QString>& indexesPresent) {
    const SearchKind& kind = searchKinds()[k];
    // Above every character: the end of the range of values that begin with `typed`.
    static const QString last = QString::fromUcs4(U"\U0010FFFF");
    std::vector<SearchResult> out;
    QSet<QString> seen;
    for (const SearchIndexedColumn& indexed : searchIndexedColumns()[k]) {
        if (!indexed.index.isEmpty() && !indexesPresent.contains(indexed.index))
            continue;
        connection.selectEach(kind.sqlOfSome(QStringLiteral("%1 >= ? AND %1 < ?").arg(indexed.column),
                                             GlobalSearchService::kPerKind),
                              {tenantId, typed, typed + last}, [&](ResultRow& row) {
                                  if (foldedRecordMatches(foldSearchRecord(kind.fields(row)), foldedQuery)) {
                                      SearchResult hit = kind.hit(row);
                                      if (!seen.contains(hit.id)) {
                                          seen.insert(hit.id);
                                          out.push_back(std::move(hit));
                                      }
                                  }
                                  return out.size() < size_t(GlobalSearchService::kPerKind);
                              });
        if (out.size() >= size_t(GlobalSearchService::kPerKind))
            break;
    }
    return out;
}

// The same from the kept records: the matching rowids first, then their rows.
std::vector<SearchResult> keptSearchMatches(SqliteConnection& connection, const SearchKind& kind,
                                            const GlobalSearchRecords::Kind& records, const QString& tenantId,
                                            const QString& foldedQuery) {
    std::vector<qint64> rowids;
    const SearchTextQuery query(foldedQuery);
    for (const auto& r : records.records) {
        if (records.matches(r, query)) {
            rowids.push_back(r.rowid);
            if (rowids.size() == size_t(GlobalSearchService::kPerKind))
                break;
        }
    }
    if (rowids.empty())
        return {};
    std::vector<std::optional<SearchResult>> hits(rowids.size());
    connection.selectEach(kind.sqlOfRows(searchRowidList(rowids)), {tenantId}, [&](ResultRow& r) {
        const qint64 rowid = r.at(r.size() - 2).toInt();
        const auto at = std::find(rowids.begin(), rowids.end(), rowid);
        if (at != rowids.end())
            hits[size_t(at - rowids.begin())] = kind.hit(r);
        return true;
    });
    std::vector<SearchResult> out;
    for (auto& hit : hits)
        if (hit)
            out.push_back(std::move(*hit));
    return out;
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

std::vector<SearchResult> GlobalSearchService::search(
    const QString& tenantId, const QString& query, const std::function<bool()>& stopped,
    const std::function<void(const std::vector<SearchResult>&)>& early) const {
    std::vector<SearchResult> out;
    const QString folded = normalizeForSearch(query);
    if (folded.isEmpty())
        return out;
    _db.withConnection([&](SqliteConnection& connection) {
        GlobalSearchRecords& records = _db.searchRecords();
        const bool ahead = readingAhead(records);
        const bool kept = connection.inAutocommit() && !ahead;
        if (kept) {
            adoptReadAheadRecords(connection, records, tenantId);
            SearchRecordsRefresh(connection, records, tenantId).run();
        }
        const GlobalSearchRecords* handedOver =
            connection.inAutocommit() && ahead ? handedOverRecords(connection, records, tenantId) : nullptr;
        const unsigned earlyKinds = handedOver ? handedOver->kindsRead.load(std::memory_order_acquire) : 0;
        const auto fromMemory = [&](size_t k) -> const GlobalSearchRecords::Kind* {
            if (kept)
                return &records.kinds[k];
            if ((earlyKinds & (1u << k)) && searchKindUnchanged(records, k))
                return &handedOver->kinds[k];
            return nullptr;
        };
        // The journal entries, the longest kind, scanned beside the others,
        // once the first hits are handed on (the scan's thread would slow
        // them down on a busy processor).
        std::optional<SearchScanBeside> entriesBeside;
        const bool entriesAside = ahead && connection.inAutocommit() && !fromMemory(kEntries) &&
                                  (_db.journalMode() == JournalMode::writeAheadLog || _db.readOnly());
        const auto scanEntriesAside = [&] {
            if (entriesAside && !entriesBeside)
                entriesBeside.emplace(connection.path(), kEntries, tenantId, folded);
        };
        // The kinds answered whole before the long ones are scanned.
        std::array<std::optional<std::vector<SearchResult>>, 5> answered;
        if (early && ahead) {
            // What each kind has to show so far; handed on whenever it grew.
            std::array<std::vector<SearchResult>, 5> found;
            bool grew = false;
            const auto take = [&](size_t k, std::vector<SearchResult> hits, bool whole) {
                grew = grew || !std::equal(hits.begin(), hits.end(), found[k].begin(), found[k].end(),
                                           [](const SearchResult& a, const SearchResult& b) { return a.id == b.id; });
                found[k] = hits;
                if (whole)
                    answered[k] = std::move(hits);
            };
            const auto handOn = [&] {
                if (!grew || (stopped && stopped()))
                    return;
                std::vector<SearchResult> all;
                for (const auto& hits : found)
                    all.insert(all.end(), hits.begin(), hits.end());
                early(all);
                grew = false;
            };
            // First what costs no scan: the kinds read ahead, the accounts
            // and what the indexes find.
            const QSet<QString> indexesPresent = searchIndexesPresent(connection);
            for (size_t k = 0; k < searchKinds().size(); ++k) {
                if (const GlobalSearchRecords::Kind* from = fromMemory(k))
                    take(k, keptSearchMatches(connection, searchKinds()[k], *from, tenantId, folded), true);
                else if (k == kAccounts)
                    take(k, scanSearchMatches(connection, k, tenantId, folded, stopped), true);
                else
                    take(k,
                         indexedSearchMatches(connection, k, tenantId, query.trimmed(), folded, indexesPresent),
                         false);
            }
            handOn();
            scanEntriesAside();
            // Then the short kinds, each handed on once scanned.
            for (const size_t k : {kContacts, kProducts}) {
                if (stopped && stopped())
                    return;
                if (!answered[k]) {
                    take(k, scanSearchMatches(connection, k, tenantId, folded, stopped), true);
                    handOn();
                }
            }
        }
        scanEntriesAside();
        for (size_t k = 0; k < searchKinds().size(); ++k) {
            if (stopped && stopped())
                return;
            std::vector<SearchResult> hits;
            std::optional<std::vector<SearchResult>> scannedBeside;
            if (k == kEntries && entriesBeside) {
                scannedBeside = entriesBeside->take(stopped);
                if (stopped && stopped())
                    return;
            }
            if (answered[k])
                hits = std::move(*answered[k]);
            else if (const GlobalSearchRecords::Kind* from = fromMemory(k))
                hits = keptSearchMatches(connection, searchKinds()[k], *from, tenantId, folded);
            else if (scannedBeside)
                hits = std::move(*scannedBeside);
            else
                hits = scanSearchMatches(connection, k, tenantId, folded, stopped);
            out.insert(out.end(), std::make_move_iterator(hits.begin()), std::make_move_iterator(hits.end()));
        }
    });
    return out;
}

std::vector<qint64> GlobalSearchService::matchingInvoiceRowids(const QString& tenantId,
                                                               const QString& query) const {
    std::vector<qint64> out;
    const QString folded = normalizeForSearch(query);
    if (folded.isEmpty())
        return out;
    constexpr size_t kInvoices = 2; // the invoices' place among the kinds
    _db.withConnection([&](SqliteConnection& connection) {
        const SearchKind& kind = searchKinds()[kInvoices];
        GlobalSearchRecords& records = _db.searchRecords();
        if (!connection.inAutocommit() || readingAhead(records)) {
            SqlArgs args{tenantId};
            const QString filter = searchKindPrefilter(kInvoices, folded, args);
            connection.selectEach(kind.sql(filter), args, [&](ResultRow& row) {
                if (foldedRecordMatches(foldSearchRecord(kind.fields(row)), folded))
                    out.push_back(row.at(row.size() - 2).toInt());
                return true;
            });
            return;
        }
        adoptReadAheadRecords(connection, records, tenantId);
        SearchRecordsRefresh(connection, records, tenantId).run();
        const SearchTextQuery query(folded);
        for (const auto& r : records.kinds[kInvoices].records)
            if (records.kinds[kInvoices].matches(r, query))
                out.push_back(r.rowid);
    });
    return out;
}

void GlobalSearchService::prepare(const QString& tenantId) const {
    _db.withConnection([&](SqliteConnection& connection) {
        if (!connection.inAutocommit())
            return;
        adoptReadAheadRecords(connection, _db.searchRecords(), tenantId);
        SearchRecordsRefresh(connection, _db.searchRecords(), tenantId).run();
    });
}

bool GlobalSearchService::isReadingAhead() const {
    return _db.withConnection([&](SqliteConnection&) { return readingAhead(_db.searchRecords()); });
}

void GlobalSearchService::readAhead(const QString& tenantId) const {
    _db.withConnection([&](SqliteConnection& connection) {
        GlobalSearchRecords& records = _db.searchRecords();
        if (!connection.inAutocommit() || records.build || (records.ready && records.tenant == tenantId))
            return;
        // On the rollback journal a reader would hold the handle's writes off
        // for as long as it reads; there the records wait for the first search.
        if (_db.journalMode() != JournalMode::writeAheadLog && !_db.readOnly())
            return;
        records.reset();
        records.build = std::make_unique<BackgroundSearchBuild>(
            connection.path(), tenantId, readDataVersion(connection.handle()),
            [tenantId](SqliteConnection& reader, GlobalSearchRecords& into, const std::atomic<bool>& calledOff) {
                SearchRecordsRefresh(reader, into, tenantId, &calledOff).run();
            });
    });
}

size_t GlobalSearchService::keptBytes() const {
    return _db.withConnection([&](SqliteConnection&) { return _db.searchRecords().memoryBytes(); });
}

} // namespace tamvoria
