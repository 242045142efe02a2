// The row-type-free parts of the keyed list: paging hooks and the choice of
// rows to move (the complement of a longest increasing run).
#include "core/models/keyed_list_model.h"

namespace tamvoria {

void KeyedListModelBase::setFetchMore(std::function<bool()> canFetch, std::function<void()> fetch) {
    _canFetch = std::move(canFetch);
    _fetch = std::move(fetch);
}

bool KeyedListModelBase::canFetchMore(const QModelIndex& parent) const {
    return !parent.isValid() && _canFetch && _canFetch();
}

void KeyedListModelBase::fetchMore(const QModelIndex& parent) {
    if (!parent.isValid() && _fetch)
        _fetch();
}

std::vector<char> KeyedListModelBase::rowsToMove(const std::vector<int>& targetPositions) {
    const size_t n = targetPositions.size();
    // Patience sorting: tails[k] is the row ending the best run of length k + 1.
    std::vector<int> tails;
    std::vector<int> before(n, -1);
    for (size_t i = 0; i < n; ++i) {
        const int v = targetPositions[i];
        const auto at = std::lower_bound(tails.begin(), tails.end(), v, [&](int row, int value) {
            return targetPositions[size_t(row)] < value;
        });
        if (at != tails.begin())
            before[i] = *(at - 1);
        if (at == tails.end())
            tails.push_back(int(i));
        else
            *at = int(i);
    }
    std::vector<char> moving(n, 1);
    for (int row = tails.empty() ? -1 : tails.back(); row >= 0; row = before[size_t(row)])
        moving[size_t(row)] = 0;
    return moving;
}

} // namespace tamvoria
