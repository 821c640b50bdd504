#include "search/files/name_compare.h"

#include <iterator>

#include "core/byte_words.h"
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
  const auto first = static_cast<unsigned char>(asciiQueryBytes_[0]);
  const bool hasLowerCase = folds_ && first >= 'A' && first <= 'Z';
  queryStarts_[0] = EveryByte(first);
  queryStarts_[1] =
      EveryByte(hasLowerCase ? static_cast<unsigned char>(first + ('a' - 'A')) : first);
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

bool NameCompare::AsciiQueryAt(const char* start) const {
  // Byte by byte, with no call: the scan that calls this then needs no registers kept for it.
  for (std::size_t j = 0; j < asciiQueryLength_; ++j) {
    const char byte = folds_ ? FoldAsciiByte(start[j]) : start[j];
    if (byte != asciiQueryBytes_[j])
      return false;
  }
  return true;
}

bool NameCompare::AsciiNameHoldsQuery(const char* name, std::size_t length) const {
  if (asciiQuery_ != AsciiQuery::kBytes)
    return asciiQuery_ == AsciiQuery::kUntested;
  const std::size_t queryLength = asciiQueryLength_;
  if (queryLength == 0)
    return true;
  if (queryLength > length)
    return false;
  const std::size_t lastStart = length - queryLength;
  std::size_t at = 0;
  // Eight starts at a time, as far as whole words of the name reach: a word that holds no byte
  // the query starts with holds no start of a match.
  for (; at <= lastStart && at + kWordBytes <= length; at += kWordBytes) {
    const std::uint64_t word = LoadWord(name + at);
    if ((AnyByteOf(word, queryStarts_[0]) | AnyByteOf(word, queryStarts_[1])) == 0)
      continue;
    const std::size_t end = at + kWordBytes <= lastStart ? at + kWordBytes : lastStart + 1;
    for (std::size_t start = at; start < end; ++start) {
      if (AsciiQueryAt(name + start))
        return true;
    }
  }
  for (; at <= lastStart; ++at) {
    if (AsciiQueryAt(name + at))
      return true;
  }
  return false;
}

NameCompare::AsciiEnding NameCompare::PrepareAsciiEnding(const char16_t* lowerEnding,
                                                         const char16_t* upperEnding) const {
  const char16_t* ending = EndingForComparison(lowerEnding, upperEnding);
  AsciiEnding prepared{};
  std::size_t length = 0;
  for (; ending[length] != 0; ++length) {
    if (ending[length] >= 0x80 || length + 1 >= std::size(prepared.bytes))
      return AsciiEnding{};
    prepared.bytes[length] = static_cast<char>(ending[length]);
  }
  prepared.length = length;
  return prepared;
}

bool NameCompare::AsciiNameEndsWith(const char* name, std::size_t length,
                                    const AsciiEnding& ending) const {
  if (length == 0 || ending.length == 0 || ending.length > length)
    return false;
  const char* tail = name + (length - ending.length);
  for (std::size_t i = 0; i < ending.length; ++i) {
    const char byte = folds_ ? FoldAsciiByte(tail[i]) : tail[i];
    if (byte != ending.bytes[i])
      return false;
  }
  return true;
}

}  // namespace kovra
