/*
 * Checks that searching a file for a text answers the same as the matcher run over the whole
 * content in memory. Each case goes to a temporary device and is asked through both entry points,
 * by path and through the listing that FindFirst returned for the file. A second test covers paths
 * that cannot be opened as files.
 */
#include "search/files/content_test.h"

#include <string>

#include "core/utf.h"
#include "match/text_match.h"
#include "platform/core_services.h"
#include "tests/support/temp_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kovra {
namespace {

constexpr std::size_t kChunk = 64 * 1024;

// The answer over the whole content at once, as the matcher gives it.
int WholeContentAnswer(const std::string& content, const char16_t* query) {
  // The matcher gets a bare pointer and no length, so the content counts up to its first zero
  // byte. A query placed after a zero is therefore expected to be missed.
  return FindTextInBytes(content.c_str(), query);
}

TEST(FindTextInFileTest, AnswersAsTheMatcherOverTheWholeContent) {
  testing::TempDevice device;
  struct Case {
    const char* what;
    std::string content;
    const char16_t* query;
  };
  const std::string filler(kChunk, 'a');
  // The cut of the filler decides how the query falls around a boundary: after kChunk - 3 bytes,
  // "nee" takes offsets 65533 to 65535 and "dle" starts at 65536.
  const Case cases[] = {
      {"empty file", "", u"x"},
      {"small hit", "<p>Hello</p>", u"Hello"},
      {"case differs", "<p>Hello</p>", u"hello"},
      {"query at the very end", "abc", u"bc"},
      {"longer than the content", "ab", u"abc"},
      {"low bytes of wide units", "caf\xe9", u"caf\u00e9"},
      {"spans the first boundary", filler.substr(0, kChunk - 3) + "needle", u"needle"},
      {"only its last byte after the boundary", filler.substr(0, kChunk - 5) + "needle", u"needle"},
      {"ends at the first boundary", filler.substr(0, kChunk - 6) + "needle", u"needle"},
      {"starts at the boundary", filler + "needle", u"needle"},
      {"spans the second boundary", filler + filler.substr(0, kChunk - 1) + "needle", u"needle"},
      {"one byte short at the boundary", filler.substr(0, kChunk - 3) + "needl", u"needle"},
      {"after a zero in a later chunk", filler + std::string(1, '\0') + "needle", u"needle"},
      {"before a zero in a later chunk", filler + "needle" + std::string(1, '\0'), u"needle"},
      {"zero right at the boundary",
       filler.substr(0, kChunk - 2) + "ne" + std::string(1, '\0') + "edle", u"needle"},
      {"many chunks", std::string(5 * kChunk + 17, 'b') + "xy", u"bxy"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    device.WriteFile(u"\\page.htm", c.content);
    const int expected = WholeContentAnswer(c.content, c.query);
    EXPECT_EQ(FindTextInFile(u"\\page.htm", c.query), expected);
    FindEntry entry{};
    auto folder = Core().FindFirst(u"\\page.htm", entry);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(FindTextInListedFile(*folder, u"\\page.htm", c.query), expected);
  }
}

TEST(FindTextInFileTest, FailsForWhatCannotBeOpened) {
  testing::TempDevice device;
  device.MakeFolder(u"\\folder.htm");
  // Opening a pipe for reading normally waits for a writer, so a plain open would hang the test
  // here instead of failing.
  ASSERT_EQ(mkfifo(device.HostPath(u"\\pipe.htm").c_str(), 0644), 0);
  EXPECT_EQ(FindTextInFile(u"\\missing.htm", u"x"), 1);
  for (const char16_t* path : {u"\\folder.htm", u"\\pipe.htm"}) {
    SCOPED_TRACE(Utf16ToUtf8(path));
    // Even the empty query, which every content holds.
    EXPECT_EQ(FindTextInFile(path, u""), 1);
    FindEntry entry{};
    auto folder = Core().FindFirst(path, entry);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(FindTextInListedFile(*folder, path, u""), 1);
  }
}

}  // namespace
}  // namespace kovra
