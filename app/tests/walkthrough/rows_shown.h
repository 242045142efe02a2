// The rows a router's page shows in its list: the list views on the page
// that are shown, once their rows have come (-1: no list shown).
#pragma once

#include "core/router/app_router.h"
#include "provider_test_support.h"

#include <QAbstractItemView>

#include <algorithm>

namespace tamvoria::test {

inline int rowsShown(AppRouter& router) {
    int rows = -1;
    waitUntil(
        [&] {
            rows = -1;
            if (QWidget* page = router.currentPage())
                for (QAbstractItemView* view : page->findChildren<QAbstractItemView*>())
                    if (view->isVisible() && view->model())
                        rows = std::max(rows, view->model()->rowCount());
            return rows > 0;
        },
        3000);
    return rows;
}

} // namespace tamvoria::test
