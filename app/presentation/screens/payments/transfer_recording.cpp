// The verified transfer and its invoice payment in one transaction.
#include "presentation/screens/payments/transfer_recording.h"

#include "database/app_database.h"

namespace tamvoria {

// Looks the operation number up, then writes the transfer and, for an invoice, its payment, all
// within one database transaction.
TransferRecording recordVerifiedTransfer(AppDatabase& db, const BankTransactionRepository& transfers,
                                         InvoicePaymentRecorder& payments, const NewBankTransfer& transfer) {
    return db.transaction([&]() -> TransferRecording {
        TransferRecording result;
        try {
            // A failed lookup is returned as a value, whereas an exception from the writes below
            // leaves the lambda, so the caller sees it thrown.
            result.duplicate = transfers.isReferenceUsed(transfer.tenantId, transfer.referenceNumber);
        } catch (...) {
            result.checkError = std::current_exception();
            return result;
        }
        if (result.duplicate)
            return result;
        result.stored = transfers.createTransaction(transfer);
        // The payment comes second; if it throws, the transfer just created is undone too.
        if (transfer.invoiceId)
            payments.recordPayment(*transfer.invoiceId, QStringLiteral("bankak"), transfer.tenantId,
                                   transfer.amount, InvoicePaymentOptions{.targetDebtId = transfer.debtId});
        return result;
    });
}

} // namespace tamvoria
