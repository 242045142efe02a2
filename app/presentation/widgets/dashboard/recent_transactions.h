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
// "+" for money in, "-" otherwise, then the amount in the money form of the
// language: "-250.00 ج.س" ("-250.00 SDG" in English).
QString recentAmountText(const RecentTransaction& entry, const QString& currency, const QLocale& locale);

// The section: the list, or the empty card with "إضافة قيد جديد".
QWidget* recentTransactionsSection(const std::vector<RecentTransaction>& entries, const QString& currency,
                                   const QDateTime& now, const std::function<void(const QString&)>& navigate,
                                   QWidget* parent = nullptr,
                                   const QLocale& locale = QLocale(QLocale::Arabic));

} // namespace tamvoria
