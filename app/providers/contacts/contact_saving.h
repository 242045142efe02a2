// The writes of the contact form, run on the database worker: a new contact
// together with its opening debt (the previous balance) in one transaction,
// so a refused debt leaves no contact behind and saving again never makes a
// second one; and an edit. The form hands in values it has already checked.
#pragma once

#include "repositories/contact_repository.h"

#include <QDateTime>

#include <optional>

namespace tamvoria {

class AppDatabase;
class DebtService;

// The previous balance of a new contact, booked against opening balance equity.
struct OpeningDebtRequest {
    QString debtType; // "receivable" or "payable"
    double amount = 0.0;
    QString description;
    QDateTime debtDate;
    std::optional<QDateTime> dueDate;
};

// On the worker. The opening debt is recorded in the company's currency.
Contact createContactWithOpeningDebt(AppDatabase& db, ContactRepository& contacts, DebtService& debts,
                                     const NewContact& contact, const std::optional<OpeningDebtRequest>& opening);

} // namespace tamvoria
