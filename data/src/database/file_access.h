// Whether this process may change a database file, asked before it is opened:
// a file or folder marked read-only is taken as read-only even where the
// system would let the process write it anyway (an administrator's account),
// so that the user's choice is respected and nothing is written.
#pragma once

#include <QString>

namespace tamvoria {

enum class DatabaseFileAccess {
    writable,
    missing,
    readOnlyFile,   // the file itself refuses changes
    readOnlyFolder, // its folder does: SQLite could not keep its journal beside it
};

DatabaseFileAccess databaseFileAccess(const QString& path);

// Whether new files can be made in `folder`, by the same rule (its owner's
// mark decides for an administrator's account too). A folder not there yet
// is judged by the nearest folder above it that is: it would be made there.
bool folderAcceptsWrites(const QString& folder);

// A write-ahead log beside the file holds commits that never reached it (the
// writer was stopped before it could fold them back): the file alone is not
// the company's last state.
bool logHoldsChanges(const QString& path);

// The file is there and may only be read.
inline bool refusesWrites(DatabaseFileAccess access) {
    return access == DatabaseFileAccess::readOnlyFile || access == DatabaseFileAccess::readOnlyFolder;
}

} // namespace tamvoria
