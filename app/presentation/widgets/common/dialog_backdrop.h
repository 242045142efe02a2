// DialogBackdrop: the dimmed cover a dialog drawn over a window puts on that
// window while it is open, so the page beneath reads as out of reach. It
// follows the window's size and goes with the dialog.
#pragma once

class QDialog;
class QWidget;

namespace tamvoria {

// Covers the dialog's parent window from the moment the dialog shows until
// it closes; returns the cover ("dialogBackdrop"), or null without a parent.
QWidget* attachDialogBackdrop(QDialog* dialog);

} // namespace tamvoria
