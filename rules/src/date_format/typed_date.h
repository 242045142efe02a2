// A date as a person types it into a date field: year, month and day as
// numbers, the year first ("2027/1/10") or last ("10/1/2027"), parted by "/",
// "-", "." or spaces, in Western or Arabic-Indic digits; the marks that keep
// digits in their order inside Arabic text are passed over.
#pragma once

#include <QDate>
#include <QStringView>

#include <optional>

namespace tamvoria {

// The date the text names, none when it names no real day (31/2, month 13,
// a two-digit year, letters).
std::optional<QDate> readTypedDate(QStringView text);

} // namespace tamvoria
