// The product's delivery platform: Qt's standard folders, the print dialog
// with the PDF pages rasterised onto the printer, and the desktop's file
// handling for sharing and opening.
#pragma once

#include "core/services/pdf_service/pdf_delivery_platform.h"

class QPrinter;

namespace tamvoria {

class QtPdfDeliveryPlatform final : public PdfDeliveryPlatform {
  public:
    std::optional<QString> downloadsFolder() const override;
    QString documentsFolder() const override;
    QString temporaryFolder() const override;
    QFuture<void> print(const QByteArray& pdf, const QString& jobName, QWidget* parent) override;
    // A desktop has no share sheet: the folder holding the file opens in the
    // file manager, from where it is attached or sent.
    void shareFile(const QString& path, const QString& subject) override;
    bool openFile(const QString& path) override;
    bool canOpenFolders() const override;
};

// Draws every page of the PDF onto the printer, each fitted to the paper with
// its proportions kept; the printer's job name is left as set. Throws an
// AppException when the document cannot be read or the job cannot start.
void printPdfPages(const QByteArray& pdf, QPrinter& printer);

} // namespace tamvoria
