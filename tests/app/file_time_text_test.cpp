/*
 * Checks how a file's last write time is appended as local text to a fixed-size field. Each test
 * sets the time zone first, then stamps a file, opens it and passes the open file to
 * AppendFileTime.
 */
#include "app/file_time_text.h"

#include <cstdlib>
#include <ctime>
#include <string>

#include <gtest/gtest.h>

#include "core/file_time.h"
#include "core/utf.h"
#include "tests/support/temp_device.h"

namespace kovra {
namespace {

TEST(AppendFileTimeTest, AppendsTheLocalMonthDayYearAndTime) {
  setenv("TZ", "Europe/Berlin", 1);
  tzset();
  testing::TempDevice device;
  device.WriteFile(u"\\a.txt", "x");
  struct Case {
    std::int64_t universalUnixSeconds;
    const char* text;
  };
  // The last two cases are one second apart but go from 1:59 to 3:00. The offset must be the one
  // in force at the file's time, not today's. Only the minutes are padded to two digits.
  const Case cases[] = {
      {1205568300, "3\\15\\2008 9:05"},  // 08:05 UTC, one hour ahead in winter
      {1199179800, "1\\1\\2008 10:30"},  // 09:30 UTC
      {1215208800, "7\\5\\2008 0:00"},   // 22:00 UTC on 4 July, two hours ahead in summer
      {1230767940, "1\\1\\2009 0:59"},   // 23:59 UTC on New Year's Eve
      {1206838799, "3\\30\\2008 1:59"},  // a second before the clocks went forward
      {1206838800, "3\\30\\2008 3:00"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    device.SetLastWriteTime(u"\\a.txt", FileTimeFromUnixSeconds(c.universalUnixSeconds));
    auto file = InstalledCoreServices().Open(u"\\a.txt", FileOpenMode::kReadExisting);
    ASSERT_TRUE(file);
    // The text already present must survive, and the longest result, 3 + 14 units and the
    // terminator, fits in 20.
    char16_t text[20] = u"at ";
    AppendFileTime(*file, text);
    EXPECT_EQ(Utf16ToUtf8(text), std::string("at ") + c.text);
  }
}

TEST(AppendFileTimeTest, StaysWithinItsField) {
  setenv("TZ", "UTC", 1);
  tzset();
  testing::TempDevice device;
  device.WriteFile(u"\\a.txt", "x");
  device.SetLastWriteTime(u"\\a.txt", FileTimeFromUnixSeconds(1205568300));
  auto file = InstalledCoreServices().Open(u"\\a.txt", FileOpenMode::kReadExisting);
  ASSERT_TRUE(file);
  // Room for seven units and the terminator, so "3\15\2008 8:05" stops after "3\15\20".
  char16_t text[8] = u"";
  AppendFileTime(*file, text);
  EXPECT_EQ(Utf16ToUtf8(text), "3\\15\\20");
}

}  // namespace
}  // namespace kovra
