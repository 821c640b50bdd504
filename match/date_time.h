#pragma once
// Calendar-day comparison for the date limits of the options. It knows no time zones: callers
// convert first.

#include "core/system_time.h"

namespace kovra {

// 1 when the calendar day of a (the item's date) is later than that of b (the limit day);
// 0 when it is the same day or earlier. Only year, month and day take part.
int IsLaterDay(SystemTime a, SystemTime b);

}  // namespace kovra
