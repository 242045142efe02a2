// The product record as the lists keep it: every column of the products table
// comes back as it was read, and a row that differs in any one column is told
// apart, so a list never shows, or keeps, a stale field.
#include "repositories/compact_product.h"

#include <gtest/gtest.h>

using namespace tamvoria;

namespace {

// A value of the column's kind that differs by `salt`.
Value sampleOf(const ColumnDef& column, int salt) {
    switch (column.kind) {
    case ColumnKind::Text:
        return QStringLiteral("%1-%2").arg(column.fieldName).arg(salt);
    case ColumnKind::Integer:
        return qint64(7 + salt);
    case ColumnKind::Real:
        return 2.5 + salt;
    case ColumnKind::Boolean:
        return salt % 2 == 0;
    case ColumnKind::DateTime:
        return QDateTime::fromMSecsSinceEpoch(1'700'000'000'000 + salt * 86'400'000LL, Qt::UTC);
    }
    return {};
}

// Every column given a value of its own.
Product filled(int salt) {
    Product p;
    for (const ColumnDef& column : Product::schema().columns)
        column.set(&p, column.offset, sampleOf(column, salt));
    return p;
}

} // namespace

TEST(CompactProduct, KeepsEveryColumnAndOnlyThoseWithAValueTakeRoom) {
    const Product full = filled(0);
    EXPECT_EQ(CompactProduct(full).product(), full);
    EXPECT_TRUE(CompactProduct(full) == full);

    // Every optional column absent: none comes back with a value.
    Product bare = filled(0);
    for (const ColumnDef& column : Product::schema().columns)
        if (column.nullable)
            column.set(&bare, column.offset, Value());
    EXPECT_EQ(CompactProduct(bare).product(), bare);

    // Some present, some absent, in every other column.
    Product mixed = filled(0);
    int n = 0;
    for (const ColumnDef& column : Product::schema().columns)
        if (column.nullable && n++ % 2)
            column.set(&mixed, column.offset, Value());
    const CompactProduct kept(mixed);
    EXPECT_EQ(kept.product(), mixed);
    EXPECT_EQ(kept.text(&Product::category), mixed.category);
    EXPECT_EQ(kept.text(&Product::code), mixed.code);
    EXPECT_EQ(kept.text(&Product::shelfLocation), mixed.shelfLocation);

    EXPECT_LT(sizeof(CompactProduct), sizeof(Product) / 3);
}

TEST(CompactProduct, ARowThatDiffersInAnyOneColumnIsNotTheSame) {
    const Product base = filled(0);
    const Product other = filled(1);
    const CompactProduct kept(base);
    for (const ColumnDef& column : Product::schema().columns) {
        Product changed = base;
        column.set(&changed, column.offset, column.get(&other, column.offset));
        EXPECT_FALSE(kept == changed) << column.sqlName.toStdString();
        if (column.nullable) {
            column.set(&changed, column.offset, Value());
            EXPECT_FALSE(kept == changed) << column.sqlName.toStdString() << " absent";
            EXPECT_FALSE(CompactProduct(changed) == base) << column.sqlName.toStdString() << " absent";
        }
    }
}
