/*
 * Upper-cases a zero-terminated text in place, ASCII by subtraction and other units through ICU,
 * replacing one unit with one so the length never changes.
 */
#include "platform/device/upper_case.h"

#include <unicode/uchar.h>

namespace kovra {

void UpperCaseUnits(char16_t* text) {
  for (; *text != 0; ++text) {
    const char16_t u = *text;
    if (u < 0x80) {
      if (u >= u'a' && u <= u'z')
        *text = static_cast<char16_t>(u - (u'a' - u'A'));
      continue;
    }
    if (u >= 0xD800 && u <= 0xDFFF)
      continue;
    const UChar32 upper = u_toupper(u);
    if (upper <= 0xFFFF)
      *text = static_cast<char16_t>(upper);
  }
}

}  // namespace kovra
