// The dialog that ends a sale at the counter: "بيع جديد" or the receipt.
// The next customer often stands at the till already, and a USB scanner types
// its digits and Enter within milliseconds, whatever window is in front; so
// no key of a scan may press a button here:
//   1. printable keys (and a space inside a code) gather into a code, none
//      reaches a button; Enter or Tab after them, or the counter's pause
//      after the last of them, ends the code: the dialog closes into a new
//      sale and the code goes to the counter, as if "بيع جديد" had come first;
//   2. Enter alone and Escape are a new sale (the default button); a press
//      outside and the window's close button do nothing;
//   3. the receipt is Ctrl+P, a key no scanner types, or its button.
// The receipt's actions sheet, opened from here, keeps a scan from its
// buttons the same way (it closes, and the code goes to the counter).
// Everything the dialog starts is owned by it or by the screen: gone with
// either, nothing of it runs.
#pragma once

#include "presentation/router/route_pages.h"
#include "providers/pos/pos_sale_processor.h"

#include <functional>

class QDialog;
class QKeyEvent;

namespace tamvoria::pos {

// Takes a code the scanner typed while the dialog showed.
using ScannedCode = std::function<void(const QString& code)>;

// Keeps a scanner's keys typed into `dialog` from its buttons (rule 1 above):
// the code ends the dialog through `close` and then goes to `scanned`.
// `ownKeys`, asked first while no code is being typed, takes the dialog's own
// keys and says whether it did.
void catchScans(QDialog* dialog, ScannedCode scanned, std::function<void()> close,
                std::function<bool(const QKeyEvent&)> ownKeys = {});

// Returns the dialog, already open; it deletes itself when it closes.
QDialog* showSuccessDialog(const ScreenContext& context, QWidget* screen, const PosSaleResult& result,
                           const PosCartState& soldCart, ScannedCode scanned = {});

} // namespace tamvoria::pos
