// A home folder for the program itself (build/runner/pellwick) over a copy of
// a generated set: the set copied in as its company file (and flushed, so the
// writing back of the copy does not fall on the measured launches or sales),
// and the device account of the set's company, as the setup would have left
// it, so the program opens straight onto its dashboard. What the launched
// program is given to live in that home and nowhere else.
#pragma once

#include <QProcessEnvironment>
#include <QString>

namespace tamvoria::bench {

// TAMVORIA_SHOP_FILE, else the small set, built in `dataFolder` the first time.
QString shopFileOrSmall(const QString& dataFolder);

// Makes `folder` afresh (anything in it is removed) and returns it.
QString prepareProgramHome(const QString& setFile, const QString& folder);
// Whether the program's next start is the first of the day, which starts the daily backup.
void setDailyBackupDue(const QString& home, bool due);
// This process's environment with HOME and the XDG folders in `home`.
QProcessEnvironment programEnvironment(const QString& home);

} // namespace tamvoria::bench
