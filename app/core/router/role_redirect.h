// The router's role redirect: where a navigation goes instead when the active
// role may not open the location. The router applies it on every navigation.
#pragma once

#include <QString>

#include <optional>

namespace tamvoria {

struct LocalProfile;

// matchedLocation: the matched path without its query. None: navigate as asked.
// A cashier is sent to "/pos", an accountant or a viewer to "/"; nobody is sent
// away from "/profile-picker".
std::optional<QString> roleRedirect(const LocalProfile* activeProfile, bool viewerMode,
                                    const QString& matchedLocation);

} // namespace tamvoria
