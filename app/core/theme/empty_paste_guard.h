// A paste into a multi-line field with nothing on the clipboard pastes
// nothing, and the program goes on. Qt 6.4's text control reads the first
// format of whatever the clipboard hands it; an empty clipboard (on X11 one
// that nobody owns, or that holds no format) hands it a content with none, and
// the program ended on Ctrl+V. The guard stands before every multi-line field
// of the application (plain and rich) at once:
//   - Ctrl+V, Shift+Insert and the other paste keys, and Ctrl+Shift+Insert
//     (the selection), are taken before the field sees them while what they
//     would paste is empty;
//   - the middle button's paste of the selection likewise;
//   - the field's context menu offers Paste only while there is something to
//     paste, also when the clipboard changes while the menu is open.
// With text on the clipboard every way pastes as before.
#pragma once

#include <QClipboard>

namespace tamvoria::EmptyPasteGuard {

// Once per application; later calls do nothing.
void install();

// Whether the clipboard (or the selection) holds nothing a field could paste.
bool nothingToPaste(QClipboard::Mode mode = QClipboard::Clipboard);

} // namespace tamvoria::EmptyPasteGuard
