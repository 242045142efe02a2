// The product's package information, from the build settings.
#include "core/platform/package_info.h"

#ifndef TAMVORIA_APP_VERSION
// Answers the version and build number from two string macros fixed at compile time, each with its
// own fallback. Both must be string literals, as QStringLiteral requires. One shared source serves
// every caller, with a finished future.
#define TAMVORIA_APP_VERSION "0.0.0"
#endif
#ifndef TAMVORIA_BUILD_NUMBER
#define TAMVORIA_BUILD_NUMBER "0"
#endif

namespace tamvoria {

namespace package_info_detail {

class BuildPackageInfo final : public PackageInfoSource {
  public:
    QFuture<PackageInfo> load() override {
        return QtFuture::makeReadyFuture(
            PackageInfo{QStringLiteral(TAMVORIA_APP_VERSION), QStringLiteral(TAMVORIA_BUILD_NUMBER)});
    }
};

} // namespace package_info_detail

PackageInfoSource& appPackageInfo() {
    static package_info_detail::BuildPackageInfo info;
    return info;
}

} // namespace tamvoria
