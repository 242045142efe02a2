// The dashboard state's copies and the holder's loads.
#include "core/providers/dashboard_state.h"

#include "database/database_errors.h"
#include "providers/future_provider.h"

#include <QPromise>

#include <utility>

namespace tamvoria {

namespace {

// Rethrowing is the way to get the type back out of an exception_ptr, which must not be null here.
// AppException is caught first so that its own message() is shown rather than what().
QString dashboardErrorText(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const AppException& e) {
        return e.message();
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return QStringLiteral("Unknown error");
    }
}

} // namespace

// An absent change keeps the old value, but a list that is given and empty replaces it: chartData
// holding an empty vector clears the chart.
DashboardState DashboardState::copyWith(bool loading, DashboardStateChanges changes) const {
    DashboardState next;
    next.isLoading = loading;
    next.stats = changes.stats ? changes.stats : stats;
    next.chartData = changes.chartData ? std::move(*changes.chartData) : chartData;
    next.expenses = changes.expenses ? std::move(*changes.expenses) : expenses;
    next.transactions = changes.transactions ? std::move(*changes.transactions) : transactions;
    // The old error is not carried over, so the copyWith(true) at the start of a load already
    // clears the last failure from the state.
    next.error = std::move(changes.error);
    next.lastRefresh = changes.lastRefresh ? changes.lastRefresh : lastRefresh;
    return next;
}

DashboardNotifier::DashboardNotifier(DashboardSource& source, std::optional<QString> tenantId, Clock& clock,
                                     QObject* parent)
    : QObject(parent), _source(source), _tenantId(std::move(tenantId)), _clock(clock) {
    // This load publishes its loading state before anyone can connect to changed(), so the creator
    // has to read state() for it.
    if (_tenantId)
        loadDashboard();
}

DashboardNotifier::~DashboardNotifier() {
    // Whoever waits for a load of a holder that has gone waits no longer.
    for (auto& promise : _waiting)
        promise->finish();
}

QFuture<void> DashboardNotifier::loadDashboard() {
    if (!_tenantId)
        return QtFuture::makeReadyFuture();
    // Raising the number makes every load still running an old one. If load 1 ends after load 2
    // has started, settle sees 1 against 2 and drops its result.
    const quint64 generation = ++_generation;
    auto promise = std::make_shared<QPromise<void>>();
    promise->start();
    // The promise waits for the newest load, not for its own: a caller whose load is overtaken
    // finishes together with the newer one.
    _waiting.push_back(promise);
    publish(_state.copyWith(true));

    QFuture<DashboardFigures> future;
    // A source that throws instead of returning a failed future is turned into one, so settle
    // still ends the loading state and releases those who wait.
    try {
        future = _source.load(*_tenantId);
    } catch (...) {
        future = QtFuture::makeExceptionalFuture<DashboardFigures>(std::current_exception());
    }
    whenFinished(this, future,
                 [this, generation](QFuture<DashboardFigures> done) { settle(generation, std::move(done)); });
    return promise->future();
}

void DashboardNotifier::reloadAfterChange() {
    if (!_tenantId)
        return;
    if (_changeLoadRunning) {
        _changedAgain = true;
        return;
    }
    _changeLoadRunning = true;
    whenFinished(this, loadDashboard(), [this](const QFuture<void>&) {
        // Cleared before the next call, which would otherwise only set _changedAgain and return
        // without loading. With writes A, B and C, A starts a load, B and C set the flag, and one
        // more load follows.
        _changeLoadRunning = false;
        if (std::exchange(_changedAgain, false))
            reloadAfterChange();
    });
}

void DashboardNotifier::settle(quint64 generation, QFuture<DashboardFigures> done) {
    // Overtaken: the newer load decides the figures and ends the loading.
    if (generation != _generation)
        return;
    try {
        DashboardFigures figures = takeFutureResult(done);
        publish(_state.copyWith(false, {.stats = figures.stats,
                                        .chartData = std::move(figures.chartData),
                                        .expenses = std::move(figures.expenses),
                                        .transactions = std::move(figures.transactions),
                                        .lastRefresh = _clock.now()}));
    } catch (...) {
        // Only the error is given, so the figures and lastRefresh of the last good load stay in
        // the state.
        publish(_state.copyWith(false, {.error = dashboardErrorText(std::current_exception())}));
    }
    // The state is published before the promises finish, so whoever waited finds the result in it.
    // The list is moved out first because finishing a promise may run code that starts a load and
    // adds to _waiting during the loop.
    auto waiting = std::move(_waiting);
    _waiting.clear();
    for (auto& promise : waiting)
        promise->finish();
}

void DashboardNotifier::publish(DashboardState next) {
    _state = std::move(next);
    emit changed();
}

} // namespace tamvoria
