#include "match/folding_matcher.h"

#include <cstddef>

#include "match/case_policy.h"
#include "match/text_match.h"

namespace kovra {
namespace {

constexpr std::size_t kUnitCount = 0x10000;

}  // namespace

FoldingMatcher::FoldingMatcher() {
  if (FoldsCase())
    folded_ = std::make_unique<char16_t[]>(kUnitCount);
}

char16_t FoldingMatcher::Learn(char16_t unit) {
  char16_t text[2] = {unit, 0};
  FoldForComparison(text);
  folded_[unit] = text[0];
  return text[0];
}

bool FoldingMatcher::Contains(const char16_t* text, const char16_t* pattern) {
  if (!folded_)
    return FindText(text, pattern) == 0;
  // The scan of FindText, over folded units. A unit that folds to zero ends the text, as it
  // would end a copy folded in place.
  const char16_t first = pattern[0];
  if (first == 0)
    return true;
  for (;; ++text) {
    const char16_t unit = Fold(*text);
    if (unit != first) {
      if (unit == 0)
        return false;
      continue;
    }
    std::size_t j = 1;
    while (pattern[j] != 0 && Fold(text[j]) == pattern[j])
      ++j;
    if (pattern[j] == 0)
      return true;
  }
}

bool FoldingMatcher::ContainsInPhoneNumber(const char16_t* text, const char16_t* pattern) {
  if (!folded_)
    return FindInPhoneNumber(text, pattern) == 0;
  // The steps of FindInPhoneNumber, over folded units.
  if (Fold(text[0]) == 0 || pattern[0] == 0)
    return false;
  char16_t kept[kPhoneNumberUnits + 1];
  std::size_t k = 0;
  for (; k < kPhoneNumberUnits; ++text) {
    const char16_t unit = Fold(*text);
    if (unit == 0)
      break;
    if (!IsPhonePunctuation(unit))
      kept[k++] = unit;
  }
  kept[k] = 0;
  return FindText(kept, pattern) == 0;
}

}  // namespace kovra
