#pragma once
// A message's raw text (header lines, a blank line, the body, as stored) made fit for
// reading: header values unfolded and decoded, the body's text parts decoded from their
// transfer encoding and character set, attachments named. Kept apart from Qt because the
// MIME parser's headers clash with Qt's keywords.

#include <cstdint>
#include <span>
#include <string>
#include <utility>
#include <vector>

namespace kovra {

struct ReadableMail {
  // Header lines in their order: name and decoded value, UTF-8.
  std::vector<std::pair<std::string, std::string>> headers;
  // The text parts, one after another, UTF-8 with "\n" line ends.
  std::string body;
  // The names of the parts that are not shown as text.
  std::vector<std::string> attachments;
};

// Never fails: a raw text that is not a message at all is shown whole as its body.
ReadableMail MakeMailReadable(std::span<const std::uint8_t> rawText);

// Bytes as text that is safe to show: valid UTF-8 stays as it is, any other byte reads as its
// Latin-1 character, and control characters other than tab and line feed become U+FFFD. A
// carriage return before a line feed is dropped.
std::string SafeText(std::string_view bytes);

}  // namespace kovra
