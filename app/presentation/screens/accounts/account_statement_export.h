// The workbook of an account's statement over a period, made as the statement
// screen makes it: the lines read on the database's worker, the workbook
// written and saved into a folder on the pool, each step reporting to a job
// that can call it off. The writing alone holds the rows read and lets them go
// before the future finishes, which holds only where the file went.
#pragma once

#include "presentation/screens/accounts/account_statement_list.h"

#include <QFuture>
#include <QString>

#include <memory>

namespace tamvoria {

class AppDatabase;
class PdfJob;

struct SavedStatementWorkbook {
    QString path; // the file written
    QString name; // its name without ".xlsx": the subject it is shared under
};

// Raises the reading's or the writing's error, or PdfCancelledError once the
// job is called off; a workbook called off is not saved.
QFuture<SavedStatementWorkbook> saveStatementWorkbook(std::shared_ptr<AppDatabase> db, const QString& tenantId,
                                                      const QString& accountId, const DateBounds& period,
                                                      const QString& folder, std::shared_ptr<PdfJob> job);

} // namespace tamvoria
