/*
 * Checks that UpperCaseUnits changes a UTF-16 text in place, one unit for one unit, so its length
 * stays the same.
 */
#include "platform/device/upper_case.h"

#include <string>

#include <gtest/gtest.h>

namespace kovra {
namespace {

struct UpperCase {
  const char* label;
  std::u16string text;
  std::u16string upper;
};

TEST(UpperCaseTest, MapsEachUnitByTheSimpleMapping) {
  // U+10428 has an upper case of its own, but its two surrogates are mapped singly and have none,
  // so only the x after them changes.
  const UpperCase cases[] = {
      {"ascii", u"Report.doc 42", u"REPORT.DOC 42"},
      {"latin", u"caf\u00e9 \u00ff", u"CAF\u00c9 \u0178"},
      {"greek and cyrillic", u"\u03b1\u03c2 \u0436", u"\u0391\u03a3 \u0416"},
      {"sharp s and ligature keep their length", u"stra\u00dfe \ufb01", u"STRA\u00dfE \ufb01"},
      {"iota subscript", u"\u1fb3", u"\u1fbc"},
      {"dotless and dotted i", u"i\u0131", u"II"},
      {"astral pair untouched", u"\U00010428x", u"\U00010428X"},
      {"lone surrogate and escape untouched", u"\xD800\xDCE9", u"\xD800\xDCE9"},
      {"private use", u"\xF05C", u"\xF05C"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    std::u16string text = c.text;
    // Only a pointer goes in, so the end is known by the terminator after data().
    UpperCaseUnits(text.data());
    EXPECT_EQ(text, c.upper);
  }
}

}  // namespace
}  // namespace kovra
