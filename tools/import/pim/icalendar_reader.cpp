#include "tools/import/pim/icalendar_reader.h"

#include <libical/ical.h>
#include <unicode/ucal.h>

#include <cstring>
#include <ctime>
#include <memory>

#include "core/utf.h"

namespace kovra::import {
namespace {

using P = PimProperty;

struct ComponentDeleter {
  void operator()(icalcomponent* c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

struct ParserDeleter {
  void operator()(icalparser* p) const { icalparser_free(p); }
};

// Hands the parser the text line by line, as fgets would.
struct LineSource {
  std::string_view text;
  std::size_t pos = 0;
};

char* NextLine(char* out, std::size_t size, void* data) {
  auto* source = static_cast<LineSource*>(data);
  if (source->pos >= source->text.size() || size < 2)
    return nullptr;
  std::size_t n = 0;
  while (n + 1 < size && source->pos < source->text.size()) {
    char c = source->text[source->pos++];
    out[n++] = c;
    if (c == '\n')
      break;
  }
  out[n] = 0;
  return out;
}

// A zone named by a TZID that the file does not define: an IANA name, one behind a vendor
// prefix ("/mozilla.org/20050126_1/America/New_York"), or a Windows name ("W. Europe
// Standard Time"). Null when none fits; the time is then kept as written.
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

// The local OLE date of a time read from a property (whose TZID names the zone when the
// file defines none); kNoDateOle for a null time.
double LocalOleDate(icaltimetype time, icalproperty* property) {
  if (icaltime_is_null_time(time))
    return kNoDateOle;
  SystemTime fields{};
  const icaltimezone* zone = time.zone;
  if (zone == nullptr && !icaltime_is_date(time) && property != nullptr) {
    zone = ZoneNamed(icalproperty_get_parameter_as_string(property, "TZID"));
  }
  if (zone != nullptr && !icaltime_is_date(time)) {
    std::time_t universal = icaltime_as_timet_with_zone(time, zone);
    std::tm local{};
    if (localtime_r(&universal, &local) == nullptr)
      return kNoDateOle;
    fields = {static_cast<std::uint16_t>(local.tm_year + 1900),
              static_cast<std::uint16_t>(local.tm_mon + 1),
              0,
              static_cast<std::uint16_t>(local.tm_mday),
              static_cast<std::uint16_t>(local.tm_hour),
              static_cast<std::uint16_t>(local.tm_min),
              static_cast<std::uint16_t>(local.tm_sec),
              0};
  } else {
    // Floating times and whole days are the same wall-clock time everywhere.
    fields = {static_cast<std::uint16_t>(time.year),
              static_cast<std::uint16_t>(time.month),
              0,
              static_cast<std::uint16_t>(time.day),
              static_cast<std::uint16_t>(icaltime_is_date(time) ? 0 : time.hour),
              static_cast<std::uint16_t>(icaltime_is_date(time) ? 0 : time.minute),
              static_cast<std::uint16_t>(icaltime_is_date(time) ? 0 : time.second),
              0};
  }
  double ole = kNoDateOle;
  return SystemTimeToOleDate(fields, ole) ? ole : kNoDateOle;
}

void SetText(pim::PimItemValues& item, P property, const char* utf8) {
  if (utf8 != nullptr && *utf8 != 0)
    item.SetText(property, Utf8ToUtf16(utf8));
}

void SetCategories(pim::PimItemValues& item, icalcomponent* c) {
  std::u16string categories;
  for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_CATEGORIES_PROPERTY);
       p != nullptr; p = icalcomponent_get_next_property(c, ICAL_CATEGORIES_PROPERTY)) {
    const char* value = icalproperty_get_categories(p);
    if (value == nullptr || *value == 0)
      continue;
    if (!categories.empty())
      categories += u", ";
    categories += Utf8ToUtf16(value);
  }
  item.SetText(P::kCategories, std::move(categories));
}

// The first error the parser attached to the component, if any.
const char* ParseErrorOf(icalcomponent* c) {
  icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY);
  return p != nullptr ? icalproperty_get_xlicerror(p) : nullptr;
}

pim::PimItemValues Appointment(icalcomponent* event) {
  pim::PimItemValues item(kPimFolderCalendar);
  SetText(item, P::kSubject, icalcomponent_get_summary(event));
  SetText(item, P::kLocation, icalcomponent_get_location(event));
  SetText(item, P::kBody, icalcomponent_get_description(event));
  SetCategories(item, event);
  icalproperty* start = icalcomponent_get_first_property(event, ICAL_DTSTART_PROPERTY);
  if (start != nullptr) {
    item.SetDate(P::kStart, LocalOleDate(icalcomponent_get_dtstart(event), start));
    // Without DTEND or DURATION the library gives the implicit end (a whole day for a date).
    icalproperty* end = icalcomponent_get_first_property(event, ICAL_DTEND_PROPERTY);
    item.SetDate(P::kEnd, LocalOleDate(icalcomponent_get_dtend(event), end ? end : start));
  }
  return item;
}

pim::PimItemValues Task(icalcomponent* todo) {
  pim::PimItemValues item(kPimFolderTasks);
  SetText(item, P::kSubject, icalcomponent_get_summary(todo));
  SetText(item, P::kBody, icalcomponent_get_description(todo));
  SetCategories(item, todo);
  if (icalproperty* start = icalcomponent_get_first_property(todo, ICAL_DTSTART_PROPERTY)) {
    item.SetDate(P::kStartDate, LocalOleDate(icalcomponent_get_dtstart(todo), start));
  }
  // Only a written DUE counts: a task without one has no due date.
  if (icalproperty* due = icalcomponent_get_first_property(todo, ICAL_DUE_PROPERTY)) {
    item.SetDate(P::kDueDate, LocalOleDate(icalcomponent_get_due(todo), due));
  }
  return item;
}

bool ReadComponent(icalcomponent* c, std::vector<pim::PimItemValues>& read, std::string& error) {
  icalcomponent_kind kind = icalcomponent_isa(c);
  if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT) {
    const char* name = kind == ICAL_VEVENT_COMPONENT ? "VEVENT" : "VTODO";
    if (const char* problem = ParseErrorOf(c)) {
      const char* summary = icalcomponent_get_summary(c);
      error =
          std::string(name) + (summary ? std::string(" \"") + summary + "\"" : "") + ": " + problem;
      return false;
    }
    read.push_back(kind == ICAL_VEVENT_COMPONENT ? Appointment(c) : Task(c));
    return true;
  }
  for (icalcomponent* child = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT);
       child != nullptr; child = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
    if (!ReadComponent(child, read, error))
      return false;
  }
  return true;
}

}  // namespace

bool ReadICalendar(std::string_view text, std::vector<pim::PimItemValues>& items,
                   std::string& error) {
  std::vector<Component> calendars;
  LineSource source{text};
  {
    std::unique_ptr<icalparser, ParserDeleter> parser(icalparser_new());
    icalparser_set_gen_data(parser.get(), &source);
    char* line;
    do {
      line = icalparser_get_line(parser.get(), NextLine);
      if (icalcomponent* c = icalparser_add_line(parser.get(), line))
        calendars.emplace_back(c);
      if (line != nullptr)
        icalmemory_free_buffer(line);
    } while (line != nullptr);
    // Whatever is still open was cut off before its END; the parser frees it.
    if (icalparser_clean(parser.get()) != nullptr) {
      error = "the calendar ends before its END line";
      return false;
    }
  }
  if (calendars.empty()) {
    error = "no calendar in the file";
    return false;
  }
  std::vector<pim::PimItemValues> read;
  for (const Component& calendar : calendars) {
    if (icalcomponent_isa(calendar.get()) != ICAL_VCALENDAR_COMPONENT &&
        icalcomponent_isa(calendar.get()) != ICAL_XROOT_COMPONENT) {
      error = std::string("a ") + icalcomponent_kind_to_string(icalcomponent_isa(calendar.get())) +
              " outside a VCALENDAR";
      return false;
    }
    if (!ReadComponent(calendar.get(), read, error))
      return false;
  }
  for (pim::PimItemValues& item : read)
    items.push_back(std::move(item));
  return true;
}

}  // namespace kovra::import
