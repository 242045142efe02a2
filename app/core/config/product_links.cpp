// The built-in product addresses, from the build settings.
#include "core/config/product_links.h"

#ifndef TAMVORIA_SITE_ORIGIN
// Used when the build sets no origin. The page functions append a path starting with a slash, so a
// value must not end with one.
#define TAMVORIA_SITE_ORIGIN "https://tamvoria.app"
#endif
#ifndef TAMVORIA_SUPPORT_EMAIL
#define TAMVORIA_SUPPORT_EMAIL "support@tamvoria.app"
#endif
#ifndef TAMVORIA_SUPPORT_PHONE
#define TAMVORIA_SUPPORT_PHONE "+249 91 234 5678"
#endif

namespace tamvoria {

QString productSiteOrigin() {
    // QStringLiteral takes only a string literal, so the build setting must carry its own quotes.
    return QStringLiteral(TAMVORIA_SITE_ORIGIN);
}

QUrl termsPageUrl() {
    return QUrl(productSiteOrigin() + QStringLiteral("/terms.html"));
}

QUrl privacyPageUrl() {
    return QUrl(productSiteOrigin() + QStringLiteral("/privacy.html"));
}

QString supportEmail() {
    return QStringLiteral(TAMVORIA_SUPPORT_EMAIL);
}

QString supportPhone() {
    return QStringLiteral(TAMVORIA_SUPPORT_PHONE);
}

} // namespace tamvoria
