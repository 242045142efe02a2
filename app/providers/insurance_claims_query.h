// The insurance claims of a company read from its insured sales alone: each
// with the remaining amounts of its two debts and the names of its patient and
// insurer, without reading the invoice list or every receivable debt. The
// follower keeps them after each commit by reading again only the claims whose
// invoice or debts the commit changed.
#pragma once

#include "providers/insurance_claims.h"

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>

#include <atomic>
#include <memory>

namespace tamvoria {

class AppDatabase;
class DatabaseChanges;

// Runs on the database worker. The same rows, names and order as
// buildInsuranceClaims over the invoice list, the company's live receivable
// debts and its active contacts.
std::vector<InsuranceClaimRow> readInsuranceClaims(AppDatabase& db, const QString& tenantId);
// The statement itself, with the tenant as its one argument (for its plan).
QString insuranceClaimsSql();

// What a commit names a claim by.
struct ClaimRowids {
    qint64 invoice = 0;
    qint64 patientDebt = 0; // 0: none
    qint64 insurerDebt = 0;
};

// The claims a follower holds, with the rowids of each in the claims' order.
struct FollowedClaims {
    InsuranceClaims claims;
    std::vector<ClaimRowids> rowids;
};

// Runs on the database worker: every claim when `before` is none, else the
// claims of `before` with those of the invoices given read again (the ones no
// longer claims leave, new ones come in at their places). The sums are made
// here too, so the UI thread only shows them.
FollowedClaims readFollowedClaims(AppDatabase& db, const QString& tenantId,
                                  const FollowedClaims* before = nullptr,
                                  const QSet<qint64>& invoiceRowids = {});

// Reads the claims, then after each commit that touches their invoices or
// debts reads only those claims again; a change of contacts, of rows not known
// one by one, or another connection's commit reads them all. Shaped as a watch
// query for a stream provider (updated, failed, takeLatest).
class InsuranceClaimsFollower final : public QObject {
    Q_OBJECT
  public:
    InsuranceClaimsFollower(AppDatabase& db, QString tenantId, QObject* parent = nullptr);
    ~InsuranceClaimsFollower() override;

    std::optional<InsuranceClaims> takeLatest() { return std::exchange(_latest, std::nullopt); }

  signals:
    void updated();
    void failed(const QString& message);

  private:
    void onRowsChanged(const DatabaseChanges& changes);
    void readNext();

    QPointer<AppDatabase> _db;
    QString _tenant;
    std::shared_ptr<std::atomic<bool>> _alive = std::make_shared<std::atomic<bool>>(true);
    FollowedClaims _claims;
    bool _running = false;
    bool _reloadAll = true;        // the next read reads every claim
    QSet<qint64> _pendingInvoices; // invoices to read again next
    std::optional<InsuranceClaims> _latest;
};

} // namespace tamvoria
