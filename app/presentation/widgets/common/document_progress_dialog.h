// DocumentProgressDialog: the card over a screen's window while a long
// document is made: how far it got, and "إلغاء", which calls the document
// off and closes the card at once (Escape does the same; a tap outside does
// nothing); the card also cancels and closes when `screen` is destroyed.
// Until the worker reports its first step (the rows are still being
// read) the bar runs without a length. The flow closes it with finish().
#pragma once

#include "core/services/pdf_service/pdf_delivery_platform.h"
#include "core/services/pdf_service/pdf_progress.h"

#include <QDialog>
#include <QFuture>
#include <QTimer>

#include <functional>
#include <memory>

class QLocale;
class QProgressBar;

namespace tamvoria {

class DocumentProgressDialog final : public QDialog {
    Q_OBJECT
  public:
    // `text` (looked up) says what is being made.
    DocumentProgressDialog(QWidget* screen, const QString& objectName, std::shared_ptr<PdfJob> job,
                           const QLocale& locale, const QString& text = QStringLiteral("جاري إنشاء ملف PDF..."));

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

struct MadeDocument {
    QByteArray bytes;
    QString fileName;
};

// A long document from the press to its actions: the card above follows
// `make` (which reads what it needs and lays the pages out off the UI
// thread, reporting to the job), then the actions sheet (preview, print,
// share, save) opens over the actions' screen. A failure is told, unless
// the user called the document off or the screen has gone: by `failed` with
// its reason, or without it in a snack bar on the screen, `failurePrefix`
// (looked up) and the reason.
struct LongDocument {
    QString progressName;
    PdfActionsContext actions;
    std::function<QFuture<MadeDocument>(std::shared_ptr<PdfJob>)> make;
    QString failurePrefix = QStringLiteral("فشل في إنشاء PDF: ");
    std::function<void(const QString& reason)> failed;
};
QFuture<void> makeLongDocument(LongDocument document);

} // namespace tamvoria
