// The global error hooks. An exception that escapes an event handler is a
// fault of one screen, not of the shop's day: it is logged as an error entry,
// handed to the analytics stand-in and printed to the console, and the event
// loop goes on. An error that ends the process is logged on the way out.
#pragma once

#include <QApplication>

#include <exception>
#include <functional>

namespace tamvoria {

// Logs an error nothing else caught: an error entry, then the analytics stand-in.
void reportUncaughtError(const QString& where, const std::exception_ptr& error);

// Runs one event delivery; an exception leaving it is reported, printed to
// the console and counted as not handled (false).
bool deliverGuarded(const std::function<bool()>& deliver);

// Logs an exception that would end the process before the default handler aborts.
void installTerminateHook();

// The application object of the entry function: every event goes through deliverGuarded.
class QuorvaneApplication final : public QApplication {
  public:
    QuorvaneApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

} // namespace tamvoria
