// A small hand-built ledger for tests of the shared queries and the reports:
// rows are written with the table layer so every test reads exactly what it set.
#pragma once

#include "database/app_database.h"
#include "test_support.h"
#include "tables/account_types.h"
#include "tables/accounts.h"
#include "tables/journals.h"
#include "tables/transaction_lines.h"
#include "tables/transactions.h"

namespace tamvoria::test {

// Ledger rows default to midday, so a day's bounds never cut them.
inline QDateTime atNoon(int y, int m, int d) {
    return at(y, m, d, 12);
}

class LedgerFixture {
  public:
    explicit LedgerFixture(AppDatabase& db, QString tenant = QStringLiteral("t1"))
        : _db(db), _tenant(std::move(tenant)) {
        Journal j;
        j.id = _tenant + QStringLiteral("-GJ");
        j.tenantId = _tenant;
        j.code = QStringLiteral("GJ");
        j.nameEn = QStringLiteral("General");
        j.createdAt = j.updatedAt = atNoon(2024, 1, 1);
        _db.table<Journal>().insert(j);
    }

    qint64 typeId(const QString& code) {
        return _db.accountTypes().selectOne(QStringLiteral("WHERE code = ?"), {code})->id;
    }

    QString account(const QString& code, const QString& typeCode, const QString& name = {}) {
        Account a;
        a.id = _tenant + u'-' + code;
        a.tenantId = _tenant;
        a.accountTypeId = typeId(typeCode);
        a.code = code;
        a.nameEn = name.isEmpty() ? code : name;
        a.createdAt = a.updatedAt = atNoon(2024, 1, 1);
        _db.accounts().insert(a);
        return a.id;
    }

    // One entry with (account, debit, credit) lines in order.
    QString entry(const QDateTime& date, const QString& status,
                  const std::vector<std::tuple<QString, double, double>>& lines,
                  const QDateTime& createdAt = QDateTime()) {
        Transaction t;
        t.id = _tenant + QStringLiteral("-tx") + QString::number(++_seq);
        t.tenantId = _tenant;
        t.journalId = _tenant + QStringLiteral("-GJ");
        t.transactionNumber = QStringLiteral("JV-%1").arg(_seq, 6, 10, QChar(u'0'));
        t.transactionDate = date;
        t.status = status;
        t.createdAt = t.updatedAt = createdAt.isValid() ? createdAt : date;
        _db.transactions().insert(t);
        int order = 0;
        for (const auto& [account, debit, credit] : lines) {
            TransactionLine l;
            l.id = t.id + QStringLiteral("-l") + QString::number(++order);
            l.transactionId = t.id;
            l.accountId = account;
            l.debit = debit;
            l.credit = credit;
            l.lineOrder = order;
            _db.transactionLines().insert(l);
        }
        return t.id;
    }

  private:
    AppDatabase& _db;
    QString _tenant;
    int _seq = 0;
};

} // namespace tamvoria::test
