/*
 * Rewrites the rows of a Thunderbird calendar database as one iCalendar text in memory and lets
 * ReadICalendar turn that text into items. ReadThunderbirdCalendar checks the layout first, then
 * loads the properties of all items into a map, because AppendItems looks them up there while it
 * walks the event rows and then the task rows. A failed query or a broken-off read returns before
 * the iCalendar reader is called, so read gets nothing from a calendar that could be read only in
 * part.
 */
#include "tools/import/programs/thunderbird_calendar.h"

#include <cstdint>
#include <cstdio>
#include <map>
#include <tuple>
#include <vector>

#include "core/file_time.h"
#include "tools/import/pim/icalendar_reader.h"
#include "tools/import/programs/escaped_text.h"
#include "tools/import/programs/program_database.h"

namespace kovra::import {
namespace {

constexpr const char* kCalendarProgram = "Thunderbird";

// Thunderbird's item flags: the dates of the item are days without a time of day; the
// recurrence id of an occurrence is a day.
constexpr std::int64_t kFlagAllDay = 8, kFlagRecurrenceIdAllDay = 512;

// A cal_properties row belongs to the item of this calendar, id and occurrence.
using ItemKey = std::tuple<std::string, std::string, std::string>;

struct Property {
  std::string key, value;
};

// A line break in a value would end its content line early.
std::string OneLine(std::string value) {
  // Each break character becomes one space, so CR LF turns into two spaces and the length stays
  // the same.
  for (char& c : value) {
    if (c == '\r' || c == '\n')
      c = ' ';
  }
  return value;
}

// A property holding a time Thunderbird kept as microseconds since 1970: of that universal
// moment, of a floating wall-clock time (kept as if it were universal), or of a day. Nothing
// when the column is NULL or out of range.
std::string TimeProperty(const char* name, sqlite3_stmt* row, int timeColumn, int zoneColumn,
                         bool day) {
  // NULL must be told apart here, since SQLite would hand it out as the integer 0, which is a real
  // time: the start of 1970.
  if (sqlite3_column_type(row, timeColumn) == SQLITE_NULL)
    return {};
  const std::int64_t micro = sqlite3_column_int64(row, timeColumn);
  // Division rounds towards zero, so a time before 1970 with a fraction needs one second less: -1
  // microsecond gives 0 with remainder -1 and becomes second -1, 23:59:59 on 31 December 1969.
  // Without that step it would land on the wrong day.
  std::int64_t seconds = micro / 1'000'000;
  if (micro % 1'000'000 < 0)
    --seconds;
  SystemTime fields{};
  // A time too early for the FILETIME scale is turned away before the conversion. The empty result
  // leaves the property out, and the item is still written.
  if (seconds <= -kFileTimeUnixEpochSeconds ||
      !FileTimeToSystemTime(FileTimeFromUnixSeconds(seconds), fields)) {
    return {};
  }
  // With a four-digit year the day form takes 20 characters and the moment form at most 17, and
  // snprintf cuts off what would not fit.
  char text[40];
  if (day) {
    // The parameter follows the name directly: DTSTART on 31 January 2024 gives
    // "DTSTART;VALUE=DATE:20240131".
    std::snprintf(text, sizeof text, ";VALUE=DATE:%04u%02u%02u", fields.year, fields.month,
                  fields.day);
  } else {
    // Only a floating time loses the Z. For any other zone the kept value is already the universal
    // moment, so the zone's name is not needed to place it and is not written.
    const bool floating = ColumnUtf8(row, zoneColumn) == "floating";
    std::snprintf(text, sizeof text, ":%04u%02u%02uT%02u%02u%02u%s", fields.year, fields.month,
                  fields.day, fields.hour, fields.minute, fields.second, floating ? "" : "Z");
  }
  return std::string(name) + text + "\r\n";
}

// The column positions are passed in because the two sides differ: the recurrence id is column 2
// of a property row but column 8 of an item row. Both go through the same text conversion, so
// equal ids compare equal.
ItemKey KeyOfRow(sqlite3_stmt* row, int calendar, int id, int recurrence) {
  return {ColumnUtf8(row, calendar), ColumnUtf8(row, id), ColumnUtf8(row, recurrence)};
}

// Every item's properties (location, description, categories, ...).
bool ReadProperties(const ProgramDatabase& database, std::map<ItemKey, std::vector<Property>>& out,
                    std::string& error) {
  // Row order keeps the properties of one item in the order in which they were stored.
  const sqlite::StatementHandle rows = database.Query(
      "SELECT cal_id, item_id, recurrence_id, key, value FROM cal_properties ORDER BY rowid",
      error);
  if (!rows)
    return false;
  int status;
  while ((status = sqlite3_step(rows.get())) == SQLITE_ROW) {
    out[KeyOfRow(rows.get(), 0, 1, 2)].push_back(
        {ColumnUtf8(rows.get(), 3), ColumnUtf8(rows.get(), 4)});
  }
  // The loop ends on any status but a row, and only SQLITE_DONE means the whole table was seen. On
  // failure out may hold part of the rows.
  if (status != SQLITE_DONE) {
    error = database.StepFailure();
    return false;
  }
  return true;
}

// Columns of both item queries: 0 cal_id, 1 id, 2 title, 3 flags, 4 and 5 the first time and
// its zone, 6 and 7 the second, 8 recurrence_id, 9 recurrence_id_tz.
bool AppendItems(const ProgramDatabase& database, const char* component, const char* sql,
                 const char* firstTime, const char* secondTime,
                 const std::map<ItemKey, std::vector<Property>>& properties, std::string& text,
                 std::string& error) {
  const sqlite::StatementHandle rows = database.Query(sql, error);
  if (!rows)
    return false;
  int status;
  while ((status = sqlite3_step(rows.get())) == SQLITE_ROW) {
    sqlite3_stmt* row = rows.get();
    // A NULL in flags reads as 0, which makes the dates times of day. A value of 520 (512 + 8)
    // makes both the item's dates and its recurrence id days.
    const std::int64_t flags = sqlite3_column_int64(row, 3);
    const bool allDay = (flags & kFlagAllDay) != 0;
    text +=
        std::string("BEGIN:") + component + "\r\nUID:" + EscapedText(ColumnUtf8(row, 1)) + "\r\n";
    // A changed occurrence shares its UID with the series, and this line tells them apart. The
    // column is NULL for an ordinary item, and then nothing is written.
    text += TimeProperty("RECURRENCE-ID", row, 8, 9, (flags & kFlagRecurrenceIdAllDay) != 0);
    // A NULL title leaves SUMMARY out, while an empty one is written as an empty SUMMARY.
    if (sqlite3_column_type(row, 2) != SQLITE_NULL)
      text += "SUMMARY:" + EscapedText(ColumnUtf8(row, 2)) + "\r\n";
    text += TimeProperty(firstTime, row, 4, 5, allDay);
    text += TimeProperty(secondTime, row, 6, 7, allDay);
    // The occurrence is part of the key, so a changed occurrence gets its own properties and not
    // those of its series.
    const auto found = properties.find(KeyOfRow(row, 0, 1, 8));
    if (found != properties.end()) {
      for (const Property& property : found->second) {
        if (property.key == "LOCATION" || property.key == "DESCRIPTION")
          text += property.key + ":" + EscapedText(property.value) + "\r\n";
        else if (property.key == "CATEGORIES")  // kept with its values' commas
          text += "CATEGORIES:" + OneLine(property.value) + "\r\n";
      }
    }
    text += std::string("END:") + component + "\r\n";
  }
  // A failure leaves text without its closing lines, so the caller must give it up.
  if (status != SQLITE_DONE) {
    error = database.StepFailure();
    return false;
  }
  return true;
}

}  // namespace

bool ReadThunderbirdCalendar(const std::filesystem::path& file, PimItemsRead& read,
                             std::string& error) {
  const auto database = ProgramDatabase::Open(file, kCalendarProgram, error);
  if (database == nullptr)
    return false;
  // Checked before the version is asked for, so that another kind of database is named as such and
  // not as a calendar of a wrong schema.
  if (!database->HasColumns("cal_calendar_schema_version", "version")) {
    error = "not a Thunderbird calendar: no cal_calendar_schema_version table";
    return false;
  }
  const auto schema =
      sqlite::QueryInteger(database->db(), "SELECT max(version) FROM cal_calendar_schema_version");
  // A missing version counts as 0 and is refused. The columns are checked as well, since the
  // queries below name them and AppendItems reads them by position.
  if (schema.value_or(0) != kThunderbirdCalendarSchema ||
      !database->HasColumns("cal_events",
                            "cal_id,id,title,flags,event_start,event_start_tz,event_end,"
                            "event_end_tz,recurrence_id,recurrence_id_tz") ||
      !database->HasColumns("cal_todos",
                            "cal_id,id,title,flags,todo_entry,todo_entry_tz,todo_due,todo_due_tz,"
                            "recurrence_id,recurrence_id_tz") ||
      !database->HasColumns("cal_properties", "cal_id,item_id,recurrence_id,key,value")) {
    error = "a Thunderbird calendar of schema " + std::to_string(schema.value_or(0)) + "; schema " +
            std::to_string(kThunderbirdCalendarSchema) + " is read";
    return false;
  }
  std::map<ItemKey, std::vector<Property>> properties;
  if (!ReadProperties(*database, properties, error))
    return false;
  std::string text =
      "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//Thunderbird calendar rows//EN\r\n";
  // The order of the selected columns must match the positions AppendItems uses. For tasks the
  // entry time takes the place of the start and the due time that of the end.
  if (!AppendItems(*database, "VEVENT",
                   "SELECT cal_id, id, title, flags, event_start, event_start_tz, event_end,"
                   " event_end_tz, recurrence_id, recurrence_id_tz FROM cal_events ORDER BY rowid",
                   "DTSTART", "DTEND", properties, text, error) ||
      !AppendItems(*database, "VTODO",
                   "SELECT cal_id, id, title, flags, todo_entry, todo_entry_tz, todo_due,"
                   " todo_due_tz, recurrence_id, recurrence_id_tz FROM cal_todos ORDER BY rowid",
                   "DTSTART", "DUE", properties, text, error)) {
    return false;
  }
  text += "END:VCALENDAR\r\n";
  return ReadICalendar(text, read, error);
}

}  // namespace kovra::import
