// A control that shows a key hint carries the key as written ("Ctrl+N") in
// this property; the shell presses the control when that key is pressed over
// the page showing it, so every hint shown is a key that works. A control too
// small to show its key (a phone's tile) may carry it all the same.
#pragma once

namespace tamvoria {

inline constexpr char kKeyHintProperty[] = "keyHint";
// The key that saves the form in front, shown on its save control.
inline constexpr char kSaveKey[] = "Ctrl+S";

} // namespace tamvoria
