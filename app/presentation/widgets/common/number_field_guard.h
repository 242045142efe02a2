// One rule for the whole application: a run of keys that ScanBurst calls a
// scanner's never presses a default button, submits a form or starts,
// records or closes anything, wherever the focus is. The run is judged
// whatever ends it: its own ending keys (Enter, Tab, a line feed) or a pause,
// and as a pause is, any other key (an arrow, Backspace, Escape, a shortcut),
// a mouse press anywhere or the focus leaving its part. In a number field (an
// editable QLineEdit whose input method hints hold Qt::ImhFormattedNumbersOnly:
// FormField::setNumeric, CommitNumberField and the tables' editors set it) it
// is never the value either: the field gets back what it held before the
// scanner's first key (a person's key just before it stays), before the key
// or press that ended it acts, and that key or press then acts on what the
// field held. In a text field the code stays as typed; on a button, a chip, a
// list or nothing it did nothing. The code's own ending key goes nowhere; the
// code goes to the nearest part around the focus, in its window, that takes
// scans (a screen that finds a product by its code, and then a field gets back
// what it held); where none does, the window says that a code was read, unless
// the field is made for a code. Parts whose own code takes scans (the
// counter's, a ScanGuard's) are left to it.
#pragma once

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace tamvoria::NumberFieldGuard {

using Scanned = std::function<void(const QString& code)>;

// Once per application; later calls do nothing.
void install();
// Puts the guard before the application's filters installed so far: one that
// walks Tab or takes Enter itself must not see a scanner's key first.
void standFirst();

// Whether `widget` is a number field (see the head of the file).
bool isNumberField(const QWidget* widget);

// Codes scanned where the focus is inside `area` go to `scanned`, after the
// key that ended the scan has been handled. One taker per area; the nearest
// area around the focus wins.
void takeScansIn(QWidget* area, Scanned scanned);

// `part`'s keys are judged by code of its own: a ScanGuard, or a field whose
// Enter looks the code up itself (a search that finds a product by it).
void guardedElsewhere(QWidget* part);

// `field` is made for a code (a product's barcode): a scan there is its value.
void takesCodes(QWidget* field);

// What the window says when a code was read into a number field that takes none.
QString codeReadText();
// The same when the field keeps keys a person typed just before the code.
QString codeReadAfterTypedText();
// What it says when a code was read anywhere else and nothing was done.
QString codeReadElsewhereText();

} // namespace tamvoria::NumberFieldGuard
