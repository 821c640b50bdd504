#include "tools/import/pim/vcard_reader.h"

#include <algorithm>
#include <cctype>
#include <initializer_list>
#include <memory>
#include <sstream>

#include "core/utf.h"
#include "tools/import/pim/vcard_encodings.h"
#include "tools/import/pim/vcard_library.h"

namespace kovra::import {
namespace {

using P = PimProperty;

// The parser's functions; ReadVCards loads them before the first card.
const VCardLibrary& VCardParser() {
  std::string unused;
  return *LoadVCardLibrary(unused);
}

struct VCardDeleter {
  void operator()(EVCard* card) const { g_object_unref(card); }
};

std::string Lower(std::string_view text) {
  std::string out(text);
  for (char& c : out)
    c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return out;
}

bool IEquals(std::string_view a, std::string_view b) {
  return a.size() == b.size() && Lower(a) == Lower(b);
}

std::string_view TrimLine(std::string_view line) {
  while (!line.empty() && (line.back() == '\r' || line.back() == ' ' || line.back() == '\t')) {
    line.remove_suffix(1);
  }
  return line;
}

// The TYPE values of a property, lower case, each on its own: a 4.0 card may quote several in
// one value ("work,voice") and a 2.1 card may give them as bare parameters.
std::vector<std::string> TypesOf(EVCardAttribute* attr) {
  std::vector<std::string> types;
  for (GList* p = VCardParser().attributeParams(attr); p != nullptr; p = p->next) {
    auto* param = static_cast<EVCardAttributeParam*>(p->data);
    const char* name = VCardParser().paramName(param);
    bool isType = name != nullptr && IEquals(name, "TYPE");
    for (GList* v = VCardParser().paramValues(param); v != nullptr; v = v->next) {
      std::string_view value(static_cast<const char*>(v->data));
      if (!isType)
        continue;
      for (std::size_t start = 0; start <= value.size();) {
        std::size_t comma = std::min(value.find(',', start), value.size());
        if (comma > start)
          types.push_back(Lower(value.substr(start, comma - start)));
        start = comma + 1;
      }
    }
    if (name != nullptr && !isType && VCardParser().paramValues(param) == nullptr) {
      types.push_back(Lower(name));  // 2.1: TEL;HOME;VOICE
    }
  }
  return types;
}

bool HasType(const std::vector<std::string>& types, std::initializer_list<const char*> any) {
  for (const char* t : any) {
    if (std::find(types.begin(), types.end(), t) != types.end())
      return true;
  }
  return false;
}

// The unescaped values of a property (the parts between unescaped semicolons).
// The unescaped values of a property (the parts between unescaped semicolons). Only a value
// with an ENCODING (base64) is decoded: the library keeps each decoded copy as long as the card,
// and a note may be long.
std::vector<std::string> ValuesOf(EVCardAttribute* attr) {
  std::vector<std::string> values;
  if (VCardParser().attributeParam(attr, "ENCODING") == nullptr) {
    for (GList* v = VCardParser().attributeValues(attr); v != nullptr; v = v->next)
      values.emplace_back(static_cast<const char*>(v->data));
    return values;
  }
  for (GList* v = VCardParser().attributeValuesDecoded(attr); v != nullptr; v = v->next) {
    auto* s = static_cast<GString*>(v->data);
    values.emplace_back(s->str, s->len);
  }
  return values;
}

std::string Joined(const std::vector<std::string>& parts, std::string_view separator) {
  std::string out;
  for (const std::string& part : parts) {
    if (part.empty())
      continue;
    if (!out.empty())
      out += separator;
    out += part;
  }
  return out;
}

// The number of a TEL value. A tel: URI (4.0 writes TEL;VALUE=uri:tel:+1-555-555-5555;ext=5)
// loses its scheme and its parameters, but for the extension, which is kept readable.
std::string PhoneNumberOf(std::string value) {
  if (value.size() < 4 || Lower(value.substr(0, 4)) != "tel:")
    return value;
  std::string_view uri = std::string_view(value).substr(4);
  const std::size_t semicolon = uri.find(';');
  std::string number(uri.substr(0, semicolon));
  for (std::size_t start = semicolon; start != std::string_view::npos;) {
    const std::size_t end = uri.find(';', start + 1);
    std::string_view parameter = uri.substr(
        start + 1, end == std::string_view::npos ? std::string_view::npos : end - start - 1);
    if (parameter.size() > 4 && Lower(parameter.substr(0, 4)) == "ext=")
      number += " ext. " + std::string(parameter.substr(4));
    start = end;
  }
  return number;
}

// Joined, taking a single part over rather than copying it.
std::string TakeJoined(std::vector<std::string>& parts, std::string_view separator) {
  if (std::count_if(parts.begin(), parts.end(), [](const std::string& p) { return !p.empty(); }) ==
      1) {
    return std::move(
        *std::find_if(parts.begin(), parts.end(), [](const std::string& p) { return !p.empty(); }));
  }
  return Joined(parts, separator);
}

class ContactBuilder {
 public:
  ContactBuilder() : contact_(kPimFolderContacts) {}

  void Add(EVCardAttribute* attr) {
    std::string name = Lower(VCardParser().attributeName(attr));
    std::vector<std::string> values = ValuesOf(attr);
    std::vector<std::string> types = TypesOf(attr);
    auto value = [&](std::size_t i) { return i < values.size() ? values[i] : std::string(); };
    if (name == "n") {
      SetIfEmpty(P::kLastName, value(0));
      SetIfEmpty(P::kFirstName, value(1));
      SetIfEmpty(P::kMiddleName, value(2));
      SetIfEmpty(P::kTitle, value(3));
      SetIfEmpty(P::kSuffix, value(4));
    } else if (name == "fn") {
      fullName_ = TakeJoined(values, ";");
    } else if (name == "uid") {
      if (std::string uid = TakeJoined(values, ";"); !uid.empty())
        contact_.identity = "uid:" + uid;
    } else if (name == "tel") {
      AddPhone(types, PhoneNumberOf(TakeJoined(values, ";")));
    } else if (name == "email") {
      FirstFree({P::kEmail1Address, P::kEmail2Address, P::kEmail3Address}, TakeJoined(values, ";"));
    } else if (name == "adr") {
      AddAddress(types, values);
    } else if (name == "org") {
      SetIfEmpty(P::kCompanyName, value(0));
      SetIfEmpty(P::kDepartment, value(1));
    } else if (name == "title") {
      SetIfEmpty(P::kJobTitle, TakeJoined(values, ";"));
    } else if (name == "url") {
      SetIfEmpty(P::kWebPage, TakeJoined(values, ";"));
    } else if (name == "note") {
      Append(P::kBody, TakeJoined(values, ";"), "\n");
    } else if (name == "categories") {
      // The parts come split at commas; the store keeps them comma-separated.
      Append(P::kCategories, TakeJoined(values, ", "), ", ");
    } else if (name == "x-evolution-office" || name == "x-office") {
      SetIfEmpty(P::kOfficeLocation, TakeJoined(values, ";"));
    } else if (name == "x-evolution-spouse" || name == "x-spouse" || name == "x-ms-spouse" ||
               (name == "related" && HasType(types, {"spouse"}))) {
      SetIfEmpty(P::kSpouse, TakeJoined(values, ";"));
    } else if (name == "x-children" || name == "x-ms-child" ||
               (name == "related" && HasType(types, {"child"}))) {
      Append(P::kChildren, TakeJoined(values, ";"), ", ");
    } else if (name == "x-evolution-assistant" || name == "x-assistant" ||
               name == "x-ms-assistant" || (name == "related" && HasType(types, {"assistant"}))) {
      SetIfEmpty(P::kAssistantName, TakeJoined(values, ";"));
    }
  }

  pim::PimItemValues Finish() {
    // A card with a formatted name but no structured one (allowed in 4.0) is still named.
    if (Get(P::kFirstName).empty() && Get(P::kLastName).empty()) {
      SetIfEmpty(P::kFirstName, fullName_);
    }
    return std::move(contact_);
  }

 private:
  const std::u16string& Get(P property) const { return contact_.Text(property); }

  void SetIfEmpty(P property, const std::string& utf8) {
    if (!utf8.empty() && Get(property).empty())
      contact_.SetText(property, Utf8ToUtf16(utf8));
  }

  void Append(P property, const std::string& utf8, std::string_view separator) {
    if (utf8.empty())
      return;
    std::u16string added = Utf8ToUtf16(utf8);
    std::u16string& text = contact_.texts[static_cast<std::size_t>(property)];
    if (text.empty()) {
      text = std::move(added);
    } else {
      text += Utf8ToUtf16(separator);
      text += added;
    }
  }

  // The first of the slots that is still empty; a value with no slot left is not kept.
  void FirstFree(std::initializer_list<P> slots, const std::string& utf8) {
    if (utf8.empty())
      return;
    for (P slot : slots) {
      if (Get(slot).empty()) {
        contact_.SetText(slot, Utf8ToUtf16(utf8));
        return;
      }
    }
  }

  void AddPhone(const std::vector<std::string>& t, const std::string& number) {
    bool work = HasType(t, {"work"});
    bool home = HasType(t, {"home"});
    if (HasType(t, {"fax"})) {
      if (work)
        return FirstFree({P::kBusinessFaxNumber, P::kHomeFaxNumber}, number);
      return FirstFree({P::kHomeFaxNumber, P::kBusinessFaxNumber}, number);
    }
    if (HasType(t, {"cell", "mobile", "iphone"})) {
      return FirstFree({P::kMobileTelephoneNumber, P::kHome2TelephoneNumber}, number);
    }
    if (HasType(t, {"pager"}))
      return FirstFree({P::kPagerNumber}, number);
    if (HasType(t, {"car"}))
      return FirstFree({P::kCarTelephoneNumber}, number);
    if (HasType(t, {"x-evolution-assistant", "x-assistant", "assistant"})) {
      return FirstFree({P::kAssistantTelephoneNumber}, number);
    }
    if (work)
      return FirstFree({P::kBusinessTelephoneNumber, P::kBusiness2TelephoneNumber}, number);
    if (home)
      return FirstFree({P::kHomeTelephoneNumber, P::kHome2TelephoneNumber}, number);
    // Untyped or plain "voice": where the searches look for it.
    FirstFree({P::kHomeTelephoneNumber, P::kHome2TelephoneNumber, P::kBusiness2TelephoneNumber,
               P::kMobileTelephoneNumber},
              number);
  }

  void AddAddress(const std::vector<std::string>& t, const std::vector<std::string>& v) {
    auto part = [&](std::size_t i) { return i < v.size() ? v[i] : std::string(); };
    // Post office box, extended address and street make the street lines.
    std::string street = Joined({part(0), part(1), part(2)}, ", ");
    // A typed address goes to its slot, an untyped one to the first free slot; one address
    // is kept per slot.
    bool useHome = HasType(t, {"home"}) || (!HasType(t, {"work"}) && AddressIsEmpty(true));
    if (!AddressIsEmpty(useHome))
      return;
    SetIfEmpty(useHome ? P::kHomeAddressStreet : P::kBusinessAddressStreet, street);
    SetIfEmpty(useHome ? P::kHomeAddressCity : P::kBusinessAddressCity, part(3));
    SetIfEmpty(useHome ? P::kHomeAddressState : P::kBusinessAddressState, part(4));
    SetIfEmpty(useHome ? P::kHomeAddressPostalCode : P::kBusinessAddressPostalCode, part(5));
    SetIfEmpty(useHome ? P::kHomeAddressCountry : P::kBusinessAddressCountry, part(6));
  }

  bool AddressIsEmpty(bool home) const {
    return home ? Get(P::kHomeAddressStreet).empty() && Get(P::kHomeAddressCity).empty()
                : Get(P::kBusinessAddressStreet).empty() && Get(P::kBusinessAddressCity).empty();
  }

  pim::PimItemValues contact_;
  std::string fullName_;
};

// A card's REV as digits that sort by time: "20240131T120000Z" and "2024-01-31T12:00:00Z" both
// give "20240131120000"; a date alone gives midnight. Empty when it holds no date.
std::string RevisionOf(std::string_view rev) {
  std::string digits;
  for (char c : rev) {
    if (c >= '0' && c <= '9' && digits.size() < 14)
      digits += c;
    else if (c == 'Z' || c == '+' || (c == '-' && digits.size() >= 8))
      break;  // the zone after the time
  }
  if (digits.size() < 8)
    return {};
  digits.resize(14, '0');
  return digits;
}

// Reads one card's text into the sink.
bool ReadCard(const std::string& card, std::size_t line, PimItemSink& sink, TextRepairs& repairs,
              std::string& error) {
  std::string label = "card on line " + std::to_string(line);
  std::string plain;
  std::vector<std::string> problems;
  const bool decoded = DecodeCardValues(card, plain, problems, repairs, label);
  std::unique_ptr<EVCard, VCardDeleter> vcard(
      VCardParser().newFromString(decoded ? plain.c_str() : card.c_str()));
  plain = std::string();  // the parser keeps its own copy
  if (!vcard) {
    sink.Skip();
    sink.Note(label + " skipped: it does not parse");
    return true;
  }
  ContactBuilder builder;
  std::string revision;
  for (GList* a = VCardParser().getAttributes(vcard.get()); a != nullptr; a = a->next) {
    auto* attribute = static_cast<EVCardAttribute*>(a->data);
    builder.Add(attribute);
    if (IEquals(VCardParser().attributeName(attribute), "REV")) {
      if (GList* value = VCardParser().attributeValues(attribute))
        revision = RevisionOf(static_cast<const char*>(value->data));
    }
  }
  vcard.reset();
  pim::PimItemValues contact = builder.Finish();
  contact.revision = std::move(revision);
  if (!contact.identity.empty())
    label += " (UID \"" + contact.identity.substr(4) + "\")";
  for (const std::string& problem : problems)
    sink.Note(label + ": " + problem);
  return sink.Take({std::move(contact), std::move(label)}, error);
}

}  // namespace

bool ReadVCards(std::istream& in, PimItemSink& sink, std::string& error) {
  if (LoadVCardLibrary(error) == nullptr)
    return false;
  RawLineReader lines(in);
  TextRepairs repairs;
  std::string line, card;
  int depth = 0;
  std::size_t beginLine = 0, cards = 0;
  while (lines.Next(line)) {
    const std::string_view trimmed = TrimLine(line);
    const std::size_t number = lines.LineNumber();
    if (IEquals(trimmed, "BEGIN:VCARD")) {
      // An embedded card (a 2.1 AGENT) belongs to the card around it.
      if (depth++ == 0) {
        beginLine = number;
        card.clear();
      }
    } else if (IEquals(trimmed, "END:VCARD")) {
      if (depth == 0) {
        error = "line " + std::to_string(number) + ": END:VCARD without BEGIN:VCARD";
        return false;
      }
      if (--depth == 0) {
        card.append(line);
        ++cards;
        // From here on the file is taken: a card that cannot be read is skipped and noted.
        if (!ReadCard(card, beginLine, sink, repairs, error))
          return false;
        continue;
      }
    } else if (depth == 0 && !trimmed.empty()) {
      error = "line " + std::to_string(number) + ": text outside a card";
      if (IEquals(trimmed, "BEGIN:VCALENDAR"))
        error += " (a calendar begins there: vCalendar and iCalendar files go to .ics or .vcs)";
      return false;
    }
    card.append(line).append("\n");
  }
  if (lines.Failed()) {
    error = "cannot be read after line " + std::to_string(lines.LineNumber());
    return false;
  }
  if (depth != 0) {
    error = "the card that begins on line " + std::to_string(beginLine) + " has no END:VCARD";
    return false;
  }
  if (cards == 0) {
    error = "no vCard in the file";
    return false;
  }
  repairs.Report(sink);
  return true;
}

bool ReadVCards(std::string_view text, PimItemsRead& read, std::string& error) {
  std::istringstream in{std::string(text)};
  PimItemsRead items;
  if (!ReadVCards(in, items, error))
    return false;
  read = std::move(items);
  return true;
}

}  // namespace kovra::import
