// Properties every table declaration must have, checked over all of them at
// once: the columns cover every field of the row struct in its order, and
// every column carries its own field's value to the file and back.
#include "database/all_tables.h"
#include "database/migrations.h"
#include "test_support.h"

#include <QSet>

using namespace tamvoria;
using namespace tamvoria::test;

namespace {

size_t alignUp(size_t n, size_t align) {
    return (n + align - 1) / align * align;
}

// A value for column i that no other column of the row holds.
Value distinctValue(const ColumnDef& c, int i) {
    switch (c.kind) {
    case ColumnKind::Text: {
        const QString text = QStringLiteral("%1-%2").arg(c.sqlName).arg(i);
        return c.maxLength > 0 ? text.left(c.maxLength) : text;
    }
    case ColumnKind::Integer:
        return qint64(1000 + i);
    case ColumnKind::Real:
        return 0.25 + i;
    case ColumnKind::Boolean:
        return !(c.defaultValue && c.defaultValue->toBool());
    case ColumnKind::DateTime:
        return QDateTime::fromSecsSinceEpoch(1700000000 + 60 * i);
    }
    return {};
}

template <TableRow Row> void expectEveryColumnRoundTrips(AppDatabase& db) {
    const auto& schema = Row::schema();
    Row row{};
    for (size_t i = 0; i < schema.columns.size(); ++i) {
        const auto& c = schema.columns[i];
        c.set(&row, c.offset, distinctValue(c, static_cast<int>(i)));
    }
    db.execute(QStringLiteral("DELETE FROM ") + quotedIdentifier(schema.tableName)); // seed rows
    db.table<Row>().insert(row);
    const auto back = db.table<Row>().select();
    ASSERT_EQ(back.size(), 1u) << schema.tableName.toStdString();
    EXPECT_EQ(back.front(), row) << toText(back.front()).toStdString() << "\n" << toText(row).toStdString();

    QStringList jsonKeys, fieldNames;
    const auto json = toJson(row);
    for (const auto& [key, value] : json.items())
        jsonKeys << QString::fromStdString(key);
    for (const auto& c : schema.columns)
        fieldNames << c.fieldName;
    EXPECT_EQ(jsonKeys, fieldNames) << schema.tableName.toStdString();
}

} // namespace

TEST(AllTables, TheListNamesEveryTableOnce) {
    QSet<QString> names;
    for (const auto* schema : allSchemaEntities())
        names.insert(schema->tableName);
    EXPECT_EQ(names.size(), 34);
    EXPECT_EQ(allSchemaEntities().size(), 34u);
}

// A field left out of its declaration would silently stop being stored.
TEST(AllTables, DeclaredColumnsCoverTheirRowStruct) {
    for (const auto* schema : allSchemaEntities()) {
        auto columns = schema->columns;
        std::sort(columns.begin(), columns.end(),
                  [](const ColumnDef& a, const ColumnDef& b) { return a.offset < b.offset; });
        size_t end = 0;
        for (const auto& c : columns) {
            EXPECT_EQ(c.offset, alignUp(end, c.align))
                << schema->tableName.toStdString() << ": a field before " << c.sqlName.toStdString()
                << " has no column";
            end = c.offset + c.size;
        }
        EXPECT_EQ(alignUp(end, schema->rowAlign), schema->rowSize)
            << schema->tableName.toStdString() << ": a field after the last column has no column";
    }
}

// Row fields follow the column order, so each column's field must lie after the
// previous one's: a column bound to a neighbour's field (or to one field twice)
// breaks the order, which a round trip cannot see, as it writes and reads
// through the same binding.
TEST(AllTables, ColumnsBindFieldsInDeclarationOrder) {
    for (const auto* schema : allSchemaEntities())
        for (size_t i = 1; i < schema->columns.size(); ++i)
            EXPECT_LT(schema->columns[i - 1].offset, schema->columns[i].offset)
                << schema->tableName.toStdString() << "." << schema->columns[i].sqlName.toStdString();
}

// Distinct values in every column catch a field declared against the wrong column.
TEST_F(DbTest, EveryColumnOfEveryTableRoundTripsThroughItsOwnField) {
#define TAMVORIA_ROUND_TRIP(Row, member) expectEveryColumnRoundTrips<Row>(*db);
    TAMVORIA_TABLES(TAMVORIA_ROUND_TRIP)
#undef TAMVORIA_ROUND_TRIP
}
