// Checks the table declaration tests run on every group of tables: the text
// limits as declared and as the insert check applies them, and a row stored
// with its required values alone reading back as the row type builds it.
#pragma once

#include "test_support.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace tamvoria::test {

// The failure lines of an insert (or update) check, or empty when it passes.
inline QString checkFailures(const ChangeSet& cs, bool isInsert) {
    const QString message = checkMessage(cs, isInsert);
    if (message.isEmpty())
        return {};
    const QString head =
        QStringLiteral("Sorry, ") + cs.toText() + QStringLiteral(" cannot be used for that because: \n");
    EXPECT_TRUE(message.startsWith(head)) << message.toStdString();
    return message.mid(head.size());
}

// Every text column of a table by its SQL name, with its maximum length (-1: none).
using TextLimits = std::vector<std::pair<const char*, int>>;

// The list names each text column of the table once and each column declares
// its limit; the check takes the limit in Arabic letters (one UTF-16 unit
// each) and refuses one more; a column without a limit takes 5000 characters.
inline void expectTextLimits(const TableSchema& schema, const TextLimits& limits) {
    const std::string table = schema.tableName.toStdString();
    QStringList textColumns, listed;
    for (const auto& c : schema.columns)
        if (c.kind == ColumnKind::Text)
            textColumns << c.sqlName;
    for (const auto& limit : limits)
        listed << QString::fromLatin1(limit.first);
    textColumns.sort();
    listed.sort();
    EXPECT_EQ(listed, textColumns) << table;
    for (const auto& [column, max] : limits) {
        const std::string where = table + "." + column;
        const int index = schema.indexOfSql(QString::fromLatin1(column));
        if (index < 0)
            continue; // the list comparison above names it
        const ColumnDef& col = schema.columns[size_t(index)];
        EXPECT_EQ(col.maxLength, max) << where;
        ChangeSet cs(schema);
        cs.setEntry(index, Value(QString(max < 0 ? 5000 : max, QChar(0x0639))));
        EXPECT_EQ(checkFailures(cs, false), QString()) << where;
        if (max < 0)
            continue;
        cs.setEntry(index, Value(QString(max + 1, u'x')));
        EXPECT_EQ(checkFailures(cs, false),
                  QStringLiteral("• %1: Must at most be %2 characters long.\n").arg(col.fieldName).arg(max))
            << where;
    }
}

// Inserts only the row's required values and reads the one stored row back.
template <TableRow Row> Row insertRequiredOnly(AppDatabase& db, const Row& row) {
    auto cs = Companion<Row>::fromRow(row);
    const auto& cols = Row::schema().columns;
    for (size_t i = 0; i < cols.size(); ++i)
        if (!cols[i].isRequired())
            cs.setEntry(static_cast<int>(i), std::nullopt);
    db.table<Row>().insert(cs);
    const auto rows = db.table<Row>().select();
    EXPECT_EQ(rows.size(), 1u) << Row::schema().tableName.toStdString();
    return rows.at(0);
}

template <TableRow Row> void expectSameRow(const Row& actual, const Row& expected) {
    EXPECT_EQ(toText(actual).toStdString(), toText(expected).toStdString());
    EXPECT_TRUE(actual == expected);
}

// `row` stored with its required values alone reads back equal to itself, its
// other fields holding the row type's initialisers (an auto-increment key the
// first number SQLite gives): where an initialiser and a SQL default disagree.
template <TableRow Row> Row expectRequiredOnlyReadsBack(AppDatabase& db, Row row) {
    const Row stored = insertRequiredOnly(db, row);
    for (const auto& c : Row::schema().columns)
        if (c.autoIncrement)
            c.set(&row, c.offset, Value(1));
    expectSameRow(stored, row);
    return stored;
}

} // namespace tamvoria::test
