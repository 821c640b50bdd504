#include "search/pim/pim_dates.h"

#include "core/text.h"

namespace kovra {

SystemTime PimDate(PimItem& item, PimProperty property) {
  SystemTime time{};
  OleDateToSystemTime(item.Date(property), time);  // zeroes the fields when it fails
  return time;
}

bool IsNoDateDay(const SystemTime& day) {
  return day.year == 4501 && day.month == 1 && day.day == 1;
}

void AppendPimDay(char16_t* out, std::size_t outUnits, const SystemTime& day) {
  AppendDecimal(out, outUnits, day.month);
  AppendText(out, outUnits, u"/");
  AppendDecimal(out, outUnits, day.day);
  AppendText(out, outUnits, u"/");
  AppendDecimal(out, outUnits, day.year);
}

}  // namespace kovra
