// storedText: a description the program wrote itself into the company file (a
// sales invoice's entry, a reversal, a collection on the audit log...) shown in
// the interface's language. Some were stored in Arabic and some in English;
// each is known by its form, with numbered places for the numbers, amounts,
// names and reasons it carries, and those stay as they were written: "#1" one
// word holding a digit (a document's number, an amount), "%1" any text (a
// name, a reason); a system account's name in a place reads by its English
// name ("مصروف: الإيجار" is "Expense: Rent"). The whole text must be of the
// form: a text a person typed that only begins like one ("فاتورة بيع رقم 12
// للمحل") passes unchanged, as does a text of no known form. One helper for
// every screen showing an entry's or a line's description, so they all read
// it alike.
#pragma once

#include <QString>

class QLocale;

namespace tamvoria {

QString storedText(const QLocale& locale, const QString& text);

} // namespace tamvoria
