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

// One row of the list: the invoice, its contact (none without one) and its rowid.
struct InvoiceListRow {
    qint64 rowid = 0;
    Invoice invoice;
    std::optional<Contact> contact;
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
    // Up to `limit` rows after `after` (none: from the newest).
    std::vector<InvoiceListRow> page(const std::optional<InvoiceListRow>& after, int limit) const;
    // Those rows again, the ones that still pass the filter.
    std::vector<InvoiceListRow> rows(const std::vector<qint64>& rowids) const;

  private:
    std::vector<InvoiceListRow> select(const QString& where, const std::vector<class Value>& args) const;
    QString filterSql() const;

    AppDatabase& _db;
    QString _tenantId;
    InvoiceListFilter _filter;
};

} // namespace tamvoria
