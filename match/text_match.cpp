#include "match/text_match.h"

#include <cstring>

#include "core/text.h"

namespace kovra {
namespace {

// The scans run once per field per item over whole stores, so they look for the pattern's
// first unit before comparing the rest. Pattern units are never zero, so a comparison that
// reaches the text's terminator fails there: no length is needed and no read passes the end.
// Positions are size_t, so texts of any length are safe.
bool OccursIn(const char16_t* text, const char16_t* pattern) {
  const char16_t first = pattern[0];
  if (first == 0)
    return true;
  for (; *text != 0; ++text) {
    if (*text != first)
      continue;
    std::size_t j = 1;
    while (pattern[j] != 0 && text[j] == pattern[j])
      ++j;
    if (pattern[j] == 0)
      return true;
  }
  return false;
}

}  // namespace

bool IsPhonePunctuation(char16_t unit) {
  switch (unit) {
    case u'(':
    case u')':
    case u'-':
    case u'+':
    case u' ':
    case u'<':
    case u'>':
      return true;
    default:
      return false;
  }
}

int MatchSuffix(const char16_t* text, const char16_t* ending) {
  const std::size_t n = TextLength(text);
  const std::size_t m = TextLength(ending);
  if (n == 0 || m == 0 || m > n)
    return 0;
  const char16_t* tail = text + (n - m);
  for (std::size_t i = m; i > 0; --i) {
    if (tail[i - 1] != ending[i - 1])
      return 0;
  }
  return 1;
}

int FindText(const char16_t* text, const char16_t* pattern) {
  return OccursIn(text, pattern) ? 0 : 1;
}

int FindTextInBytes(const char* bytes, const char16_t* pattern) {
  return FindTextInBytesToZero(bytes, pattern, nullptr);
}

int FindTextInBytesToZero(const char* bytes, const char16_t* pattern, const char** zero) {
  if (pattern[0] == 0)
    return 0;
  // A unit whose low byte is zero could only meet the terminator: it never occurs. Ruling it
  // out here keeps the scan below from comparing past the end.
  for (const char16_t* unit = pattern; *unit != 0; ++unit) {
    if ((*unit & 0xFF) == 0) {
      if (zero != nullptr)
        *zero = bytes + std::strlen(bytes);
      return 1;
    }
  }
  const char first = static_cast<char>(pattern[0] & 0xFF);
  // strchrnul finds the first byte or the terminator many bytes at a time: help and document
  // files are large, and the one pass also finds where their content ends.
  const char* at = strchrnul(bytes, first);
  for (; *at != 0; at = strchrnul(at + 1, first)) {
    std::size_t j = 1;
    while (pattern[j] != 0 && at[j] == static_cast<char>(pattern[j] & 0xFF))
      ++j;
    if (pattern[j] == 0)
      return 0;
  }
  if (zero != nullptr)
    *zero = at;
  return 1;
}

int FindInPhoneNumber(const char16_t* text, const char16_t* pattern) {
  if (text[0] == 0 || pattern[0] == 0)
    return 1;
  char16_t kept[kPhoneNumberUnits + 1];
  std::size_t k = 0;
  for (; *text != 0 && k < kPhoneNumberUnits; ++text) {
    if (!IsPhonePunctuation(*text))
      kept[k++] = *text;
  }
  kept[k] = 0;
  return FindText(kept, pattern);
}

}  // namespace kovra
