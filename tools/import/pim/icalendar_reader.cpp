#include "tools/import/pim/icalendar_reader.h"

#include <libical/ical.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <map>
#include <memory>
#include <span>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

#include "core/utf.h"
#include "tools/import/pim/icalendar_zones.h"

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

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  return text.size() >= prefix.size() &&
         std::equal(prefix.begin(), prefix.end(), text.begin(), [](char a, char b) {
           return std::toupper(static_cast<unsigned char>(a)) ==
                  std::toupper(static_cast<unsigned char>(b));
         });
}

// The content lines of a stream: folded lines joined, line ends removed, each with the number
// of the line it begins on.
class ContentLines {
 public:
  explicit ContentLines(std::istream& in) : raw_(in) { Advance(); }

  bool Next(std::string& line, std::size_t& lineNumber) {
    while (has_ && next_.empty())
      Advance();
    if (!has_)
      return false;
    lineNumber = nextNumber_;
    line.swap(next_);
    Advance();
    // A line that begins with a space or tab continues the one before it.
    while (has_ && !next_.empty() && (next_[0] == ' ' || next_[0] == '\t')) {
      line.append(next_, 1);
      Advance();
    }
    return true;
  }

  bool Failed() const { return raw_.Failed(); }

 private:
  void Advance() {
    has_ = raw_.Next(next_);
    if (!has_)
      return;
    if (next_.ends_with('\r'))
      next_.pop_back();
    nextNumber_ = raw_.LineNumber();
  }

  RawLineReader raw_;
  std::string next_;
  std::size_t nextNumber_ = 0;
  bool has_ = false;
};

// What a content line is to the nesting of components: BEGIN or END, and of what. The name is
// read as the parser reads it: up to the first ";" or ":".
struct LineShape {
  bool begin = false;
  bool end = false;
  std::string component;  // upper case
};

LineShape ShapeOf(std::string_view line) {
  LineShape shape;
  const std::size_t nameEnd = std::min(line.find_first_of(";:"), line.size());
  const std::string_view name = line.substr(0, nameEnd);
  shape.begin = StartsWithNoCase(name, "BEGIN") && name.size() == 5;
  shape.end = StartsWithNoCase(name, "END") && name.size() == 3;
  if (shape.begin || shape.end) {
    const std::size_t colon = line.find(':');
    if (colon != std::string_view::npos) {
      for (char c : line.substr(colon + 1))
        shape.component += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    }
  }
  return shape;
}

// The name of a content line's property, for the report.
std::string_view PropertyNameOf(std::string_view line) {
  return line.substr(0, std::min(line.find_first_of(";:"), line.size()));
}

// Makes a content line readable by the parser, which stops at the first NUL byte: NUL bytes are
// dropped (kept as U+FFFD in a UID, so that UIDs that differ after one stay apart), and a line
// that is not UTF-8 is read as windows-1252. Each repair is counted.
void RepairLine(std::string& line, std::size_t number, TextRepairs& repairs) {
  const bool hasNul = line.find('\0') != std::string::npos;
  if (!hasNul && IsUtf8(line))
    return;
  const std::string where = "line " + std::to_string(number);
  const std::string name(PropertyNameOf(line));
  if (hasNul) {
    const bool uid = StartsWithNoCase(name, "UID") && name.size() == 3;
    std::string repaired;
    std::size_t count = 0;
    for (char c : line) {
      if (c != '\0') {
        repaired += c;
      } else {
        ++count;
        if (uid)
          repaired += "\xEF\xBF\xBD";
      }
    }
    line = std::move(repaired);
    repairs.NulBytes(where, name, count);
  }
  if (!IsUtf8(line)) {
    repairs.ReadAsWindows1252(where, name);
    line = Windows1252ToUtf8(line);
  }
}

// The local OLE date of a time read from a property (whose TZID names the zone when the
// file defines none); kNoDateOle for a null time or one outside the store's years.
double LocalOleDate(icaltimetype time, icalproperty* property) {
  // Outside the years the store keeps nothing is converted: the zone expansion runs up to the
  // year converted, and a year of millions would take it hours.
  if (icaltime_is_null_time(time) || time.year < 100 || time.year > 9999)
    return kNoDateOle;
  SystemTime fields{};
  const icaltimezone* zone = time.zone;
  if (zone == nullptr && !icaltime_is_date(time) && property != nullptr) {
    zone = ZoneNamed(icalproperty_get_parameter_as_string(property, "TZID"));
  }
  if (zone != nullptr && !icaltime_is_date(time)) {
    std::time_t universal = UniversalTimeOf(time, zone);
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
    const bool day = icaltime_is_date(time);
    fields = {static_cast<std::uint16_t>(time.year),
              static_cast<std::uint16_t>(time.month),
              0,
              static_cast<std::uint16_t>(time.day),
              static_cast<std::uint16_t>(day ? 0 : time.hour),
              static_cast<std::uint16_t>(day ? 0 : time.minute),
              static_cast<std::uint16_t>(day ? 0 : time.second),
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

// The properties of an event or task that reach the store or name the item.
constexpr const char* kEventProperties[] = {"SUMMARY",    "LOCATION", "DESCRIPTION",
                                            "CATEGORIES", "DTSTART",  "DTEND",
                                            "DURATION",   "UID",      "RECURRENCE-ID"};
constexpr const char* kTaskProperties[] = {"SUMMARY", "DESCRIPTION", "CATEGORIES",   "DTSTART",
                                           "DUE",     "UID",         "RECURRENCE-ID"};

bool IsNameCharacter(char c) {
  return std::isalnum(static_cast<unsigned char>(c)) || c == '-';
}

// The kept property a parser error is about, or null when it is about anything else. The
// parser names the property in its message ("... in DTSTART property ...", "... for property
// DTEND ...") or quotes the line it could not read after a colon ("...: SUMMARY=x").
const char* KeptPropertyOfError(std::string_view message, bool event) {
  auto kept = [event](std::string_view word) -> const char* {
    const auto& names = event ? std::span<const char* const>(kEventProperties)
                              : std::span<const char* const>(kTaskProperties);
    for (const char* name : names) {
      if (word == name)
        return name;
    }
    return nullptr;
  };
  const std::size_t colon = message.find(": ");
  std::string_view words = message.substr(0, colon);
  for (std::size_t i = 0; i < words.size();) {
    std::size_t end = i;
    while (end < words.size() && IsNameCharacter(words[end]))
      ++end;
    if (end > i) {
      if (const char* name = kept(words.substr(i, end - i)))
        return name;
      i = end;
    } else {
      ++i;
    }
  }
  if (colon == std::string_view::npos)
    return nullptr;
  std::string_view quoted = message.substr(colon + 2);
  std::size_t end = 0;
  while (end < quoted.size() && IsNameCharacter(quoted[end]))
    ++end;
  return kept(quoted.substr(0, end));
}

// Reads the events and tasks of a calendar, one top-level component at a time, naming each by
// the line it begins on when the parser's components and the file's BEGIN lines agree.
class CalendarReader {
 public:
  explicit CalendarReader(PimItemSink& sink) : sink_(sink) {}

  // Reads the events and tasks in a component the parser gave whole; itemLines are the lines
  // of the BEGIN:VEVENT and BEGIN:VTODO lines it was read from. False when the sink refuses an
  // item (the reason in error).
  bool ReadTop(icalcomponent* top, const std::vector<std::size_t>& itemLines, std::string& error) {
    lineOf_.clear();
    std::vector<icalcomponent*> found;
    Collect(top, found);
    // When the lines cannot be matched, items are named by their UID alone.
    if (found.size() == itemLines.size()) {
      for (std::size_t i = 0; i < found.size(); ++i)
        lineOf_[found[i]] = itemLines[i];
    }
    return Read(top, error);
  }

 private:
  bool Read(icalcomponent* c, std::string& error) {
    const icalcomponent_kind kind = icalcomponent_isa(c);
    if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT)
      return ReadItem(c, kind == ICAL_VEVENT_COMPONENT, error);
    for (icalcomponent* child = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT);
         child != nullptr; child = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
      if (!Read(child, error))
        return false;
    }
    return true;
  }

  static void Collect(icalcomponent* c, std::vector<icalcomponent*>& found) {
    const icalcomponent_kind kind = icalcomponent_isa(c);
    if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT)
      found.push_back(c);
    for (icalcomponent* child = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT);
         child != nullptr; child = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
      Collect(child, found);
    }
  }

  std::string Label(icalcomponent* c, bool event) const {
    std::string label = event ? "VEVENT" : "VTODO";
    if (auto line = lineOf_.find(c); line != lineOf_.end())
      label += " on line " + std::to_string(line->second);
    const char* uid = icalcomponent_get_uid(c);
    if (uid != nullptr && *uid != 0)
      label += std::string(" (UID \"") + uid + "\")";
    else if (lineOf_.find(c) == lineOf_.end())
      label += " number " + std::to_string(ordinal_);
    return label;
  }

  // "uid:" and the UID, and for one occurrence of a recurring item its RECURRENCE-ID as
  // written; empty without a UID.
  static std::string IdentityOf(icalcomponent* c) {
    const char* uid = icalcomponent_get_uid(c);
    if (uid == nullptr || *uid == 0)
      return {};
    std::string identity = std::string("uid:") + uid;
    if (icalproperty* rid = icalcomponent_get_first_property(c, ICAL_RECURRENCEID_PROPERTY)) {
      const char* zone = icalproperty_get_parameter_as_string(rid, "TZID");
      const char* value = icalproperty_get_value_as_string(rid);
      identity += std::string("\nrecurrence-id:") + (zone ? zone : "") + ":" + (value ? value : "");
    }
    return identity;
  }

  // Notes each parser error about a property the store keeps; errors about anything else do
  // not concern the store.
  void NoteErrors(icalcomponent* c, bool event, const std::string& label) {
    // The component has one property iterator: the messages are gathered before anything else
    // looks at its properties.
    std::vector<std::string> messages;
    for (icalproperty* p = icalcomponent_get_first_property(c, ICAL_XLICERROR_PROPERTY);
         p != nullptr; p = icalcomponent_get_next_property(c, ICAL_XLICERROR_PROPERTY)) {
      if (const char* message = icalproperty_get_xlicerror(p))
        messages.emplace_back(message);
    }
    for (const std::string& message : messages) {
      // A property written without a value ("DESCRIPTION:", as calendar services write them
      // all the time) is as good as absent: nothing is lost.
      if (message.starts_with("No value for "))
        continue;
      const char* name = KeptPropertyOfError(message, event);
      if (name == nullptr)
        continue;
      const bool gone =
          icalcomponent_get_first_property(c, icalproperty_string_to_kind(name)) == nullptr;
      sink_.Note(label + ": " + name + (gone ? " dropped: " : ": ") + message);
    }
  }

  // Stores a date property's value, or notes why it is dropped.
  void SetDate(pim::PimItemValues& item, P property, icaltimetype time, icalproperty* source,
               const char* name, const std::string& label) {
    const double ole = LocalOleDate(time, source);
    if (ole == kNoDateOle && !icaltime_is_null_time(time))
      sink_.Note(label + ": " + name + " dropped: outside the years 100 to 9999");
    item.SetDate(property, ole);
  }

  // SEQUENCE, then LAST-MODIFIED in universal time, as text that sorts by them; empty when the
  // item has neither.
  static std::string RevisionOf(icalcomponent* c) {
    icalproperty* sequence = icalcomponent_get_first_property(c, ICAL_SEQUENCE_PROPERTY);
    icalproperty* modified = icalcomponent_get_first_property(c, ICAL_LASTMODIFIED_PROPERTY);
    if (sequence == nullptr && modified == nullptr)
      return {};
    char text[64];
    const int number = sequence != nullptr ? std::max(0, icalproperty_get_sequence(sequence)) : 0;
    int length = std::snprintf(text, sizeof text, "%010d", number);
    if (modified != nullptr) {
      icaltimetype time = icalproperty_get_lastmodified(modified);
      if (!icaltime_is_null_time(time)) {
        if (time.zone != nullptr)
          time = icaltime_convert_to_zone(time, icaltimezone_get_utc_timezone());
        std::snprintf(text + length, sizeof text - static_cast<std::size_t>(length),
                      " %04d%02d%02dT%02d%02d%02d", time.year, time.month, time.day, time.hour,
                      time.minute, time.second);
      }
    }
    return text;
  }

  bool ReadItem(icalcomponent* c, bool event, std::string& error) {
    ++ordinal_;
    const std::string label = Label(c, event);
    NoteErrors(c, event, label);
    pim::PimItemValues item(event ? kPimFolderCalendar : kPimFolderTasks);
    item.identity = IdentityOf(c);
    SetText(item, P::kSubject, icalcomponent_get_summary(c));
    SetText(item, P::kBody, icalcomponent_get_description(c));
    SetCategories(item, c);
    icalproperty* start = icalcomponent_get_first_property(c, ICAL_DTSTART_PROPERTY);
    if (event) {
      SetText(item, P::kLocation, icalcomponent_get_location(c));
      const double startDate =
          start ? LocalOleDate(icalcomponent_get_dtstart(c), start) : kNoDateOle;
      if (startDate == kNoDateOle) {
        // An appointment is found and shown by its start: without one there is nothing to
        // store.
        sink_.Skip();
        sink_.Note(
            label + " skipped: " +
            (start ? "its start is outside the years 100 to 9999" : "it has no start (DTSTART)"));
        return true;
      }
      item.SetDate(P::kStart, startDate);
      // Without DTEND or DURATION the library gives the implicit end (a whole day for a date).
      icalproperty* end = icalcomponent_get_first_property(c, ICAL_DTEND_PROPERTY);
      SetDate(item, P::kEnd, icalcomponent_get_dtend(c), end ? end : start, "DTEND", label);
    } else {
      if (start)
        SetDate(item, P::kStartDate, icalcomponent_get_dtstart(c), start, "DTSTART", label);
      // Only a written DUE counts: a task without one has no due date.
      if (icalproperty* due = icalcomponent_get_first_property(c, ICAL_DUE_PROPERTY))
        SetDate(item, P::kDueDate, icalcomponent_get_due(c), due, "DUE", label);
    }
    item.revision = RevisionOf(c);
    return sink_.Take({std::move(item), label}, error);
  }

  PimItemSink& sink_;
  std::unordered_map<icalcomponent*, std::size_t> lineOf_;
  std::size_t ordinal_ = 0;
};

// A top-level component a calendar file may hold.
bool IsCalendarComponent(icalcomponent_kind kind) {
  switch (kind) {
    case ICAL_VCALENDAR_COMPONENT:
    case ICAL_XROOT_COMPONENT:
    case ICAL_VEVENT_COMPONENT:
    case ICAL_VTODO_COMPONENT:
    case ICAL_VJOURNAL_COMPONENT:
    case ICAL_VFREEBUSY_COMPONENT:
    case ICAL_VTIMEZONE_COMPONENT:
      return true;
    default:
      return false;
  }
}

// How a report names a component that may not stand at the top of a file.
std::string NameOfKind(const std::string& name) {
  const icalcomponent_kind kind = icalcomponent_string_to_kind(name.c_str());
  const char* known = kind == ICAL_X_COMPONENT || kind == ICAL_NO_COMPONENT
                          ? nullptr
                          : icalcomponent_kind_to_string(kind);
  return known != nullptr && *known != 0 ? known : "component of no iCalendar kind";
}

// What the first pass over a file learns: whether it is a whole calendar, the zones each of
// its calendars defines, and what it holds.
struct CalendarOutline {
  // One VCALENDAR per calendar of the file, holding only its VTIMEZONEs: an event read alone is
  // put into it while it is read, so that its TZIDs find the file's zones.
  std::vector<Component> zoneShells;
  std::size_t items = 0;  // VEVENTs and VTODOs, at any depth
  // The other components of the calendars (VJOURNAL, VFREEBUSY, VTIMEZONE, ...), by name.
  std::map<std::string, std::size_t> others;
  bool anyComponent = false;
};

// The first pass: nesting, a cut before an END line, what stands at the top, and the zones.
bool Outline(std::istream& in, CalendarOutline& outline, PimItemSink& sink, std::string& error) {
  ContentLines lines(in);
  TextRepairs ignored;  // counted in the second pass
  std::string line;
  std::size_t number = 0;
  int depth = 0;
  std::unique_ptr<icalparser, ParserDeleter> zoneParser;
  while (lines.Next(line, number)) {
    RepairLine(line, number, ignored);
    const LineShape shape = ShapeOf(line);
    if (shape.begin) {
      if (++depth > kMaxCalendarNesting) {
        error = "components nested more than " + std::to_string(kMaxCalendarNesting) + " deep";
        return false;
      }
      if (depth == 1) {
        outline.anyComponent = true;
        const icalcomponent_kind kind = icalcomponent_string_to_kind(shape.component.c_str());
        if (!IsCalendarComponent(kind)) {
          error = "a " + NameOfKind(shape.component) + " outside a VCALENDAR";
          return false;
        }
        outline.zoneShells.emplace_back(
            kind == ICAL_VCALENDAR_COMPONENT ? icalcomponent_new_vcalendar() : nullptr);
      }
      const bool inCalendar = depth == 2 && outline.zoneShells.back() != nullptr;
      const bool bare = depth == 1 && shape.component != "VCALENDAR";
      if (shape.component == "VEVENT" || shape.component == "VTODO")
        ++outline.items;
      else if ((inCalendar || bare) &&
               (outline.others.size() < 20 || outline.others.contains(shape.component)))
        ++outline.others[shape.component];  // a few names tell why; a made-up file may hold many
      if (depth == 2 && shape.component == "VTIMEZONE" && outline.zoneShells.back())
        zoneParser.reset(icalparser_new());
    } else if (shape.end) {
      if (depth == 0)
        continue;  // the second pass notes it
      --depth;
    }
    if (zoneParser) {
      if (icalcomponent* zone = icalparser_add_line(zoneParser.get(), line.data())) {
        icalcomponent_add_component(outline.zoneShells.back().get(), zone);
        zoneParser.reset();
      }
    }
  }
  if (lines.Failed()) {
    error = "cannot be read after line " + std::to_string(number);
    return false;
  }
  if (depth != 0) {
    error = "the calendar ends before its END line";
    return false;
  }
  if (!outline.anyComponent) {
    error = "no calendar in the file";
    return false;
  }
  long zoneChangesLeft = kMostZoneRuleChangesPerFile;
  std::vector<std::string> notes;
  for (const Component& shell : outline.zoneShells) {
    if (shell)
      BoundZoneRules(shell.get(), zoneChangesLeft, notes);
  }
  for (std::string& note : notes)
    sink.Note(std::move(note));
  return true;
}

// Why a calendar that reads gives no item, when it gives none.
std::string NothingToImportReason(const CalendarOutline& outline) {
  if (outline.others.empty())
    return "nothing to import: the calendar holds no event (VEVENT) or task (VTODO)";
  std::string held;
  for (const auto& [name, count] : outline.others)
    held += (held.empty() ? "" : " and ") + std::to_string(count) + ' ' + name;
  return "nothing to import: the calendar holds only " + held +
         ", which no folder of the store keeps (only events and tasks are imported)";
}

}  // namespace

bool ReadICalendar(std::istream& in, PimItemSink& sink, std::string& error) {
  CalendarOutline outline;
  if (!Outline(in, outline, sink, error))
    return false;
  if (outline.items == 0) {
    sink.Note(NothingToImportReason(outline));
    return true;
  }
  in.clear();
  in.seekg(0);
  // The second pass reads the calendars' children one at a time: the parser holds one event,
  // task or other component, never the whole calendar.
  ContentLines lines(in);
  TextRepairs repairs;
  CalendarReader reader(sink);
  std::unique_ptr<icalparser, ParserDeleter> parser(icalparser_new());
  std::vector<std::size_t> itemLines;
  std::string line;
  std::size_t number = 0, top = 0;
  int depth = 0;
  bool inCalendar = false, inZone = false;
  while (lines.Next(line, number)) {
    RepairLine(line, number, repairs);
    const LineShape shape = ShapeOf(line);
    if (shape.end && depth == 0) {
      // The parser would complain on stderr; the line closes nothing.
      sink.Note("line " + std::to_string(number) + ": " + line + " closes nothing; passed over");
      continue;
    }
    const int before = depth;
    depth += shape.begin ? 1 : shape.end ? -1 : 0;
    if (before == 0 && shape.begin) {
      ++top;
      inCalendar = shape.component == "VCALENDAR";
      if (inCalendar)
        continue;
    }
    if (inCalendar && before == 1 && !shape.begin && !shape.end)
      continue;  // a property of the calendar itself
    if (inCalendar && before == 1 && shape.end)
      continue;  // the calendar's END
    if (inCalendar && before == 1 && shape.begin && shape.component == "VTIMEZONE")
      inZone = true;
    if (inZone) {
      inZone = depth > 1;  // read in the first pass
      continue;
    }
    if (shape.begin && (shape.component == "VEVENT" || shape.component == "VTODO"))
      itemLines.push_back(number);
    icalcomponent* parsed = icalparser_add_line(parser.get(), line.data());
    if (parsed == nullptr)
      continue;
    Component component(parsed);
    icalcomponent* shell = inCalendar && top <= outline.zoneShells.size()
                               ? outline.zoneShells[top - 1].get()
                               : nullptr;
    if (shell != nullptr)
      icalcomponent_add_component(shell, component.get());
    const bool read = reader.ReadTop(component.get(), itemLines, error);
    if (shell != nullptr)
      icalcomponent_remove_component(shell, component.get());
    itemLines.clear();
    if (!read)
      return false;
  }
  // The first pass found every component closed: nothing is left open in the parser.
  if (lines.Failed()) {
    error = "cannot be read after line " + std::to_string(number);
    return false;
  }
  repairs.Report(sink);
  return true;
}

bool ReadICalendar(std::string_view text, PimItemsRead& read, std::string& error) {
  std::istringstream in{std::string(text)};
  PimItemsRead items;
  if (!ReadICalendar(in, items, error))
    return false;
  read = std::move(items);
  return true;
}

}  // namespace kovra::import
