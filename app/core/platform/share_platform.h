// Opening links and sharing plain text, behind a small interface so that tests
// record what would have been opened; the product uses QtSharePlatform.
#pragma once

#include <QString>
#include <QUrl>

#include <optional>

class QWidget;

namespace tamvoria {

class SharePlatform {
  public:
    virtual ~SharePlatform() = default;
    // Opens the link with the application the system names for it; false when
    // the system cannot open it.
    virtual bool openLink(const QUrl& url) = 0;
    // The system's way of handing text to another application.
    virtual void shareText(const QString& text, const std::optional<QString>& subject) = 0;
};

// Links through QDesktopServices. A desktop has no share sheet, so the text
// is shown in a small dialog to copy from or to send by e-mail.
class QtSharePlatform final : public SharePlatform {
  public:
    bool openLink(const QUrl& url) override;
    void shareText(const QString& text, const std::optional<QString>& subject) override;
};

SharePlatform& deviceSharePlatform();

} // namespace tamvoria
