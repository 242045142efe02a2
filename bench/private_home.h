// A home folder of the benchmark program's own for as long as it runs: HOME
// and the XDG folders point into a fresh temporary folder (removed at the
// end), so that nothing a benchmark saves through the standard locations
// (Documents, application data, settings, logs) lands in the real home.
// In the system's temporary folder, not in memory: benchmarks write large files.
#pragma once

#include <QByteArray>
#include <QDir>
#include <QTemporaryDir>

namespace tamvoria::bench {

class PrivateHome {
  public:
    PrivateHome() {
        if (!_dir.isValid())
            qFatal("Cannot create a private home folder for the benchmarks");
        const QByteArray home = _dir.path().toUtf8();
        qputenv("HOME", home);
        qputenv("XDG_CONFIG_HOME", home + "/.config");
        qputenv("XDG_DATA_HOME", home + "/.local/share");
        qputenv("XDG_CACHE_HOME", home + "/.cache");
        qputenv("XDG_STATE_HOME", home + "/.local/state");
        qunsetenv("XDG_DOCUMENTS_DIR");
    }
    PrivateHome(const PrivateHome&) = delete;
    PrivateHome& operator=(const PrivateHome&) = delete;

  private:
    QTemporaryDir _dir{QDir::tempPath() + QStringLiteral("/tamvoria-bench-home-XXXXXX")};
};

} // namespace tamvoria::bench
