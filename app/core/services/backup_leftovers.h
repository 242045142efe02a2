// What a backup or restore killed midway leaves behind: the copy it was still
// building ("<name>.partial-<id>", with the SQLite journal of that copy) and
// the staged database of an unfinished swap ("<live>.restoring"). Nothing of
// this process builds such files while it starts or restores, so whatever is
// found then is a leftover and goes.
#pragma once

#include <QString>

namespace tamvoria {

// Removes the unfinished copies in `folder` (not in its sub-folders); how many went.
int removeUnfinishedCopies(const QString& folder);
// Removes the unfinished copies beside the live file, in its "backups" folder
// and in the automatic backup folder, and a staged database of a swap that
// never finished. Failures are logged and skipped.
void removeRestoreLeftovers(const QString& livePath);

} // namespace tamvoria
