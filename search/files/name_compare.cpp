#include "search/files/name_compare.h"

#include <iterator>

#include "core/text.h"
#include "match/case_policy.h"
#include "match/text_match.h"

namespace kovra {

NameCompare::NameCompare(char16_t* query) : query_(query), folds_(FoldsCase()) {
  CopyText(typedQuery_, query);
  FoldForComparison(query);
  upper_[0] = 0;
}

const char16_t* NameCompare::Compared(const char16_t* name) {
  if (!folds_)
    return name;
  CopyText(upper_, name);
  Core().UpperCaseInPlace(upper_);
  return upper_;
}

bool NameCompare::HoldsQuery(const char16_t* comparedName) const {
  return FindText(comparedName, query_) == 0;
}

bool NameCompare::EndsWith(const char16_t* comparedName, const char16_t* lowerEnding,
                           const char16_t* upperEnding) const {
  return MatchSuffix(comparedName, EndingForComparison(lowerEnding, upperEnding)) == 1;
}

bool NameCompare::NameEndsWith(const char16_t* name, const char16_t* lowerEnding,
                               const char16_t* upperEnding) const {
  if (!folds_)
    return MatchSuffix(name, lowerEnding) == 1;
  // The platform folds unit for unit, so the folded tail is the tail of the folded name.
  char16_t tail[16];
  const std::size_t nameLength = TextLength(name);
  const std::size_t endingLength = TextLengthWithin(upperEnding, std::size(tail));
  if (endingLength == 0 || endingLength > nameLength || endingLength >= std::size(tail)) {
    return false;
  }
  CopyTextUnits(tail, std::size(tail), name + nameLength - endingLength, endingLength);
  Core().UpperCaseInPlace(tail);
  return MatchSuffix(tail, upperEnding) == 1;
}

}  // namespace kovra
