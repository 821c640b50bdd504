/*
 * Measures, copies, appends and compares zero-terminated UTF-16. Copies and appends, decimals
 * included, all end in CopyTextUnits, so the rules for cutting and terminating live there alone.
 */
#include "core/text.h"

namespace kovra {

std::size_t TextLength(const char16_t* text) {
  std::size_t n = 0;
  while (text[n] != 0)
    ++n;
  return n;
}

std::size_t TextLengthWithin(const char16_t* text, std::size_t maxUnits) {
  std::size_t n = 0;
  while (n < maxUnits && text[n] != 0)
    ++n;
  return n;
}

void CopyTextUnits(char16_t* dest, std::size_t destUnits, const char16_t* src,
                   std::size_t srcUnits) {
  if (destUnits == 0)
    return;
  // One unit stays reserved for the terminator: a field of 4 takes at most 3 units.
  std::size_t n = srcUnits < destUnits - 1 ? srcUnits : destUnits - 1;
  // A cut never keeps the first half of a surrogate pair without its second.
  if (n < srcUnits && n > 0 && src[n - 1] >= 0xD800 && src[n - 1] <= 0xDBFF)
    --n;
  for (std::size_t i = 0; i < n; ++i)
    dest[i] = src[i];
  dest[n] = 0;
}

void CopyText(char16_t* dest, std::size_t destUnits, const char16_t* src) {
  if (destUnits == 0)
    return;
  // One unit past the room, so that a cut is seen as one.
  CopyTextUnits(dest, destUnits, src, TextLengthWithin(src, destUnits));
}

void AppendText(char16_t* dest, std::size_t destUnits, const char16_t* src) {
  if (destUnits == 0)
    return;
  // Stopping at destUnits - 1 leaves room for a terminator even when dest has none.
  std::size_t used = TextLengthWithin(dest, destUnits - 1);
  CopyText(dest + used, destUnits - used, src);
}

void AppendDecimal(char16_t* dest, std::size_t destUnits, std::uint64_t value) {
  char16_t digits[24];
  std::size_t n = sizeof digits / sizeof digits[0];
  digits[--n] = 0;
  // Fills the digits from the end backwards; testing after the first round makes 0 print as one
  // digit.
  do {
    digits[--n] = static_cast<char16_t>(u'0' + value % 10);
    value /= 10;
  } while (value != 0);
  AppendText(dest, destUnits, digits + n);
}

bool TextEquals(const char16_t* a, const char16_t* b) {
  while (*a != 0 && *a == *b) {
    ++a;
    ++b;
  }
  // Equal units here can only be both terminators.
  return *a == *b;
}

}  // namespace kovra
