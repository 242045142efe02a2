// Reads the 32-byte log header and the 24-byte frame headers (SQLite's file
// format); checksums are not verified, the salts alone end the current round.
#include "log_frames.h"

#include <QFile>
#include <QtEndian>

namespace tamvoria::bench {

std::vector<LogFrame> readLogFrames(const QString& walPath) {
    QFile f(walPath);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = f.readAll();
    if (bytes.size() < 32)
        return {};
    const auto word = [&](qsizetype at) { return qFromBigEndian<quint32>(bytes.constData() + at); };
    const quint32 pageSize = word(8), salt1 = word(16), salt2 = word(20);
    std::vector<LogFrame> frames;
    for (qsizetype at = 32; at + 24 + qsizetype(pageSize) <= bytes.size(); at += 24 + qsizetype(pageSize)) {
        if (word(at + 8) != salt1 || word(at + 12) != salt2)
            break; // a frame of an earlier round of the log
        frames.push_back({word(at), word(at + 4)});
    }
    return frames;
}

} // namespace tamvoria::bench
