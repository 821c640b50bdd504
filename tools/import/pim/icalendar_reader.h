#pragma once
// Reads iCalendar files: each VEVENT becomes an appointment, each VTODO a task of the
// personal-information store. Times with a time zone become the host's local time, as the
// store keeps local dates; floating times and dates are kept as written. The mapping is in
// docs/pim-store.md.

#include <string>
#include <string_view>

#include "tools/import/pim/pim_items_read.h"

namespace kovra::import {

// Components nested deeper than this refuse the file before it is parsed: real calendars nest
// three or four deep, and the parser recurses once per level.
inline constexpr int kMaxCalendarNesting = 32;

// Reads the file's appointments and tasks in file order into read. False, with the reason,
// when the text is not a whole calendar; read is then left as it was. Inside a calendar, a
// faulty property the store keeps is dropped and noted, an event without a start is skipped
// and noted, and faults in anything else are passed over.
bool ReadICalendar(std::string_view text, PimItemsRead& read, std::string& error);

}  // namespace kovra::import
