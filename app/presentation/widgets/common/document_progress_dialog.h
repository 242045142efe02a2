// DocumentProgressDialog: the card over a screen's window while a long
// document is made: how far it got, and "إلغاء", which calls the document
// off and closes the card at once (Escape does the same; a tap outside does
// nothing); the card also cancels and closes when `screen` is destroyed.
// Until the worker reports its first step (the rows are still being
// read) the bar runs without a length. The flow closes it with finish().
#pragma once

#include "core/services/pdf_service/pdf_progress.h"

#include <QDialog>
#include <QTimer>

#include <memory>

class QLocale;
class QProgressBar;

namespace tamvoria {

class DocumentProgressDialog final : public QDialog {
    Q_OBJECT
  public:
    DocumentProgressDialog(QWidget* screen, const QString& objectName, std::shared_ptr<PdfJob> job,
                           const QLocale& locale);

    // Cancels the job and closes; the dialog deletes itself.
    void reject() override;
    // Closes without cancelling; the dialog deletes itself.
    void finish();

  private:
    void follow();

    std::shared_ptr<PdfJob> _job;
    QProgressBar* _bar = nullptr;
    QTimer _poll;
};

} // namespace tamvoria
