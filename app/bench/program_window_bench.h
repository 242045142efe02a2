// What the benchmarks of the program's whole window share (the root view
// signed in to the shop, its tabs opened as a user opens them): the screen
// of a kind shown in front, its rows, a list scrolled to its end with the
// keys a user presses, a top-level window shown, and the cash account's
// statement exported from its own screen, from the press of its button to
// the message that the file was saved.
#pragma once

#include "bench_event_loop.h"
#include "core/workspace/workspace_state.h"
#include "database/app_database.h"
#include "main/quorvane_app.h"
#include "presentation/screens/accounts/account_detail_screen.h"
#include "presentation/widgets/snack_bar.h"
#include "presentation/widgets/shell/main_shell.h"
#include "providers/providers.h"
#include "shop_generator.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QStandardPaths>

#include <functional>

namespace tamvoria::bench {

template <class W> W* shown(QWidget& root) {
    for (W* w : root.findChildren<W*>())
        if (w->isVisible())
            return w;
    return nullptr;
}

// The table or list of rows the screen shows (the largest one shown).
inline QAbstractItemView* rowsView(QWidget* screen) {
    QAbstractItemView* best = nullptr;
    for (QAbstractItemView* v : screen->findChildren<QAbstractItemView*>())
        if (v->isVisible() && v->model() && (!best || v->model()->rowCount() > best->model()->rowCount()))
            best = v;
    return best;
}

// The rows of the screen `S` in front, once its tab has laid them out.
template <class S> QAbstractItemView* rowsShown(QWidget& root) {
    QAbstractItemView* view = nullptr;
    turnUntil(
        [&] {
            S* screen = shown<S>(root);
            view = screen ? rowsView(screen) : nullptr;
            return view != nullptr;
        },
        10000);
    return view;
}

// Ctrl+End on the view, again each time more rows came, until its last row
// shows its text and no more rows come; false if it never got there.
inline bool scrollToEnd(QAbstractItemView* view, const std::function<bool()>& reading) {
    if (!view)
        return false;
    QAbstractItemModel* m = view->model();
    const auto lastShown = [&] {
        const int last = m->rowCount() - 1;
        if (last < 0)
            return true;
        for (int column = 0; column < m->columnCount(); ++column)
            if (!m->index(last, column).data().toString().isEmpty())
                return true;
        return false;
    };
    // The keys move from the current row: the first one, as a user who tabs into the table has it.
    if (!view->currentIndex().isValid())
        view->setCurrentIndex(m->index(0, 0));
    for (int presses = 0; presses < 20000; ++presses) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_End, Qt::ControlModifier);
        QCoreApplication::sendEvent(view, &press);
        turnUntil([&] { return !reading() && !m->canFetchMore({}) && lastShown(); }, 200);
        turnUntil([&] { return !reading(); }, 60000);
        if (!m->canFetchMore({}) && view->currentIndex().row() == m->rowCount() - 1 &&
            turnUntil([&] { return !reading() && lastShown(); }, 10000))
            return true;
    }
    return false;
}

// Until every job and read queued on the handle by now, and by what their
// results start, has run; false if the handle never got there.
inline bool settled(AppDatabase& db) {
    for (int round = 0; round < 3; ++round) {
        turnUntil([] { return false; }, 20);
        QFuture<int> job = db.run([] { return 0; });
        QFuture<int> read = db.runRead([] { return 0; });
        if (!turnUntil([&] { return job.isFinished() && read.isFinished(); }, 180000))
            return false;
    }
    return true;
}

inline QWidget* topShown(const QString& name) {
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->objectName() == name && w->isVisible())
            return w;
    return nullptr;
}

// The shop's cash account (1100).
inline QString cashAccountId(ProviderContainer& c) {
    return c.read(databaseProvider)
        .select(QStringLiteral("SELECT id FROM accounts WHERE tenant_id = ? AND code = '1100'"), {kShopTenant})
        .at(0)
        .at(0)
        .toText();
}

// The cash account's statement in a tab of its own, its first rows shown.
inline AccountDetailScreen* openCashStatement(QuorvaneApp& app, ProviderContainer& c) {
    app.shell().workspace().openTab(QStringLiteral("/accounts/") + cashAccountId(c));
    AccountDetailScreen* screen = nullptr;
    turnUntil(
        [&] {
            screen = shown<AccountDetailScreen>(app);
            return screen && screen->statement() && screen->statement()->isLoaded() &&
                   !screen->statement()->isReading();
        },
        180000);
    return screen && screen->statement() && screen->statement()->isLoaded() ? screen : nullptr;
}

struct StatementExport {
    bool saved = false;
    double ms = 0; // the press of the button to the message that the file was saved
    qint64 fileBytes = 0;
};

// The statement's workbook exported as the user does it: its button pressed,
// until the screen says where the file was saved (the file is then removed,
// so the next export saves under the same name).
inline StatementExport exportStatement(QuorvaneApp& app, AccountDetailScreen& screen) {
    const QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    const auto saidSaved = [&] {
        SnackBar* bar = SnackBar::current(app.window());
        return bar && bar->text().contains(QStringLiteral(".xlsx"));
    };
    if (SnackBar* bar = SnackBar::current(app.window()))
        bar->close();
    auto* button = screen.findChild<QAbstractButton*>(QStringLiteral("exportExcelButton"));
    if (!button)
        return {};
    StatementExport out;
    QElapsedTimer timer;
    timer.start();
    button->click();
    out.saved = turnUntil(saidSaved, 120000, 1);
    out.ms = double(timer.nsecsElapsed()) / 1e6;
    for (const QFileInfo& file : QDir(folder).entryInfoList({QStringLiteral("*.xlsx")}, QDir::Files)) {
        out.fileBytes = file.size();
        QFile::remove(file.filePath());
    }
    return out;
}

} // namespace tamvoria::bench
