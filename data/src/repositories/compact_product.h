// CompactProduct: a product record as the lists keep it, every field of it in
// far less room. A product has some twenty optional texts, numbers and dates
// and a shop fills a handful of them; a Product keeps room for each (about a
// kilobyte a row, 50 MB over a large catalogue held by the counter and the
// products list). Here only the fields that hold a value take room. The
// whole record is made again on demand (product()), exactly as it was read.
// Immutable once made; any thread.
#pragma once

#include "search_text/search_index.h"
#include "tables/products.h"

#include <QDateTime>
#include <QString>

#include <cstddef>
#include <optional>

namespace tamvoria {

class CompactProduct {
  public:
    explicit CompactProduct(Product product);
    CompactProduct(const CompactProduct&) = delete;
    CompactProduct& operator=(const CompactProduct&) = delete;
    ~CompactProduct();

    // The whole record, equal to the one it was made from.
    Product product() const;

    // What the lists read row by row (order, filters, lookups) without making the whole record.
    const QString& id() const { return _id; }
    const QString& name() const { return _name; }
    const QString& productType() const { return _productType; }
    double stockQuantity() const { return _stockQuantity; }
    bool trackInventory() const { return _trackInventory; }
    bool isActive() const { return _isActive; }
    const QDateTime& updatedAt() const { return _updatedAt; }
    // One optional text of the record (category, code, shelf location, ...).
    std::optional<QString> text(std::optional<QString> Product::*field) const;
    // The fields of productFoundBy folded, made once with the record: the
    // lists that show this object search this one text.
    const QString& searchText() const { return _searchText; }

    bool operator==(const Product& other) const;

  private:
    // Moves the optional values `p` holds into one block of their own.
    void hold(Product& p);

    QString _id;
    // The company, the unit and the currency: a handful of values every row
    // repeats, each held once for the whole program (compact_product.cpp).
    const QString* _tenantId;
    QString _productType;
    QString _name;
    const QString* _unit;
    const QString* _currency;
    double _unitPrice = 0;
    double _costPrice = 0;
    double _taxRate = 0;
    double _stockQuantity = 0;
    QDateTime _createdAt;
    QDateTime _updatedAt;
    qint64 _version = 1;
    // The optional values held, with no room for those absent, in one block
    // laid out by the bits below (compact_product.cpp).
    std::byte* _held = nullptr;
    quint32 _textsHeld : 19 = 0; // a bit per optional text that has a value, in the order of kTexts
    quint32 _numbersHeld : 7 = 0;
    quint32 _datesHeld : 2 = 0;
    quint32 _trackInventory : 1 = 1;
    quint32 _isActive : 1 = 1;
    quint32 _isSynced : 1 = 0;
    quint32 _wide : 1 = 0; // the packed texts kept as UTF-16, as one of them is not valid UTF-16
    QString _searchText;
};

// What a product is found by when the products are searched: its names, its
// generic names, its code, its barcode and its category.
SearchIndex::Fields productFoundBy(const Product& product);

} // namespace tamvoria
