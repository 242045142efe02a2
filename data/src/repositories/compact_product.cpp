#include "repositories/compact_product.h"

#include "search_text/search_text.h"

namespace tamvoria {

namespace {

// After the name, what a product is found by, in the order of its folded text.
constexpr std::optional<QString> Product::*kFoundBy[] = {&Product::nameAr,        &Product::genericName,
                                                         &Product::genericNameAr, &Product::code,
                                                         &Product::barcode,       &Product::category};

// The optional fields, in the order their values are kept.
constexpr std::optional<QString> Product::*kTexts[] = {&Product::code,
                                                       &Product::nameAr,
                                                       &Product::genericName,
                                                       &Product::genericNameAr,
                                                       &Product::description,
                                                       &Product::category,
                                                       &Product::dispensingUnit,
                                                       &Product::packUnit,
                                                       &Product::revenueAccountId,
                                                       &Product::expenseAccountId,
                                                       &Product::inventoryAccountId,
                                                       &Product::barcode,
                                                       &Product::imageUrl,
                                                       &Product::notes,
                                                       &Product::batchNumber,
                                                       &Product::shelfLocation,
                                                       &Product::extraField1,
                                                       &Product::extraField2,
                                                       &Product::extraField3};
constexpr std::optional<double> Product::*kNumbers[] = {
    &Product::wholesalePrice,      &Product::minSalePrice,   &Product::dispensingUnitFactor,
    &Product::dispensingUnitPrice, &Product::packUnitFactor, &Product::packUnitPrice,
    &Product::reorderLevel};
constexpr std::optional<QDateTime> Product::*kDates[] = {&Product::expiryDate, &Product::deletedAt};

static_assert(std::size(kTexts) <= 32 && std::size(kNumbers) <= 8 && std::size(kDates) <= 8);

// The values of `fields` that `product` holds, moved into an array of their
// own (none when all are absent), and a bit for each.
template <class T, size_t N, class Mask>
std::unique_ptr<T[]> take(Product& product, std::optional<T> Product::*const (&fields)[N], Mask& held) {
    int count = 0;
    for (size_t i = 0; i < N; ++i)
        if (product.*fields[i]) {
            held = Mask(held | (1u << i));
            ++count;
        }
    if (!count)
        return nullptr;
    auto values = std::make_unique<T[]>(size_t(count));
    int at = 0;
    for (size_t i = 0; i < N; ++i)
        if (product.*fields[i])
            values[at++] = std::move(*(product.*fields[i]));
    return values;
}

template <class T, size_t N>
void give(Product& product, std::optional<T> Product::*const (&fields)[N], unsigned held, const T* values) {
    int at = 0;
    for (size_t i = 0; i < N; ++i)
        if (held & (1u << i))
            product.*fields[i] = values[at++];
}

template <class T, size_t N>
bool sameValues(const Product& product, std::optional<T> Product::*const (&fields)[N], unsigned held,
                const T* values) {
    int at = 0;
    for (size_t i = 0; i < N; ++i) {
        const std::optional<T>& theirs = product.*fields[i];
        if (bool(held & (1u << i)) != theirs.has_value())
            return false;
        if (theirs && !(*theirs == values[at++]))
            return false;
    }
    return true;
}

} // namespace

CompactProduct::CompactProduct(Product p)
    : _id(std::move(p.id)), _tenantId(std::move(p.tenantId)), _productType(std::move(p.productType)),
      _name(std::move(p.name)), _unit(std::move(p.unit)), _currency(std::move(p.currency)),
      _unitPrice(p.unitPrice), _costPrice(p.costPrice), _taxRate(p.taxRate), _stockQuantity(p.stockQuantity),
      _createdAt(std::move(p.createdAt)), _updatedAt(std::move(p.updatedAt)), _version(p.version),
      _trackInventory(p.trackInventory), _isActive(p.isActive), _isSynced(p.isSynced) {
    _texts = take(p, kTexts, _textsHeld);
    _numbers = take(p, kNumbers, _numbersHeld);
    _dates = take(p, kDates, _datesHeld);
    SearchIndex::Fields foundBy{_name};
    for (const auto field : kFoundBy)
        foundBy.push_back(text(field));
    _searchText = foldSearchRecord(foundBy);
}

SearchIndex::Fields productFoundBy(const Product& p) {
    SearchIndex::Fields foundBy{p.name};
    for (const auto field : kFoundBy)
        foundBy.push_back(p.*field);
    return foundBy;
}

Product CompactProduct::product() const {
    Product p;
    p.id = _id;
    p.tenantId = _tenantId;
    p.productType = _productType;
    p.name = _name;
    p.unit = _unit;
    p.currency = _currency;
    p.unitPrice = _unitPrice;
    p.costPrice = _costPrice;
    p.taxRate = _taxRate;
    p.stockQuantity = _stockQuantity;
    p.createdAt = _createdAt;
    p.updatedAt = _updatedAt;
    p.version = _version;
    p.trackInventory = _trackInventory;
    p.isActive = _isActive;
    p.isSynced = _isSynced;
    give(p, kTexts, _textsHeld, _texts.get());
    give(p, kNumbers, _numbersHeld, _numbers.get());
    give(p, kDates, _datesHeld, _dates.get());
    return p;
}

std::optional<QString> CompactProduct::text(std::optional<QString> Product::*field) const {
    int at = 0;
    for (size_t i = 0; i < std::size(kTexts); ++i) {
        const bool held = _textsHeld & (1u << i);
        if (kTexts[i] == field)
            return held ? std::optional<QString>(_texts[at]) : std::nullopt;
        at += held ? 1 : 0;
    }
    return std::nullopt;
}

bool CompactProduct::operator==(const Product& o) const {
    return _id == o.id && _tenantId == o.tenantId && _productType == o.productType && _name == o.name &&
           _unit == o.unit && _currency == o.currency && _unitPrice == o.unitPrice &&
           _costPrice == o.costPrice && _taxRate == o.taxRate && _stockQuantity == o.stockQuantity &&
           _createdAt == o.createdAt && _updatedAt == o.updatedAt && _version == o.version &&
           _trackInventory == o.trackInventory && _isActive == o.isActive && _isSynced == o.isSynced &&
           sameValues(o, kTexts, _textsHeld, _texts.get()) &&
           sameValues(o, kNumbers, _numbersHeld, _numbers.get()) &&
           sameValues(o, kDates, _datesHeld, _dates.get());
}

} // namespace tamvoria
