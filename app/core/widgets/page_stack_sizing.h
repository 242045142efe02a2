// A page stack that asks for the room of the page in front only. A plain
// QStackedWidget asks for the largest minimum of all its pages, so a hidden
// desktop page, or a list page under a form, keeps a phone-wide window from
// narrowing (the window grows back and the shell falls into another layout).
#pragma once

class QStackedWidget;

namespace tamvoria {

// From now on the pages behind the current one count for no size; pages
// added later follow too. Safe to call once per stack.
void sizeByCurrentPage(QStackedWidget* stack);

} // namespace tamvoria
