// The built-in cloud origin, from the build setting.
#include "core/config/cloud_config.h"

#ifndef TAMVORIA_CLOUD_ORIGIN
#define TAMVORIA_CLOUD_ORIGIN "https://cloud.tamvoria.app"
#endif

namespace tamvoria {

QString cloudServiceOrigin() {
    return QStringLiteral(TAMVORIA_CLOUD_ORIGIN);
}

QString defaultCloudBaseUrl() {
    return cloudServiceOrigin() + QStringLiteral("/api/v1");
}

} // namespace tamvoria
