// What delivering a finished PDF needs of the platform: the standard folders,
// the print dialog, the share hand-over and opening a file in its default
// program. The product uses QtPdfDeliveryPlatform; tests a recording fake.
#pragma once

#include <QByteArray>
#include <QFuture>
#include <QLocale>
#include <QPointer>
#include <QString>

#include <functional>
#include <optional>

class QWidget;

namespace tamvoria {

class Clock;

class PdfDeliveryPlatform {
  public:
    virtual ~PdfDeliveryPlatform() = default;

    // The user's Downloads folder; none when the system reports none.
    virtual std::optional<QString> downloadsFolder() const = 0;
    virtual QString documentsFolder() const = 0;
    virtual QString temporaryFolder() const = 0;

    // Opens the print dialog for the document over `parent`, with `jobName`
    // as the job's name. The future finishes when the job has been handed to
    // the printer or the dialog was cancelled, and fails with the reason when
    // the job cannot be started.
    virtual QFuture<void> print(const QByteArray& pdf, const QString& jobName, QWidget* parent) = 0;
    // Hands one written file to the system's sharing, with `subject`.
    virtual void shareFile(const QString& path, const QString& subject) = 0;
    // Opens a file in the program the system has for its type.
    virtual bool openFile(const QString& path) = 0;
    // Whether this system has a way to show a folder (a file manager it can
    // launch); where it has none, opening a folder is not offered.
    virtual bool canOpenFolders() const { return true; }
};

// One message of a delivery action, for the message area of a screen.
struct PdfNotice {
    QString text;
    bool isError = false;
    bool staysOpen = false; // else it closes by itself after the usual time
    QString actionLabel;    // empty: no action
    std::function<void()> action;
};

// Where the actions run and report. Messages go to `notify`, or without one
// to a notice bar at the foot of `screen`; they are dropped once `screen` is
// gone, while the action itself (file written, job started) stands.
struct PdfActionsContext {
    QPointer<QWidget> screen;
    PdfDeliveryPlatform* platform = nullptr;
    std::function<void(const PdfNotice&)> notify;
    const Clock* clock = nullptr; // none: the system clock
    // The language of the sheet and of its messages.
    QLocale locale = QLocale(QLocale::Arabic);
};

} // namespace tamvoria
