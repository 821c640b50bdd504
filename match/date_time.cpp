#include "match/date_time.h"

#include "core/text.h"

namespace kovra {

int IsLaterDay(SystemTime a, SystemTime b) {
  if (a.year != b.year)
    return a.year > b.year ? 1 : 0;
  if (a.month != b.month)
    return a.month > b.month ? 1 : 0;
  return a.day > b.day ? 1 : 0;
}

void FormatDateTime(const SystemTime& time, char16_t* out, std::size_t outUnits) {
  if (outUnits == 0)
    return;
  out[0] = 0;
  AppendDecimal(out, outUnits, time.month);
  AppendText(out, outUnits, u"/");
  AppendDecimal(out, outUnits, time.day);
  AppendText(out, outUnits, u"/");
  AppendDecimal(out, outUnits, time.year);
  AppendText(out, outUnits, u"  ");
  AppendDecimal(out, outUnits, time.hour);
  AppendText(out, outUnits, u":");
  AppendDecimal(out, outUnits, time.minute);
  AppendText(out, outUnits, u":");
  AppendDecimal(out, outUnits, time.second);
}

}  // namespace kovra
