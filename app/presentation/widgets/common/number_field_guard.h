// One rule for every number field of the application (an amount, a count, a
// quantity, a price, a rate, a discount; in a dialog, a sheet, a form or a
// table's editor): a scanner's code is never its value. A number field is an
// editable QLineEdit whose input method hints hold Qt::ImhFormattedNumbersOnly
// (FormField::setNumeric, CommitNumberField and the editors of the tables set
// it). A run of keys that ScanBurst calls a scanner's gives the field back
// what it held before the run and its Enter goes nowhere: no returnPressed, no
// default button, no commit of a table's editor. The code goes to the nearest
// part around the field that takes scans (a screen that finds a product by its
// code); where none does, the window says that a code was read, not an amount.
// Fields that a ScanGuard of their own watches are left to it.
#pragma once

#include <QString>

#include <functional>

class QLineEdit;
class QWidget;

namespace tamvoria::NumberFieldGuard {

using Scanned = std::function<void(const QString& code)>;

// Once per application; later calls do nothing.
void install();

// Whether `widget` is a number field (see the head of the file).
bool isNumberField(const QWidget* widget);

// Codes scanned into the number fields inside `area` go to `scanned`, after
// the key that ended the scan has been handled. One taker per area; the
// nearest area around a field wins.
void takeScansIn(QWidget* area, Scanned scanned);

// `field`'s keys are judged by a guard of its own (a ScanGuard).
void guardedElsewhere(QLineEdit* field);

// What the window says when a code was read into a field that takes none.
QString codeReadText();

} // namespace tamvoria::NumberFieldGuard
