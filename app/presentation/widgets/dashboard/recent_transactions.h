// The dashboard's latest entries: the card listing at most five, newest
// first, each with its kind's icon and colour, description, when it was made
// and its amount, and "عرض الكل" to the entries screen; or, before the first
// entry, an invitation to add one. Its texts are Arabic in both languages;
// descriptions are shown as plain text.
#pragma once

#include "services/dashboard_service.h"

#include <QFrame>
#include <QLocale>

#include <functional>
#include <vector>

namespace tamvoria {

enum class TransactionType { income, expense, journal };

struct RecentTransaction {
    QString description;
    double amount = 0.0;
    QDateTime date;
    TransactionType type = TransactionType::journal;
    bool operator==(const RecentTransaction&) const = default;
};

std::vector<RecentTransaction> recentTransactionsFrom(const std::vector<RecentTransactionData>& data);
// "+" for money in, "-" otherwise, then the mark and the amount: "-$250".
QString recentAmountText(const RecentTransaction& entry, const QString& mark);

// The section: the list, or the empty card with "إضافة قيد جديد".
QWidget* recentTransactionsSection(const std::vector<RecentTransaction>& entries, const QString& mark,
                                   const QDateTime& now, const std::function<void(const QString&)>& navigate,
                                   QWidget* parent = nullptr,
                                   const QLocale& locale = QLocale(QLocale::Arabic));

} // namespace tamvoria
