// storedText: a description the program wrote itself into the company file (a
// sales invoice's entry, a reversal, a collection on the audit log...) shown in
// the interface's language. Some were stored in Arabic and some in English;
// each is known by its form, with numbered places (%1, %2...) for the numbers,
// amounts, names and reasons it carries, and those stay as they were written.
// A text of no known form (typed by a person, or brought in) passes unchanged.
#pragma once

#include <QString>

class QLocale;

namespace tamvoria {

QString storedText(const QLocale& locale, const QString& text);

} // namespace tamvoria
