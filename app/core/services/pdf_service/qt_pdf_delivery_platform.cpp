// Printing rasterises each PDF page at up to 300 dots per inch with Qt PDF
// (one page in memory at a time) and draws it onto the printer's paper, so
// the printed pages are exactly the previewed ones whatever paper is chosen.
#include "core/services/pdf_service/qt_pdf_delivery_platform.h"

#include "database/database_errors.h"

#include <QBuffer>
#include <QDesktopServices>
#include <QFileInfo>
#include <QPainter>
#include <QPdfDocument>
#include <QPrintDialog>
#include <QPrinter>
#include <QPromise>
#include <QStandardPaths>
#include <QUrl>

#include <algorithm>
#include <memory>

namespace tamvoria {

std::optional<QString> QtPdfDeliveryPlatform::downloadsFolder() const {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DownloadLocation);
    return folder.isEmpty() ? std::nullopt : std::optional<QString>(folder);
}

QString QtPdfDeliveryPlatform::documentsFolder() const {
    return QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
}

QString QtPdfDeliveryPlatform::temporaryFolder() const {
    return QStandardPaths::writableLocation(QStandardPaths::TempLocation);
}

void printPdfPages(const QByteArray& pdf, QPrinter& printer) {
    QBuffer buffer;
    buffer.setData(pdf);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument document;
    document.load(&buffer);
    if (document.status() != QPdfDocument::Status::Ready || document.pageCount() < 1)
        throw AppException(QStringLiteral("ملف PDF غير صالح للطباعة"));

    QPainter painter;
    if (!painter.begin(&printer))
        throw AppException(QStringLiteral("الطابعة غير متاحة"));
    const QRectF paper = printer.pageLayout().fullRectPixels(printer.resolution());
    const double dpi = std::min(printer.resolution(), 300);
    for (int page = 0; page < document.pageCount(); ++page) {
        if (page > 0)
            printer.newPage();
        const QSizeF points = document.pagePointSize(page);
        const QImage image = document.render(page, (points * dpi / 72.0).toSize());
        QSizeF fitted = points.scaled(paper.size(), Qt::KeepAspectRatio);
        painter.drawImage(QRectF(QPointF(0, 0), fitted), image);
    }
    painter.end();
}

QFuture<void> QtPdfDeliveryPlatform::print(const QByteArray& pdf, const QString& jobName, QWidget* parent) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    printer->setDocName(jobName);
    // The paper offered first; the pages are drawn as built whatever is chosen.
    printer->setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                       QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter));
    printer->setFullPage(true);
    auto* dialog = new QPrintDialog(printer.get(), parent);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    QObject::connect(dialog, &QDialog::finished, dialog, [promise, printer, pdf](int result) {
        if (result == QDialog::Accepted) {
            try {
                printPdfPages(pdf, *printer);
            } catch (...) {
                promise->setException(std::current_exception());
            }
        }
        promise->finish();
    });
    dialog->open();
    return promise->future();
}

void QtPdfDeliveryPlatform::shareFile(const QString& path, const QString&) {
    // Without a launcher the attempt fails with nothing shown: the caller
    // says where the file went instead.
    if (canOpenFolders())
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absolutePath()));
}

bool QtPdfDeliveryPlatform::canOpenFolders() const {
#if defined(Q_OS_UNIX) && !defined(Q_OS_MACOS)
    // Qt opens folders through xdg-open on these systems, and fails without it.
    static const bool launcher = !QStandardPaths::findExecutable(QStringLiteral("xdg-open")).isEmpty();
    return launcher;
#else
    return true;
#endif
}

bool QtPdfDeliveryPlatform::openFile(const QString& path) {
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace tamvoria
