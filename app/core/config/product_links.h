// Where the product's own pages and support live: the site's terms and
// privacy pages and the support e-mail and telephone. Build settings
// (TAMVORIA_SITE_ORIGIN, TAMVORIA_SUPPORT_EMAIL, TAMVORIA_SUPPORT_PHONE), so
// a branded or staging build points elsewhere without touching code.
#pragma once

#include <QString>
#include <QUrl>

namespace tamvoria {

// The HTTPS origin of the product's site, without a trailing slash.
QString productSiteOrigin();
QUrl termsPageUrl();   // origin + "/terms.html"
QUrl privacyPageUrl(); // origin + "/privacy.html"
QString supportEmail();
// In international form ("+249 ...").
QString supportPhone();

} // namespace tamvoria
