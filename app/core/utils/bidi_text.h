// Text of one direction put inside text of the other. A code, number,
// amount, batch, file name, phone or e-mail read inside Arabic text is
// reordered by the bidirectional rules ("-3" shows as "3-", "(VEN0001)" loses
// its brackets to the mirror, ".tamvoria" shows as "tamvoria."); isolated, it
// keeps its own order and leaves the sentence around it alone.
#pragma once

#include <QString>
#include <Qt>

#include <optional>

namespace tamvoria {

// Left to right, whatever the text around it (LRI ... PDI).
QString ltrIsolated(const QString& text);
// Right to left, whatever the text around it (RLI ... PDI): an Arabic text
// shown as written keeps its colon after the word in an English screen too.
QString rtlIsolated(const QString& text);
// Isolated in the direction of its own first letter, left to right when it
// has none: a name stored in either script inside a sentence of the
// interface's language ("Stock card: أرز 5 كيلو" keeps its colon and order).
QString ownDirectionIsolated(const QString& text);
// Each left-to-right stretch of a text kept as a user or the books wrote it
// ("Reversal of JV-000006: شيك مرتجع"): the stretch runs from a Latin letter
// or a digit (with a sign, bracket or dot just before it) to the last Latin
// letter, digit or closing bracket before right-to-left text or the end. A
// text that holds isolates already is given back unchanged, so a text may
// pass through it twice.
QString isolatedLtrRuns(const QString& text);
// Where a text cut at `at` ends so that no code in a left-to-right stretch (as
// isolatedLtrRuns finds them) is cut in two: at the space before the word `at`
// falls in, or at the stretch's start when that would leave a bracket open,
// spaces before it left out; `at` itself when nothing would be left.
qsizetype wholeLtrRunsCut(const QString& text, qsizetype at);

// The direction of the text's first strong letter (Latin left to right,
// Hebrew or Arabic right to left); none when it has no letter.
std::optional<Qt::LayoutDirection> firstStrongDirection(const QString& text);

} // namespace tamvoria
