// Where the cloud and viewer services put decrypted and plain backup copies:
// in private folders (0700, files 0600), under names whose part taken from a
// server id keeps a safe character set, so an id can never name a path.
#pragma once

#include <QByteArray>
#include <QString>

namespace tamvoria {

class PrivateTempFolder;

// The id with every character outside [A-Za-z0-9._-] replaced by "_", at most
// 64 characters; an id that had to change gets a short hash of itself, so two
// different ids never share a name.
QString safeFileNamePart(const QString& id);

// A private folder that lasts until the process ends: downloaded backups wait
// there for the caller that restores them. Raises FileAccessError when the
// temporary folder cannot be made.
PrivateTempFolder& cloudSessionFolder();

// Writes the bytes into a new file readable by its owner only (replacing an
// earlier file of that name). Raises FileAccessError.
void writePrivateFile(const QString& path, const QByteArray& bytes);

} // namespace tamvoria
