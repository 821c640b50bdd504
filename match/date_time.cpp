/*
 * The first part that differs decides: day 31 of month 1 is not later than day 1 of month 2.
 */
#include "match/date_time.h"

namespace kovra {

int IsLaterDay(SystemTime a, SystemTime b) {
  if (a.year != b.year)
    return a.year > b.year ? 1 : 0;
  if (a.month != b.month)
    return a.month > b.month ? 1 : 0;
  return a.day > b.day ? 1 : 0;
}

}  // namespace kovra
