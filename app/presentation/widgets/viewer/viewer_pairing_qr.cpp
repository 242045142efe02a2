// The pairing code's dialog and the QR image (libqrencode draws the modules;
// any standard encoder would do).
#include "presentation/widgets/viewer/viewer_pairing_qr.h"

#include "core/localization/app_text.h"
#include "core/services/cloud_api_client.h"
#include "core/services/tamvoria_cloud_service.h"
#include "core/utils/app_logger.h"
#include "core/utils/future_coro.h"
#include "presentation/widgets/common/app_dialogs.h"
#include "presentation/widgets/snack_bar.h"
#include "providers/cloud_providers.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QLabel>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include <qrencode.h>

#include <memory>

namespace tamvoria {

// Turns a code from the cloud service into a dialog for the phone. showViewerPairingQr starts the
// run coroutine, which waits for the code and then either shows a message bar or hands the
// prefixed payload to showCodeDialog. One payload string is drawn as the image, shown as text and
// put on the clipboard, so scanning and pasting give the same content.
QString viewerPairingPayload(const QString& code) {
    return QStringLiteral("QZV1:") + code;
}

QImage viewerPairingQrImage(const QString& payload, int size, int margin) {
    const QByteArray utf8 = payload.toUtf8();
    // Version 0 lets the library pick the smallest symbol that fits at error correction level M.
    // The result is allocated by the library, so it must go back through QRcode_free, which the
    // pointer does on each way out.
    std::unique_ptr<QRcode, decltype(&QRcode_free)> qr(
        QRcode_encodeString8bit(utf8.constData(), 0, QR_ECLEVEL_M), &QRcode_free);
    if (!qr)
        return {};
    QImage image(size, size, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::black);
    const int modules = qr->width;
    // The margin is taken off both sides: size 256 with margin 8 leaves 240 pixels, so a symbol of
    // 25 modules gets cells of 9.6. `size` must exceed twice the margin, or no room is left to
    // draw.
    const double cell = double(size - 2 * margin) / modules;
    // The modules lie row by row, one byte each. Only the lowest bit tells dark from light; the
    // higher bits describe the module's role and must be masked off.
    for (int y = 0; y < modules; ++y)
        for (int x = 0; x < modules; ++x)
            if (qr->data[y * modules + x] & 1)
                painter.drawRect(QRectF(margin + x * cell, margin + y * cell, cell, cell));
    return image;
}

namespace viewer_pairing_qr_detail {

void showCodeDialog(QWidget* context, const QString& payload) {
    const QLocale locale; // the interface's
    const auto say = [&locale](const QString& arabic) { return AppText::of(locale, arabic); };
    auto* dialog = new AppDialog(
        context->window(), QStringLiteral("viewerPairingQrDialog"), say(QStringLiteral("اربط جوال المالك")),
        say(QStringLiteral("على جوالك: ثبّت تامفوريا، وفي أول شاشة اختر «أتابع محلي من الجوال» ثم "
                           "امسح هذا الرمز. الجوال يعرض البيانات فقط ولا يغيّر شيئاً. الرمز "
                           "صالح ١٥ دقيقة.")));
    dialog->setFixedWidth(340 + 48);
    auto* qr = new QLabel(dialog);
    qr->setObjectName(QStringLiteral("viewerPairingQr"));
    qr->setPixmap(QPixmap::fromImage(viewerPairingQrImage(payload, 240 + 16, 8)));
    qr->setAlignment(Qt::AlignCenter);
    dialog->body()->addWidget(qr);
    auto* text = new QLabel(payload, dialog);
    text->setObjectName(QStringLiteral("viewerPairingPayload"));
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    text->setAlignment(Qt::AlignCenter);
    dialog->body()->addWidget(text);
    // Copying leaves the dialog open.
    auto* copy = new QPushButton(say(QStringLiteral("نسخ الرمز")), dialog);
    copy->setObjectName(QStringLiteral("copyCodeButton"));
    // The translated phrase is captured ready-made, because `say` refers to the local locale,
    // which no longer exists when the button is clicked.
    QObject::connect(copy, &QPushButton::clicked, dialog, [dialog, payload, copied = say(QStringLiteral("تم نسخ الرمز"))] {
        QGuiApplication::clipboard()->setText(payload);
        SnackBar::show(dialog, {copied, MessageTone::success, 2000});
    });
    dialog->body()->addWidget(copy, 0, Qt::AlignCenter);
    dialog->addButton(say(QStringLiteral("تم")), QDialog::Accepted, QStringLiteral("doneButton"), true);
    dialogAnswer(dialog);
}

// Coroutine: the context behind a guard, parameters by value.
QFuture<void> run(QPointer<QWidget> context, TamvoriaCloudService* cloud) {
    std::optional<QString> code;
    QString failure;
    try {
        QFuture<QString> asking = cloud->viewerPairingCode();
        code = co_await asking;
    } catch (const CloudApiException& e) {
        // The service's own error supplies the text to show; another exception is logged and
        // replaced by the general unreachable message.
        failure = e.message();
    } catch (const std::exception& e) {
        AppLogger::w(QStringLiteral("Viewer pairing code request failed"), e);
        failure = CloudApiException::unreachableMessage();
    }
    // The widget may have been destroyed during the wait, which leaves the guard null. This test
    // has to come before both the message bar and the dialog, as each needs the widget.
    if (!context)
        co_return;
    if (!code) {
        SnackBar::show(context, {failure, MessageTone::error, 5000});
        co_return;
    }
    showCodeDialog(context, viewerPairingPayload(*code));
}

} // namespace viewer_pairing_qr_detail

QFuture<void> showViewerPairingQr(QWidget* context, ProviderContainer& container) {
    if (!context)
        return QtFuture::makeReadyFuture();
    return viewer_pairing_qr_detail::run(context, &container.read(cloudServiceProvider));
}

} // namespace tamvoria
