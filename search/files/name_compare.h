#pragma once
// File names under the searches' case policy (match/case_policy.h): with match case on, names,
// the query and the kind endings are compared as they are; with it off, the search's working
// copy of the query and a copy of each name are upper-cased and compared with the upper-case
// endings. Listed names keep their case.

#include <cstddef>
#include <cstdint>

#include "core/search_request.h"
#include "platform/core_services.h"

namespace kovra {

class NameCompare {
 public:
  // Keeps a copy of `query` (at most 29 characters) as given, then folds the search's working
  // copy in place.
  explicit NameCompare(char16_t* query);

  // The query as given, for the content tests, which are case-sensitive.
  const char16_t* typedQuery() const { return typedQuery_; }

  // The form of `name` that the tests below take: the name itself, or its upper-cased copy
  // (valid until the next call).
  const char16_t* Compared(const char16_t* name);

  // True when the compared name holds the query.
  bool HoldsQuery(const char16_t* comparedName) const;

  // True when the compared name ends in the ending of the case in force.
  bool EndsWith(const char16_t* comparedName, const char16_t* lowerEnding,
                const char16_t* upperEnding) const;

  // The same test on a name as listed, folding only its last units: the cheap first test of
  // the searches that take one kind of file. Endings have at most 15 units.
  bool NameEndsWith(const char16_t* name, const char16_t* lowerEnding,
                    const char16_t* upperEnding) const;

  // An ending in the case in force, as bytes, for the test on ASCII names below: made once
  // per search, as that test runs on every name listed.
  struct AsciiEnding {
    char bytes[16];
    std::size_t length;  // 0: the ending is no ASCII ending, and no ASCII name ends in it
  };
  AsciiEnding PrepareAsciiEnding(const char16_t* lowerEnding, const char16_t* upperEnding) const;

  // The tests above on a name of `length` ASCII bytes (AsciiName), whose compared form is the
  // bytes themselves or, folded, their ASCII upper case: the same answers, with no units made.
  bool AsciiNameHoldsQuery(const char* name, std::size_t length) const;
  bool AsciiNameEndsWith(const char* name, std::size_t length, const AsciiEnding& ending) const;
  bool AsciiNameEndsWith(const char* name, std::size_t length, const char16_t* lowerEnding,
                         const char16_t* upperEnding) const {
    return AsciiNameEndsWith(name, length, PrepareAsciiEnding(lowerEnding, upperEnding));
  }

 private:
  char16_t typedQuery_[kQueryUnits];
  const char16_t* query_;
  bool folds_;
  char16_t upper_[kFindNameUnits];
  // How the query is tested against ASCII names: as its bytes, when every unit is below 0x80;
  // never found, when a unit is not (the compared form of an ASCII name has only such units);
  // or, for a query longer than the field, left to the tests on units.
  enum class AsciiQuery { kBytes, kNever, kUntested };
  AsciiQuery asciiQuery_ = AsciiQuery::kUntested;
  char asciiQueryBytes_[kQueryUnits];
  std::size_t asciiQueryLength_ = 0;
  // The bytes a name's match of the query may start with, each in every byte of a word: the
  // query's first byte and, folded, its lower case (the same byte when it has none).
  std::uint64_t queryStarts_[2] = {};

  bool AsciiQueryAt(const char* start) const;
};

}  // namespace kovra
