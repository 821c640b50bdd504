/*
 * Checks how raw mail bytes become text that can be displayed. SafeText turns any bytes into valid
 * UTF-8, and MakeMailReadable splits a message into headers, body and attachment names, undoing
 * transfer encodings and character sets on the way. The expected texts are written as UTF-8 bytes.
 */
#include "platform/ui/viewers/readable_mail.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace kovra {
namespace {

// Converting to uint8_t keeps the value of bytes above 0x7F even where char is signed: \xE9
// arrives as 0xE9.
std::vector<std::uint8_t> Bytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// Gives the first header with exactly this name; the marker keeps an absent header apart from an
// empty one.
std::string HeaderValue(const ReadableMail& mail, std::string_view name) {
  for (const auto& [header, value] : mail.headers) {
    if (header == name)
      return value;
  }
  return "(missing)";
}

TEST(SafeTextTest, KeepsUtf8AndShowsEveryOtherByteAsACharacter) {
  struct Case {
    const char* name;
    std::string bytes;
    std::string shown;
  };
  // Some literals are split because a hex escape swallows every hex digit after it: \x9F followed
  // by e would be read as one escape. In the surrogate case ED and A0 become the Latin-1
  // characters C3 AD and C2 A0, while 80, a control there, becomes the replacement character EF BF
  // BD. The control case passes its length, 5, since the string would otherwise end at the zero
  // byte.
  const Case cases[] = {
      {"valid UTF-8 stays",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x93\x9E",
       "Gr\xC3\xBC\xC3\x9F"
       "e \xE2\x82\xAC \xF0\x9F\x93\x9E"},
      {"Latin-1 byte", "Caf\xE9", "Caf\xC3\xA9"},
      {"overlong form is two Latin-1 bytes", "\xC0\xAF", "\xC3\x80\xC2\xAF"},
      {"encoded surrogate is not UTF-8", "\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xEF\xBF\xBD"},
      {"truncated sequence at the end", "ab\xE2\x82", "ab\xC3\xA2\xEF\xBF\xBD"},
      {"CR LF becomes LF, tab stays", "a\r\nb\tc", "a\nb\tc"},
      {"controls are replaced", std::string("a\0b\x1B\r", 5),
       "a\xEF\xBF\xBD"
       "b\xEF\xBF\xBD\xEF\xBF\xBD"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(SafeText(c.bytes), c.shown);
  }
}

TEST(ReadableMailTest, DecodesHeadersAndTextParts) {
  struct Case {
    const char* name;
    std::string raw;
    std::string subject;
    std::string body;
  };
  // In the quoted-printable body the = at the line end is a soft break, so both lines join into
  // one; =E4 is the Latin-1 byte that becomes C3 A4.
  const Case cases[] = {
      {"encoded word in the subject", "Subject: =?iso-8859-1?q?Gr=FC=DFe?= aus Bern\r\n\r\nhi\r\n",
       "Gr\xC3\xBC\xC3\x9F"
       "e aus Bern",
       "hi\n"},
      {"folded subject", "Subject: one\r\n two\r\n\r\nx", "one two", "x"},
      {"raw 8-bit subject read as Windows Latin", "Subject: Caf\xE9\r\n\r\nx", "Caf\xC3\xA9", "x"},
      {"quoted-printable Latin-1 body",
       "Subject: q\r\nContent-Type: text/plain; charset=iso-8859-1\r\n"
       "Content-Transfer-Encoding: quoted-printable\r\n\r\nK=E4se=\r\n und Brot\r\n",
       "q", "K\xC3\xA4se und Brot\n"},
      {"base64 UTF-8 body",
       "Subject: b\r\nContent-Type: text/plain; charset=utf-8\r\n"
       "Content-Transfer-Encoding: base64\r\n\r\nR3LDvMOfZQo=\r\n",
       "b",
       "Gr\xC3\xBC\xC3\x9F"
       "e\n"},
      {"undeclared 8-bit body shown safely",
       "Subject: s\r\n\r\nprice \xA3"
       "5\x07\r\n",
       "s",
       "price \xC2\xA3"
       "5\xEF\xBF\xBD\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const ReadableMail mail = MakeMailReadable(Bytes(c.raw));
    EXPECT_EQ(HeaderValue(mail, "Subject"), c.subject);
    EXPECT_EQ(mail.body, c.body);
    EXPECT_TRUE(mail.attachments.empty());
  }
}

TEST(ReadableMailTest, ShowsThePlainAlternativeAndNamesAttachments) {
  // The outer multipart holds a pair of alternatives, plain and HTML, followed by a PDF
  // attachment.
  const std::string raw =
      "Subject: report\r\n"
      "MIME-Version: 1.0\r\n"
      "Content-Type: multipart/mixed; boundary=\"outer\"\r\n\r\n"
      "--outer\r\n"
      "Content-Type: multipart/alternative; boundary=\"inner\"\r\n\r\n"
      "--inner\r\nContent-Type: text/plain\r\n\r\nplain words\r\n"
      "--inner\r\nContent-Type: text/html\r\n\r\n<b>bold words</b>\r\n"
      "--inner--\r\n"
      "--outer\r\n"
      "Content-Type: application/pdf\r\n"
      "Content-Disposition: attachment; filename=\"report.pdf\"\r\n"
      "Content-Transfer-Encoding: base64\r\n\r\nJVBERi0=\r\n"
      "--outer--\r\n";
  const ReadableMail mail = MakeMailReadable(Bytes(raw));
  EXPECT_NE(mail.body.find("plain words"), std::string::npos) << mail.body;
  EXPECT_EQ(mail.body.find("<b>"), std::string::npos) << mail.body;
  // Only the PDF is named: the HTML alternative that was passed over does not count as an
  // attachment.
  EXPECT_EQ(mail.attachments, std::vector<std::string>{"report.pdf"});
}

TEST(ReadableMailTest, ATextWithoutHeadersIsShownWhole) {
  // The first line has no colon and so is no header; the stray FF is shown as C3 BF.
  const ReadableMail mail = MakeMailReadable(Bytes("just words\xFF\r\nand more"));
  EXPECT_TRUE(mail.headers.empty());
  EXPECT_EQ(mail.body, "just words\xC3\xBF\nand more");
}

}  // namespace
}  // namespace kovra
