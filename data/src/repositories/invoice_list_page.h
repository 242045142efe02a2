// The invoice list a page at a time: the rows of one window of the company's
// live invoices, newest invoice date first, narrowed by kind, status,
// insurance and (through the kept search records) a search text. Every read
// walks the (tenant, invoice date) index from a key, so the list never holds
// or reads the whole table.
#pragma once

#include "tables/contacts.h"
#include "tables/invoice_rules.h"
#include "tables/invoices.h"

#include <QString>

#include <optional>
#include <vector>

namespace tamvoria {

class AppDatabase;

// One row of the list: what its columns and cards show, and its rowid (a
// long list holds a few hundred of these, never the whole invoice).
struct InvoiceListRow {
    qint64 rowid = 0;
    QString id;
    QString invoiceNumber;
    QString invoiceType;
    QString status;
    QString currency;
    QDateTime invoiceDate;
    double totalAmount = 0.0;
    double paidAmount = 0.0;
    bool insured = false;
    std::optional<QString> contactName; // none: no contact

    bool operator==(const InvoiceListRow&) const = default;
};

enum class InvoiceListKind { all = 0, sales = 1, purchases = 2 };

struct InvoiceListFilter {
    InvoiceListKind kind = InvoiceListKind::all;
    QString status = QStringLiteral("all"); // or one status
    bool insuranceOnly = false;
    QString search; // empty: no search

    bool operator==(const InvoiceListFilter&) const = default;
};

bool isReturnInvoiceType(const QString& type);
// The kind, status and insurance tests of the filter (not the search).
bool invoicePassesFilter(const Invoice& invoice, const InvoiceListFilter& filter);

class InvoiceListPage {
  public:
    InvoiceListPage(AppDatabase& db, QString tenantId, InvoiceListFilter filter);

    // The company's live invoices, before any filter.
    int countAll() const;
    // The rows of this list (its filter and search).
    int count() const;
    // Up to `limit` rows after `after` (none: from the newest).
    std::vector<InvoiceListRow> page(const std::optional<InvoiceListRow>& after, int limit) const;
    // Up to `limit` rows from the `offset`-th on.
    std::vector<InvoiceListRow> pageAt(int offset, int limit) const;
    // Up to `limit` rows just before `before` (none: the oldest), newest first.
    std::vector<InvoiceListRow> pageBefore(const std::optional<InvoiceListRow>& before, int limit) const;
    // Those rows again, the ones that still pass the filter.
    std::vector<InvoiceListRow> rows(const std::vector<qint64>& rowids) const;

  private:
    std::vector<InvoiceListRow> select(const QString& where, const std::vector<class Value>& args) const;
    QString filterSql() const;
    bool searching() const;
    // The searched list's rowids in its order (the search's matches that pass the filter).
    std::vector<qint64> searchedRowids() const;
    // Rows by rowid in the order given, without the search.
    std::vector<InvoiceListRow> rowsInOrder(const std::vector<qint64>& rowids) const;

    AppDatabase& _db;
    QString _tenantId;
    InvoiceListFilter _filter;
};

} // namespace tamvoria
