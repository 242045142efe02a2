// Every call passes to SQLite's own default file layer; a database file's
// sync first sleeps, or waits to be let go.
#include "slow_sync_vfs.h"

#include "connection/native/sqlite_connection.h"

#include <sqlite3.h>

#include <atomic>
#include <condition_variable>
#include <cstring>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace tamvoria::test {

namespace {

// Puts a wrapper in front of SQLite's default VFS and makes it the default in its place. Opening a
// file creates a File with the real layer's file object directly behind it, and each later call
// finds that object and forwards to its method table. Only xSync adds anything of its own, a pause
// before forwarding. The test steers it from outside through these globals: atomics carry the
// delay and the counters, while the held flag goes with the mutex and the condition variable that
// waiting syncs sleep on.
sqlite3_vfs* g_real = nullptr;
sqlite3_vfs g_vfs;
std::atomic<int> g_delayMs{0};
std::atomic<int> g_started{0};
std::atomic<int> g_underWay{0};
std::atomic<int> g_gaveUp{0};
std::mutex g_holdMutex;
std::condition_variable g_letGo;
bool g_held = false; // under g_holdMutex

// SQLite allocates this and hands it back as a sqlite3_file*, so base has to stay the first member
// for the cast in of() to hold.
struct File {
    sqlite3_file base;
    // Set when the file is opened and read at each sync to tell the main database from logs and
    // journals.
    bool database;
    // The real object starts right after this struct, in the extra bytes that szOsFile asks SQLite
    // to allocate.
    sqlite3_file* real() { return reinterpret_cast<sqlite3_file*>(this + 1); }
};

File* of(sqlite3_file* f) { return reinterpret_cast<File*>(f); }
// Read from the file at each call, because a layer may give different files different method
// tables.
const sqlite3_io_methods* io(sqlite3_file* f) { return of(f)->real()->pMethods; }

int xClose(sqlite3_file* f) { return io(f)->xClose(of(f)->real()); }
int xRead(sqlite3_file* f, void* b, int n, sqlite3_int64 o) { return io(f)->xRead(of(f)->real(), b, n, o); }
int xWrite(sqlite3_file* f, const void* b, int n, sqlite3_int64 o) {
    return io(f)->xWrite(of(f)->real(), b, n, o);
}
int xTruncate(sqlite3_file* f, sqlite3_int64 s) { return io(f)->xTruncate(of(f)->real(), s); }
// Locks and releases by itself, so it must not be called with the mutex already taken: std::mutex
// is not recursive.
bool held() {
    const std::lock_guard lock(g_holdMutex);
    return g_held;
}

int xSync(sqlite3_file* f, int flags) {
    // Read once, so the value that decides on a pause is also the one slept.
    const int delay = g_delayMs.load();
    if (of(f)->database && (delay > 0 || held())) {
        // Raised before g_started, so a test that sees the started count rise finds the sync
        // already under way.
        ++g_underWay;
        ++g_started;
        std::unique_lock lock(g_holdMutex);
        // Checked again under the lock, since letGo() may have run after the first check. The sync
        // then takes the other branch and sleeps the delay, which may be 0.
        if (g_held) {
            // Waiting releases the mutex, so letGo() can get in. A false result means the flag was
            // still set when the time ran out; the sync then goes ahead and is counted.
            if (!g_letGo.wait_for(lock, SlowDatabaseSyncs::kMostHeld, [] { return !g_held; }))
                ++g_gaveUp;
            lock.unlock();
        } else {
            // Unlocked before sleeping, or hold() and letGo() would block for the whole delay.
            lock.unlock();
            std::this_thread::sleep_for(std::chrono::milliseconds(delay));
        }
        // Lowered before the real sync, so underWay() covers the added pause alone.
        --g_underWay;
    }
    return io(f)->xSync(of(f)->real(), flags);
}
int xFileSize(sqlite3_file* f, sqlite3_int64* s) { return io(f)->xFileSize(of(f)->real(), s); }
int xLock(sqlite3_file* f, int l) { return io(f)->xLock(of(f)->real(), l); }
int xUnlock(sqlite3_file* f, int l) { return io(f)->xUnlock(of(f)->real(), l); }
int xCheckReservedLock(sqlite3_file* f, int* r) { return io(f)->xCheckReservedLock(of(f)->real(), r); }
int xFileControl(sqlite3_file* f, int op, void* a) { return io(f)->xFileControl(of(f)->real(), op, a); }
int xSectorSize(sqlite3_file* f) { return io(f)->xSectorSize(of(f)->real()); }
int xDeviceCharacteristics(sqlite3_file* f) { return io(f)->xDeviceCharacteristics(of(f)->real()); }
int xShmMap(sqlite3_file* f, int i, int s, int e, void volatile** p) {
    return io(f)->xShmMap(of(f)->real(), i, s, e, p);
}
int xShmLock(sqlite3_file* f, int o, int n, int fl) { return io(f)->xShmLock(of(f)->real(), o, n, fl); }
void xShmBarrier(sqlite3_file* f) { io(f)->xShmBarrier(of(f)->real()); }
int xShmUnmap(sqlite3_file* f, int d) { return io(f)->xShmUnmap(of(f)->real(), d); }
int xFetch(sqlite3_file* f, sqlite3_int64 o, int n, void** p) { return io(f)->xFetch(of(f)->real(), o, n, p); }
int xUnfetch(sqlite3_file* f, sqlite3_int64 o, void* p) { return io(f)->xUnfetch(of(f)->real(), o, p); }

// Filled by position, so the order must match the fields of sqlite3_io_methods.
const sqlite3_io_methods g_io = {3,         xClose,     xRead,        xWrite,
                                 xTruncate, xSync,      xFileSize,    xLock,
                                 xUnlock,   xCheckReservedLock, xFileControl, xSectorSize,
                                 xDeviceCharacteristics, xShmMap, xShmLock, xShmBarrier,
                                 xShmUnmap, xFetch,     xUnfetch};

int xOpen(sqlite3_vfs*, const char* name, sqlite3_file* f, int flags, int* outFlags) {
    File* file = of(f);
    // SQLite states the kind of file in the open flags; journals, logs and temporary files come
    // with other flags.
    file->database = (flags & SQLITE_OPEN_MAIN_DB) != 0;
    const int rc = g_real->xOpen(g_real, name, file->real(), flags, outFlags);
    // SQLite closes a file whose methods are set, even after a failed open. If the real layer left
    // them null, the wrapper must too, or xClose would follow a null table.
    file->base.pMethods = file->real()->pMethods ? &g_io : nullptr;
    return rc;
}
int xDelete(sqlite3_vfs*, const char* n, int s) { return g_real->xDelete(g_real, n, s); }
int xAccess(sqlite3_vfs*, const char* n, int fl, int* r) { return g_real->xAccess(g_real, n, fl, r); }
int xFullPathname(sqlite3_vfs*, const char* n, int s, char* out) {
    return g_real->xFullPathname(g_real, n, s, out);
}
void* xDlOpen(sqlite3_vfs*, const char* n) { return g_real->xDlOpen(g_real, n); }
void xDlError(sqlite3_vfs*, int n, char* m) { g_real->xDlError(g_real, n, m); }
void (*xDlSym(sqlite3_vfs*, void* h, const char* s))(void) { return g_real->xDlSym(g_real, h, s); }
void xDlClose(sqlite3_vfs*, void* h) { g_real->xDlClose(g_real, h); }
int xRandomness(sqlite3_vfs*, int n, char* out) { return g_real->xRandomness(g_real, n, out); }
int xSleep(sqlite3_vfs*, int us) { return g_real->xSleep(g_real, us); }
int xCurrentTime(sqlite3_vfs*, double* t) { return g_real->xCurrentTime(g_real, t); }
int xGetLastError(sqlite3_vfs*, int n, char* m) { return g_real->xGetLastError(g_real, n, m); }
int xCurrentTimeInt64(sqlite3_vfs*, sqlite3_int64* t) { return g_real->xCurrentTimeInt64(g_real, t); }

} // namespace

SlowDatabaseSyncs::SlowDatabaseSyncs() {
    // SQLite takes the program's process-wide settings only before its first
    // use: starting it here first would leave them out for every later test.
    SqliteConnection::setTemporaryDirectory(QString());
    sqlite3_initialize();
    // A null name finds the current default, which exists once SQLite is initialised.
    g_real = sqlite3_vfs_find(nullptr);
    // Version 2 brought xCurrentTimeInt64, which the wrapper forwards.
    if (!g_real || g_real->iVersion < 2)
        throw std::runtime_error("no default SQLite file layer to wrap");
    std::memset(&g_vfs, 0, sizeof g_vfs);
    g_vfs.iVersion = 2;
    // Room for the wrapper's struct and the real layer's object in one allocation.
    g_vfs.szOsFile = int(sizeof(File)) + g_real->szOsFile;
    g_vfs.mxPathname = g_real->mxPathname;
    g_vfs.zName = "tamvoria-slow-database-syncs";
    g_vfs.xOpen = xOpen;
    g_vfs.xDelete = xDelete;
    g_vfs.xAccess = xAccess;
    g_vfs.xFullPathname = xFullPathname;
    g_vfs.xDlOpen = xDlOpen;
    g_vfs.xDlError = xDlError;
    g_vfs.xDlSym = xDlSym;
    g_vfs.xDlClose = xDlClose;
    g_vfs.xRandomness = xRandomness;
    g_vfs.xSleep = xSleep;
    g_vfs.xCurrentTime = xCurrentTime;
    g_vfs.xGetLastError = xGetLastError;
    g_vfs.xCurrentTimeInt64 = xCurrentTimeInt64;
    // The globals outlive an instance, so the settings and counts of an earlier one are cleared
    // here.
    g_delayMs = 0;
    g_started = 0;
    g_gaveUp = 0;
    // The 1 makes it the default, so connections that name no VFS get it.
    sqlite3_vfs_register(&g_vfs, 1);
}

SlowDatabaseSyncs::~SlowDatabaseSyncs() {
    // Frees syncs still waiting and clears the flag, which would otherwise hold up the next
    // instance.
    letGo();
    g_delayMs = 0;
    sqlite3_vfs_unregister(&g_vfs);
    sqlite3_vfs_register(g_real, 1);
}

// A sync already sleeping keeps the delay it read at its start.
void SlowDatabaseSyncs::setDelay(std::chrono::milliseconds delay) { g_delayMs = int(delay.count()); }
void SlowDatabaseSyncs::hold() {
    const std::lock_guard lock(g_holdMutex);
    g_held = true;
}

void SlowDatabaseSyncs::letGo() {
    {
        // The flag changes under the mutex, so a sync between testing it and falling asleep cannot
        // miss the wake-up.
        const std::lock_guard lock(g_holdMutex);
        g_held = false;
    }
    // Wakes all waiters, as several connections may be held at once.
    g_letGo.notify_all();
}

int SlowDatabaseSyncs::gaveUp() const { return g_gaveUp.load(); }
int SlowDatabaseSyncs::started() const { return g_started.load(); }
bool SlowDatabaseSyncs::underWay() const { return g_underWay.load() > 0; }

} // namespace tamvoria::test
