#include "search/messaging/raw_text.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>

#include "match/case_policy.h"

namespace kovra {
namespace {

char16_t UnitOfByte(std::uint8_t byte) {
  return static_cast<char16_t>(static_cast<std::int8_t>(byte));
}

// "a" to "z" to capitals, every other unit as it is.
char16_t FoldAsciiLetter(char16_t unit) {
  return static_cast<char16_t>(unit - (static_cast<char16_t>(unit - u'a') < 26 ? 32 : 0));
}

}  // namespace

std::size_t ReadRawText(Message& message, char16_t* out, std::size_t maxBytes) {
  std::size_t length = 0;
  out[0] = 0;
  std::unique_ptr<RawTextStream> stream = message.OpenRawText();
  if (!stream)
    return 0;
  std::uint8_t chunk[kRawTextReadBytes];
  for (std::size_t read = 0; read < maxBytes / kRawTextReadBytes; ++read) {
    const std::int64_t got = stream->Read(chunk, sizeof chunk);
    if (got <= 0)
      break;
    const auto count = static_cast<std::size_t>(got);
    const void* zero = std::memchr(chunk, 0, count);
    const std::size_t kept =
        zero != nullptr ? static_cast<const std::uint8_t*>(zero) - chunk : count;
    for (std::size_t i = 0; i < kept; ++i)
      out[length + i] = UnitOfByte(chunk[i]);
    length += kept;
    if (zero != nullptr)
      break;
    if (static_cast<std::size_t>(got) < kRawTextReadBytes)
      break;
  }
  out[length] = 0;
  return length;
}

void RawTextFolding::Prepare() {
  unchanged_ = true;
  lettersOnly_ = true;
  for (int byte = 0; byte < 256; ++byte) {
    const char16_t original = UnitOfByte(static_cast<std::uint8_t>(byte));
    char16_t unit[2] = {original, 0};
    // The zero byte never reaches a text: it ends it.
    if (unit[0] != 0)
      FoldForComparison(unit);
    folded_[byte] = unit[0];
    unchanged_ = unchanged_ && unit[0] == original;
    lettersOnly_ = lettersOnly_ && unit[0] == FoldAsciiLetter(original);
  }
}

void RawTextFolding::Apply(char16_t* text, std::size_t length) const {
  if (unchanged_)
    return;
  if (lettersOnly_) {
    // Branch-free, so the compiler folds many units at once.
    for (std::size_t i = 0; i < length; ++i)
      text[i] = FoldAsciiLetter(text[i]);
    return;
  }
  for (std::size_t i = 0; i < length; ++i)
    text[i] = folded_[text[i] & 0xFF];
}

bool RawTextContains(const char16_t* text, std::size_t length, const char16_t* query) {
  const std::size_t queryLength = std::char_traits<char16_t>::length(query);
  if (queryLength == 0)
    return true;
  if (queryLength > length)
    return false;
  const char16_t first = query[0];
  const std::size_t starts = length - queryLength + 1;
  // Blocks without the query's first unit are passed over whole; the test of a block has no
  // branch, so the compiler compares many units at once.
  constexpr std::size_t kBlock = 32;
  std::size_t at = 0;
  while (at < starts) {
    if (starts - at >= kBlock) {
      unsigned found = 0;
      for (std::size_t i = 0; i < kBlock; ++i)
        found |= text[at + i] == first ? 1u : 0u;
      if (found == 0) {
        at += kBlock;
        continue;
      }
    }
    const std::size_t blockEnd = std::min(at + kBlock, starts);
    for (; at < blockEnd; ++at) {
      if (text[at] == first && std::equal(query + 1, query + queryLength, text + at + 1))
        return true;
    }
  }
  return false;
}

}  // namespace kovra
