// How a company file is journaled while a handle writes to it, and how it is
// left when the handle closes.
//
// Open for writing, the file runs with a write-ahead log and synchronous=FULL:
// a commit appends its pages to the "-wal" file and syncs that one file, so a
// sale the screen called done survives a power cut (SQLite syncs the log on
// every commit in this mode). The log is copied back into the file
// (checkpointed) once the commits pause, or at once when it has grown while
// they come without a pause, on a thread and connection of their own
// (log_checkpointer.h), so a sale never waits for it. The last handle
// to close returns the file to the rollback journal, which checkpoints and
// removes the log: a company file that is not open is whole on its own, opens
// in a read-only folder and can be copied as one file.
// Taking the log waits for another connection's write as every statement
// does; a handle whose own switch failed while another connection switched
// the file runs on the log all the same. Where the log cannot be used (a file
// system without shared memory, or another connection holding the file past
// the busy timeout) the rollback journal runs with synchronous=EXTRA, which also syncs the folder after the journal
// is removed, the commit point of that mode.
#pragma once

#include <chrono>

namespace tamvoria {

class SqliteConnection;

struct JournalSettings {
    // Off: the rollback journal with synchronous=FULL, as files were written
    // before the log (kept for measuring against).
    bool writeAheadLog = true;
    // Off: the handle keeps the journal the file has. For a handle open a
    // moment before the long-lived one: taking the log and leaving it at its
    // close would rewrite the file's header twice, each with its syncs, and
    // the long-lived handle takes the log again right after.
    bool switchJournal = true;
    // Past this many pages in the log, the log is checkpointed once no commit
    // has come for idleDelay.
    int idleCheckpointPages = 512;
    // Past this many, the checkpoint's thread starts at once, without waiting
    // for a quiet spell: sales one after another with no pause between them
    // still get their log copied, and the commit does not wait for it. Kept
    // small, so that each pass's sync of the company file is short (a sale's
    // own sync of the log shares the disk with it) and the log restarts
    // within the size it is kept at.
    int busyCheckpointPages = 2048;
    // Past this many, the commit itself checkpoints: writes that outrun the
    // checkpoint's thread (an import) still keep the log bounded.
    int forcedCheckpointPages = 32768;
    std::chrono::milliseconds idleDelay{300};
};

enum class JournalMode { writeAheadLog, rollback };

// Sets the journal of a connection that writes; returns the mode in force.
JournalMode applyJournalSettings(SqliteConnection& connection, const JournalSettings& settings);

struct CheckpointResult {
    bool complete = false;    // every page of the log is in the file
    bool interrupted = false; // cut short by sqlite3_interrupt
    int logPages = 0;
    int copiedPages = 0;
};

// Copies what it can of the log into the file without waiting for readers or
// writers of other connections.
CheckpointResult checkpointPassively(SqliteConnection& connection);

// On closing: returns the file to the rollback journal when no other
// connection has it open (the log is checkpointed and removed). Never waits
// and never throws; another connection still open leaves the log to the last
// one that closes.
void leaveWriteAheadLog(SqliteConnection& connection);

} // namespace tamvoria
