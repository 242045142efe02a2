// The name and version the application reports to the system and writes into
// the records that name it (a backup's meta record): the project's version
// and the build number joined by "+", as in "1.4.0+12".
#pragma once

#include <QString>

namespace tamvoria {

QString projectVersion();     // "0.1.0"
QString projectBuildNumber(); // "1"

// Sets QCoreApplication's name ("Tamvoria") and version (version "+" build).
void applyApplicationIdentity();

} // namespace tamvoria
