#pragma once
// The dates of store items as the searches show and compare them.

#include "core/system_time.h"
#include "platform/pim_store.h"

namespace kovra {

// The calendar fields of a date property. A date the calendar cannot hold (a damaged or
// foreign store) reads as all zeroes rather than as whatever the fields held before.
SystemTime PimDate(PimItem& item, PimProperty property);

}  // namespace kovra
