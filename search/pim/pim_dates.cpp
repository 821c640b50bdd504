#include "search/pim/pim_dates.h"

namespace kovra {

SystemTime PimDate(PimItem& item, PimProperty property) {
  SystemTime time{};
  OleDateToSystemTime(item.Date(property), time);  // zeroes the fields when it fails
  return time;
}

}  // namespace kovra
