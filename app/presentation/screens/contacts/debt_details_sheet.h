// The details of one debt as they were when opened, in a sheet that rises
// from the bottom (draggable between 30 % and 90 % of the window, opening at
// 60 %): the contact, the original and remaining amounts, the description, and
// the button that sends a payment reminder through the messaging app.
#pragma once

#include "repositories/debt_list_queries.h"

class QWidget;

namespace tamvoria {

class BottomSheet;

// Opens the sheet over `over`'s window; returns it.
BottomSheet* showDebtDetailsSheet(QWidget* over, const DebtListRow& row);

} // namespace tamvoria
