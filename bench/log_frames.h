// The frames of a write-ahead log file as SQLite would replay them: those of
// the log's current round (salts matching its header), each with its page and,
// for the last frame of a commit, the file's size in pages after it.
#pragma once

#include <QString>

#include <vector>

namespace tamvoria::bench {

struct LogFrame {
    quint32 page = 0;
    quint32 commitPages = 0; // 0: not the last frame of a commit
};

std::vector<LogFrame> readLogFrames(const QString& walPath);

} // namespace tamvoria::bench
