// Fiscal periods: each operation is one write and a read-back in one
// database transaction, so a failed read-back leaves the write undone.
#include "services/fiscal_period_service.h"

#include "database/app_database.h"
#include "database/database_errors.h"

namespace tamvoria {

// Stores a company's fiscal periods and switches them between open and closed. Creating, closing
// and reopening share one shape: a write that names the columns it changes, then _readBack, so the
// caller gets the row as stored rather than as passed in. Neither closing nor reopening looks at
// the current status first, so repeating one just writes the same status with fresh times. Time
// comes from the injected clock.
FiscalPeriodService::FiscalPeriodService(AppDatabase& db, Clock& clock) : _db(db), _clock(clock) {}

std::vector<FiscalPeriod> FiscalPeriodService::getPeriods(const QString& tenantId) {
    return _db.fiscalPeriods().select(QStringLiteral("WHERE tenant_id = ? ORDER BY start_date DESC"),
                                      {tenantId});
}

std::optional<FiscalPeriod> FiscalPeriodService::getPeriod(const QString& id) {
    return _db.fiscalPeriods().selectOne(QStringLiteral("WHERE id = ?"), {id});
}

// An update whose id matches no row changes nothing and raises no error by itself, so this is
// where closing or reopening an unknown id becomes an exception.
FiscalPeriod FiscalPeriodService::_readBack(const QString& id) {
    auto period = getPeriod(id);
    if (!period)
        throw AppException(QStringLiteral("الفترة المالية غير موجودة"));
    return std::move(*period);
}

FiscalPeriod FiscalPeriodService::createPeriod(const NewFiscalPeriod& period) {
    return _db.transaction([&] {
        const QString id = newId();
        const QDateTime now = _clock.now();
        // The status is not named here and is left to its default. One clock reading serves both
        // stamps, so a new period has equal created and updated times.
        _db.fiscalPeriods().insert(FiscalPeriodsCompanion()
                                       .set(&FiscalPeriod::id, id)
                                       .set(&FiscalPeriod::tenantId, period.tenantId)
                                       .set(&FiscalPeriod::name, period.name)
                                       .set(&FiscalPeriod::startDate, period.startDate)
                                       .set(&FiscalPeriod::endDate, period.endDate)
                                       .set(&FiscalPeriod::createdAt, now)
                                       .set(&FiscalPeriod::updatedAt, now));
        return _readBack(id);
    });
}

FiscalPeriod FiscalPeriodService::closePeriod(const QString& id) {
    return _db.transaction([&] {
        const QDateTime now = _clock.now();
        // Setting closedBy to an empty optional writes NULL; leaving the column out would keep
        // whatever value it held.
        _db.fiscalPeriods().update(FiscalPeriodsCompanion()
                                       .set(&FiscalPeriod::status, QStringLiteral("closed"))
                                       .set(&FiscalPeriod::closedAt, now)
                                       .set(&FiscalPeriod::closedBy, std::optional<QString>())
                                       .set(&FiscalPeriod::updatedAt, now),
                                   QStringLiteral("id = ?"), {id});
        return _readBack(id);
    });
}

FiscalPeriod FiscalPeriodService::reopenPeriod(const QString& id) {
    return _db.transaction([&] {
        // The closing time has to be cleared explicitly, otherwise an open period would still
        // carry the moment it was last closed.
        _db.fiscalPeriods().update(FiscalPeriodsCompanion()
                                       .set(&FiscalPeriod::status, QStringLiteral("open"))
                                       .set(&FiscalPeriod::closedAt, std::optional<QDateTime>())
                                       .set(&FiscalPeriod::closedBy, std::optional<QString>())
                                       .set(&FiscalPeriod::updatedAt, _clock.now()),
                                   QStringLiteral("id = ?"), {id});
        return _readBack(id);
    });
}

} // namespace tamvoria
