#include "tools/import/pim/icalendar_reader.h"

#include <libical/ical.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <ctime>
#include <memory>
#include <span>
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

// The content lines of a file: folded lines joined, line ends removed, each with the number of
// the line it begins on.
class ContentLines {
 public:
  explicit ContentLines(std::string_view text) : text_(text) {}

  bool Next(std::string& line, std::size_t& lineNumber) {
    line.clear();
    while (pos_ < text_.size()) {
      std::string_view raw = RawLine();
      if (raw.empty())
        continue;
      lineNumber = rawNumber_;
      line.assign(raw);
      // A line that begins with a space or tab continues the one before it.
      while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t')) {
        raw = RawLine();
        line.append(raw.substr(1));
      }
      return true;
    }
    return false;
  }

 private:
  std::string_view RawLine() {
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos)
      end = text_.size();
    std::string_view raw = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    ++rawNumber_;
    if (raw.ends_with('\r'))
      raw.remove_suffix(1);
    return raw;
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t rawNumber_ = 0;
};

// The deepest nesting of components in the text, counted on its content lines.
int NestingOf(std::string_view text) {
  ContentLines lines(text);
  std::string line;
  std::size_t number = 0;
  int depth = 0, deepest = 0;
  while (lines.Next(line, number)) {
    if (StartsWithNoCase(line, "BEGIN:")) {
      deepest = std::max(deepest, ++depth);
    } else if (StartsWithNoCase(line, "END:") && depth > 0) {
      --depth;
    }
  }
  return deepest;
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

// Reads the events and tasks of a calendar, naming each by the line it begins on when the
// parser's components and the file's BEGIN lines agree.
class CalendarReader {
 public:
  CalendarReader(PimItemsRead& read, const std::vector<std::size_t>& itemLines)
      : read_(read), itemLines_(itemLines) {}

  // Numbers the events and tasks of every top-level component in document order.
  void Number(const std::vector<Component>& tops) {
    std::vector<icalcomponent*> found;
    for (const Component& top : tops)
      Collect(top.get(), found);
    if (found.size() != itemLines_.size())
      return;  // the lines cannot be matched: items are named by their UID alone
    for (std::size_t i = 0; i < found.size(); ++i)
      lineOf_[found[i]] = itemLines_[i];
  }

  void Read(icalcomponent* c) {
    const icalcomponent_kind kind = icalcomponent_isa(c);
    if (kind == ICAL_VEVENT_COMPONENT || kind == ICAL_VTODO_COMPONENT) {
      ReadItem(c, kind == ICAL_VEVENT_COMPONENT);
      return;
    }
    for (icalcomponent* child = icalcomponent_get_first_component(c, ICAL_ANY_COMPONENT);
         child != nullptr; child = icalcomponent_get_next_component(c, ICAL_ANY_COMPONENT)) {
      Read(child);
    }
  }

 private:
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
      read_.notes.push_back(label + ": " + name + (gone ? " dropped: " : ": ") + message);
    }
  }

  // Stores a date property's value, or notes why it is dropped.
  void SetDate(pim::PimItemValues& item, P property, icaltimetype time, icalproperty* source,
               const char* name, const std::string& label) {
    const double ole = LocalOleDate(time, source);
    if (ole == kNoDateOle && !icaltime_is_null_time(time))
      read_.notes.push_back(label + ": " + name + " dropped: outside the years 100 to 9999");
    item.SetDate(property, ole);
  }

  void ReadItem(icalcomponent* c, bool event) {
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
        ++read_.skipped;
        read_.notes.push_back(
            label + " skipped: " +
            (start ? "its start is outside the years 100 to 9999" : "it has no start (DTSTART)"));
        return;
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
    read_.Keep({std::move(item), label});
  }

  PimItemsRead& read_;
  const std::vector<std::size_t>& itemLines_;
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

std::string NameOf(icalcomponent* c) {
  const icalcomponent_kind kind = icalcomponent_isa(c);
  const char* name = kind == ICAL_X_COMPONENT ? nullptr : icalcomponent_kind_to_string(kind);
  return name != nullptr && *name != 0 ? name : "component of no iCalendar kind";
}

}  // namespace

bool ReadICalendar(std::string_view text, PimItemsRead& read, std::string& error) {
  text = WithoutByteOrderMark(text);
  if (NestingOf(text) > kMaxCalendarNesting) {
    error = "components nested more than " + std::to_string(kMaxCalendarNesting) + " deep";
    return false;
  }
  std::vector<Component> tops;
  std::vector<std::size_t> itemLines;
  {
    std::unique_ptr<icalparser, ParserDeleter> parser(icalparser_new());
    ContentLines lines(text);
    std::string line;
    std::size_t number = 0;
    while (lines.Next(line, number)) {
      if (StartsWithNoCase(line, "BEGIN:VEVENT") || StartsWithNoCase(line, "BEGIN:VTODO"))
        itemLines.push_back(number);
      if (icalcomponent* c = icalparser_add_line(parser.get(), line.data()))
        tops.emplace_back(c);
    }
    // Whatever is still open was cut off before its END; the parser frees it.
    if (icalparser_clean(parser.get()) != nullptr) {
      error = "the calendar ends before its END line";
      return false;
    }
  }
  if (tops.empty()) {
    error = "no calendar in the file";
    return false;
  }
  for (const Component& top : tops) {
    if (!IsCalendarComponent(icalcomponent_isa(top.get()))) {
      error = "a " + NameOf(top.get()) + " outside a VCALENDAR";
      return false;
    }
  }
  // From here on the file is taken: what cannot be read is passed over and noted.
  long zoneChangesLeft = kMostZoneRuleChangesPerFile;
  for (const Component& top : tops)
    BoundZoneRules(top.get(), zoneChangesLeft, read.notes);
  CalendarReader reader(read, itemLines);
  reader.Number(tops);
  for (const Component& top : tops)
    reader.Read(top.get());
  return true;
}

}  // namespace kovra::import
