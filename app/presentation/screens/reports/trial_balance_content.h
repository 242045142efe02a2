// The trial balance tab: the card with both totals and whether they agree,
// the column heading, one row per account (drawn only as rows scroll into
// view: a company may hold hundreds of accounts with balances) and the totals
// row fixed under the list.
#pragma once

#include "accounting_reports/trial_balance.h"

#include <QAbstractListModel>
#include <QLocale>
#include <QWidget>

class QListView;

namespace tamvoria {

// A debit or credit cell: the amount in the company's `currency` when above 0, else "-".
QString trialBalanceCellText(double amount, const QString& currency, const QLocale& locale);
// "الميزان متوازن ✓" when the record says balanced, else "فرق: " and the gap.
QString trialBalanceStatusText(const TrialBalance& trialBalance, const QString& currency,
                               const QLocale& locale);

class TrialBalanceModel final : public QAbstractListModel {
  public:
    TrialBalanceModel(std::vector<TrialBalanceEntry> entries, const QString& currency, const QLocale& locale,
                      QObject* parent = nullptr);
    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;
    const TrialBalanceEntry& entryAt(int row) const { return _entries[size_t(row)]; }
    // The entry's account name in the interface's language.
    QString accountNameAt(int row) const;
    // A debit or credit cell of this list.
    QString cellText(double amount) const;

  private:
    std::vector<TrialBalanceEntry> _entries;
    QString _currency;
    QLocale _locale;
};

class TrialBalanceContent final : public QWidget {
  public:
    // Amounts in the company's `currency`, as every screen shows money.
    TrialBalanceContent(const TrialBalance& trialBalance, const QString& currency, const QLocale& locale,
                        QWidget* parent = nullptr);
    // The rows' list; null for a trial balance without entries.
    QListView* list() const { return _list; }

  private:
    QListView* _list = nullptr;
};

} // namespace tamvoria
