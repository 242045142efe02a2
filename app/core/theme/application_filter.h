// An event filter that watches the whole application, installed once.
#pragma once

#include <QApplication>

namespace tamvoria {

template <typename Filter>
void installOnApplication() {
    static Filter* filter = nullptr;
    if (filter || !qApp)
        return;
    filter = new Filter(qApp);
    qApp->installEventFilter(filter);
}

} // namespace tamvoria
