#include "tools/import/phone_backup.h"

#include <algorithm>
#include <cctype>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>
#include <pugixml.hpp>

#include "core/utf.h"
#include "tools/import/file_reading.h"

namespace kovra::import {
namespace {

// The last moment a file time split into calendar fields can hold (year 30827).
constexpr std::int64_t kLatestUnixMilliseconds = 910'692'730'000'000;

bool IsSurrogateSequence(std::string_view text, std::size_t i, unsigned char low,
                         unsigned char high) {
  return i + 2 < text.size() && static_cast<unsigned char>(text[i]) == 0xED &&
         static_cast<unsigned char>(text[i + 1]) >= low &&
         static_cast<unsigned char>(text[i + 1]) <= high &&
         (static_cast<unsigned char>(text[i + 2]) & 0xC0) == 0x80;
}

char32_t SurrogateUnit(std::string_view text, std::size_t i) {
  return 0xD000 | ((static_cast<unsigned char>(text[i + 1]) & 0x3F) << 6) |
         (static_cast<unsigned char>(text[i + 2]) & 0x3F);
}

std::size_t LineOfOffset(std::string_view text, std::ptrdiff_t offset) {
  const auto end = text.begin() +
                   std::clamp<std::ptrdiff_t>(offset, 0, static_cast<std::ptrdiff_t>(text.size()));
  return 1 + static_cast<std::size_t>(std::count(text.begin(), end, '\n'));
}

// Backups write "null" or "(Unknown)" where the phone knew no value.
std::u16string KnownText(const pugi::xml_node& entry, const char* attribute) {
  const char* value = entry.attribute(attribute).value();
  if (std::strcmp(value, "null") == 0 || std::strcmp(value, "(Unknown)") == 0)
    return {};
  return Utf8ToUtf16(JoinSurrogatePairs(value));
}

// Android writes a call whose number the network withheld as a negative code instead of a
// number: "-1" unknown, "-2" private, "-3" pay phone, and others in newer versions. The call log
// keeps such a call without a number, so that no search for digits finds it.
std::u16string KnownNumber(const pugi::xml_node& entry, const char* attribute) {
  std::u16string number = KnownText(entry, attribute);
  const bool withheldCode = number.size() > 1 && number.front() == u'-' &&
                            std::all_of(number.begin() + 1, number.end(),
                                        [](char16_t c) { return c >= u'0' && c <= u'9'; });
  return withheldCode ? std::u16string() : number;
}

std::optional<std::int64_t> WholeNumber(const pugi::xml_node& entry, const char* attribute) {
  const pugi::xml_attribute found = entry.attribute(attribute);
  if (!found)
    return std::nullopt;
  const std::string_view text = found.value();
  std::int64_t value = 0;
  const auto [end, status] = std::from_chars(text.data(), text.data() + text.size(), value);
  if (status != std::errc() || end != text.data() + text.size() || text.empty()) {
    return std::nullopt;
  }
  return value;
}

// The entry's "date": milliseconds since 1970 in universal time.
bool ReadDate(const pugi::xml_node& entry, FileTime& out, std::string& error) {
  const auto milliseconds = WholeNumber(entry, "date");
  if (!milliseconds || *milliseconds < -kFileTimeUnixEpochSeconds * 1000 ||
      *milliseconds > kLatestUnixMilliseconds) {
    error = "its date is missing or not a time";
    return false;
  }
  out = static_cast<FileTime>((*milliseconds + kFileTimeUnixEpochSeconds * 1000) * 10'000);
  return true;
}

// What the raw text of a text message says about who it went to or came from; a line break
// in a number would end the header line early.
std::string HeaderValue(std::u16string_view text) {
  std::string value = Utf16ToUtf8(text);
  std::replace_if(
      value.begin(), value.end(), [](char c) { return c == '\r' || c == '\n'; }, ' ');
  return value;
}

bool ReadSms(const pugi::xml_node& entry, ImportedMessage& out, std::string& error) {
  const auto type = WholeNumber(entry, "type");
  if (!type || *type < 1 || *type > 6) {
    error = "its type is missing or unknown (1 to 6 expected)";
    return false;
  }
  if (!ReadDate(entry, out.deliveryTime, error))
    return false;
  // 1 received, 2 sent, 3 draft, 4 outbox, 5 failed, 6 queued: all but the first still wait
  // or went out, so the number is the receiver's.
  static constexpr MailFolder kFolders[] = {MailFolder::kInbox,  MailFolder::kSentItems,
                                            MailFolder::kDrafts, MailFolder::kOutbox,
                                            MailFolder::kOutbox, MailFolder::kOutbox};
  out.folder = kFolders[*type - 1];
  const bool received = *type == 1;
  if (*type >= 3)
    out.flags |= kMessageFlagUnsent;
  if (WholeNumber(entry, "read").value_or(0) == 1)
    out.flags |= kMessageFlagRead;
  out.senderAddress = KnownText(entry, "address");
  out.senderName = KnownText(entry, "contact_name");
  const std::string body = JoinSurrogatePairs(entry.attribute("body").value());
  out.subject = Utf8ToUtf16(body);
  out.rawText = (received ? "From: " : "To: ") + HeaderValue(out.senderAddress) + "\r\n\r\n" + body;
  return true;
}

bool ReadCall(const pugi::xml_node& entry, calls::CallRecord& out, std::string& error) {
  const auto type = WholeNumber(entry, "type");
  // 1 incoming, 2 outgoing, 3 missed, 4 voicemail, 5 rejected, 6 blocked, 7 answered on
  // another device: a call not taken here counts as missed.
  static constexpr CallDirection kDirections[] = {kCallIncoming, kCallOutgoing, kCallMissed,
                                                  kCallMissed,   kCallMissed,   kCallMissed,
                                                  kCallIncoming};
  if (!type || *type < 1 || *type > 7) {
    error = "its type is missing or unknown (1 to 7 expected)";
    return false;
  }
  out.direction = kDirections[*type - 1];
  if (!ReadDate(entry, out.startTime, error))
    return false;
  const auto duration =
      entry.attribute("duration") ? WholeNumber(entry, "duration") : std::optional<std::int64_t>(0);
  if (!duration || *duration < 0 || *duration > 100LL * 365 * 86'400) {
    error = "its duration is not a number of seconds";
    return false;
  }
  out.endTime = out.startTime + static_cast<FileTime>(*duration) * kFileTimeTicksPerSecond;
  out.number = KnownNumber(entry, "number");
  if (std::u16string name = KnownText(entry, "contact_name"); !name.empty())
    out.name = name;
  return true;
}

}  // namespace

std::string JoinSurrogatePairs(std::string_view text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    if (IsSurrogateSequence(text, i, 0xA0, 0xAF) && IsSurrogateSequence(text, i + 3, 0xB0, 0xBF)) {
      const char32_t c = 0x10000 + ((SurrogateUnit(text, i) - 0xD800) << 10) +
                         (SurrogateUnit(text, i + 3) - 0xDC00);
      out += static_cast<char>(0xF0 | (c >> 18));
      out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (c & 0x3F));
      i += 6;
    } else if (IsSurrogateSequence(text, i, 0xA0, 0xBF)) {
      out += "\xEF\xBF\xBD";
      i += 3;
    } else {
      out += text[i++];
    }
  }
  return out;
}

namespace {

// Cuts the text of a backup into its entries, the elements inside the root element, without
// holding more than one of them: the parser then reads each entry on its own. Markup that is no
// element (the declaration, comments, CDATA, a DOCTYPE) is passed over between entries and kept
// inside them.
class EntryScanner {
 public:
  explicit EntryScanner(std::istream& in) : in_(*in.rdbuf()) {}

  // Reads up to the end of the root element's start tag. False, with the reason, when there is
  // none.
  bool ReadRoot(std::string& name, bool& empty, std::string& error) {
    std::string tag;
    for (;;) {
      SkipText(nullptr);
      const int c = in_.sgetc();
      if (c == EOF) {
        error = "not a phone backup: no XML element in the file";
        return false;
      }
      tag.clear();
      const Markup markup = ReadMarkup(tag);
      if (markup == Markup::kCut || markup == Markup::kBad) {
        error = markup == Markup::kBad
                    ? BadTag()
                    : "line " + std::to_string(line_) + ": the file ends inside a tag";
        return false;
      }
      if (markup == Markup::kStart || markup == Markup::kEmpty) {
        name = NameOf(tag);
        empty = markup == Markup::kEmpty;
        return true;
      }
      if (markup == Markup::kEnd) {
        error = "line " + std::to_string(line_) + ": an end tag before any element";
        return false;
      }
    }
  }

  enum class Next { kEntry, kEnd, kFault };

  // The next entry's text and the line it begins on; kEnd after the root's end tag.
  Next NextEntry(std::string& entry, std::size_t& line, std::string& error) {
    for (;;) {
      SkipText(nullptr);
      if (in_.sgetc() == EOF) {
        error =
            "line " + std::to_string(line_) + ": the file ends before the end of its root element";
        return Next::kFault;
      }
      entry.clear();
      line = line_;
      const Markup markup = ReadMarkup(entry);
      switch (markup) {
        case Markup::kCut:
          error = "line " + std::to_string(line_) + ": the file ends inside a tag";
          return Next::kFault;
        case Markup::kBad:
          error = BadTag();
          return Next::kFault;
        case Markup::kEnd:
          return Next::kEnd;
        case Markup::kEmpty:
          return Next::kEntry;
        case Markup::kStart:
          if (!ReadElementRest(entry, line, error))
            return Next::kFault;
          return Next::kEntry;
        case Markup::kOther:
          break;  // a comment or the like between entries
      }
    }
  }

 private:
  // kBad: a "<" inside a tag, which no XML allows: the tag was never closed.
  enum class Markup { kStart, kEmpty, kEnd, kOther, kCut, kBad };

  std::string BadTag() const {
    return "line " + std::to_string(line_) + ": a tag is not closed before the next \"<\"";
  }

  int Take() {
    const int c = in_.sbumpc();
    if (c == '\n')
      ++line_;
    return c;
  }

  // Text up to the next "<", copied into out when given.
  void SkipText(std::string* out) {
    for (int c = in_.sgetc(); c != EOF && c != '<'; c = in_.sgetc()) {
      Take();
      if (out != nullptr)
        out->push_back(static_cast<char>(c));
    }
  }

  // Copies into out up to and including the terminator; false at the end of the file.
  bool CopyThrough(std::string& out, std::string_view terminator) {
    for (int c = Take(); c != EOF; c = Take()) {
      out.push_back(static_cast<char>(c));
      if (out.ends_with(terminator))
        return true;
    }
    return false;
  }

  // One piece of markup from its "<", copied into out.
  Markup ReadMarkup(std::string& out) {
    const std::size_t start = out.size();
    out.push_back(static_cast<char>(Take()));  // "<"
    const int next = in_.sgetc();
    if (next == '?')
      return CopyThrough(out, "?>") ? Markup::kOther : Markup::kCut;
    if (next == '!') {
      // A comment, a CDATA section or a declaration (DOCTYPE, perhaps with an internal subset).
      for (int c = Take(); c != EOF; c = Take()) {
        out.push_back(static_cast<char>(c));
        const std::string_view so_far = std::string_view(out).substr(start);
        if (so_far == "<!--")
          return CopyThrough(out, "-->") ? Markup::kOther : Markup::kCut;
        if (so_far == "<![CDATA[")
          return CopyThrough(out, "]]>") ? Markup::kOther : Markup::kCut;
        if (c == '[' && so_far.size() > 9)
          return CopyThrough(out, "]>") ? Markup::kOther : Markup::kCut;
        if (c == '>')
          return Markup::kOther;
      }
      return Markup::kCut;
    }
    const bool end = next == '/';
    char quote = 0;
    for (int c = Take(); c != EOF; c = Take()) {
      out.push_back(static_cast<char>(c));
      if (quote != 0) {
        if (c == quote)
          quote = 0;
      } else if (c == '"' || c == '\'') {
        quote = static_cast<char>(c);
      } else if (c == '<') {
        return Markup::kBad;
      } else if (c == '>') {
        if (end)
          return Markup::kEnd;
        return out.size() >= start + 2 && out[out.size() - 2] == '/' ? Markup::kEmpty
                                                                     : Markup::kStart;
      }
    }
    return Markup::kCut;
  }

  // The rest of an element whose start tag (on line startLine) is in out, through its end tag.
  bool ReadElementRest(std::string& out, std::size_t startLine, std::string& error) {
    int depth = 1;
    while (depth > 0) {
      SkipText(&out);
      if (in_.sgetc() == EOF) {
        error = "line " + std::to_string(startLine) + ": the entry that begins there is not " +
                "closed when the file ends (line " + std::to_string(line_) + ")";
        return false;
      }
      switch (ReadMarkup(out)) {
        case Markup::kStart:
          ++depth;
          break;
        case Markup::kEnd:
          --depth;
          break;
        case Markup::kCut:
          error = "line " + std::to_string(line_) + ": the file ends inside a tag";
          return false;
        case Markup::kBad:
          error = BadTag();
          return false;
        case Markup::kEmpty:
        case Markup::kOther:
          break;
      }
    }
    return true;
  }

  static std::string NameOf(std::string_view tag) {
    std::size_t end = 1;
    while (end < tag.size() && tag[end] != '>' && tag[end] != '/' &&
           !std::isspace(static_cast<unsigned char>(tag[end]))) {
      ++end;
    }
    return std::string(tag.substr(1, end - 1));
  }

  std::streambuf& in_;
  std::size_t line_ = 1;
};

}  // namespace

bool ReadPhoneBackup(std::istream& in, const PhoneBackupSink& sink, std::string& error) {
  EntryScanner scanner(in);
  std::string root;
  bool empty = false;
  if (!scanner.ReadRoot(root, empty, error))
    return false;
  const bool sms = root == "smses";
  if (!sms && root != "calls") {
    error = "not a phone backup: <smses> or <calls> expected, found <" + root + ">";
    return false;
  }
  sink.kind(!sms);
  std::string entryText;
  std::size_t line = 0;
  while (!empty) {
    const EntryScanner::Next next = scanner.NextEntry(entryText, line, error);
    if (next == EntryScanner::Next::kFault)
      return false;
    if (next == EntryScanner::Next::kEnd)
      break;
    pugi::xml_document document;
    // Whitespace kept as written: a message's line breaks are part of it.
    const pugi::xml_parse_result parsed = document.load_buffer(
        entryText.data(), entryText.size(), pugi::parse_default & ~pugi::parse_wconv_attribute,
        pugi::encoding_utf8);
    if (!parsed) {
      error = "line " + std::to_string(line - 1 + LineOfOffset(entryText, parsed.offset)) + ": " +
              parsed.description();
      return false;
    }
    const pugi::xml_node entry = document.document_element();
    const std::string_view name = entry.name();
    std::string reason;
    if (sms && name == "sms") {
      ImportedMessage message;
      if (ReadSms(entry, message, reason))
        sink.message(std::move(message));
    } else if (!sms && name == "call") {
      calls::CallRecord call;
      if (ReadCall(entry, call, reason))
        sink.call(std::move(call));
    } else {
      sink.other();
    }
    if (!reason.empty()) {
      error = "line " + std::to_string(line) + ": <" + std::string(name) + "> " + reason;
      return false;
    }
  }
  // What follows the root element is not read: the parser took anything there before.
  return true;
}

bool ReadPhoneBackup(const std::filesystem::path& file, PhoneBackup& out, std::string& error) {
  FileStream in;
  if (!OpenFileForReading(file, in, error))
    return false;
  PhoneBackupSink sink{
      .kind = [&out](bool callLog) { out.isCallLog = callLog; },
      .message = [&out](ImportedMessage&& message) { out.messages.push_back(std::move(message)); },
      .call = [&out](calls::CallRecord&& call) { out.calls.push_back(std::move(call)); },
      .other = [&out] { ++out.skippedEntries; },
  };
  return ReadPhoneBackup(in, sink, error);
}

}  // namespace kovra::import
