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

#include <memory>
#include <optional>

namespace tamvoria {

class CompactProduct {
  public:
    explicit CompactProduct(Product product);
    CompactProduct(const CompactProduct&) = delete;
    CompactProduct& operator=(const CompactProduct&) = delete;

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
    QString _id;
    QString _tenantId;
    QString _productType;
    QString _name;
    QString _unit;
    QString _currency;
    double _unitPrice = 0;
    double _costPrice = 0;
    double _taxRate = 0;
    double _stockQuantity = 0;
    QDateTime _createdAt;
    QDateTime _updatedAt;
    qint64 _version = 1;
    quint32 _textsHeld = 0; // a bit per optional text that has a value, in the order of kTexts
    quint8 _numbersHeld = 0;
    quint8 _datesHeld = 0;
    bool _trackInventory = true;
    bool _isActive = true;
    bool _isSynced = false;
    // The values held, in field order, with no room for those absent.
    std::unique_ptr<QString[]> _texts;
    std::unique_ptr<double[]> _numbers;
    std::unique_ptr<QDateTime[]> _dates;
    QString _searchText;
};

// What a product is found by when the products are searched: its names, its
// generic names, its code, its barcode and its category.
SearchIndex::Fields productFoundBy(const Product& product);

} // namespace tamvoria
