/*
 * Looks a type's text up in a table kept in the order of the enum's numbers; a number outside it
 * gives an empty text.
 */
#include "core/search_type.h"

namespace kovra {

const char16_t* SearchTypeText(SearchType type) {
  static constexpr const char16_t* kTexts[kSearchTypeCount] = {
      u"All Items", u"File Name", u"SMS",   u"Tasks", u"Appointment",
      u"Contact",   u"Help",      u"Email", u"Note",  u"Phone Call",
  };
  const auto index = static_cast<int>(type);
  return index >= 0 && index < kSearchTypeCount ? kTexts[index] : u"";
}

}  // namespace kovra
