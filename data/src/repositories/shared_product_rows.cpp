// Rows are looked up by rowid; the rows no list holds any longer are swept out
// once as many new objects were made as the table of rows holds.
#include "repositories/shared_product_rows.h"

namespace tamvoria {

namespace {

// The value held before when there is one (the texts share their characters).
void takeHeld(QSet<QString>& held, QString& text) {
    if (text.isEmpty())
        return;
    const auto it = held.constFind(text);
    if (it != held.cend())
        text = *it;
    else
        held.insert(text);
}

void takeHeld(QSet<QString>& held, std::optional<QString>& text) {
    if (text)
        takeHeld(held, *text);
}

} // namespace

std::shared_ptr<const CompactProduct> SharedProductRows::share(qint64 rowid, Product row) {
    const std::lock_guard<std::mutex> hold(_mutex);
    std::weak_ptr<const CompactProduct>& slot = _rows[rowid];
    if (std::shared_ptr<const CompactProduct> held = slot.lock(); held && *held == row)
        return held;
    // The company, the unit and the currency CompactProduct holds once for the program.
    takeHeld(_repeated, row.productType);
    for (std::optional<QString>* text : {&row.category, &row.revenueAccountId, &row.expenseAccountId,
                                         &row.inventoryAccountId, &row.dispensingUnit, &row.packUnit})
        takeHeld(_repeated, *text);
    auto made = std::make_shared<const CompactProduct>(std::move(row));
    slot = made;
    if (++_madeSinceSweep > _rows.size()) {
        _madeSinceSweep = 0;
        std::erase_if(_rows, [](const auto& entry) { return entry.second.expired(); });
    }
    return made;
}

size_t SharedProductRows::held() const {
    const std::lock_guard<std::mutex> hold(_mutex);
    size_t alive = 0;
    for (const auto& [rowid, row] : _rows)
        alive += row.expired() ? 0 : 1;
    return alive;
}

} // namespace tamvoria
