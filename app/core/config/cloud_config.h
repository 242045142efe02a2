// Where the maker's cloud service lives. The origin is a build setting
// (TAMVORIA_CLOUD_ORIGIN) rather than a literal inside the client, so a test
// or staging build points elsewhere without touching code.
#pragma once

#include <QString>

namespace tamvoria {

// The HTTPS origin of the cloud service, without a trailing slash.
QString cloudServiceOrigin();
// The origin followed by "/api/v1": the client's default base address.
QString defaultCloudBaseUrl();

} // namespace tamvoria
