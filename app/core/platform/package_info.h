// The application's version and build number as the platform reports them,
// behind a small interface so that tests decide when (and whether) the answer
// arrives; the product answers from the build's own settings.
#pragma once

#include <QFuture>
#include <QString>

namespace tamvoria {

struct PackageInfo {
    QString version;     // "1.4.0"
    QString buildNumber; // "12"
    bool operator==(const PackageInfo&) const = default;
};

class PackageInfoSource {
  public:
    virtual ~PackageInfoSource() = default;
    virtual QFuture<PackageInfo> load() = 0;
};

// The build's version (TAMVORIA_APP_VERSION) and build number
// (TAMVORIA_BUILD_NUMBER), answered at once.
PackageInfoSource& appPackageInfo();

} // namespace tamvoria
