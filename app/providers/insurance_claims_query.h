// The insurance claims of a company read in one query: its insured sales with
// the remaining amounts of their two debts and the names of their patient and
// insurer, without reading the invoice list or every receivable debt.
#pragma once

#include "providers/insurance_claims.h"

namespace tamvoria {

class AppDatabase;

// Runs on the database worker. The same rows, names and order as
// buildInsuranceClaims over the invoice list, the company's live receivable
// debts and its active contacts.
std::vector<InsuranceClaimRow> readInsuranceClaims(AppDatabase& db, const QString& tenantId);

} // namespace tamvoria
