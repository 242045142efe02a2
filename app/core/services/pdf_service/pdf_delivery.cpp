// The delivery actions of a finished PDF: writing it into a folder, saving,
// sharing, printing and previewing, and the actions sheet that offers them.
// Messages reach the screen that started the action only while it is shown.
#include "core/localization/app_text.h"
#include "core/services/pdf_service/pdf_service.h"

#include "core/services/pdf_service/pdf_actions_sheet.h"
#include "core/services/pdf_service/pdf_notice_bar.h"
#include "core/services/pdf_service/pdf_preview_page.h"
#include "core/utils/app_errors.h"
#include "core/utils/app_logger.h"
#include "core/utils/bidi_text.h"
#include "core/utils/file_save.h"

#include <QDir>
#include <QPromise>
#include <QSaveFile>
#include <QTimer>

namespace tamvoria {

namespace pdf_delivery_detail {

const Clock& clockOf(const PdfActionsContext& context) {
    return context.clock ? *context.clock : systemClock();
}

void report(const PdfActionsContext& context, const PdfNotice& notice) {
    if (!context.screen)
        return;
    if (context.notify)
        context.notify(notice);
    else
        PdfNoticeBar::showOn(context.screen, notice);
}

PdfNotice errorNotice(const QString& text) {
    return PdfNotice{.text = text, .isError = true};
}

} // namespace pdf_delivery_detail

QString PdfService::writePdfFile(const QByteArray& bytes, const QString& fileName, const QString& folder,
                                 const Clock& clock, bool replace) {
    const QString name = normalizeFileName(fileName, clock);
    const QString path = replace ? QDir(folder).filePath(name) : untakenPath(folder, name);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        throw FileAccessError(file.errorString(), path);
    if (file.write(bytes) != bytes.size() || !file.commit())
        throw FileAccessError(file.errorString(), path);
    return path;
}

QString PdfService::getPreferredSaveDirectory(const PdfDeliveryPlatform& platform) {
    const std::optional<QString> downloads = platform.downloadsFolder();
    const QString base = downloads && !downloads->isEmpty() ? *downloads : platform.documentsFolder();
    const QString folder = QDir(base).filePath(QStringLiteral("TAMVORIA PDFs"));
    if (!QDir().mkpath(folder))
        throw FileAccessError(QStringLiteral("تعذر إنشاء مجلد الحفظ"), folder);
    return folder;
}

void PdfService::savePdf(const PdfActionsContext& context, const QByteArray& bytes, const QString& fileName) {
    using namespace pdf_delivery_detail;
    try {
        const QString folder = getPreferredSaveDirectory(*context.platform);
        const QString path = writePdfFile(bytes, fileName, folder, clockOf(context));
        PdfDeliveryPlatform* platform = context.platform;
        // The file itself: it may have taken a number beside a document of its name.
        PdfNotice notice{.text = AppText::of(context.locale, QStringLiteral("تم حفظ الملف في ")) +
                                 ltrIsolated(QDir::toNativeSeparators(path))};
        // Opening goes through the system's launcher: offered only where there is one.
        if (platform->canOpenFolders()) {
            notice.actionLabel = AppText::of(context.locale, QStringLiteral("فتح"));
            notice.action = [platform, path] { platform->openFile(path); };
        }
        report(context, notice);
    } catch (const std::exception& e) {
        report(context,
               errorNotice(AppText::of(context.locale, QStringLiteral("فشل في حفظ الملف: ")) + errorText(e)));
    }
}

void PdfService::sharePdf(const PdfActionsContext& context, const QByteArray& bytes,
                          const QString& fileName) {
    const Clock& clock = pdf_delivery_detail::clockOf(context);
    const QString path = writePdfFile(bytes, fileName, context.platform->temporaryFolder(), clock, true);
    context.platform->shareFile(path, normalizeFileName(fileName, clock));
}

void PdfService::printPdf(const PdfActionsContext& context, const QByteArray& bytes,
                          const QString& fileName) {
    using namespace pdf_delivery_detail;
    const QString jobName = normalizeFileName(fileName, clockOf(context));
    context.platform->print(bytes, jobName, context.screen)
        .onFailed([context](const std::exception& e) {
            report(context, errorNotice(AppText::of(context.locale, QStringLiteral("تعذر بدء الطباعة: ")) +
                                        errorText(e)));
        })
        .onFailed([context] {
            report(context, errorNotice(AppText::of(context.locale, QStringLiteral("تعذر بدء الطباعة: "))));
        });
}

void PdfService::previewPdf(const PdfActionsContext& context, const QByteArray& bytes,
                            const QString& fileName) {
    if (!context.screen)
        return;
    auto* page = new PdfPreviewPage(
        context, bytes, normalizeFileName(fileName, pdf_delivery_detail::clockOf(context)), fileName);
    page->open();
}

void runPdfAction(PdfAction action, const PdfActionsContext& context, const QByteArray& bytes,
                  const QString& fileName) {
    switch (action) {
    case PdfAction::Preview:
        PdfService::previewPdf(context, bytes, fileName);
        break;
    case PdfAction::Print:
        PdfService::printPdf(context, bytes, fileName);
        break;
    case PdfAction::Share:
        try {
            PdfService::sharePdf(context, bytes, fileName);
        } catch (const std::exception& e) {
            AppLogger::e(QStringLiteral("Sharing the PDF failed"), e);
        }
        break;
    case PdfAction::Save:
        PdfService::savePdf(context, bytes, fileName);
        break;
    }
}

QFuture<void> PdfService::showPdfActions(const PdfActionsContext& context, const QString& fileName,
                                         const QByteArray& bytes) {
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    auto* sheet = new PdfActionsSheet(context.screen, context.locale);
    QObject::connect(sheet, &QDialog::finished, sheet, [promise] { promise->finish(); });
    QObject::connect(sheet, &PdfActionsSheet::chosen, sheet, [context, fileName, bytes](PdfAction action) {
        // The sheet closes first; the action starts from the event loop after
        // it, and only while the screen that offered it is there: what the
        // action uses (the platform, the messages) goes with that screen.
        if (context.screen)
            QTimer::singleShot(0, context.screen.data(), [context, fileName, bytes, action] {
                runPdfAction(action, context, bytes, fileName);
            });
    });
    // Shown without modality, so a click on the window behind reaches the
    // sheet's outside-click check instead of being dropped.
    sheet->show();
    sheet->raise();
    sheet->activateWindow();
    return promise->future();
}

} // namespace tamvoria
