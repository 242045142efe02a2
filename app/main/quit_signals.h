// Ending the program on SIGTERM (what the desktop sends at logout or
// shutdown) and SIGINT (Ctrl+C in a terminal) as on a normal quit. The
// handler itself only writes a byte into a pipe; the event loop reads it and
// ends every loop that runs, so the program's own close follows: the database
// handles fold their logs back into the company file and leave no side file.
// One object for the life of the entry function; it puts the previous
// handlers back when it goes.
#pragma once

#include <QObject>

class QSocketNotifier;

namespace tamvoria {

class QuitSignals final : public QObject {
    Q_OBJECT
  public:
    explicit QuitSignals(QObject* parent = nullptr);
    ~QuitSignals() override;
    QuitSignals(const QuitSignals&) = delete;
    QuitSignals& operator=(const QuitSignals&) = delete;

    // Whether one of the signals came: a loop it ended before the main one
    // (a wait during the start-up) must not lead on into the window.
    bool quitAsked() const { return _asked; }

  private:
    void onSignal();

    QSocketNotifier* _notifier = nullptr;
    bool _asked = false;
};

} // namespace tamvoria
