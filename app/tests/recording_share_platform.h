// A share platform for tests: records the links it was asked to open (and
// answers whether it could) and the texts it was asked to share.
#pragma once

#include "core/platform/share_platform.h"

#include <utility>
#include <vector>

namespace tamvoria::test {

class RecordingSharePlatform final : public SharePlatform {
  public:
    bool canOpen = true;
    std::vector<QUrl> opened;
    std::vector<std::pair<QString, std::optional<QString>>> shared;

    bool openLink(const QUrl& url) override {
        opened.push_back(url);
        return canOpen;
    }
    void shareText(const QString& text, const std::optional<QString>& subject) override {
        shared.emplace_back(text, subject);
    }
};

} // namespace tamvoria::test
