// Putting a finished file in place in one step: a reader of the target sees
// either the old file or the complete new one, never a half-copied file.
#pragma once

#include <QString>

namespace tamvoria {

// Renames `from` over `to` (same file system), replacing any file there.
// Raises FileAccessError naming both paths.
void moveReplacing(const QString& from, const QString& to);
// Copies `from` to a temporary name beside `to`, then moves it over `to`. On a
// failure nothing is left at the temporary name and `to` is unchanged.
void copyReplacing(const QString& from, const QString& to);

} // namespace tamvoria
