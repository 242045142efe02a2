// Storing a verified bank-app transfer. A transfer for an invoice is stored
// only together with its payment, in one transaction: a refused payment leaves
// no transfer behind, so a retry with the same operation number is not taken
// for a receipt shown twice. A transfer without an invoice is stored alone.
#pragma once

#include "repositories/bank_transaction_repository.h"
#include "services/invoice_payment_recorder.h"

#include <exception>

namespace tamvoria {

class AppDatabase;

struct TransferRecording {
    // The stored row; none when the number was used or the check failed.
    std::optional<BankTransaction> stored;
    bool duplicate = false;
    // The failure of the duplicate check itself (nothing was written).
    std::exception_ptr checkError;
};

// Runs on the database worker. A failed write (the payment refused, the unique
// key) raises and writes nothing. With `transfer.invoiceId` set the payment is
// recorded with method "bankak" on `transfer.debtId`, in the invoice currency.
TransferRecording recordVerifiedTransfer(AppDatabase& db, const BankTransactionRepository& transfers,
                                         InvoicePaymentRecorder& payments, const NewBankTransfer& transfer);

} // namespace tamvoria
