#pragma once
// The time zones of iCalendar files: finding a zone a TZID names, turning a zone's wall-clock
// time into universal time, and keeping a file's zone rules as cheap as real ones.

#include <libical/ical.h>

#include <ctime>
#include <string>
#include <vector>

namespace kovra::import {

// A zone named by a TZID that the file does not define: an IANA name, one behind a vendor
// prefix ("/mozilla.org/20050126_1/America/New_York"), or a Windows name ("W. Europe
// Standard Time"). Null when none fits; the time is then kept as written.
icaltimezone* ZoneNamed(const char* tzid);

// The universal time of a wall-clock time in a zone. A time in the hour skipped when the
// zone's clocks go forward is read with the offset before the jump (RFC 5545, 3.3.5): 02:30
// on a day that jumps from 02:00 to 03:00 is the moment the clocks show as 03:30.
std::time_t UniversalTimeOf(icaltimetype wallClock, const icaltimezone* zone);

// Clock changes a file's zone rules may make between their starts and the year 2100, together:
// a hundred zones with two yearly rules from 1601 fit.
inline constexpr long kMostZoneRuleChangesPerFile = 100'000;

// A zone rule that changes the clocks more often than twice a year (FREQ=SECONDLY from 1601,
// say) would cost the zone expansion billions of steps: no real zone does. Such rules, and any
// beyond what changesLeft allows, are removed from every VTIMEZONE in the component, each
// noted; the zone keeps its other observances.
void BoundZoneRules(icalcomponent* component, long& changesLeft, std::vector<std::string>& notes);

}  // namespace kovra::import
