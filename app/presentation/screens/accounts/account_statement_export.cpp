// The statement's workbook: read on the worker, written and saved on the pool.
#include "presentation/screens/accounts/account_statement_export.h"

#include "core/services/excel_service.h"
#include "core/services/pdf_service/pdf_progress.h"
#include "core/services/xlsx_workbook_writer.h"
#include "database/app_database.h"
#include "decimal_utils/money_units.h"
#include "providers/startup_providers.h"
#include "tables/tenants.h"

#include <optional>

namespace tamvoria {

namespace {

// What the worker read, for the writing on the pool. Handed over by a pointer
// that copies nothing, and not by a move-only one: a continuation takes a
// move-only result out of its finished future, which marks that future
// unfinished while the worker still holds its promise, and the promise's end
// then runs the continuation a second time.
struct StatementRead {
    AccountLedger ledger;
    std::optional<Tenant> company;
    int decimals = 2; // the company currency's
};

} // namespace

QFuture<SavedStatementWorkbook> saveStatementWorkbook(std::shared_ptr<AppDatabase> db, const QString& tenantId,
                                                      const QString& accountId, const DateBounds& period,
                                                      const QString& folder, std::shared_ptr<PdfJob> job) {
    return db
        ->run([db, tenantId, accountId, period, job] {
            pdf_progress::JobScope following(job.get());
            // Reading the lines is most of the work; the workbook the rest.
            const pdf_progress::Part reading(0.0, 0.8);
            AccountStatementPages pages(*db);
            return std::make_shared<StatementRead>(StatementRead{
                pages.ledger(
                    pages.head(tenantId, accountId, boundsFrom(period), boundsTo(period)),
                    [](qint64 read, qint64 total) { pdf_progress::step(size_t(read), size_t(total)); }),
                db->getCurrentTenant(), currencyDecimals(readCompanyCurrency(*db))});
        })
        .then(QtFuture::Launch::Async, [job, folder](std::shared_ptr<StatementRead> handed) {
            pdf_progress::JobScope following(job.get());
            const pdf_progress::Part writing(0.8, 1.0);
            pdf_progress::step(0, 1);
            StatementRead read = std::move(*handed);
            handed.reset();
            const QString name = QStringLiteral("account_statement_") + read.ledger.accountCode;
            // The rows are let go before the encoding, and the encoded file is
            // copied into its place rather than held whole.
            const XlsxEncodedWorkbook workbook = ExcelService::encodeAccountStatementExcel(
                read.company ? read.company->companyName : QStringLiteral("TAMVORIA"),
                read.company ? read.company->companyNameAr : std::nullopt, std::move(read.ledger),
                read.decimals);
            read = {};
            // Called off while it was written: no file is left.
            pdf_progress::step(1, 1);
            return SavedStatementWorkbook{ExcelService::saveExcel(workbook, name, folder), name};
        });
}

} // namespace tamvoria
