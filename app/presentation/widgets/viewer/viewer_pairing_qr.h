// showViewerPairingQr, on the shop's device: asks the cloud service for a
// pairing code and shows it as a QR code and as text, with a button that
// copies it, for the owner's phone to scan or paste within 15 minutes.
#pragma once

#include <QFuture>
#include <QImage>

class QWidget;

namespace tamvoria {

class ProviderContainer;

// "QZV1:" + the code the service issued.
QString viewerPairingPayload(const QString& code);
// The payload as a standard QR code, `size` pixels square, black on white
// with a quiet margin of `margin` pixels; a null image when it cannot be encoded.
QImage viewerPairingQrImage(const QString& payload, int size, int margin);

// The future ends when the dialog is up, or when the request failed (a message bar).
QFuture<void> showViewerPairingQr(QWidget* context, ProviderContainer& container);

} // namespace tamvoria
