// The desktop's stand-in for a share sheet: the text in a read-only box with a
// copy button and an e-mail button (a mailto link with the subject and text).
#include "core/platform/share_platform.h"

#include "core/widgets/outside_press_dismissal.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tamvoria {

// Hands links to the desktop and shows shared text in a dialog that outlives the call that opened
// it. shareText builds the dialog, wires its buttons and returns at once; from then on the button
// handlers act on their own copies of the text and subject, and closing the dialog frees it.
bool QtSharePlatform::openLink(const QUrl& url) {
    return QDesktopServices::openUrl(url);
}

void QtSharePlatform::shareText(const QString& text, const std::optional<QString>& subject) {
    auto* dialog = new QDialog(QApplication::activeWindow());
    dialog->setObjectName(QStringLiteral("shareTextDialog"));
    // With no active window the dialog has no parent, so this attribute is what frees it.
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    // A press outside closes it, as its close button does.
    dismissOnPressOutside(dialog);
    dialog->setWindowTitle(subject.value_or(QStringLiteral("مشاركة")));
    auto* layout = new QVBoxLayout(dialog);
    auto* box = new QPlainTextEdit(text, dialog);
    box->setObjectName(QStringLiteral("shareTextBox"));
    box->setReadOnly(true);
    box->setMinimumSize(360, 280);
    layout->addWidget(box);
    auto* buttons = new QDialogButtonBox(dialog);
    auto* copy = buttons->addButton(QStringLiteral("نسخ النص"), QDialogButtonBox::AcceptRole);
    copy->setObjectName(QStringLiteral("shareCopyButton"));
    auto* mail = buttons->addButton(QStringLiteral("بريد إلكتروني"), QDialogButtonBox::ActionRole);
    mail->setObjectName(QStringLiteral("shareMailButton"));
    buttons->addButton(QStringLiteral("إغلاق"), QDialogButtonBox::RejectRole);
    layout->addWidget(buttons);
    // Captured by value, because the click comes after shareText has returned and its reference
    // parameters may be gone.
    QObject::connect(copy, &QPushButton::clicked, dialog, [dialog, text] {
        QGuiApplication::clipboard()->setText(text);
        dialog->accept();
    });
    QObject::connect(mail, &QPushButton::clicked, dialog, [dialog, text, subject] {
        // Subject and text are percent-encoded separately, so their own "&" cannot start a new
        // field: subject "A&B" with text "x y" gives "mailto:?subject=A%26B&body=x%20y".
        QByteArray link = "mailto:?";
        if (subject)
            link += "subject=" + QUrl::toPercentEncoding(*subject) + "&";
        link += "body=" + QUrl::toPercentEncoding(text);
        // The link is already encoded, so it is parsed as such and not encoded a second time.
        const QUrl url = QUrl::fromEncoded(link, QUrl::StrictMode);
        QDesktopServices::openUrl(url);
        dialog->accept();
    });
    // Only the reject role needs this connection, since the copy and mail handlers accept the
    // dialog themselves.
    QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
    dialog->open();
}

SharePlatform& deviceSharePlatform() {
    static QtSharePlatform platform;
    return platform;
}

} // namespace tamvoria
