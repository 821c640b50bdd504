#include "search/files/name_compare.h"

#include <iterator>

#include "core/text.h"
#include "match/case_policy.h"
#include "match/text_match.h"

namespace kovra {
namespace {

// The upper case of an ASCII unit, which needs no table.
char16_t FoldAscii(char16_t unit) {
  return unit >= u'a' && unit <= u'z' ? static_cast<char16_t>(unit - (u'a' - u'A')) : unit;
}

}  // namespace

NameCompare::NameCompare(char16_t* query) : query_(query), folds_(FoldsCase()) {
  CopyText(typedQuery_, query);
  FoldForComparison(query);
  upper_[0] = 0;
}

const char16_t* NameCompare::Compared(const char16_t* name) {
  if (!folds_)
    return name;
  // Nearly every name is ASCII, whose upper case needs no table: it is folded while copied.
  // The platform folds unit for unit, so from the first other unit on it folds the rest alone.
  std::size_t i = 0;
  for (; i < std::size(upper_) - 1; ++i) {
    const char16_t unit = name[i];
    if (unit == 0 || unit >= 0x80)
      break;
    upper_[i] = FoldAscii(unit);
  }
  upper_[i] = 0;
  if (i < std::size(upper_) - 1 && name[i] != 0) {
    CopyText(upper_ + i, std::size(upper_) - i, name + i);
    Core().UpperCaseInPlace(upper_ + i);
  }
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
  // An ASCII tail is folded here; a tail with any other unit is left to the platform, whose
  // fold may turn such a unit into an ASCII letter (U+0131 into "I").
  const char16_t* nameTail = name + nameLength - endingLength;
  bool ascii = true;
  for (std::size_t i = 0; i < endingLength; ++i) {
    const char16_t unit = nameTail[i];
    if (unit >= 0x80) {
      ascii = false;
      break;
    }
    if (FoldAscii(unit) != upperEnding[i])
      return false;
  }
  if (ascii)
    return true;
  CopyTextUnits(tail, std::size(tail), name + nameLength - endingLength, endingLength);
  Core().UpperCaseInPlace(tail);
  return MatchSuffix(tail, upperEnding) == 1;
}

}  // namespace kovra
