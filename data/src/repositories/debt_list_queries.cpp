// Debt list pages.
#include "repositories/debt_list_queries.h"

#include "database/app_database.h"

namespace tamvoria {

namespace {

QString debtListSelect() {
    return QStringLiteral("SELECT d.rowid AS row_id, ") + Debt::schema().selectList(QStringLiteral("d")) +
           QStringLiteral(", ") + Contact::schema().selectList(QStringLiteral("c")) +
           QStringLiteral(" FROM debts d LEFT OUTER JOIN contacts c ON c.id = d.contact_id "
                          "WHERE d.tenant_id = ? AND d.debt_type = ? AND d.deleted_at IS NULL");
}

std::vector<DebtListRow> readDebtListRows(const std::vector<ResultRow>& rows) {
    std::vector<DebtListRow> out;
    if (rows.empty())
        return out;
    out.reserve(rows.size());
    const auto debtAt = Debt::schema().resultIndices(rows.front().names(), QStringLiteral("d"));
    const auto contactAt = Contact::schema().resultIndices(rows.front().names(), QStringLiteral("c"));
    const int rowidAt = rows.front().indexOf(QStringLiteral("row_id"));
    const int contactIdAt = rows.front().indexOf(QStringLiteral("c.id"));
    for (const auto& r : rows) {
        DebtListRow& item = out.emplace_back();
        item.rowid = r.at(rowidAt).toInt();
        Debt::schema().readInto(&item.debt, r, debtAt);
        if (!r.at(contactIdAt).isNull()) {
            item.contact.emplace();
            Contact::schema().readInto(&*item.contact, r, contactAt);
        }
    }
    return out;
}

const QString kDebtListOrder = QStringLiteral(" ORDER BY d.debt_date DESC, d.rowid DESC");

} // namespace

int countDebtList(AppDatabase& db, const QString& tenantId, const QString& debtType) {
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
    for (size_t i = 0; i < rowids.size(); ++i) {
        sql += i == 0 ? QStringLiteral("?") : QStringLiteral(", ?");
        args.push_back(rowids[i]);
    }
    sql += u')' + kDebtListOrder;
    return readDebtListRows(db.select(sql, args));
}

} // namespace tamvoria
