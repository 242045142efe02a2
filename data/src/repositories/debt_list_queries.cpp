// Debt list pages.
#include "repositories/debt_list_queries.h"

#include "database/app_database.h"
#include "repositories/joined_contact_rows.h"

namespace tamvoria {

namespace {

// Common start of the page and the re-read. It ends inside the WHERE clause, so callers append
// further AND conditions and then the order, and bind tenant and type first. The prefixes d and c
// keep the columns of the two tables apart, and the left join keeps a debt whose contact row is
// missing.
QString debtListSelect() {
    return QStringLiteral("SELECT d.rowid AS row_id, ") + Debt::schema().selectList(QStringLiteral("d")) +
           QStringLiteral(", ") + Contact::schema().selectList(QStringLiteral("c")) +
           QStringLiteral(" FROM debts d LEFT OUTER JOIN contacts c ON c.id = d.contact_id "
                          "WHERE d.tenant_id = ? AND d.debt_type = ? AND d.deleted_at IS NULL");
}

std::vector<DebtListRow> readDebtListRows(const std::vector<ResultRow>& rows) {
    return readJoinedWithContacts(rows, &DebtListRow::debt, QStringLiteral("d"), QStringLiteral("row_id"));
}

// rowid breaks ties between debts of one date, which gives every row a fixed place. The condition
// in debtListPage must follow the same two keys and directions.
const QString kDebtListOrder = QStringLiteral(" ORDER BY d.debt_date DESC, d.rowid DESC");

} // namespace

int countDebtList(AppDatabase& db, const QString& tenantId, const QString& debtType) {
    // Repeats the conditions of debtListSelect without the join. A filter changed in one must
    // change in the other, or the count no longer fits the pages.
    const auto rows = db.select(QStringLiteral("SELECT COUNT(*) FROM debts WHERE tenant_id = ? AND debt_type = ? "
                                               "AND deleted_at IS NULL"),
                                {tenantId, debtType});
    return int(rows.at(0).at(0).toInt());
}

std::vector<DebtListRow> debtListPage(AppDatabase& db, const QString& tenantId, const QString& debtType,
                                      const std::optional<DebtListRow>& after, int limit) {
    QString sql = debtListSelect();
    SqlArgs args{tenantId, debtType};
    if (after) {
        // After a row dated 10 March with rowid 40, this admits 10 March with rowid 39 and
        // anything dated 9 March, but not 10 March with rowid 41. The date is bound twice, once
        // for each comparison.
        sql += QStringLiteral(" AND (d.debt_date < ? OR (d.debt_date = ? AND d.rowid < ?))");
        args.push_back(after->debt.debtDate);
        args.push_back(after->debt.debtDate);
        args.push_back(after->rowid);
    }
    sql += kDebtListOrder + QStringLiteral(" LIMIT ?");
    args.push_back(qint64(limit));
    return readDebtListRows(db.select(sql, args));
}

std::vector<DebtListRow> debtListRows(AppDatabase& db, const QString& tenantId, const QString& debtType,
                                      const std::vector<qint64>& rowids) {
    if (rowids.empty())
        return {};
    QString sql = debtListSelect() + QStringLiteral(" AND d.rowid IN (");
    SqlArgs args{tenantId, debtType};
    // Adds one placeholder and one argument per rowid, after tenant and type. Those conditions
    // still apply, so a debt soft-deleted since it was listed drops out.
    for (size_t i = 0; i < rowids.size(); ++i) {
        sql += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
        args.push_back(rowids[i]);
    }
    sql += u')' + kDebtListOrder;
    return readDebtListRows(db.select(sql, args));
}

} // namespace tamvoria
