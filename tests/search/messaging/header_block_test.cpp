#include <gtest/gtest.h>

#include <string>

#include "core/utf.h"
#include "search/messaging/email_search.h"

namespace kovra {
namespace {

TEST(SkipHeaderBlockTest, ContentStartsAfterTheHeaderBlock) {
  struct Case {
    const char* raw;
    const char* content;
  };
  const Case cases[] = {
      {"Subject: a\r\nFrom: b\r\n\r\nbody\r\n", "body\r\n"},
      {"Subject: a\nFrom: b\n\nbody", "body"},
      {"\r\nbody", "body"},
      {"\nbody: with colon", "body: with colon"},
      // Only header lines, or a header block cut off: no content.
      {"Subject: a\nFrom: b\n", ""},
      {"Subject: a\nFrom: b", ""},
      {"", ""},
      // A first line without ":" is content already; a lone line without a break is not judged.
      {"hello world\nsecond", "hello world\nsecond"},
      {"hello world", ""},
      // Lines starting with a blank or a tab continue the header block, even when blank only.
      {"Subject: a\n \nbody line\n", "body line\n"},
      {"Subject: a\n\tfolded\n\nbody", "body"},
      {"A: b\nno colon here\nrest", "no colon here\nrest"},
      // A CR alone is no line break.
      {"A: b\rplain\n\nbody", "body"},
      {"A: b\r\nplain\r", ""},
      {"A: b\n\nx: y", "x: y"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(SkipHeaderBlock(Utf8ToUtf16(c.raw)), Utf8ToUtf16(c.content));
  }
}

TEST(SkipHeaderBlockTest, ContentEndsAtTheRawTextsCharacter10239) {
  std::u16string raw = u"A: b\n\n" + std::u16string(kEmailRawTextUnits - 6, u'x');
  ASSERT_EQ(raw.size(), kEmailRawTextUnits);
  EXPECT_EQ(SkipHeaderBlock(raw).size(), kEmailRawTextUnits - 1 - 6);
  raw.resize(100);
  EXPECT_EQ(SkipHeaderBlock(raw).size(), 94u);
}

TEST(ExtractRecipientsTest, TakesTheTextAfterTheFirstToThroughTheNextAngleBracket) {
  struct Case {
    const char* raw;
    const char* recipients;
  };
  const Case cases[] = {
      {"From: a\r\nTo: Bob <bob@x>, Eve <eve@y>\r\n", " Bob <bob@x>"},
      // The first "To:" may end a longer header name.
      {"Reply-To: <r@x>\r\nTo: <t@x>\r\n", " <r@x>"},
      // The bracket may lie lines further on.
      {"To: a@x\r\nFrom: <f@y>\r\n", " a@x\r\nFrom: <f@y>"},
      // Without a bracket after it, the rest of the line.
      {"Subject: s\r\nTo: plain@x\r\nCc: c@x\r\n", " plain@x"},
      {"To: plain@x", " plain@x"},
      // Without "To:" (compared with its case), nothing.
      {"Subject: hi\r\n\r\nbody", ""},
      {"to: <lower@x>", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    char16_t out[kRecipientsUnits] = u"stale";
    EXPECT_EQ(ExtractRecipients(Utf8ToUtf16(c.raw), out, kRecipientsUnits), 1);
    EXPECT_EQ(std::u16string(out), Utf8ToUtf16(c.recipients));
  }
}

TEST(ExtractRecipientsTest, EmptyRawTextLeavesTheOutputAloneAndLongOnesAreCut) {
  char16_t out[kRecipientsUnits] = u"kept";
  EXPECT_EQ(ExtractRecipients(u"", out, kRecipientsUnits), 0);
  EXPECT_EQ(std::u16string(out), u"kept");

  const std::u16string raw = u"To: " + std::u16string(600, u'a') + u">";
  EXPECT_EQ(ExtractRecipients(raw, out, kRecipientsUnits), 1);
  EXPECT_EQ(std::u16string(out), u" " + std::u16string(498, u'a'));
}

}  // namespace
}  // namespace kovra
