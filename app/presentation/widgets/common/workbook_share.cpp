// The background build and save of a workbook, and the hand-over after it.
#include "presentation/widgets/common/workbook_share.h"

#include "core/localization/app_text.h"
#include "core/services/excel_service.h"
#include "core/services/pdf_service/pdf_delivery_platform.h"
#include "core/ui_thread_future.h"
#include "database/database_errors.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/snack_bar.h"

#include <QDir>
#include <QFileInfo>
#include <QLocale>
#include <QWidget>

#include <QFuture>
#include <QPointer>
#include <QtConcurrent>

namespace tamvoria {

// Builds and saves a workbook on a worker thread, then comes back to the UI thread to share the
// file, announce where it went and call onShared. An exception from the build or the save goes to
// onFailed instead, and nothing is shared. announceSavedFile() needs only a path, so it also
// serves files saved some other way.
void shareWorkbook(QObject* context, PdfDeliveryPlatform& platform, WorkbookShare share) {
    // Read before the work starts, so the worker's lambda holds only copies and does not touch the
    // platform.
    const QString folder = platform.documentsFolder();
    QPointer<QObject> alive(context);
    PdfDeliveryPlatform* to = &platform;
    onUiThread(QtConcurrent::run([build = share.build, name = share.name, folder] {
        return ExcelService::saveExcel(build(), name, folder);
    })).then(context, [alive, to, share](QFuture<QString> saved) {
        if (!alive)
            return;
        QString path;
        try {
            // result() rethrows what build() or saveExcel() threw on the worker, so both kinds of
            // failure are handled here.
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
        // A context that is not a widget gets no message, but the file is still shared and
        // onShared still runs.
        if (auto* where = qobject_cast<QWidget*>(alive.data()))
            announceSavedFile(where, *to, path);
        if (share.onShared)
            share.onShared(path);
    });
}

void announceSavedFile(QWidget* where, PdfDeliveryPlatform& platform, const QString& path, const QString& lead) {
    if (!where)
        return;
    const QLocale locale; // the interface's
    QString text = AppText::of(locale, QStringLiteral("حُفظ الملف في:")) + u' ' + ltrIsolated(QDir::toNativeSeparators(path));
    if (!lead.isEmpty())
        text = AppText::of(locale, lead) + u'\n' + text;
    ScreenMessage message{.text = text, .tone = MessageTone::success, .durationMs = 8000};
    if (platform.canOpenFolders()) {
        const QString folder = QFileInfo(path).absolutePath();
        PdfDeliveryPlatform* to = &platform;
        message.action = ScreenMessageAction{AppText::of(locale, QStringLiteral("فتح المجلد")),
                                             [to, folder] { to->openFile(folder); }};
    }
    SnackBar::show(where, message);
}

} // namespace tamvoria
