// Turning the mouse wheel over a form scrolls the form: a drop-down, a spin
// box or a slider that does not have the focus passes the wheel to the
// scrolling area it stands in, so scrolling past it never changes its value by
// accident.
#pragma once

namespace tamvoria::WheelGuard {

// Once per application; later calls do nothing.
void install();

} // namespace tamvoria::WheelGuard
