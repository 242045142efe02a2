// The test check that no screen or provider calls the database synchronously
// on the UI thread. The test application records which event the UI thread is
// delivering; while a UiThreadDatabaseCheck lives, a synchronous call of any
// AppDatabase handle made during such a delivery (a click, a key, a timer, a
// finished job's continuation, a deferred deletion) fails the running test,
// naming the event, its receiver and the call stack. The test body's own calls
// between events (seeding rows, checking them) stay allowed, unless the check
// is made with Scope::everything (to cover a screen built by the test body).
#pragma once

#include <QApplication>

#include <functional>
#include <string>
#include <vector>

namespace tamvoria::test {

// The application of the test programs: QApplication that marks each event
// delivery for the check.
class CheckedTestApplication final : public QApplication {
  public:
    CheckedTestApplication(int& argc, char** argv) : QApplication(argc, argv) {}
    bool notify(QObject* receiver, QEvent* event) override;
};

class UiThreadDatabaseCheck {
  public:
    enum class Scope {
        events,     // calls made while the UI thread delivers an event
        everything, // every call on the UI thread, the test body's included
    };
    // reportFailures false: calls are only recorded (the check's own tests).
    explicit UiThreadDatabaseCheck(Scope scope = Scope::events, bool reportFailures = true);
    ~UiThreadDatabaseCheck();
    UiThreadDatabaseCheck(const UiThreadDatabaseCheck&) = delete;
    UiThreadDatabaseCheck& operator=(const UiThreadDatabaseCheck&) = delete;

    // One description per call caught, in order.
    const std::vector<std::string>& calls() const { return _calls; }

  private:
    void caught();

    Scope _scope;
    bool _report;
    std::vector<std::string> _calls;
    std::function<void()> _previous;
};

// The test body's own synchronous calls inside this scope are allowed even
// under Scope::everything (events delivered meanwhile are still checked).
class AllowDatabaseOnUiThread {
  public:
    AllowDatabaseOnUiThread();
    ~AllowDatabaseOnUiThread();
    AllowDatabaseOnUiThread(const AllowDatabaseOnUiThread&) = delete;
    AllowDatabaseOnUiThread& operator=(const AllowDatabaseOnUiThread&) = delete;
};

} // namespace tamvoria::test
