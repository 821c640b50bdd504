#include "search/messaging/raw_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#include "core/text.h"
#include "match/case_policy.h"

namespace kovra {

std::size_t ReadRawText(Message& message, char* out, std::size_t maxBytes) {
  std::unique_ptr<RawTextStream> stream = message.OpenRawText();
  if (!stream)
    return 0;
  // A stream that can read its start at once gives what the reads below give when none fails.
  std::size_t length = 0;
  if (!stream->ReadStart(out, maxBytes / kRawTextReadBytes * kRawTextReadBytes, length)) {
    for (std::size_t read = 0; read < maxBytes / kRawTextReadBytes; ++read) {
      const std::int64_t got = stream->Read(out + length, kRawTextReadBytes);
      if (got <= 0)
        break;
      length += static_cast<std::size_t>(got);
      if (static_cast<std::size_t>(got) < kRawTextReadBytes)
        break;
    }
  }
  const void* zero = std::memchr(out, 0, length);
  return zero != nullptr ? static_cast<std::size_t>(static_cast<const char*>(zero) - out) : length;
}

void CopyRawTextUnits(char16_t* dest, std::size_t destUnits, std::string_view rawText) {
  if (destUnits == 0)
    return;
  const std::size_t units = std::min(rawText.size(), destUnits - 1);
  for (std::size_t i = 0; i < units; ++i)
    dest[i] = UnitOfRawByte(rawText[i]);
  dest[units] = 0;
}

void RawTextQuery::Prepare(const char16_t* query) {
  CopyText(query_, query);
  queryLength_ = TextLength(query_);
  startCount_ = 0;
  for (int byte = 0; byte < 256; ++byte) {
    char16_t unit[2] = {UnitOfRawByte(static_cast<char>(byte)), 0};
    // The zero byte never reaches a text: it ends it.
    if (unit[0] != 0)
      FoldForComparison(unit);
    folded_[byte] = unit[0];
    if (byte != 0 && queryLength_ > 0 && unit[0] == query_[0])
      startBytes_[startCount_++] = static_cast<char>(byte);
  }
}

bool RawTextQuery::RestMatchesAt(const char* text) const {
  for (std::size_t i = 1; i < queryLength_; ++i) {
    if (FoldedUnitOf(text[i]) != query_[i])
      return false;
  }
  return true;
}

bool RawTextQuery::FoundIn(std::string_view rawText) const {
  if (queryLength_ == 0)
    return true;
  if (queryLength_ > rawText.size())
    return false;
  const char* const end = rawText.data() + (rawText.size() - queryLength_ + 1);
  // Each byte that can start a hit is looked for on its own: memchr passes over the bytes
  // between its occurrences many at a time. No such byte (a unit outside the 256, or one the
  // case policy leaves no byte for), no hit.
  for (std::size_t i = 0; i < startCount_; ++i) {
    const char* at = rawText.data();
    while ((at = static_cast<const char*>(
                std::memchr(at, startBytes_[i], static_cast<std::size_t>(end - at)))) != nullptr) {
      if (RestMatchesAt(at))
        return true;
      ++at;
    }
  }
  return false;
}

}  // namespace kovra
