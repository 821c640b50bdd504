#include "platform/device/name_mapping.h"

#include <gtest/gtest.h>

#include "core/text.h"

namespace kovra {
namespace {

struct HostNameCase {
  const char* label;
  std::string host;
  std::u16string device;
};

// Host names of every kind: each must reach the device as given and come back byte for byte.
TEST(NameMappingTest, HostNamesRoundTripThroughTheDevice) {
  const HostNameCase cases[] = {
      {"ascii", "Report.doc", u"Report.doc"},
      {"utf-8", "caf\xC3\xA9 \xE2\x82\xAC.txt", u"caf\u00e9 \u20ac.txt"},
      {"astral", "\xF0\x9F\x98\x80.txt", u"\U0001F600.txt"},
      {"latin-1 byte", "caf\xE9.txt", u"caf\xDCE9.txt"},
      {"lone continuation", "a\x80z", u"a\xDC80z"},
      {"cut sequence", "a\xE2\x82", u"a\xDCE2\xDC82"},
      {"overlong slash", "\xC0\xAF", u"\xDCC0\xDCAF"},
      {"encoded surrogate", "\xED\xA0\x80", u"\xDCED\xDCA0\xDC80"},
      {"host backslash", "a\\b",
       u"a\xF05C"
       u"b"},
      {"escape char itself", "x\xEF\x81\x9Cy", u"x\xDCEF\xDC81\xDC9Cy"},
      {"escape next to backslash", "\\\xEF\x81\x9C", u"\xF05C\xDCEF\xDC81\xDC9C"},
      {"byte 0xFF", "\xFF", u"\xDCFF"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(HostNameToDeviceName(c.host), c.device);
    std::string back;
    ASSERT_TRUE(DeviceNameToHostName(c.device, back));
    EXPECT_EQ(back, c.host);
  }
}

TEST(NameMappingTest, RefusesDeviceNamesThatAreNoHostName) {
  const std::u16string refused[] = {
      u"",
      u".",
      u"..",
      u"a/b",
      u"/",
      std::u16string(u"a\0b", 3),
      u"\xD800",
      u"a\xD800z",
      u"\xDC41",  // an escape of a byte that is never undecodable
      u"\xDC2E\xDC2E",
      u"\xDC2F",
      u"\xDFFF",
  };
  for (const auto& name : refused) {
    SCOPED_TRACE(::testing::PrintToString(name));
    std::string out = "kept";
    EXPECT_FALSE(DeviceNameToHostName(name, out));
    EXPECT_EQ(out, "kept");
  }
}

TEST(NameMappingTest, CutsToTheFieldWithoutSplittingAPair) {
  char16_t field[4];
  EXPECT_EQ(HostNameToDeviceName("abcdef", field, 4), 3u);
  EXPECT_TRUE(TextEquals(field, u"abc"));
  // Two units left for a character that needs two, plus the terminator: it is left out whole.
  EXPECT_EQ(HostNameToDeviceName("ab\xF0\x9F\x98\x80", field, 4), 2u);
  EXPECT_TRUE(TextEquals(field, u"ab"));
}

}  // namespace
}  // namespace kovra
