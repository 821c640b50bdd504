/*
 * Checks MatchesWildcard: a star stands for a run of units, even an empty one, a question mark for
 * exactly one, and the pattern must cover the whole name with its case.
 */
#include "platform/device/wildcard.h"

#include <gtest/gtest.h>

#include "core/utf.h"

namespace kovra {
namespace {

TEST(WildcardTest, MatchesStarsAndQuestionMarks) {
  struct Case {
    const char16_t* pattern;
    const char16_t* name;
    bool matches;
  };
  // The last name holds no b, so a matcher trying each placement of the stars would become very
  // slow there.
  const Case cases[] = {
      {u"*", u"anything.txt", true},
      {u"*", u"", true},
      {u"*.txt", u"a.txt", true},
      {u"*.txt", u"a.txt.bak", false},
      {u"*.txt", u"a.TXT", false},
      {u"?.txt", u"ab.txt", false},
      {u"a*b*c", u"aXbYbZc", true},
      {u"a*b*c", u"aXbYbZ", false},
      {u"**x", u"x", true},
      {u"a?", u"a", false},
      {u"readme", u"readme", true},
      {u"readme", u"readme2", false},
      {u"*a*a*a*b", u"aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa", false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.pattern) + " / " + Utf16ToUtf8(c.name));
    EXPECT_EQ(MatchesWildcard(c.pattern, c.name), c.matches);
  }
}

}  // namespace
}  // namespace kovra
