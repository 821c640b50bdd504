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

char FoldAsciiByte(char byte) {
  return byte >= 'a' && byte <= 'z' ? static_cast<char>(byte - ('a' - 'A')) : byte;
}

}  // namespace

NameCompare::NameCompare(char16_t* query) : query_(query), folds_(FoldsCase()) {
  CopyText(typedQuery_, query);
  FoldForComparison(query);
  upper_[0] = 0;
  asciiQueryBytes_[0] = 0;
  std::size_t length = 0;
  for (; query[length] != 0; ++length) {
    if (query[length] >= 0x80) {
      asciiQuery_ = AsciiQuery::kNever;
      return;
    }
    if (length + 1 >= std::size(asciiQueryBytes_)) {
      asciiQuery_ = AsciiQuery::kUntested;
      return;
    }
    asciiQueryBytes_[length] = static_cast<char>(query[length]);
  }
  asciiQueryBytes_[length] = 0;
  asciiQueryLength_ = length;
  asciiQuery_ = AsciiQuery::kBytes;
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
    InstalledCoreServices().UpperCaseInPlace(upper_ + i);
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
  InstalledCoreServices().UpperCaseInPlace(tail);
  return MatchSuffix(tail, upperEnding) == 1;
}

bool NameCompare::AsciiNameHoldsQuery(const char* name, std::size_t length) const {
  if (asciiQuery_ != AsciiQuery::kBytes)
    return asciiQuery_ == AsciiQuery::kUntested;
  const std::size_t queryLength = asciiQueryLength_;
  if (queryLength == 0)
    return true;
  if (queryLength > length)
    return false;
  const char first = asciiQueryBytes_[0];
  for (std::size_t at = 0; at + queryLength <= length; ++at) {
    if ((folds_ ? FoldAsciiByte(name[at]) : name[at]) != first)
      continue;
    std::size_t j = 1;
    if (folds_) {
      while (j < queryLength && FoldAsciiByte(name[at + j]) == asciiQueryBytes_[j])
        ++j;
    } else {
      while (j < queryLength && name[at + j] == asciiQueryBytes_[j])
        ++j;
    }
    if (j == queryLength)
      return true;
  }
  return false;
}

bool NameCompare::AsciiNameEndsWith(const char* name, std::size_t length,
                                    const char16_t* lowerEnding,
                                    const char16_t* upperEnding) const {
  const char16_t* ending = EndingForComparison(lowerEnding, upperEnding);
  const std::size_t endingLength = TextLength(ending);
  if (length == 0 || endingLength == 0 || endingLength > length)
    return false;
  const char* tail = name + (length - endingLength);
  for (std::size_t i = 0; i < endingLength; ++i) {
    const char byte = folds_ ? FoldAsciiByte(tail[i]) : tail[i];
    if (static_cast<char16_t>(static_cast<unsigned char>(byte)) != ending[i])
      return false;
  }
  return true;
}

}  // namespace kovra
