/*
 * Checks the chunked search for a text in a file's bytes against the matcher run over the whole
 * content at once. Each content is searched by path and again through a directory listing, and
 * both answers must equal the matcher's. Further tests cover paths that give no readable file, and
 * count the reads by putting a counting layer between the search and the device.
 */
#include "search/files/text_in_file.h"

#include <memory>
#include <string>

#include "core/utf.h"
#include "match/text_match.h"
#include "platform/core_services.h"
#include "tests/support/forwarding_core.h"
#include "tests/support/temp_device.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

namespace kovra {
namespace {

// The cases place their text by this size, so it must equal the chunk the search reads; otherwise
// the boundary cases test no boundary and the expected read counts are wrong.
constexpr std::size_t kChunk = 64 * 1024;

// The answer over the whole content at once, as the matcher gives it.
int WholeContentAnswer(const std::string& content, const char16_t* query) {
  // c_str() passes no length, so the content ends at its first zero byte: "needle" is found before
  // a zero but not after it.
  return FindTextInBytes(content.c_str(), query);
}

TEST(FindTextInFileTest, AnswersAsTheMatcherOverTheWholeContent) {
  testing::TempDevice device;
  struct Case {
    const char* what;
    std::string content;
    const char16_t* query;
  };
  // Cutting the filler sets where the needle falls: with kChunk - 3 bytes before it, "nee" ends
  // the first chunk and "dle" starts the second.
  const std::string filler(kChunk, 'a');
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
    auto folder = InstalledCoreServices().FindFirst(u"\\page.htm", entry);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(FindTextInListedFile(*folder, u"\\page.htm", c.query), expected);
  }
}

TEST(FindTextInFileTest, FailsForWhatCannotBeOpened) {
  testing::TempDevice device;
  device.MakeFolder(u"\\folder.htm");
  // A plain open of a pipe for reading waits for a writer, and none comes here, so a search that
  // opened it that way would hang rather than return 1.
  ASSERT_EQ(mkfifo(device.HostPath(u"\\pipe.htm").c_str(), 0644), 0);
  EXPECT_EQ(FindTextInFile(u"\\missing.htm", u"x"), 1);
  for (const char16_t* path : {u"\\folder.htm", u"\\pipe.htm"}) {
    SCOPED_TRACE(Utf16ToUtf8(path));
    // Even the empty query, which every content holds.
    EXPECT_EQ(FindTextInFile(path, u""), 1);
    FindEntry entry{};
    auto folder = InstalledCoreServices().FindFirst(path, entry);
    ASSERT_NE(folder, nullptr);
    EXPECT_EQ(FindTextInListedFile(*folder, path, u""), 1);
  }
}

// Counts the reads of every file opened for reading.
class CountingReads final : public testing::ForwardingCore {
 public:
  using ForwardingCore::ForwardingCore;
  std::unique_ptr<OpenFile> Open(const char16_t* path, FileOpenMode mode) override {
    std::unique_ptr<OpenFile> file = real().Open(path, mode);
    // A failed open is passed on as null; wrapping it would make the failure look like an open
    // file.
    if (!file)
      return file;
    return std::make_unique<CountedFile>(std::move(file), reads);
  }
  int reads = 0;

 private:
  class CountedFile final : public OpenFile {
   public:
    CountedFile(std::unique_ptr<OpenFile> file, int& reads)
        : file_(std::move(file)), reads_(reads) {}
    std::int64_t Read(void* buffer, std::size_t bytes) override {
      ++reads_;
      return file_->Read(buffer, bytes);
    }
    std::int64_t Write(const void* buffer, std::size_t bytes) override {
      return file_->Write(buffer, bytes);
    }
    bool SeekTo(std::uint64_t position) override { return file_->SeekTo(position); }
    bool Flush() override { return file_->Flush(); }
    std::uint64_t Size() override { return file_->Size(); }
    FileTime LastWriteTime() override { return file_->LastWriteTime(); }

   private:
    std::unique_ptr<OpenFile> file_;
    // Refers to the counter in CountingReads, so the count adds up over its files and no file may
    // outlive the core.
    int& reads_;
  };
};

// Guards against a read past the end of every page: a chunk shorter than asked for is the end of
// the file, which a second read would only confirm (one system call more per page).
TEST(FindTextInFileTest, StopsReadingAtTheFirstShortChunk) {
  testing::TempDevice device;
  struct Case {
    std::size_t bytes;
    int reads;
  };
  // A full chunk does not tell whether more follows: kChunk bytes need a second read, which gives
  // 0, while 3 * kChunk - 1 bytes end with the short third one.
  const Case cases[] = {
      {0, 1}, {100, 1}, {kChunk - 1, 1}, {kChunk, 2}, {kChunk + 1, 2}, {3 * kChunk - 1, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.bytes);
    device.WriteFile(u"\\page.htm", std::string(c.bytes, 'a'));
    CountingReads core(device.device().core());
    // No content holds "b", so no hit can end the reading early.
    EXPECT_EQ(FindTextInFile(u"\\page.htm", u"b"), 1);
    EXPECT_EQ(core.reads, c.reads);
  }
}

}  // namespace
}  // namespace kovra
