#include <gtest/gtest.h>

#include <string>

#include "search/messaging/email_search.h"
#include "search/messaging/raw_text.h"

namespace kovra {
namespace {

// The units that raw-text bytes stand for.
std::u16string UnitsOfBytes(std::string_view bytes) {
  std::u16string units;
  for (char byte : bytes)
    units.push_back(UnitOfRawByte(byte));
  return units;
}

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
      {"\r\r\nbody", "\r\r\nbody"},
      {"A: b\n\r\n\r\nbody", "\r\nbody"},
      {"A: b\n\nx: y", "x: y"},
      // Bytes of 0x80 and above are characters like any other.
      {"Subject: caf\xE9\r\n\xE9t\xE9\r\n\r\nna\xEFve", "\xE9t\xE9\r\n\r\nna\xEFve"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    EXPECT_EQ(SkipHeaderBlock(std::string_view(c.raw)), std::string_view(c.content));
  }
}

TEST(SkipHeaderBlockTest, ContentEndsAtTheRawTextsCharacter10239) {
  std::string raw = "A: b\n\n" + std::string(kEmailRawTextUnits - 6, 'x');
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
      // A byte of 0x80 and above becomes a unit of 0xFF80 and above.
      {"To: Jos\xE9 <j@x>", " Jos\xE9 <j@x>"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.raw);
    char16_t out[kRecipientsUnits] = u"stale";
    EXPECT_EQ(ExtractRecipients(c.raw, out, kRecipientsUnits), 1);
    EXPECT_EQ(std::u16string(out), UnitsOfBytes(c.recipients));
  }
}

TEST(ExtractRecipientsTest, EmptyRawTextLeavesTheOutputAloneAndLongOnesAreCut) {
  char16_t out[kRecipientsUnits] = u"kept";
  EXPECT_EQ(ExtractRecipients("", out, kRecipientsUnits), 0);
  EXPECT_EQ(std::u16string(out), u"kept");

  const std::string rawAscii = "To: " + std::string(600, 'a') + ">";
  EXPECT_EQ(ExtractRecipients(rawAscii, out, kRecipientsUnits), 1);
  EXPECT_EQ(std::u16string(out), u" " + std::u16string(498, u'a'));
  const std::string rawBytes = "To: " + std::string(600, '\xE1') + ">";
  EXPECT_EQ(ExtractRecipients(rawBytes, out, kRecipientsUnits), 1);
  EXPECT_EQ(std::u16string(out), u" " + std::u16string(498, u'\uFFE1'));
}

}  // namespace
}  // namespace kovra
