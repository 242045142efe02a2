// The application's identity from the generated version header.
#include "main/app_identity.h"

#include "main/app_version.h"

#include <QCoreApplication>

namespace tamvoria {

// Turns the version header's text macros into strings and gives Qt the application's name and
// joined version.
QString projectVersion() {
    return QStringLiteral(TAMVORIA_VERSION_TEXT);
}

QString projectBuildNumber() {
    // QStringLiteral accepts only a literal, so the macro must expand to quoted text.
    return QStringLiteral(TAMVORIA_BUILD_NUMBER_TEXT);
}

void applyApplicationIdentity() {
    QCoreApplication::setApplicationName(QStringLiteral("Tamvoria"));
    QCoreApplication::setApplicationVersion(projectVersion() + u'+' + projectBuildNumber());
}

} // namespace tamvoria
