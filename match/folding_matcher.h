#pragma once
// The matchers under the case policy, for texts the search may not or need not change: each
// unit is folded as it is compared, as if the text had been folded in place first.

#include <memory>

namespace kovra {

// Answers as FindText and FindInPhoneNumber answer for the text folded in place by
// FoldForComparison, without a copy. Each unit is folded once per search through the platform
// and then looked up; the platform folds unit by unit, so that is what folding the whole text
// does. Made for one search: it follows the case policy as it stands when it is made.
class FoldingMatcher {
 public:
  FoldingMatcher();

  // True when pattern occurs in text folded (FindText answering 0).
  bool Contains(const char16_t* text, const char16_t* pattern);
  // True when pattern occurs in text folded, its punctuation removed (FindInPhoneNumber
  // answering 0).
  bool ContainsInPhoneNumber(const char16_t* text, const char16_t* pattern);

  // The unit as the case policy folds it.
  char16_t Fold(char16_t unit) {
    if (!folded_)
      return unit;
    const char16_t folded = folded_[unit];
    return folded != 0 || unit == 0 ? folded : Learn(unit);
  }

 private:
  char16_t Learn(char16_t unit);

  // By unit, as the platform folds it; 0 until first asked. Null when the case is kept.
  std::unique_ptr<char16_t[]> folded_;
};

}  // namespace kovra
