// SharedProductRows: the product rows the lists of one repository hold, one
// object per row. Lists that read the same products (the counter's catalogue
// and the products list, 50,000 rows each on a large shop) are handed the same
// object for a row while it stays as it was, so the rows live in memory once
// however many lists show them, each in its compact form (CompactProduct). A row read again is compared with
// the object held for its rowid: equal, that object is handed out; changed (or not held any longer), a new
// one is made. Objects are never changed once handed out. A new object takes the texts that many rows repeat
// (the type, the category, the accounts) from the rows before it, so
// they too are held once. Any thread; the rows go when the last list lets them go.
#pragma once

#include "repositories/compact_product.h"

#include <QSet>
#include <QString>

#include <memory>
#include <mutex>
#include <unordered_map>

namespace tamvoria {

class SharedProductRows {
  public:
    std::shared_ptr<const CompactProduct> share(qint64 rowid, Product row);
    // Rows held by some list now, for tests and benchmarks.
    size_t held() const;

  private:
    mutable std::mutex _mutex;
    std::unordered_map<qint64, std::weak_ptr<const CompactProduct>> _rows;
    size_t _madeSinceSweep = 0;
    QSet<QString> _repeated; // a handful of distinct values: types, categories, accounts
};

} // namespace tamvoria
