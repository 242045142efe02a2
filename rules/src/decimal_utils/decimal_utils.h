// The number helpers in one include: rounding of amounts, display text,
// reading typed amounts, and the shortest round-trip text of a double.
#pragma once

#include "decimal_utils/decimal_parse.h"
#include "decimal_utils/display_number.h"
#include "decimal_utils/double_text.h"
#include "decimal_utils/rounding.h"
