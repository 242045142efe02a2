// Each operation is one QtKeychain job. The job deletes itself when it ends;
// a job that hangs (a vault that never answers) is left to itself once its
// time-out has failed the caller's future.
#include "core/platform/keychain_secure_store.h"

#include <QPromise>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

namespace tamvoria {

namespace keychain_store_detail {

// The caller's promise, settled once: by the job or by the time-out.
template <class T> struct PendingAnswer {
    // Held through a shared_ptr by the job's finished handler and the timer's handler, so it
    // outlives the method that handed out the future. Whichever handler comes first settles it.
    QPromise<T> promise;
    bool settled = false;

    PendingAnswer() { promise.start(); }
    // Runs when the last handler is gone, for instance when a job is destroyed without reporting.
    // An unfinished QPromise would merely cancel its future; this gives the waiting caller a
    // reason.
    ~PendingAnswer() {
        if (!settled)
            fail(QStringLiteral("The secure store ended the operation without an answer"));
    }
    void fail(const QString& why) {
        if (settled)
            return;
        // Set before finish(), which may run the caller's continuations at once.
        settled = true;
        promise.setException(std::make_exception_ptr(SecureStoreError(why)));
        promise.finish();
    }
    template <class... V> void succeed(V&&... value) {
        if (settled)
            return;
        settled = true;
        // QPromise<void> has no addResult, so write() and remove() call this without a value and
        // only finish.
        if constexpr (sizeof...(V) > 0)
            promise.addResult(std::forward<V>(value)...);
        promise.finish();
    }
};

// Call it after the finished handler is connected, from a thread with an event loop, as the timer
// needs one. The time-out fails only the future and does not stop the job: a write reported as
// failed may still reach the vault later.
template <class T>
void startJob(QKeychain::Job* job, const QString& key, std::chrono::milliseconds timeout,
              const std::shared_ptr<PendingAnswer<T>>& answer) {
    // The job frees itself after it has finished, so no caller deletes it and the handlers may
    // still read its error and text.
    job->setAutoDelete(true);
    job->setInsecureFallback(false);
    job->setKey(key);
    auto* timer = new QTimer(job); // goes with the job; fires only while it hangs
    timer->setSingleShot(true);
    QObject::connect(timer, &QTimer::timeout,
                     [answer] { answer->fail(QStringLiteral("The secure store did not answer in time")); });
    timer->start(timeout);
    job->start();
}

QString jobError(const QKeychain::Job* job) {
    // The library's text is filled in last, so a "%1" inside it is not taken for a placeholder.
    return QStringLiteral("Secure store error %1: %2").arg(int(job->error())).arg(job->errorString());
}

} // namespace keychain_store_detail

using keychain_store_detail::PendingAnswer;

KeychainSecureStore::KeychainSecureStore(QString service, std::chrono::milliseconds timeout)
    : _service(std::move(service)), _timeout(timeout) {}

// A missing entry is an answer, not an error: the future then holds an empty optional. Other
// errors arrive as a SecureStoreError when the result is taken.
QFuture<std::optional<QString>> KeychainSecureStore::read(const QString& key) {
    auto answer = std::make_shared<PendingAnswer<std::optional<QString>>>();
    auto* job = new QKeychain::ReadPasswordJob(_service);
    QObject::connect(job, &QKeychain::Job::finished, [answer, job] {
        if (job->error() == QKeychain::NoError)
            answer->succeed(std::optional<QString>(job->textData()));
        else if (job->error() == QKeychain::EntryNotFound)
            answer->succeed(std::optional<QString>());
        else
            answer->fail(keychain_store_detail::jobError(job));
    });
    QFuture<std::optional<QString>> future = answer->promise.future();
    keychain_store_detail::startJob(job, key, _timeout, answer);
    return future;
}

QFuture<void> KeychainSecureStore::write(const QString& key, const QString& value) {
    auto answer = std::make_shared<PendingAnswer<void>>();
    auto* job = new QKeychain::WritePasswordJob(_service);
    job->setTextData(value);
    QObject::connect(job, &QKeychain::Job::finished, [answer, job] {
        if (job->error() == QKeychain::NoError)
            answer->succeed();
        else
            answer->fail(keychain_store_detail::jobError(job));
    });
    QFuture<void> future = answer->promise.future();
    keychain_store_detail::startJob(job, key, _timeout, answer);
    return future;
}

QFuture<void> KeychainSecureStore::remove(const QString& key) {
    auto answer = std::make_shared<PendingAnswer<void>>();
    auto* job = new QKeychain::DeletePasswordJob(_service);
    QObject::connect(job, &QKeychain::Job::finished, [answer, job] {
        // An entry that is already gone counts as removed, so removing twice succeeds.
        if (job->error() == QKeychain::NoError || job->error() == QKeychain::EntryNotFound)
            answer->succeed();
        else
            answer->fail(keychain_store_detail::jobError(job));
    });
    QFuture<void> future = answer->promise.future();
    keychain_store_detail::startJob(job, key, _timeout, answer);
    return future;
}

SecureStore& deviceSecureStore() {
    // Built on the first call with the default service and time-out, and shared by all callers
    // until the process ends.
    static KeychainSecureStore store;
    return store;
}

} // namespace tamvoria
