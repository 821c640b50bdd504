#include "tools/import/pim/vcard_encodings.h"

#include <unicode/ucnv.h>

#include <algorithm>
#include <cctype>
#include <optional>

namespace kovra::import {
namespace {

bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::toupper(static_cast<unsigned char>(x)) ==
           std::toupper(static_cast<unsigned char>(y));
  });
}

std::string_view WithoutCr(std::string_view line) {
  if (line.ends_with('\r'))
    line.remove_suffix(1);
  return line;
}

// The raw lines of a card, each without its line end.
class RawLines {
 public:
  explicit RawLines(std::string_view text) : text_(text) {}
  bool AtEnd() const { return pos_ >= text_.size(); }
  char Peek() const { return AtEnd() ? '\0' : text_[pos_]; }
  // True when the next line ends the card: a soft line break never joins it.
  bool NextEndsCard() const {
    return SameLetters(WithoutCr(text_.substr(pos_, text_.find('\n', pos_) - pos_)), "END:VCARD");
  }
  std::string_view Next() {
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos)
      end = text_.size();
    std::string_view line = text_.substr(pos_, end - pos_);
    pos_ = end + 1;
    return WithoutCr(line);
  }

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
};

// The parameters of a property line: the text before its first colon outside quotes.
std::size_t ValueStart(std::string_view line) {
  bool quoted = false;
  for (std::size_t i = 0; i < line.size(); ++i) {
    if (line[i] == '"')
      quoted = !quoted;
    else if (line[i] == ':' && !quoted)
      return i;
  }
  return std::string_view::npos;
}

struct PropertyHead {
  std::string kept;  // the name and the parameters that stay
  bool quotedPrintable = false;
  std::optional<std::string> charset;
};

PropertyHead ParseHead(std::string_view head) {
  PropertyHead parsed;
  std::size_t start = 0;
  for (bool first = true; start <= head.size(); first = false) {
    std::size_t end = std::min(head.find(';', start), head.size());
    std::string_view part = head.substr(start, end - start);
    start = end + 1;
    if (!first) {
      const std::size_t equals = part.find('=');
      const std::string_view name = part.substr(0, equals);
      const std::string_view value =
          equals == std::string_view::npos ? std::string_view() : part.substr(equals + 1);
      if ((SameLetters(name, "ENCODING") && SameLetters(value, "QUOTED-PRINTABLE")) ||
          SameLetters(part, "QUOTED-PRINTABLE")) {
        parsed.quotedPrintable = true;
        continue;
      }
      if (SameLetters(name, "CHARSET") && !value.empty()) {
        parsed.charset = std::string(value);
        continue;
      }
      parsed.kept += ';';
    }
    parsed.kept += part;
  }
  return parsed;
}

int HexValue(char c) {
  if (c >= '0' && c <= '9')
    return c - '0';
  c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return c >= 'A' && c <= 'F' ? c - 'A' + 10 : -1;
}

std::string DecodeQuotedPrintable(std::string_view value) {
  std::string bytes;
  bytes.reserve(value.size());
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '=' && i + 2 < value.size()) {
      const int high = HexValue(value[i + 1]), low = HexValue(value[i + 2]);
      if (high >= 0 && low >= 0) {
        bytes += static_cast<char>(high * 16 + low);
        i += 2;
        continue;
      }
    }
    bytes += value[i];
  }
  return bytes;
}

// The bytes in UTF-8, converted from the named character set; nothing when it is not known.
std::optional<std::string> ToUtf8(std::string_view bytes, const char* charset) {
  UErrorCode status = U_ZERO_ERROR;
  const int32_t needed = ucnv_convert("UTF-8", charset, nullptr, 0, bytes.data(),
                                      static_cast<int32_t>(bytes.size()), &status);
  if (status != U_BUFFER_OVERFLOW_ERROR && U_FAILURE(status))
    return std::nullopt;
  std::string utf8(static_cast<std::size_t>(needed), '\0');
  status = U_ZERO_ERROR;
  ucnv_convert("UTF-8", charset, utf8.data(), needed, bytes.data(),
               static_cast<int32_t>(bytes.size()), &status);
  if (U_FAILURE(status) && status != U_STRING_NOT_TERMINATED_WARNING)
    return std::nullopt;
  return utf8;
}

// A decoded value as one line of the card: line breaks become the "\n" escape.
void AppendEscaped(std::string& out, std::string_view value) {
  for (std::size_t i = 0; i < value.size(); ++i) {
    if (value[i] == '\r') {
      if (i + 1 < value.size() && value[i + 1] == '\n')
        ++i;
      out += "\\n";
    } else if (value[i] == '\n') {
      out += "\\n";
    } else {
      out += value[i];
    }
  }
}

// The property's name without its group ("item1.UID" is a UID).
std::string_view NameOf(std::string_view kept) {
  std::string_view name = kept.substr(0, kept.find(';'));
  if (const std::size_t dot = name.rfind('.'); dot != std::string_view::npos)
    name.remove_prefix(dot + 1);
  return name;
}

// Takes the NUL bytes out of a UTF-8 value: a C string ends at the first, and the parser would
// lose the rest of the card. A UID keeps each as U+FFFD, so that two UIDs that differ only after
// a NUL stay two items.
std::size_t RepairNuls(std::string& value, bool uid) {
  std::size_t count = 0;
  std::string repaired;
  for (char c : value) {
    if (c != '\0') {
      repaired += c;
      continue;
    }
    ++count;
    if (uid)
      repaired += "\xEF\xBF\xBD";
  }
  if (count != 0)
    value = std::move(repaired);
  return count;
}

// The value in UTF-8 without NUL bytes, counting what was repaired.
std::string Repaired(std::string value, std::string_view name, TextRepairs& repairs,
                     std::string_view label) {
  if (!IsUtf8(value)) {
    repairs.ReadAsWindows1252(label, name);
    value = Windows1252ToUtf8(value);
  }
  if (const std::size_t nuls = RepairNuls(value, SameLetters(name, "UID")))
    repairs.NulBytes(label, name, nuls);
  return value;
}

}  // namespace

bool DecodeCardValues(std::string_view card, std::string& out, std::vector<std::string>& problems,
                      TextRepairs& repairs, std::string_view label) {
  // Most cards need nothing: look before copying anything.
  const auto mentions = [card](std::string_view word) {
    return std::search(card.begin(), card.end(), word.begin(), word.end(), [](char a, char b) {
             return std::toupper(static_cast<unsigned char>(a)) == b;
           }) != card.end();
  };
  if (!mentions("QUOTED-PRINTABLE") && !mentions("CHARSET") &&
      card.find('\0') == std::string_view::npos && IsUtf8(card)) {
    return false;
  }
  std::string decoded;
  decoded.reserve(card.size());
  RawLines lines(card);
  while (!lines.AtEnd()) {
    std::string_view line = lines.Next();
    const std::size_t colon = ValueStart(line);
    PropertyHead head;
    if (colon != std::string_view::npos)
      head = ParseHead(line.substr(0, colon));
    if (colon == std::string_view::npos || line.substr(0, colon).find('\0') != line.npos) {
      // No property, or NUL bytes in its name: the bytes after a NUL would be lost to the parser.
      std::string whole(line);
      if (const std::size_t nuls = RepairNuls(whole, false))
        repairs.NulBytes(label, "a line", nuls);
      decoded.append(whole).append("\r\n");
      continue;
    }
    if (!head.quotedPrintable && !head.charset) {
      // A plain value is left as written (folded lines and all) unless its bytes need repair.
      std::string_view first = line;
      std::string value(line.substr(colon + 1));
      std::vector<std::string_view> folded;
      while (lines.Peek() == ' ' || lines.Peek() == '\t') {
        folded.push_back(lines.Next());
        value.append(folded.back().substr(1));
      }
      // A fold may fall inside a UTF-8 sequence: such a value is joined before it is parsed.
      const bool linesAreText = value.find('\0') == std::string::npos && IsUtf8(first) &&
                                std::all_of(folded.begin(), folded.end(), IsUtf8);
      if (linesAreText) {
        decoded.append(first).append("\r\n");
        for (std::string_view part : folded)
          decoded.append(part).append("\r\n");
        continue;
      }
      const std::string_view name = NameOf(line.substr(0, colon));
      decoded.append(line.substr(0, colon)).append(":");
      decoded.append(Repaired(std::move(value), name, repairs, label));
      decoded.append("\r\n");
      continue;
    }
    std::string value(line.substr(colon + 1));
    if (head.quotedPrintable) {
      // A soft line break: "=" at the end of a line joins the next line to it.
      while (value.ends_with('=') && !lines.AtEnd() && !lines.NextEndsCard()) {
        value.pop_back();
        value.append(lines.Next());
      }
      if (value.ends_with('='))
        value.pop_back();  // a soft break with nothing after it
      value = DecodeQuotedPrintable(value);
    } else {
      while (lines.Peek() == ' ' || lines.Peek() == '\t')
        value.append(lines.Next().substr(1));
    }
    std::optional<std::string> utf8;
    if (head.charset) {
      utf8 = ToUtf8(value, head.charset->c_str());
      if (!utf8) {
        problems.push_back("unknown CHARSET " + *head.charset + " of " +
                           head.kept.substr(0, head.kept.find(';')) + ", read as windows-1252");
      }
    } else {
      utf8 = Repaired(std::move(value), NameOf(head.kept), repairs, label);
    }
    if (!utf8)
      utf8 = ToUtf8(value, "windows-1252");
    if (utf8) {
      if (const std::size_t nuls = RepairNuls(*utf8, SameLetters(NameOf(head.kept), "UID")))
        repairs.NulBytes(label, NameOf(head.kept), nuls);
    }
    decoded.append(head.kept).append(":");
    AppendEscaped(decoded, utf8.value_or(""));
    decoded.append("\r\n");
  }
  out = std::move(decoded);
  return true;
}

}  // namespace kovra::import
