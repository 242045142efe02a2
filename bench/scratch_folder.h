// Where a benchmark writes its working files (copies of the set it measures,
// files of its own): the folder TAMVORIA_SCRATCH_DIR names, else the one the
// benchmark would use without it (the build folder, or beside the set). A copy
// of the large set is 2 GB: a run told to write elsewhere writes nothing here.
#pragma once

#include <QString>

namespace tamvoria::bench {

// The folder, made when missing.
QString scratchFolder(const QString& otherwise);
// The file `name` in that folder.
QString scratchFile(const QString& otherwise, const QString& name);

} // namespace tamvoria::bench
