// currencies: the currencies the database knows, shared by every company of the
// file and keyed by their three-letter code. The rows come from the seed only.
// A company's base currency is its tenant row's `currency`, not the row marked
// is_default, and nothing keeps is_default to one row.
#pragma once

#include "tables/table.h"

namespace tamvoria {

struct Currency {
    QString code;
    QString nameEn;
    QString nameAr;
    QString symbol;
    qint64 decimals = 2;
    bool isActive = true;
    bool isDefault = false;
    qint64 displayOrder = 0;

    static const TableSchema& schema();
    bool operator==(const Currency&) const = default;
};

using CurrenciesTable = Table<Currency>;
using CurrenciesCompanion = Companion<Currency>;

} // namespace tamvoria
