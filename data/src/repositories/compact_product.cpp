// The optional values a row holds sit in one block, with no room for those
// absent and no heap block of their own for each text:
//   the shared texts (QString each) | the dates (QDateTime) | the numbers (double)
//   | where each packed text ends (quint32) | the packed texts' characters
// How many of each is told by the bits of the object, in field order. A large
// shop's rows hold a code, an Arabic name and a barcode: packed in UTF-8 they
// take some forty bytes where QStrings of their own take three heap blocks
// with a header each.
#include "repositories/compact_product.h"

#include "search_text/search_text.h"

#include <QAnyStringView>

#include <algorithm>
#include <bit>
#include <limits>
#include <memory>
#include <mutex>
#include <new>
#include <set>
#include <stdexcept>

namespace tamvoria {

namespace {

// After the name, what a product is found by, in the order of its folded text.
constexpr std::optional<QString> Product::*kFoundBy[] = {&Product::nameAr,        &Product::genericName,
                                                         &Product::genericNameAr, &Product::code,
                                                         &Product::barcode,       &Product::category};

// The optional texts, in the order their values are kept. The first kShared
// are the texts many rows repeat (SharedProductRows hands every row the same
// characters for them), and the category is read row by row when the
// counter filters its grid: kept as QStrings, each takes no room beyond its
// own 24 bytes and comes back without being made again. The rest are the
// product's own, packed.
constexpr std::optional<QString> Product::*kTexts[] = {&Product::category,
                                                       &Product::dispensingUnit,
                                                       &Product::packUnit,
                                                       &Product::revenueAccountId,
                                                       &Product::expenseAccountId,
                                                       &Product::inventoryAccountId,
                                                       &Product::code,
                                                       &Product::nameAr,
                                                       &Product::genericName,
                                                       &Product::genericNameAr,
                                                       &Product::description,
                                                       &Product::barcode,
                                                       &Product::imageUrl,
                                                       &Product::notes,
                                                       &Product::batchNumber,
                                                       &Product::shelfLocation,
                                                       &Product::extraField1,
                                                       &Product::extraField2,
                                                       &Product::extraField3};
constexpr unsigned kShared = 6;
constexpr unsigned kSharedBits = (1u << kShared) - 1;
constexpr std::optional<double> Product::*kNumbers[] = {
    &Product::wholesalePrice,      &Product::minSalePrice,   &Product::dispensingUnitFactor,
    &Product::dispensingUnitPrice, &Product::packUnitFactor, &Product::packUnitPrice,
    &Product::reorderLevel};
constexpr std::optional<QDateTime> Product::*kDates[] = {&Product::expiryDate, &Product::deletedAt};

static_assert(std::size(kTexts) <= 19 && std::size(kNumbers) <= 7 && std::size(kDates) <= 2,
              "one bit each in the object");
static_assert(sizeof(QString) % alignof(QDateTime) == 0 && sizeof(QDateTime) % alignof(double) == 0 &&
                  sizeof(double) % alignof(quint32) == 0 && alignof(QString) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__,
              "each part of the block starts aligned after the one before");

// Where each part of the block starts, from the bits of what is held.
struct Layout {
    int shared = 0;
    int dates = 0;
    int numbers = 0;
    int packed = 0;
    size_t datesAt = 0;
    size_t numbersAt = 0;
    size_t endsAt = 0;
    size_t unitsAt = 0;
};

Layout layoutOf(unsigned texts, unsigned numbers, unsigned dates) {
    Layout l;
    l.shared = std::popcount(texts & kSharedBits);
    l.packed = std::popcount(texts >> kShared);
    l.dates = std::popcount(dates);
    l.numbers = std::popcount(numbers);
    l.datesAt = size_t(l.shared) * sizeof(QString);
    l.numbersAt = l.datesAt + size_t(l.dates) * sizeof(QDateTime);
    l.endsAt = l.numbersAt + size_t(l.numbers) * sizeof(double);
    l.unitsAt = l.endsAt + size_t(l.packed) * sizeof(quint32);
    return l;
}

QString* sharedTexts(std::byte* block) { return std::launder(reinterpret_cast<QString*>(block)); }
QDateTime* dates(std::byte* block, const Layout& l) {
    return std::launder(reinterpret_cast<QDateTime*>(block + l.datesAt));
}
const double* numbers(const std::byte* block, const Layout& l) {
    return reinterpret_cast<const double*>(block + l.numbersAt);
}

// The packed text `at` (counted among the packed ones), without making a string.
QAnyStringView packedText(const std::byte* block, const Layout& l, int at, bool wide) {
    const auto* ends = reinterpret_cast<const quint32*>(block + l.endsAt);
    const quint32 from = at ? ends[at - 1] : 0;
    const qsizetype size = qsizetype(ends[at] - from);
    if (wide)
        return QStringView(reinterpret_cast<const char16_t*>(block + l.unitsAt) + from, size);
    return QUtf8StringView(reinterpret_cast<const char*>(block + l.unitsAt) + from, size);
}

// An empty text comes back empty, never null: the row held a value.
QString made(QAnyStringView text) { return text.isEmpty() ? QStringLiteral("") : text.toString(); }

// The UTF-8 length of valid UTF-16: a surrogate pair is four bytes, two for each half.
size_t utf8Size(QStringView text) {
    size_t n = 0;
    for (const QChar c : text)
        n += c.unicode() < 0x80 ? 1 : c.unicode() < 0x800 || c.isSurrogate() ? 2 : 3;
    return n;
}

char* putUtf8(char* out, QStringView text) {
    for (qsizetype i = 0; i < text.size(); ++i) {
        char32_t c = text[i].unicode();
        if (QChar::isHighSurrogate(c))
            c = QChar::surrogateToUcs4(char16_t(c), text[++i].unicode());
        if (c < 0x80) {
            *out++ = char(c);
            continue;
        }
        if (c < 0x800) {
            *out++ = char(0xC0 | (c >> 6));
        } else if (c < 0x10000) {
            *out++ = char(0xE0 | (c >> 12));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
        } else {
            *out++ = char(0xF0 | (c >> 18));
            *out++ = char(0x80 | ((c >> 12) & 0x3F));
            *out++ = char(0x80 | ((c >> 6) & 0x3F));
        }
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

// The one copy of a text the program keeps for every row that holds it. Only
// texts drawn from a handful of values come here, so the copies stay until
// the program ends, and a row keeps 8 bytes where a QString takes 24.
const QString* heldOnce(QString text) {
    static std::mutex mutex;
    static std::set<QString> held; // a node never moves: rows keep its address
    const std::lock_guard<std::mutex> hold(mutex);
    return &*held.insert(std::move(text)).first;
}

template <class T, size_t N>
unsigned heldBits(const Product& product, std::optional<T> Product::*const (&fields)[N]) {
    unsigned held = 0;
    for (size_t i = 0; i < N; ++i)
        if (product.*fields[i])
            held |= 1u << i;
    return held;
}

} // namespace

CompactProduct::CompactProduct(Product p)
    : _id(std::move(p.id)), _tenantId(heldOnce(std::move(p.tenantId))), _productType(std::move(p.productType)),
      _name(std::move(p.name)), _unit(heldOnce(std::move(p.unit))),
      _currency(heldOnce(std::move(p.currency))),
      _unitPrice(p.unitPrice), _costPrice(p.costPrice), _taxRate(p.taxRate), _stockQuantity(p.stockQuantity),
      _createdAt(std::move(p.createdAt)), _updatedAt(std::move(p.updatedAt)), _version(p.version),
      _textsHeld(heldBits(p, kTexts)), _numbersHeld(heldBits(p, kNumbers)), _datesHeld(heldBits(p, kDates)),
      _trackInventory(p.trackInventory), _isActive(p.isActive), _isSynced(p.isSynced) {
    if (_textsHeld || _numbersHeld || _datesHeld)
        hold(p);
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

void CompactProduct::hold(Product& p) {
    // UTF-8 keeps only valid UTF-16; a text that is not (a lone surrogate)
    // has every packed text of the row kept as it is.
    bool wide = false;
    for (size_t i = kShared; i < std::size(kTexts); ++i)
        wide = wide || (p.*kTexts[i] && !QStringView(*(p.*kTexts[i])).isValidUtf16());
    _wide = wide;
    size_t units = 0;
    for (size_t i = kShared; i < std::size(kTexts); ++i)
        if (const std::optional<QString>& text = p.*kTexts[i])
            units += wide ? size_t(text->size()) : utf8Size(*text);
    if (units > std::numeric_limits<quint32>::max())
        throw std::length_error("product texts too long to keep");

    const Layout l = layoutOf(_textsHeld, _numbersHeld, _datesHeld);
    _held = static_cast<std::byte*>(::operator new(l.unitsAt + units * (wide ? sizeof(char16_t) : 1)));
    int shared = 0;
    int packed = 0;
    auto* ends = reinterpret_cast<quint32*>(_held + l.endsAt);
    std::byte* const unitsAt = _held + l.unitsAt;
    size_t end = 0;
    for (size_t i = 0; i < std::size(kTexts); ++i) {
        std::optional<QString>& text = p.*kTexts[i];
        if (!text)
            continue;
        if (i < kShared) {
            new (_held + size_t(shared++) * sizeof(QString)) QString(std::move(*text));
            continue;
        }
        if (wide) {
            std::copy_n(text->utf16(), text->size(), reinterpret_cast<char16_t*>(unitsAt) + end);
            end += size_t(text->size());
        } else {
            char* const from = reinterpret_cast<char*>(unitsAt) + end;
            end += size_t(putUtf8(from, *text) - from);
        }
        ends[packed++] = quint32(end);
    }
    int at = 0;
    for (const auto field : kDates)
        if (p.*field)
            new (_held + l.datesAt + size_t(at++) * sizeof(QDateTime)) QDateTime(std::move(*(p.*field)));
    at = 0;
    for (const auto field : kNumbers)
        if (p.*field)
            new (_held + l.numbersAt + size_t(at++) * sizeof(double)) double(*(p.*field));
}

CompactProduct::~CompactProduct() {
    if (!_held)
        return;
    const Layout l = layoutOf(_textsHeld, _numbersHeld, _datesHeld);
    std::destroy_n(sharedTexts(_held), l.shared);
    std::destroy_n(dates(_held, l), l.dates);
    ::operator delete(_held);
}

Product CompactProduct::product() const {
    Product p;
    p.id = _id;
    p.tenantId = *_tenantId;
    p.productType = _productType;
    p.name = _name;
    p.unit = *_unit;
    p.currency = *_currency;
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
    if (!_held)
        return p;
    const Layout l = layoutOf(_textsHeld, _numbersHeld, _datesHeld);
    int shared = 0;
    int packed = 0;
    for (size_t i = 0; i < std::size(kTexts); ++i)
        if (_textsHeld & (1u << i))
            p.*kTexts[i] = i < kShared ? sharedTexts(_held)[shared++] : made(packedText(_held, l, packed++, _wide));
    int at = 0;
    for (size_t i = 0; i < std::size(kNumbers); ++i)
        if (_numbersHeld & (1u << i))
            p.*kNumbers[i] = numbers(_held, l)[at++];
    at = 0;
    for (size_t i = 0; i < std::size(kDates); ++i)
        if (_datesHeld & (1u << i))
            p.*kDates[i] = dates(_held, l)[at++];
    return p;
}

std::optional<QString> CompactProduct::text(std::optional<QString> Product::*field) const {
    for (unsigned i = 0; i < std::size(kTexts); ++i) {
        if (kTexts[i] != field)
            continue;
        if (!(_textsHeld & (1u << i)))
            return std::nullopt;
        const int at = std::popcount(_textsHeld & ((1u << i) - 1));
        if (i < kShared)
            return sharedTexts(_held)[at];
        const Layout l = layoutOf(_textsHeld, _numbersHeld, _datesHeld);
        return made(packedText(_held, l, at - l.shared, _wide));
    }
    return std::nullopt;
}

bool CompactProduct::operator==(const Product& o) const {
    if (!(_id == o.id && *_tenantId == o.tenantId && _productType == o.productType && _name == o.name &&
          *_unit == o.unit && *_currency == o.currency && _unitPrice == o.unitPrice &&
          _costPrice == o.costPrice && _taxRate == o.taxRate && _stockQuantity == o.stockQuantity &&
          _createdAt == o.createdAt && _updatedAt == o.updatedAt && _version == o.version &&
          _trackInventory == o.trackInventory && _isActive == o.isActive && _isSynced == o.isSynced &&
          _textsHeld == heldBits(o, kTexts) && _numbersHeld == heldBits(o, kNumbers) &&
          _datesHeld == heldBits(o, kDates)))
        return false;
    if (!_held)
        return true;
    const Layout l = layoutOf(_textsHeld, _numbersHeld, _datesHeld);
    int shared = 0;
    int packed = 0;
    for (size_t i = 0; i < std::size(kTexts); ++i) {
        const std::optional<QString>& theirs = o.*kTexts[i];
        if (!theirs)
            continue;
        if (i < kShared ? sharedTexts(_held)[shared++] != *theirs
                        : !QAnyStringView::equal(packedText(_held, l, packed++, _wide), *theirs))
            return false;
    }
    int at = 0;
    for (const auto field : kNumbers)
        if (o.*field && numbers(_held, l)[at++] != *(o.*field))
            return false;
    at = 0;
    for (const auto field : kDates)
        if (o.*field && dates(_held, l)[at++] != *(o.*field))
            return false;
    return true;
}

} // namespace tamvoria
