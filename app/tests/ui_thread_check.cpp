// Event-delivery bookkeeping of the test application and the check's report.
#include "ui_thread_check.h"

#include "database/sync_call_check.h"

#include <QEvent>
#include <QMetaEnum>
#include <QThread>

#include <gtest/gtest.h>

#include <cxxabi.h>
#include <execinfo.h>

#include <cstdlib>
#include <memory>

namespace tamvoria::test {

namespace {

// The events the UI thread is delivering, innermost last.
struct Delivery {
    const QObject* receiver;
    QEvent::Type type;
};
// Has no lock: notify pushes and pops here only on the application's own thread.
std::vector<Delivery>& uiDeliveries() {
    static std::vector<Delivery> stack;
    return stack;
}
// A count rather than a flag, so allowed blocks can nest: with two open the depth is 2, and ending
// the inner one leaves 1, still allowed.
int& uiAllowedDepth() {
    static int depth = 0;
    return depth;
}

std::string describeDelivery(const Delivery& d) {
    // valueToKey gives null for a value without an enumerator, such as a registered user event;
    // the number is printed then.
    const char* type = QMetaEnum::fromType<QEvent::Type>().valueToKey(d.type);
    std::string out = type ? type : std::to_string(int(d.type));
    out += " to ";
    out += d.receiver->metaObject()->className();
    if (!d.receiver->objectName().isEmpty())
        out += " '" + d.receiver->objectName().toStdString() + "'";
    return out;
}

// The frames of the calling thread, names demangled where the program exports them.
std::string callStack() {
    void* frames[48];
    const int n = backtrace(frames, 48);
    // backtrace_symbols returns one malloc'd block holding both the pointers and their texts, so a
    // single free of the array releases it all and no text is freed by itself.
    std::unique_ptr<char*, decltype(&std::free)> symbols(backtrace_symbols(frames, n), &std::free);
    std::string out;
    // Frames 0 and 1 are this function and caught(), which say nothing about the caller. A null
    // `symbols` leaves the result empty.
    for (int i = 2; symbols && i < n; ++i) {
        std::string line = symbols.get()[i];
        // A line such as "prog(_ZN3FooEv+0x1a) [0x55d0]" yields _ZN3FooEv; "prog(+0x1a)" has the
        // plus right after the bracket, so no name, and stays as it is.
        const auto open = line.find('('), plus = line.find('+', open);
        if (open != std::string::npos && plus != std::string::npos && plus > open + 1) {
            int status = 0;
            const std::string mangled = line.substr(open + 1, plus - open - 1);
            std::unique_ptr<char, decltype(&std::free)> name(
                abi::__cxa_demangle(mangled.c_str(), nullptr, nullptr, &status), &std::free);
            // A name that is not a mangled C++ one, such as main, gives a nonzero status and keeps
            // the whole line.
            if (status == 0 && name)
                line = name.get();
        }
        out += "  " + line + "\n";
    }
    return out;
}

} // namespace

bool CheckedTestApplication::notify(QObject* receiver, QEvent* event) {
    if (QThread::currentThread() != thread())
        return QApplication::notify(receiver, event);
    uiDeliveries().push_back({receiver, event->type()});
    // Pops after the return value is computed, and also when a handler throws, so the entry covers
    // the whole delivery, including events sent from inside it.
    struct Pop {
        ~Pop() { uiDeliveries().pop_back(); }
    } pop;
    return QApplication::notify(receiver, event);
}

UiThreadDatabaseCheck::UiThreadDatabaseCheck(Scope scope, bool reportFailures)
    : _scope(scope), _report(reportFailures) {
    // The new handler replaces the previous one instead of chaining to it, so with nested checks
    // only the innermost records a call.
    _previous = SyncCallCheck::setHandler([this] { caught(); });
}

UiThreadDatabaseCheck::~UiThreadDatabaseCheck() {
    // Puts back what the constructor found, which is right only if checks end in the reverse order
    // of their creation.
    SyncCallCheck::setHandler(std::move(_previous));
}

// The delivery is tested first, so an allowed block excuses only calls made outside every event.
void UiThreadDatabaseCheck::caught() {
    const auto& stack = uiDeliveries();
    std::string where;
    if (!stack.empty())
        where = "while delivering " + describeDelivery(stack.back());
    else if (_scope == Scope::everything && uiAllowedDepth() == 0)
        where = "from the test body";
    else
        return;
    _calls.push_back(where);
    if (_report)
        ADD_FAILURE() << "Synchronous database call on the UI thread " << where
                      << "; use AppDatabase::run. Called from:\n"
                      << callStack();
}

AllowDatabaseOnUiThread::AllowDatabaseOnUiThread() {
    ++uiAllowedDepth();
}

AllowDatabaseOnUiThread::~AllowDatabaseOnUiThread() {
    --uiAllowedDepth();
}

} // namespace tamvoria::test
