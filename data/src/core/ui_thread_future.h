// A future's end handed to the application's own thread (the UI thread), for
// a continuation that names a context object: onUiThread(db.run(job)).then(this, ...).
//
// Qt's then(context, f) looks at its context from the thread that finishes
// the future. A database job finishes on the handle's worker, which may find
// the context still alive, lose the processor, and only then post the
// continuation to an object the UI thread has deleted meanwhile (a screen
// closed, a provider disposed, a container replaced while the job ran): the
// event is then delivered to freed memory. The future given back finishes on
// the UI thread instead, so the context is looked at where it is deleted and
// a continuation whose context is gone is dropped. Results, errors and
// cancellation pass through unchanged (a job's future always ends with one of
// them); a future finished already is handed on at once.
//
// The result is copied, not taken: the same future may have other readers (a
// source that hands one future to every caller), and taking empties it for
// all of them. A large answer travels in a shared pointer.
#pragma once

#include <QCoreApplication>
#include <QFuture>

#include <type_traits>

namespace tamvoria {

template <class T> QFuture<T> onUiThread(const QFuture<T>& future) {
    // The application object outlives every job of the run.
    QCoreApplication* app = QCoreApplication::instance();
    if (!app)
        return future;
    return QFuture<T>(future).then(app, [](QFuture<T> done) -> T {
        if constexpr (std::is_void_v<T>)
            done.waitForFinished(); // raises the job's error, if any
        else if constexpr (std::is_copy_constructible_v<T>)
            return done.result();
        else
            return done.takeResult();
    });
}

} // namespace tamvoria
