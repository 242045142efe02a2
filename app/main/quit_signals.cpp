// The self-pipe behind QuitSignals: the signal handler writes one byte, which
// is all it may safely do; the notifier reads it on the UI thread.
#include "main/quit_signals.h"

#include "core/utils/app_logger.h"

#include <QCoreApplication>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <cerrno>
#include <csignal>
#include <fcntl.h>
#include <unistd.h>
#endif

namespace tamvoria {

#ifdef Q_OS_UNIX
namespace quit_signals_detail {

constexpr int kSignals[] = {SIGTERM, SIGINT};

// Written before the handlers are installed, read by them only.
int pipeEnds[2] = {-1, -1};
struct sigaction previous[std::size(kSignals)];

void onQuitSignal(int) {
    const int saved = errno;
    const char byte = 1;
    // A full pipe already holds a wake-up; nothing more is needed.
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

} // namespace quit_signals_detail
#endif

QuitSignals::QuitSignals(QObject* parent) : QObject(parent) {
#ifdef Q_OS_UNIX
    using namespace quit_signals_detail;
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        AppLogger::w(QStringLiteral("SIGTERM and SIGINT keep their default: no pipe for them"));
        pipeEnds[0] = pipeEnds[1] = -1;
        return;
    }
    _notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(_notifier, &QSocketNotifier::activated, this, &QuitSignals::onSignal);
    struct sigaction action = {};
    action.sa_handler = onQuitSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &action, &previous[i]);
#endif
}

QuitSignals::~QuitSignals() {
#ifdef Q_OS_UNIX
    using namespace quit_signals_detail;
    if (!_notifier)
        return;
    for (size_t i = 0; i < std::size(kSignals); ++i)
        ::sigaction(kSignals[i], &previous[i], nullptr);
    delete _notifier;
    _notifier = nullptr;
    for (int& end : pipeEnds) {
        ::close(end);
        end = -1;
    }
#endif
}

void QuitSignals::onSignal() {
#ifdef Q_OS_UNIX
    char bytes[64];
    while (::read(quit_signals_detail::pipeEnds[0], bytes, sizeof bytes) > 0) {
    }
#endif
    if (!_asked)
        AppLogger::i(QStringLiteral("Asked to end by a signal; closing as on a normal quit"));
    _asked = true;
    // Every loop that runs ends, the main one and any wait of the start-up.
    QCoreApplication::exit(0);
}

} // namespace tamvoria
