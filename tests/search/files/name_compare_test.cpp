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
    Core().UpperCaseInPlace(expected);
    EXPECT_EQ(std::u16string(compare.Compared(c.name.c_str())), std::u16string(expected));
  }

  // With match case on, the name is compared as it is.
  SetMatchCase(true);
  char16_t typed[kQueryUnits] = u"x";
  NameCompare exact(typed);
  const std::u16string name = u"Caf\u00e9.doc";
  EXPECT_EQ(exact.Compared(name.c_str()), name.c_str());
}

}  // namespace
}  // namespace kovra
