// Hands a workbook to the user: built and written into the documents folder
// on a worker thread (a long stock card or a count of 50,000 lines would
// otherwise stall the window), then given to the platform's sharing on the
// UI thread, and the user told where it went. The answer comes back on the
// UI thread, and not at all once `context` is gone.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;
class QWidget;

namespace tamvoria {

class PdfDeliveryPlatform;

struct WorkbookShare {
    std::function<QByteArray()> build; // runs on the worker: touches no widget and no database
    QString name;                      // the file's name without ".xlsx"
    std::function<void(const QString& path)> onShared = {};
    std::function<void(const std::exception& error)> onFailed = {};
};

void shareWorkbook(QObject* context, PdfDeliveryPlatform& platform, WorkbookShare share);

// Tells over `where`'s window where an exported file went: `lead` (looked up)
// with the file's path, and "فتح المجلد" opening its folder where the
// platform can open folders; not offered where it cannot.
void announceSavedFile(QWidget* where, PdfDeliveryPlatform& platform, const QString& path,
                       const QString& lead = QString());

} // namespace tamvoria
