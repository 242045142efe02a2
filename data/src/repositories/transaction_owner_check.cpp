// The owner check in front of the reversal offered on the journal-entry
// screens: an entry that a document points to is corrected through that
// document, never reversed by hand, so documents and books stay in step.
#include "repositories/transaction_repository.h"

#include "database/app_database.h"

#include <array>

namespace tamvoria {

namespace {

struct OwnerLookup {
    const char16_t* label;
    const char* sql;
};

// Looked up in this order; the first document kind that points to the entry
// names it. Rows marked deleted still own their entry.
const std::array<OwnerLookup, 8> kOwnerLookups = {{
    {u"فاتورة", "SELECT 1 FROM invoices WHERE transaction_id = ?1 LIMIT 1"},
    {u"دفعة", "SELECT 1 FROM debt_payments WHERE transaction_id = ?1 LIMIT 1"},
    {u"دين", "SELECT 1 FROM debts WHERE transaction_id = ?1 LIMIT 1"},
    {u"حركة مخزون", "SELECT 1 FROM inventory_movements WHERE transaction_id = ?1 LIMIT 1"},
    {u"جرد", "SELECT 1 FROM stock_counts WHERE transaction_id = ?1 LIMIT 1"},
    {u"سلفة موظف", "SELECT 1 FROM employee_advances WHERE transaction_id = ?1 LIMIT 1"},
    {u"مكافأة نهاية الخدمة", "SELECT 1 FROM employees WHERE eos_transaction_id = ?1 LIMIT 1"},
    {u"مسير رواتب",
     "SELECT 1 FROM payroll_runs WHERE approval_transaction_id = ?1 OR payment_transaction_id = ?1 LIMIT 1"},
}};

} // namespace

std::optional<QString> TransactionRepository::systemSourceOf(const QString& id) {
    return _db.readTransaction([&]() -> std::optional<QString> {
        for (const auto& lookup : kOwnerLookups)
            if (!_db.select(QString::fromLatin1(lookup.sql), {id}).empty())
                return QString::fromUtf16(lookup.label);
        return std::nullopt;
    });
}

TransactionWithLines TransactionRepository::reverseManualEntry(const QString& id, const QString& reason) {
    return _db.transaction([&] {
        if (const auto label = systemSourceOf(id))
            throw TransactionValidationException(
                QStringLiteral("هذا القيد تابع لـ") + *label +
                QStringLiteral(". لا يُعكس من هنا؛ صحّح أو ألغِ المستند نفسه حتى تبقى الدفاتر متطابقة."));
        return reverseTransaction(id, reason);
    });
}

} // namespace tamvoria
