#include "tools/kovra-search/row_text.h"

#include <gtest/gtest.h>

namespace kovra::tool {
namespace {

TEST(RowTextForOutputTest, WritesUtf8WithTheHostBytesOfEscapedNames) {
  const struct {
    const char* what;
    std::u16string text;
    std::string printed;
  } cases[] = {
      {"plain", u"Report.doc", "Report.doc"},
      {"accents and CJK", u"caf\u00e9 \u6587", "caf\xc3\xa9 \xe6\x96\x87"},
      {"surrogate pair", u"\U0001F600", "\xf0\x9f\x98\x80"},
      {"pair whose low half looks like an escape", u"\U0001F480", "\xf0\x9f\x92\x80"},
      {"undecodable host byte", u"caf\xdce9.txt", "caf\xe9.txt"},
      {"other lone surrogates", std::u16string(u"a") + char16_t(0xD800) + u"b" + char16_t(0xDC10),
       "a\xef\xbf\xbd"
       "b\xef\xbf\xbd"},
      {"tabs and line breaks", u"a\tb\nc\rd", "a b c d"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(RowTextForOutput(c.text.c_str()), c.printed);
  }
}

// A host name printed with its own bytes, given back as the query, became U+FFFD and found
// nothing: the query is read as the inverse of the printing.
TEST(QueryFromArgumentTest, ReadsBackWhatThePrintingWrote) {
  const struct {
    const char* why;
    std::u16string text;
  } cases[] = {
      {"plain and accented", u"caf\u00e9 \u6587"},
      {"a byte that no UTF-8 spells", u"caf\xdce9"},
      {"a pair whose low half looks like an escape", u"\U0001F480"},
      {"a backslash of a message text", u"C:\\temp"},
      {"the stand-in unit of a host backslash", u"a\uF05Cb"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(QueryFromArgument(RowTextForOutput(c.text.c_str())), c.text);
  }
}

}  // namespace
}  // namespace kovra::tool
