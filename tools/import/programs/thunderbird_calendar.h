#pragma once
// Thunderbird's calendars: PROFILE/calendar-data/local.sqlite (its local calendars, "Home"
// among them) and cache.sqlite (its copies of network calendars), SQLite databases in WAL mode
// that keep each event and task in rows of its own. The layout is in docs/program-sources.md.

#include <filesystem>
#include <string>

#include "tools/import/pim/pim_items_read.h"

namespace kovra::import {

// The calendar schema (cal_calendar_schema_version) of Thunderbird in Debian 12.
inline constexpr int kThunderbirdCalendarSchema = 23;

// Reads the events and tasks of every calendar in the file into read, through the iCalendar
// reader: each row is written as the VEVENT or VTODO it stands for. False, with the reason,
// when the file is busy, half-written, damaged, or not such a calendar file of that schema.
bool ReadThunderbirdCalendar(const std::filesystem::path& file, PimItemsRead& read,
                             std::string& error);

}  // namespace kovra::import
