#include "search/files/name_compare.h"

#include <string>

#include "tests/search/files/file_search_fixture.h"

namespace kovra {
namespace {

class NameCompareTest : public testing::FileSearchFixture {};

// Guards the fold of names, which upper-cases ASCII units itself and hands the rest of a name to
// the platform from its first other unit on: the compared name must be the platform's fold of
// the whole name, cut as a copy of the name is cut.
TEST_F(NameCompareTest, FoldsANameAsThePlatformFoldsItsCopy) {
  struct Case {
    const char* why;
    std::u16string name;
  };
  const std::u16string longAscii(kFindNameUnits - 1, u'a');
  const Case cases[] = {
      {"empty name", u""},
      {"ASCII only, every class of unit", u"Report 2008_v1.doc ~!@#$%^&()[]{}az`AZ"},
      {"other units after an ASCII start", u"caf\u00e9 na\u00efve \u0101b\u03c9.doc"},
      {"an other unit first", u"\u00e9t\u00e9.txt"},
      {"a unit with no simple upper case", u"stra\u00dfe.doc"},
      {"a pair of surrogates and escaped host bytes", u"a\U0001D41Ab\xDCFF\xF05Cz.txt"},
      {"the longest name a listing gives", longAscii},
      {"the longest name, its last unit not ASCII",
       longAscii.substr(1) + std::u16string(1, u'\u00e9')},
      {"the longest name, a pair cut at its end",
       longAscii.substr(1) + std::u16string(u"\U0001D41A")},
  };
  SetMatchCase(false);
  char16_t query[kQueryUnits] = u"x";
  NameCompare compare(query);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    char16_t expected[kFindNameUnits];
    CopyText(expected, c.name.c_str());
    InstalledCoreServices().UpperCaseInPlace(expected);
    EXPECT_EQ(std::u16string(compare.Compared(c.name.c_str())), std::u16string(expected));
  }

  // With match case on, the name is compared as it is.
  SetMatchCase(true);
  char16_t typed[kQueryUnits] = u"x";
  NameCompare exact(typed);
  const std::u16string name = u"Caf\u00e9.doc";
  EXPECT_EQ(exact.Compared(name.c_str()), name.c_str());
}

// Guards the cheap ending test, which folds an ASCII tail itself: it must answer as the full
// test on the folded name does, also where the platform folds another unit into ASCII.
TEST_F(NameCompareTest, TheEndingOfANameAsListedIsTestedAsOnItsFoldedCopy) {
  struct Case {
    const char* why;
    const char16_t* name;
    bool matchCase;
    bool endsWithNote;
  };
  const Case cases[] = {
      {"lower-case ending", u"meeting.pwi", false, true},
      {"mixed-case ending", u"Meeting.PwI", false, true},
      {"mixed-case ending, match case on", u"Meeting.PwI", true, false},
      {"the ending alone", u".pwi", false, true},
      {"shorter than the ending", u"pwi", false, false},
      {"the ending not at the end", u"meeting.pwi.bak", false, false},
      {"a dotless i folds to I", u"meeting.pw\u0131", false, true},
      {"a dotless i, match case on", u"meeting.pw\u0131", true, false},
      {"another unit that folds to no ASCII letter", u"meeting.pw\u00ed", false, false},
      {"other units before the ending only", u"r\u00e9union.pwi", false, true},
      {"empty name", u"", false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    SetMatchCase(c.matchCase);
    char16_t query[kQueryUnits] = u"";
    NameCompare compare(query);
    EXPECT_EQ(compare.NameEndsWith(c.name, u".pwi", u".PWI"), c.endsWithNote);
    EXPECT_EQ(compare.EndsWith(compare.Compared(c.name), u".pwi", u".PWI"), c.endsWithNote);
  }
}

// Guards the query test on ASCII names, which passes over eight bytes at a time where no byte
// starts the query: it must answer as the test on the name's units wherever the query lies
// (either side of a word's edge, at the last place it fits, just past it) and in either case.
TEST_F(NameCompareTest, TheQueryInAnAsciiNameIsFoundAsInTheNamesUnits) {
  struct Case {
    const char* why;
    const char16_t* query;
  };
  const Case cases[] = {
      {"one letter", u"z"},
      {"a word", u"zqzq"},
      {"an upper-case word", u"ZQ"},
      {"no letter first", u"_9q"},
      {"longer than a word", u"zqzqzqzqz"},
      {"the query's first byte alone in a name is no match", u"zx"},
  };
  for (const bool matchCase : {false, true}) {
    SetMatchCase(matchCase);
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(c.why) + (matchCase ? ", match case" : ", folded"));
      char16_t query[kQueryUnits];
      CopyText(query, c.query);
      NameCompare compare(query);
      const std::string typed(c.query, c.query + TextLength(c.query));
      std::size_t found = 0;
      std::size_t missed = 0;
      for (std::size_t length = 0; length <= 26; ++length) {
        for (std::size_t at = 0; at <= length; ++at) {
          // The query, its first byte alone, and its other case, put at each place of names of
          // every length; a name cut short where the query would run past its end.
          for (const std::string& insert : {typed, typed.substr(0, 1), std::string(1, 'Z'),
                                            std::string(1, 'z') + typed.substr(1)}) {
            std::string name = std::string(length, 'a').replace(at, 0, insert).substr(0, length);
            const std::u16string units(name.begin(), name.end());
            const bool expected = compare.HoldsQuery(compare.Compared(units.c_str()));
            SCOPED_TRACE(name);
            EXPECT_EQ(compare.AsciiNameHoldsQuery(name.data(), name.size()), expected);
            ++(expected ? found : missed);
          }
        }
      }
      EXPECT_GT(found, 0u);
      EXPECT_GT(missed, 0u);
    }
  }
}

}  // namespace
}  // namespace kovra
