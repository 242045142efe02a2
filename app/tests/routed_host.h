// The pieces the screen tests mount a router with: a stand-in page for each
// screen a test does not build, and the router's view filling a shown host.
#pragma once

#include "core/router/app_router.h"

#include <QLabel>
#include <QSize>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QWidget>

namespace tamvoria::test {

// A label named after the screen it stands for, so a test finds where a
// route led without building that screen.
inline QWidget* standInPage(const QString& screen) {
    auto* page = new QLabel(screen);
    page->setObjectName(screen);
    return page;
}

// A router over `config` whose view fills `host`, the host shown at `size`.
inline AppRouter* routedHost(RouterConfig config, QWidget* host, const QSize& size) {
    AppRouter* router = AppRouter::create(std::move(config), host);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(router->view());
    host->resize(size);
    host->show();
    return router;
}

} // namespace tamvoria::test
