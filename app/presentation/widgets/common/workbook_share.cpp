// The background build and save of a workbook, and the hand-over after it.
#include "presentation/widgets/common/workbook_share.h"

#include "core/services/excel_service.h"
#include "core/services/pdf_service/pdf_delivery_platform.h"
#include "database/database_errors.h"

#include <QFuture>
#include <QPointer>
#include <QtConcurrent>

namespace tamvoria {

void shareWorkbook(QObject* context, PdfDeliveryPlatform& platform, WorkbookShare share) {
    const QString folder = platform.documentsFolder();
    QPointer<QObject> alive(context);
    PdfDeliveryPlatform* to = &platform;
    QtConcurrent::run([build = share.build, name = share.name, folder] {
        return ExcelService::saveExcel(build(), name, folder);
    }).then(context, [alive, to, share](QFuture<QString> saved) {
        if (!alive)
            return;
        QString path;
        try {
            path = saved.result();
        } catch (const std::exception& e) {
            if (share.onFailed)
                share.onFailed(e);
            return;
        } catch (...) {
            if (share.onFailed)
                share.onFailed(AppException(QString()));
            return;
        }
        to->shareFile(path, share.name);
        if (share.onShared)
            share.onShared(path);
    });
}

} // namespace tamvoria
