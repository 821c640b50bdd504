/*
 * Works out the key by which a folder recognises a message it holds, and what else must match
 * before two messages count as one. IdentityOf chooses: a text message is keyed by time and
 * number, an e-mail by the id MessageIdOf finds in its header lines, and failing that by the
 * length and digest of its raw text. No state is kept between calls, so equal input gives an equal
 * key, which matching against stored keys depends on.
 */
#include "platform/messaging/message_identity.h"

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstdio>

#include "core/utf.h"

namespace kovra::messaging {
namespace {

bool IsFoldingSpace(char c) {
  return c == ' ' || c == '\t';
}

bool IsSpace(char c) {
  return IsFoldingSpace(c) || c == '\r' || c == '\n';
}

bool SameLetters(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    // tolower is undefined for a negative char, which a raw byte such as 0xE9 can be, hence the
    // casts.
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// The lines of a header block: each line without its line break, up to the blank line.
class HeaderLines {
 public:
  explicit HeaderLines(std::string_view raw) : rest_(raw) {}

  bool Next(std::string_view& line) {
    if (rest_.empty())
      return false;
    const std::size_t end = rest_.find('\n');
    line = rest_.substr(0, end);
    rest_.remove_prefix(end == std::string_view::npos ? rest_.size() : end + 1);
    if (line.ends_with('\r'))
      line.remove_suffix(1);
    // Dropping the rest at the blank line makes Next and Continues false from here on, so body
    // text is never taken for a header.
    if (line.empty()) {
      rest_ = {};
      return false;
    }
    return true;
  }

  // True when the next line continues the current header (it begins with a space or tab).
  bool Continues() const { return !rest_.empty() && IsFoldingSpace(rest_.front()); }

 private:
  std::string_view rest_;
};

std::string WithoutSpaces(std::string_view text) {
  std::string out;
  for (char c : text) {
    if (!IsSpace(c))
      out += c;
  }
  return out;
}

// FNV-1a: a digest for the index; a match is confirmed on the raw text itself, so collisions
// cost a comparison, never a message.
std::uint64_t Digest(std::string_view bytes) {
  std::uint64_t hash = 14695981039346656037ull;
  for (unsigned char c : bytes) {
    hash ^= c;
    hash *= 1099511628211ull;
  }
  return hash;
}

}  // namespace

std::string MessageIdOf(std::string_view rawText) {
  HeaderLines lines(rawText);
  std::string_view line;
  while (lines.Next(line)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || IsFoldingSpace(line.front()))
      continue;
    std::string_view name = line.substr(0, colon);
    while (!name.empty() && IsFoldingSpace(name.back()))
      name.remove_suffix(1);
    if (!SameLetters(name, "Message-ID"))
      continue;
    std::string value(line.substr(colon + 1));
    // Takes in folded lines: "Message-ID:" followed by " <a@b>" gives the value " <a@b>" and the
    // id "a@b".
    while (lines.Continues() && lines.Next(line))
      value.append(line);
    const std::size_t open = value.find('<');
    const std::size_t close = open == std::string::npos ? open : value.find('>', open + 1);
    if (close != std::string::npos)
      return WithoutSpaces(std::string_view(value).substr(open + 1, close - open - 1));
    // Without a closed bracket pair the whole value serves. An empty result counts as no id in
    // IdentityOf.
    return WithoutSpaces(value);
  }
  return {};
}

MessageIdentity IdentityOf(bool textMessage, const NewMessage& message) {
  if (textMessage) {
    std::string key = "sms:";
    key += message.deliveryTime ? std::to_string(*message.deliveryTime) : "-";
    key += ':';
    key += Utf16ToUtf8(message.senderAddress.value_or(std::u16string_view()));
    return {std::move(key), IdentityCheck::kTextAndParty};
  }
  std::string_view raw;
  if (message.rawText) {
    raw = std::string_view(reinterpret_cast<const char*>(message.rawText->data()),
                           message.rawText->size());
  }
  if (std::string id = MessageIdOf(raw); !id.empty())
    return {"id:" + id, IdentityCheck::kKeyAlone};
  char digest[17];
  std::snprintf(digest, sizeof digest, "%016llx", static_cast<unsigned long long>(Digest(raw)));
  // Absent and empty raw text share the key "raw:0:cbf29ce484222325"; the raw text comparison
  // tells them apart.
  return {"raw:" + std::to_string(raw.size()) + ':' + digest, IdentityCheck::kRawText};
}

}  // namespace kovra::messaging
