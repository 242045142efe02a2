// The reads behind the claims and the follower that keeps them: one scan of
// the partial index on insured invoices, which keeps them to the insured
// sales however many invoices the company has, then the claims' contacts and
// debts, each read once.
#include "providers/insurance_claims_query.h"

#include "core/ui_thread_future.h"
#include "database/app_database.h"
#include "database/json_array.h"
#include "database/row_changes.h"

#include <QHash>
#include <QSet>
#include <QStringList>

#include <algorithm>
#include <iterator>

namespace tamvoria {

namespace insurance_claims_query_detail {

// A debt counts only while it is a live receivable of the company, and an
// insurer only while it is an active contact of it, as in the lists the
// claims were first built from. The joins themselves keep every row, so a
// commit can name a claim by its debts' rowids. A few claims join their two
// debts; a whole read takes the insurers' debts from their contacts' ranges
// (insurerDebtsOf) and the patients' by key order (debtsByKey), since sought
// one by one in the claims' order each debt cost a page read or two of its own.
const char* const kDebtRemaining =
    "CASE WHEN %1.tenant_id = ? AND %1.deleted_at IS NULL AND %1.debt_type = 'receivable' "
    "THEN %1.remaining_amount END";

QString claimsSelect(bool joinDebts) {
    const QString remaining = QString::fromLatin1(kDebtRemaining);
    const auto joined = [joinDebts](const QString& column) {
        return joinDebts ? column : QStringLiteral("NULL");
    };
    return QStringLiteral(
               "SELECT i.id, i.invoice_number, i.invoice_date, i.contact_id, i.insurer_contact_id, "
               "i.claim_reference, i.insurance_coverage_amount, ") +
           joined(remaining.arg(QStringLiteral("pd"))) + QStringLiteral(", ") +
           joined(remaining.arg(QStringLiteral("id"))) + QStringLiteral(", i.rowid, ") +
           joined(QStringLiteral("pd.rowid")) + QStringLiteral(", ") + joined(QStringLiteral("id.rowid")) +
           QStringLiteral(", i.debt_id, i.insurer_debt_id, i.currency, i.exchange_rate FROM invoices i ") +
           (joinDebts ? QStringLiteral("LEFT JOIN debts pd ON pd.id = i.debt_id "
                                       "LEFT JOIN debts id ON id.id = i.insurer_debt_id ")
                      : QString()) +
           QStringLiteral(
               "WHERE i.tenant_id = ? AND i.insurer_contact_id IS NOT NULL AND i.deleted_at IS NULL "
               "AND TRIM(i.insurer_contact_id) <> '' AND i.invoice_type IN ('sales', 'sale')");
}

// The columns of claimsSelect, in order.
enum ClaimColumn {
    invoiceIdColumn,
    invoiceNumberColumn,
    invoiceDateColumn,
    patientIdColumn,
    insurerIdColumn,
    claimReferenceColumn,
    coverageColumn,
    patientRemainingColumn,
    insurerRemainingColumn,
    invoiceRowidColumn,
    patientDebtRowidColumn,
    insurerDebtRowidColumn,
    patientDebtIdColumn,
    insurerDebtIdColumn,
    currencyColumn,
    exchangeRateColumn,
};

// The arguments of claimsSelect: the tenant once per debt it joins, then for the filter.
SqlArgs claimsArgs(const QString& tenantId, bool joinDebts) {
    return joinDebts ? SqlArgs{tenantId, tenantId, tenantId} : SqlArgs{tenantId};
}

// A claim as read, with what a commit names it by.
struct FollowedClaim {
    InsuranceClaimRow row;
    ClaimRowids rowids;
};

// Makes claims of the statement's rows as it steps, then names them: each
// contact is read once by its key and its name shared by all its claims. A
// few thousand patients and a handful of insurers stand behind many thousand
// claims; joined to each claim, they cost it four seeks.
class ClaimBuilder {
  public:
    void add(const SteppedRow& r) {
        const auto remaining = [&r](int column) { return r.isNull(column) ? 0.0 : r.toReal(column); };
        const auto rowid = [&r](int column) { return r.isNull(column) ? 0 : r.toInt(column); };
        const int insurer = contactOf(r, insurerIdColumn);
        _contactsOf.emplace_back(contactOf(r, patientIdColumn), insurer);
        _claims.push_back(FollowedClaim{
            .row =
                InsuranceClaimRow{
                    .invoiceId = r.toText(invoiceIdColumn),
                    .invoiceNumber = r.toText(invoiceNumberColumn),
                    .invoiceDate = r.toDateTime(invoiceDateColumn),
                    .insurerId = insurer < 0 ? QString() : _keys[size_t(insurer)],
                    .claimReference = r.isNull(claimReferenceColumn)
                                          ? std::nullopt
                                          : std::optional(r.toText(claimReferenceColumn)),
                    .coverageAmount = remaining(coverageColumn),
                    .insurerRemaining = remaining(insurerRemainingColumn),
                    .patientRemaining = remaining(patientRemainingColumn),
                    .currency = r.toText(currencyColumn),
                    .exchangeRate = r.isNull(exchangeRateColumn)
                                        ? std::nullopt
                                        : std::optional(r.toReal(exchangeRateColumn)),
                },
            .rowids = {.invoice = r.toInt(invoiceRowidColumn),
                       .patientDebt = rowid(patientDebtRowidColumn),
                       .insurerDebt = rowid(insurerDebtRowidColumn)},
        });
    }

    std::vector<FollowedClaim>& claims() { return _claims; }

    // Names every claim: the patient, else "غير معروف"; the insurer while an
    // active contact of the company, else "غير معروف".
    void nameClaims(AppDatabase& db, const QString& tenantId) {
        struct Named {
            QString name;
            bool live = false;
        };
        std::vector<std::optional<Named>> contacts(_keys.size());
        if (!_keys.empty()) {
            std::vector<QByteArray> keys;
            keys.reserve(_keys.size());
            for (const QString& key : _keys)
                keys.push_back(key.toUtf8());
            db.readEach(
                QStringLiteral("SELECT j.key, c.name_ar, c.name, c.tenant_id = ? AND c.deleted_at IS NULL "
                               "AND c.is_active = 1 FROM json_each(?) j CROSS JOIN contacts c ON c.id = "
                               "j.value"),
                {tenantId, jsonArrayOfTexts(keys)}, [&](const SteppedRow& c) {
                    contacts[size_t(c.toInt(0))] =
                        Named{resolveInsuranceName(c.isNull(1) ? std::nullopt : std::optional(c.toText(1)),
                                                   c.toText(2)),
                              c.toBool(3)};
                });
        }
        const QString unknown = resolveInsuranceName(std::nullopt, QString());
        for (size_t i = 0; i < _claims.size(); ++i) {
            const auto [patient, insurer] = _contactsOf[i];
            const std::optional<Named>* p = patient < 0 ? nullptr : &contacts[size_t(patient)];
            const std::optional<Named>* n = insurer < 0 ? nullptr : &contacts[size_t(insurer)];
            _claims[i].row.patientName = p && *p ? (*p)->name : unknown;
            _claims[i].row.insurerName = n && *n && (*n)->live ? (*n)->name : unknown;
        }
    }

  private:
    // The contact key of the column, as an index into _keys; -1 for none.
    int contactOf(const SteppedRow& r, int column) {
        if (r.isNull(column))
            return -1;
        const QString key = r.toText(column);
        auto it = _indexOf.find(key);
        if (it == _indexOf.end()) {
            it = _indexOf.insert(key, int(_keys.size()));
            _keys.push_back(key);
        }
        return *it;
    }

    std::vector<FollowedClaim> _claims;
    std::vector<std::pair<int, int>> _contactsOf; // by claim: patient, insurer
    QHash<QString, int> _indexOf;
    std::vector<QString> _keys;
};

struct DebtRead {
    qint64 rowid = 0;
    double remaining = 0.0; // 0 unless a live receivable of the company
};

QString jsonArrayOfRowids(const std::vector<qint64>& rowids) {
    QByteArray json;
    json.reserve(qsizetype(rowids.size()) * 8 + 2);
    json += '[';
    for (const qint64 rowid : rowids) {
        if (json.size() > 1)
            json += ',';
        json += QByteArray::number(rowid);
    }
    json += ']';
    return QString::fromUtf8(json);
}

// The debts of the keys, given in SQLite's order of them (their UTF-8 bytes):
// for each key its debt, if there is one. The key index is walked in that
// order for the rowids, then the rows are read in table order, so each page
// of either is read once, however scattered the claims' debts lie; sought in
// the claims' order each debt cost a page read or two of its own.
std::vector<std::optional<DebtRead>> debtsByKey(AppDatabase& db, const QString& tenantId,
                                                const std::vector<QByteArray>& keys) {
    std::vector<std::optional<DebtRead>> debts(keys.size());
    if (keys.empty())
        return debts;
    db.readEach(
        QStringLiteral("SELECT j.key, k.rowid FROM json_each(?) j CROSS JOIN debts k ON k.id = j.value"),
        {jsonArrayOfTexts(keys)},
        [&](const SteppedRow& r) { debts[size_t(r.toInt(0))] = DebtRead{r.toInt(1)}; });
    std::vector<qint64> rowids;
    rowids.reserve(keys.size());
    for (const auto& d : debts)
        if (d)
            rowids.push_back(d->rowid);
    std::sort(rowids.begin(), rowids.end());
    rowids.erase(std::unique(rowids.begin(), rowids.end()), rowids.end());
    std::vector<double> remaining(rowids.size());
    db.readEach(
        QStringLiteral("SELECT j.key, ") + QString::fromLatin1(kDebtRemaining).arg(QStringLiteral("d")) +
            QStringLiteral(" FROM json_each(?) j CROSS JOIN debts d ON d.rowid = j.value"),
        {tenantId, jsonArrayOfRowids(rowids)},
        [&](const SteppedRow& r) { remaining[size_t(r.toInt(0))] = r.isNull(1) ? 0.0 : r.toReal(1); });
    for (auto& d : debts)
        if (d)
            d->remaining =
                remaining[size_t(std::lower_bound(rowids.begin(), rowids.end(), d->rowid) - rowids.begin())];
    return debts;
}

// The debts of the claims' insurers, by key: a range of the contacts index
// each, read in table order. Few insurers hold a debt for every claim, so a
// range scan finds them without seeking each key.
QHash<QByteArray, DebtRead> insurerDebtsOf(AppDatabase& db, const QString& tenantId,
                                           const QSet<QString>& insurers) {
    const QString remaining = QString::fromLatin1(kDebtRemaining).arg(QStringLiteral("d"));
    QHash<QByteArray, DebtRead> debts;
    const QStringList all(insurers.begin(), insurers.end());
    constexpr qsizetype kChunk = 500;
    for (qsizetype at = 0; at < all.size(); at += kChunk) {
        const QStringList part = all.mid(at, kChunk);
        SqlArgs args{tenantId};
        for (const QString& id : part)
            args.push_back(id);
        QStringList marks;
        marks.fill(QStringLiteral("?"), part.size());
        db.readEach(
            QStringLiteral("SELECT d.id, d.rowid, ") + remaining +
                QStringLiteral(" FROM debts d WHERE d.contact_id IN (") + marks.join(u',') + u')',
            args, [&](const SteppedRow& d) {
                debts.insert(d.toText(0).toUtf8(), DebtRead{d.toInt(1), d.isNull(2) ? 0.0 : d.toReal(2)});
            });
    }
    return debts;
}

bool followedBefore(const FollowedClaim& a, const FollowedClaim& b) {
    return insuranceClaimBefore(a.row, b.row);
}

// The query hands the claims over newest first, so after moving the open ones
// ahead only claims of one date can be out of place: a full sort of every
// claim cost more than the rest of their building. Whatever the read order,
// the check at the end leaves the one order the comparison defines.
void sortReadClaims(std::vector<FollowedClaim>& claims) {
    const auto open = std::stable_partition(claims.begin(), claims.end(),
                                            [](const FollowedClaim& c) { return c.row.isOpen(); });
    const auto sortDays = [](auto from, auto to) {
        while (from != to) {
            auto day = std::next(from);
            while (day != to && day->row.invoiceDate == from->row.invoiceDate)
                ++day;
            if (std::distance(from, day) > 1)
                std::sort(from, day, followedBefore);
            from = day;
        }
    };
    sortDays(claims.begin(), open);
    sortDays(open, claims.end());
    if (!std::is_sorted(claims.begin(), claims.end(), followedBefore))
        std::stable_sort(claims.begin(), claims.end(), followedBefore);
}

// The claims of the invoices given by rowid (all claims when none are
// given), in their order.
std::vector<FollowedClaim> readClaims(AppDatabase& db, const QString& tenantId,
                                      const std::optional<QSet<qint64>>& invoiceRowids) {
    const bool some = invoiceRowids.has_value();
    QString sql = claimsSelect(some);
    if (some) {
        if (invoiceRowids->isEmpty())
            return {};
        // Integers only: the list is written into the statement.
        QStringList ids;
        ids.reserve(invoiceRowids->size());
        for (qint64 rowid : *invoiceRowids)
            ids << QString::number(rowid);
        sql += QStringLiteral(" AND i.rowid IN (") + ids.join(u',') + u')';
    }
    sql += QStringLiteral(" ORDER BY i.invoice_date DESC");
    ClaimBuilder builder;
    // A whole read's debt keys: each with the claim it is of, times two, plus
    // one for the insurer's.
    std::vector<std::pair<QByteArray, size_t>> keyed;
    QSet<QString> insurers;
    std::vector<FollowedClaim>& claims = builder.claims();
    db.readEach(sql, claimsArgs(tenantId, some), [&](const SteppedRow& r) {
        builder.add(r);
        if (some)
            return;
        const size_t slot = 2 * (claims.size() - 1);
        if (!r.isNull(patientDebtIdColumn))
            keyed.emplace_back(r.toText(patientDebtIdColumn).toUtf8(), slot);
        if (!r.isNull(insurerDebtIdColumn))
            keyed.emplace_back(r.toText(insurerDebtIdColumn).toUtf8(), slot + 1);
        insurers.insert(claims.back().row.insurerId);
    });
    if (!some) {
        const auto apply = [&claims](size_t slot, const DebtRead& d) {
            FollowedClaim& c = claims[slot / 2];
            (slot % 2 ? c.row.insurerRemaining : c.row.patientRemaining) = d.remaining;
            (slot % 2 ? c.rowids.insurerDebt : c.rowids.patientDebt) = d.rowid;
        };
        // The insurers' debts from their ranges; the patients' debts, and a
        // claim debt kept under another contact, by their keys.
        const QHash<QByteArray, DebtRead> ofInsurers = insurerDebtsOf(db, tenantId, insurers);
        std::erase_if(keyed, [&](const std::pair<QByteArray, size_t>& k) {
            if (k.second % 2 == 0)
                return false;
            const auto it = ofInsurers.constFind(k.first);
            if (it == ofInsurers.constEnd())
                return false;
            apply(k.second, *it);
            return true;
        });
        std::sort(keyed.begin(), keyed.end());
        std::vector<QByteArray> keys;
        std::vector<size_t> keyOf(keyed.size());
        for (size_t i = 0; i < keyed.size(); ++i) {
            if (keys.empty() || keys.back() != keyed[i].first)
                keys.push_back(keyed[i].first);
            keyOf[i] = keys.size() - 1;
        }
        const auto debts = debtsByKey(db, tenantId, keys);
        for (size_t i = 0; i < keyed.size(); ++i)
            if (const std::optional<DebtRead>& d = debts[keyOf[i]])
                apply(keyed[i].second, *d);
    }
    builder.nameClaims(db, tenantId);
    sortReadClaims(claims);
    return std::move(claims);
}

FollowedClaims followedOf(std::vector<FollowedClaim> claims) {
    std::vector<InsuranceClaimRow> rows;
    std::vector<ClaimRowids> rowids;
    rows.reserve(claims.size());
    rowids.reserve(claims.size());
    for (FollowedClaim& c : claims) {
        rows.push_back(std::move(c.row));
        rowids.push_back(c.rowids);
    }
    return FollowedClaims{InsuranceClaims(std::move(rows)), std::move(rowids)};
}

} // namespace insurance_claims_query_detail

QString insuranceClaimsSql() {
    return insurance_claims_query_detail::claimsSelect(false) +
           QStringLiteral(" ORDER BY i.invoice_date DESC");
}

FollowedClaims readFollowedClaims(AppDatabase& db, const QString& tenantId, const FollowedClaims* before,
                                  const QSet<qint64>& invoiceRowids) {
    using namespace insurance_claims_query_detail;
    if (!before)
        return followedOf(readClaims(db, tenantId, std::nullopt));
    if (invoiceRowids.isEmpty())
        return *before;
    // The claims kept and those read again are each in order: one merge
    // puts the few read at their places.
    std::vector<FollowedClaim> read = readClaims(db, tenantId, invoiceRowids);
    const std::vector<InsuranceClaimRow>& rows = before->claims.rows();
    std::vector<FollowedClaim> kept;
    kept.reserve(rows.size());
    for (size_t i = 0; i < rows.size(); ++i)
        if (!invoiceRowids.contains(before->rowids[i].invoice))
            kept.push_back({rows[i], before->rowids[i]});
    std::vector<FollowedClaim> merged;
    merged.reserve(kept.size() + read.size());
    std::merge(std::make_move_iterator(kept.begin()), std::make_move_iterator(kept.end()),
               std::make_move_iterator(read.begin()), std::make_move_iterator(read.end()),
               std::back_inserter(merged), followedBefore);
    return followedOf(std::move(merged));
}

std::vector<InsuranceClaimRow> readInsuranceClaims(AppDatabase& db, const QString& tenantId) {
    return readFollowedClaims(db, tenantId).claims.rows();
}

InsuranceClaimsFollower::InsuranceClaimsFollower(AppDatabase& db, QString tenantId, QObject* parent)
    : QObject(parent), _db(&db), _tenant(std::move(tenantId)) {
    connect(&db, &AppDatabase::rowsChanged, this, &InsuranceClaimsFollower::onRowsChanged);
    // Queued, so whoever builds the follower can connect to `updated` first.
    QMetaObject::invokeMethod(
        this, [this] { readNext(); }, Qt::QueuedConnection);
}

InsuranceClaimsFollower::~InsuranceClaimsFollower() {
    _alive->store(false);
}

void InsuranceClaimsFollower::onRowsChanged(const DatabaseChanges& changes) {
    if (changes.everything) {
        _reloadAll = true;
    } else {
        const auto invoices = changes.rowsOf(QStringLiteral("invoices"));
        const auto debts = changes.rowsOf(QStringLiteral("debts"));
        if (changes.touches(QStringLiteral("contacts")) || (invoices && invoices->all) ||
            (debts && debts->all)) {
            _reloadAll = true;
        } else if (invoices || debts) {
            if (invoices)
                _pendingInvoices.unite(invoices->rowids);
            if (debts && !debts->rowids.isEmpty())
                for (const ClaimRowids& c : _claims.rowids)
                    if (debts->rowids.contains(c.patientDebt) || debts->rowids.contains(c.insurerDebt))
                        _pendingInvoices.insert(c.invoice);
        } else {
            return;
        }
    }
    readNext();
}

void InsuranceClaimsFollower::readNext() {
    if (_running || !_db || (!_reloadAll && _pendingInvoices.isEmpty()))
        return;
    // The claims held go to the worker with the invoices to read again; the
    // rows themselves are shared, never copied here.
    std::optional<FollowedClaims> before;
    QSet<qint64> asked;
    if (!_reloadAll) {
        before = _claims;
        asked = std::exchange(_pendingInvoices, {});
    } else {
        _pendingInvoices.clear();
    }
    _reloadAll = false;
    _running = true;
    AppDatabase* db = _db;
    QFuture<FollowedClaims> reading = db->runRead([db, tenant = _tenant, before = std::move(before), asked] {
        return readFollowedClaims(*db, tenant, before ? &*before : nullptr, asked);
    });
    onUiThread(reading).then(this, [this, alive = _alive](QFuture<FollowedClaims> done) {
        if (!alive->load())
            return;
        _running = false;
        try {
            _claims = done.result();
        } catch (const std::exception& e) {
            // The claims kept are as they were; everything is read at the next change.
            _reloadAll = true;
            emit failed(QString::fromUtf8(e.what()));
            return;
        }
        _latest = _claims.claims;
        emit updated();
        readNext();
    });
}

} // namespace tamvoria
