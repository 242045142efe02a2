// Hands a workbook to the user: built and written into the documents folder
// on a worker thread (a long stock card or a count of 50,000 lines would
// otherwise stall the window), then given to the platform's sharing on the
// UI thread. The answer comes back on the UI thread, and not at all once
// `context` is gone.
#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

class QObject;

namespace tamvoria {

class PdfDeliveryPlatform;

struct WorkbookShare {
    std::function<QByteArray()> build; // runs on the worker: touches no widget and no database
    QString name;                      // the file's name without ".xlsx"
    std::function<void(const QString& path)> onShared = {};
    std::function<void(const std::exception& error)> onFailed = {};
};

void shareWorkbook(QObject* context, PdfDeliveryPlatform& platform, WorkbookShare share);

} // namespace tamvoria
