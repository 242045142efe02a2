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

// The company, the unit and the currency every row repeats take their
// characters once, however many rows were made from separate reads.
TEST(CompactProduct, RowsShareTheTextsEveryRowRepeats) {
    Product first = filled(0);
    Product second = filled(1);
    for (Product* p : {&first, &second}) {
        p->tenantId = QStringLiteral("company-") + u'1';
        p->unit = QStringLiteral("box-") + u'1';
        p->currency = QStringLiteral("SD") + u'G';
    }
    const Product a = CompactProduct(first).product();
    const Product b = CompactProduct(second).product();
    EXPECT_EQ(a.tenantId.constData(), b.tenantId.constData());
    EXPECT_EQ(a.unit.constData(), b.unit.constData());
    EXPECT_EQ(a.currency.constData(), b.currency.constData());
    EXPECT_EQ(a.unit, QStringLiteral("box-1"));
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

// Texts whose characters or length a packed form could lose or cut: each comes
// back exactly, is told apart from the same text one character changed, and an
// empty text stays a value, not an absent one.
TEST(CompactProduct, KeepsEveryTextExactly) {
    const QString nonBmp = QString::fromUcs4(U"\U0001F600 \U0001D54F");
    const QString withNul = QString::fromUtf16(u"a\0b", 3);
    const QString long_ = QString(70'000, u'\u0645') + u'x';
    const char16_t lone[] = {u'a', 0xD83D, u'b'};
    const char16_t loneLow[] = {0xDE00, u'c'};
    const struct {
        const char* name;
        QString text;
    } cases[] = {
        {"empty", QStringLiteral("")},
        {"ascii", QStringLiteral("PRD00001")},
        {"arabic", QStringLiteral("حليب صنف 1")},
        {"two- and three-byte", QString::fromUtf16(u"é\u0800\uFFFF\u07FF")},
        {"non-BMP", nonBmp},
        {"NUL inside", withNul},
        {"NUL at the end", QString(QChar(0)) + QString(QChar(0))},
        {"byte order mark first", QString::fromUtf16(u"\uFEFFabc")},
        {"longer than 64k", long_},
        {"lone high surrogate", QString::fromUtf16(lone, 3)},
        {"lone low surrogate", QString::fromUtf16(loneLow, 2)},
    };
    for (const auto& c : cases) {
        // In a text of the row's own, one repeated across rows, with others before and after it.
        for (std::optional<QString> Product::*field : {&Product::code, &Product::nameAr, &Product::notes,
                                                        &Product::extraField3, &Product::category}) {
            Product p = filled(0);
            p.*field = c.text;
            p.genericName.reset();
            const CompactProduct kept(p);
            const std::optional<QString> back = kept.text(field);
            ASSERT_TRUE(back.has_value()) << c.name;
            EXPECT_EQ(back->size(), c.text.size()) << c.name;
            EXPECT_EQ(*back, c.text) << c.name;
            EXPECT_EQ(kept.product(), p) << c.name;
            EXPECT_TRUE(kept == p) << c.name;
            EXPECT_EQ(kept.text(&Product::barcode), p.barcode) << c.name;
            EXPECT_EQ(kept.text(&Product::genericName), std::nullopt) << c.name;

            Product changed = p;
            (changed.*field)->append(u'z');
            EXPECT_FALSE(kept == changed) << c.name;
            if (!c.text.isEmpty()) {
                changed = p;
                (changed.*field)->chop(1);
                EXPECT_FALSE(kept == changed) << c.name;
            }
            changed = p;
            (changed.*field).reset();
            EXPECT_FALSE(kept == changed) << c.name;
        }
    }
}
