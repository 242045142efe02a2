// The one query behind the claims; the partial index on insured invoices
// keeps it to the insured sales however many invoices the company has.
#include "providers/insurance_claims_query.h"

#include "database/app_database.h"

namespace tamvoria {

std::vector<InsuranceClaimRow> readInsuranceClaims(AppDatabase& db, const QString& tenantId) {
    // A debt counts only while it is a live receivable of the company, and an
    // insurer only while it is an active contact of it, as in the lists the
    // claims were first built from.
    const auto rows = db.select(
        QStringLiteral(
            "SELECT i.id, i.invoice_number, i.invoice_date, i.insurer_contact_id, i.claim_reference, "
            "i.insurance_coverage_amount, pc.id, pc.name_ar, pc.name, ic.id, ic.name_ar, ic.name, "
            "pd.remaining_amount, id.remaining_amount "
            "FROM invoices i "
            "LEFT JOIN contacts pc ON pc.id = i.contact_id "
            "LEFT JOIN contacts ic ON ic.id = i.insurer_contact_id AND ic.tenant_id = i.tenant_id "
            "AND ic.deleted_at IS NULL AND ic.is_active = 1 "
            "LEFT JOIN debts pd ON pd.id = i.debt_id AND pd.tenant_id = i.tenant_id "
            "AND pd.deleted_at IS NULL AND pd.debt_type = 'receivable' "
            "LEFT JOIN debts id ON id.id = i.insurer_debt_id AND id.tenant_id = i.tenant_id "
            "AND id.deleted_at IS NULL AND id.debt_type = 'receivable' "
            "WHERE i.tenant_id = ? AND i.insurer_contact_id IS NOT NULL AND i.deleted_at IS NULL "
            "AND TRIM(i.insurer_contact_id) <> '' AND i.invoice_type IN ('sales', 'sale') "
            "ORDER BY i.invoice_date DESC"),
        {tenantId});
    std::vector<InsuranceClaimRow> claims;
    claims.reserve(rows.size());
    const auto text = [](const Value& v) {
        return v.isNull() ? std::optional<QString>() : std::optional(v.toText());
    };
    for (const auto& r : rows) {
        claims.push_back(InsuranceClaimRow{
            .invoiceId = r.at(0).toText(),
            .invoiceNumber = r.at(1).toText(),
            .invoiceDate = r.at(2).toDateTime(),
            .patientName = r.at(6).isNull() ? resolveInsuranceName(std::nullopt, QString())
                                            : resolveInsuranceName(text(r.at(7)), r.at(8).toText()),
            .insurerId = r.at(3).toText(),
            .insurerName = r.at(9).isNull() ? resolveInsuranceName(std::nullopt, QString())
                                            : resolveInsuranceName(text(r.at(10)), r.at(11).toText()),
            .claimReference = text(r.at(4)),
            .coverageAmount = r.at(5).isNull() ? 0.0 : r.at(5).toReal(),
            .insurerRemaining = r.at(13).isNull() ? 0.0 : r.at(13).toReal(),
            .patientRemaining = r.at(12).isNull() ? 0.0 : r.at(12).toReal(),
        });
    }
    sortInsuranceClaims(claims);
    return claims;
}

} // namespace tamvoria
