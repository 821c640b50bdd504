#pragma once
// Reads iCalendar files: each VEVENT becomes an appointment, each VTODO a task of the
// personal-information store. Times with a time zone become the host's local time, as the
// store keeps local dates; floating times and dates are kept as written. The mapping is in
// docs/pim-store.md.

#include <string>
#include <string_view>
#include <vector>

#include "platform/pim/pim_store_writer.h"

namespace kovra::import {

// Appends the file's appointments and tasks in file order. False, with the reason, when the
// text is not a whole calendar; items holds nothing new then.
bool ReadICalendar(std::string_view text, std::vector<pim::PimItemValues>& items,
                   std::string& error);

}  // namespace kovra::import
