// What a list does with the writes that come while its screen is not shown
// (another tab in front): it keeps what they changed of the tables it follows,
// merged into one change, and reads nothing; shown again, it takes them as one
// write, so a tab behind the counter costs a sale nothing and still comes back
// current.
#pragma once

#include "database/row_changes.h"

#include <QStringList>

#include <optional>
#include <utility>

namespace tamvoria {

class HeldChanges {
  public:
    bool isHeld() const { return _held; }
    // Holds, or ends the holding and gives `follow` what the writes meanwhile
    // changed (nothing when none came).
    template <class Follow> void set(bool held, Follow follow) {
        if (held)
            _held = true;
        else if (const auto missed = release())
            follow(*missed);
    }
    // While held, keeps the part of `changes` that touches `followed` and
    // says so; otherwise false (the caller follows the change itself).
    bool keep(const DatabaseChanges& changes, const QStringList& followed) {
        if (!_held)
            return false;
        if (changes.everything)
            _kept.everything = true;
        else
            for (const QString& table : followed)
                if (const auto rows = changes.rowsOf(table))
                    _kept.tables[table].merge(*rows);
        return true;
    }

  private:
    std::optional<DatabaseChanges> release() {
        _held = false;
        if (_kept.isEmpty())
            return std::nullopt;
        return std::exchange(_kept, {});
    }

    bool _held = false;
    DatabaseChanges _kept;
};

} // namespace tamvoria
