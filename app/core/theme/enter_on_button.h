// Enter and Return press the focused button, as Space does, wherever it
// stands: Qt gives Enter only to a dialog's default buttons, and a desktop
// user reaching a button by Tab expects Enter to press it. The key is offered
// to the button first: a button that takes Enter itself (a dialog's
// auto-default one) is pressed once, by itself. Only a key the button left
// is taken, before a parent could give it to a dialog's default button, so
// the focused button wins over the default one. Fields, tables and any other
// widget keep their Enter.
#pragma once

namespace tamvoria::EnterOnButton {

// Once per application; later calls do nothing.
void install();

} // namespace tamvoria::EnterOnButton
