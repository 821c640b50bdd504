#include "tools/import/pim/icalendar_zones.h"

#include <unicode/ucal.h>

#include <algorithm>
#include <cstring>

#include "core/utf.h"

namespace kovra::import {
namespace {

// The number of values in one BY... list of a rule, which ends at ICAL_RECURRENCE_ARRAY_MAX.
int CountOf(const short* values, int capacity) {
  int count = 0;
  while (count < capacity && values[count] != ICAL_RECURRENCE_ARRAY_MAX)
    ++count;
  return count;
}

// How often a rule can change the clocks in one year, at most. A real zone's rule changes them
// once a year ("the second Sunday of March", sometimes written as a Sunday among the days 8 to
// 14); anything but a yearly rule counts as unbounded.
long ChangesPerYear(const icalrecurrencetype& rule) {
  constexpr long kUnbounded = 1'000'000;
  if (rule.freq != ICAL_YEARLY_RECURRENCE || rule.interval < 1)
    return kUnbounded;
  const long months = CountOf(rule.by_month, ICAL_BY_MONTH_SIZE);
  const long monthDays = CountOf(rule.by_month_day, ICAL_BY_MONTHDAY_SIZE);
  const int days = CountOf(rule.by_day, ICAL_BY_DAY_SIZE);
  long weekdays = 0;  // the days a BYDAY list picks in one month (or in the year, without months)
  for (int i = 0; i < days; ++i) {
    const bool ordinal = icalrecurrencetype_day_position(rule.by_day[i]) != 0;
    weekdays += ordinal ? 1 : months > 0 ? 5 : 53;
  }
  long changes = 1;
  if (monthDays > 0) {
    // BYDAY narrows the days of the month: each weekday falls on one of seven days in a row.
    changes = (months > 0 ? months : 12) * (days > 0 ? days * ((monthDays + 6) / 7) : monthDays);
  } else if (days > 0)
    changes = weekdays * (months > 0 ? months : 1);
  else if (months > 0)
    changes = months;
  for (long count :
       {CountOf(rule.by_hour, ICAL_BY_HOUR_SIZE), CountOf(rule.by_minute, ICAL_BY_MINUTE_SIZE),
        CountOf(rule.by_second, ICAL_BY_SECOND_SIZE),
        CountOf(rule.by_year_day, ICAL_BY_YEARDAY_SIZE),
        CountOf(rule.by_week_no, ICAL_BY_WEEKNO_SIZE)}) {
    changes *= std::max(1L, count);
  }
  return changes;
}

// A rule is kept while it changes the clocks no more often than a real zone could, and the
// rules of the file together stay within what many zones with long histories cost.
constexpr long kMostChangesPerYear = 2;
// The expansion runs from an observance's start up to the dates converted.
constexpr int kYearsCountedUpTo = 2100;

void BoundRulesOfZone(icalcomponent* zone, long& changesLeft, std::vector<std::string>& notes) {
  icalproperty* tzidProperty = icalcomponent_get_first_property(zone, ICAL_TZID_PROPERTY);
  const char* tzid = tzidProperty != nullptr ? icalproperty_get_tzid(tzidProperty) : nullptr;
  for (icalcomponent* observance = icalcomponent_get_first_component(zone, ICAL_ANY_COMPONENT);
       observance != nullptr;
       observance = icalcomponent_get_next_component(zone, ICAL_ANY_COMPONENT)) {
    const icaltimetype start = icalcomponent_get_dtstart(observance);
    const long years =
        std::max(1, kYearsCountedUpTo - (icaltime_is_null_time(start) ? 1601 : start.year));
    std::vector<icalproperty*> dropped;
    for (icalproperty* p = icalcomponent_get_first_property(observance, ICAL_RRULE_PROPERTY);
         p != nullptr; p = icalcomponent_get_next_property(observance, ICAL_RRULE_PROPERTY)) {
      const long perYear = ChangesPerYear(icalproperty_get_rrule(p));
      if (perYear > kMostChangesPerYear || perYear * years > changesLeft)
        dropped.push_back(p);
      else
        changesLeft -= perYear * years;
    }
    for (icalproperty* p : dropped) {
      const char* rule = icalproperty_get_value_as_string(p);
      notes.push_back(std::string("time zone \"") + (tzid ? tzid : "") + "\": the rule " +
                      (rule ? rule : "") +
                      " changes the clocks more often than a time zone does; dropped");
      icalcomponent_remove_property(observance, p);
      icalproperty_free(p);
    }
  }
}

// The offset from universal time, in seconds, that the zone's clocks show at a moment.
int OffsetAt(std::time_t moment, const icaltimezone* zone) {
  icaltimetype utc = icaltime_from_timet_with_zone(moment, 0, icaltimezone_get_utc_timezone());
  int isDaylight = 0;
  return icaltimezone_get_utc_offset_of_utc_time(const_cast<icaltimezone*>(zone), &utc,
                                                 &isDaylight);
}

}  // namespace

icaltimezone* ZoneNamed(const char* tzid) {
  if (tzid == nullptr || *tzid == 0)
    return nullptr;
  for (const char* name = tzid; name != nullptr;) {
    if (*name != 0 && *name != '/') {
      if (icaltimezone* zone = icaltimezone_get_builtin_timezone(name))
        return zone;
    }
    name = std::strchr(name, '/');
    if (name != nullptr)
      ++name;
  }
  std::u16string windowsId = Utf8ToUtf16(tzid);
  UChar ianaId[128];
  UErrorCode status = U_ZERO_ERROR;
  int32_t length = ucal_getTimeZoneIDForWindowsID(reinterpret_cast<const UChar*>(windowsId.data()),
                                                  static_cast<int32_t>(windowsId.size()), nullptr,
                                                  ianaId, 127, &status);
  if (U_FAILURE(status) || length <= 0 || length >= 127)
    return nullptr;
  std::string iana = Utf16ToUtf8(
      std::u16string_view(reinterpret_cast<char16_t*>(ianaId), static_cast<std::size_t>(length)));
  return icaltimezone_get_builtin_timezone(iana.c_str());
}

std::time_t UniversalTimeOf(icaltimetype wallClock, const icaltimezone* zone) {
  const std::time_t converted = icaltime_as_timet_with_zone(wallClock, zone);
  // The wall-clock fields counted as if they were universal time.
  icaltimetype fields = wallClock;
  fields.zone = nullptr;
  const std::time_t asUniversal = icaltime_as_timet(fields);
  const int used = static_cast<int>(asUniversal - converted);
  const int shown = OffsetAt(converted, zone);
  if (shown == used)
    return converted;  // the clocks show the time at that moment: no gap
  // In the gap the two offsets around the jump disagree; the earlier one is the smaller (the
  // clocks went forward).
  return asUniversal - std::min(used, shown);
}

void BoundZoneRules(icalcomponent* component, long& changesLeft, std::vector<std::string>& notes) {
  if (icalcomponent_isa(component) == ICAL_VTIMEZONE_COMPONENT) {
    BoundRulesOfZone(component, changesLeft, notes);
    return;
  }
  for (icalcomponent* zone = icalcomponent_get_first_component(component, ICAL_VTIMEZONE_COMPONENT);
       zone != nullptr;
       zone = icalcomponent_get_next_component(component, ICAL_VTIMEZONE_COMPONENT)) {
    BoundRulesOfZone(zone, changesLeft, notes);
  }
}

}  // namespace kovra::import
