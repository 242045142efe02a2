// Text typed into a multi-line field runs in the direction of its first
// letter: Arabic notes stand at the right and read right to left on an
// English screen too, and English notes stand at the left on an Arabic one;
// an empty field follows the screen. (Qt ties the text to the widget's
// direction alone, and a plain-text field puts even right-to-left text at
// the left.)
#pragma once

namespace tamvoria::TypedTextDirection {

// Once per application; later calls do nothing.
void install();

} // namespace tamvoria::TypedTextDirection
