#pragma once
// Reads iCalendar files: each VEVENT becomes an appointment, each VTODO a task of the
// personal-information store. Times with a time zone become the host's local time, as the
// store keeps local dates; floating times and dates are kept as written. The mapping is in
// docs/pim-store.md.

#include <istream>
#include <string>
#include <string_view>

#include "tools/import/pim/pim_items_read.h"

namespace kovra::import {

// Components nested deeper than this refuse the file before it is parsed: real calendars nest
// three or four deep, and the parser recurses once per level.
inline constexpr int kMaxCalendarNesting = 32;

// Reads the stream's appointments and tasks in file order, handing each to the sink as soon as
// it is read: memory is bounded by the largest component (and the file's time zones). The
// stream is read twice: first to check that it is a whole calendar and to gather its
// VTIMEZONEs, which an event may name before they appear. False, with the reason, when the
// text is not a whole calendar (then nothing reaches the sink) or the sink refuses an item.
// Inside a calendar, a faulty property the store keeps is dropped and noted, an event without
// a start is skipped and noted, and faults in anything else are passed over.
bool ReadICalendar(std::istream& in, PimItemSink& sink, std::string& error);

// The same over a text in memory; on a refusal read is left as it was.
bool ReadICalendar(std::string_view text, PimItemsRead& read, std::string& error);

}  // namespace kovra::import
