#include "search/files/help_search.h"

#include <filesystem>
#include <fstream>
#include <set>

#include <sys/stat.h>
#include <unistd.h>

#include "platform/core_services.h"
#include "tests/search/files/file_search_fixture.h"
#include "tests/support/forwarding_core.h"
#include "tests/support/temp_dir.h"

namespace kovra {
namespace {

class HelpSearchTest : public testing::FileSearchFixture {
 protected:
  HelpSearchTest() { helpResultCount = 0; }
  std::vector<std::string> Names() const {
    return Texts(helpResults, helpResultCount, &HelpResult::name);
  }
};

TEST_F(HelpSearchTest, FindsPagesByNameOrCaseSensitiveContent) {
  device_.WriteFile(u"\\Windows\\mail.htm", "<p>Open your Inbox.</p>");
  device_.WriteFile(u"\\Windows\\lower.htm", "<p>open your inbox.</p>");
  device_.WriteFile(u"\\Windows\\inbox.htm", "");
  device_.WriteFile(u"\\Windows\\other.html", "Inbox");
  device_.WriteFile(u"\\Windows\\other.txt", "Inbox");
  device_.WriteFile(u"\\Windows\\empty.htm", "");
  struct Case {
    bool matchCase;
    const char16_t* query;
    std::set<std::string> names;
  };
  const Case cases[] = {
      {false, u"Inbox", {"mail.htm", "inbox.htm"}},
      {false, u"inbox", {"lower.htm", "inbox.htm"}},
      {true, u"Inbox", {"mail.htm"}},
      {true, u"inbox", {"lower.htm", "inbox.htm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.query) + (c.matchCase ? " match case" : ""));
    SetMatchCase(c.matchCase);
    helpResultCount = 0;
    Run(SearchHelp, c.query);
    const std::vector<std::string> names = Names();
    EXPECT_EQ(std::set<std::string>(names.begin(), names.end()), c.names);
    EXPECT_EQ(names.size(), c.names.size());
  }
}

TEST_F(HelpSearchTest, TakesUpperCaseEndingsOnlyWithMatchCaseOff) {
  device_.WriteFile(u"\\help.HTM", "");
  SetMatchCase(true);
  Run(SearchHelp, u"help");
  EXPECT_EQ(helpResultCount, 0);
  SetMatchCase(false);
  Run(SearchHelp, u"help");
  EXPECT_EQ(Names(), std::vector<std::string>{"help.HTM"});
}

TEST_F(HelpSearchTest, ReadsTheContentUpToItsFirstZeroByte) {
  // A page stored as 16-bit text: a zero byte after each ASCII character.
  device_.WriteFile(u"\\wide.htm", std::string("I\0n\0b\0o\0x\0", 10));
  device_.WriteFile(u"\\after.htm", std::string("head\0Inbox", 10));
  device_.WriteFile(u"\\one.htm", std::string("I\0nbox", 6));
  Run(SearchHelp, u"Inbox");
  EXPECT_EQ(helpResultCount, 0);
  SetMatchCase(true);  // keeps the names out of it
  Run(SearchHelp, u"I");
  const std::vector<std::string> names = Names();
  EXPECT_EQ(std::set<std::string>(names.begin(), names.end()),
            (std::set<std::string>{"wide.htm", "one.htm"}));
}

// A pipe named like a page must not block the search, which would then never end.
TEST_F(HelpSearchTest, NeverOpensWhatIsNotARegularFile) {
  ASSERT_EQ(mkfifo((device_.fsRoot() / "pipe.htm").c_str(), 0600), 0);
  std::filesystem::create_directory(device_.fsRoot() / "folder.htm");
  Run(SearchHelp, u"anything");
  EXPECT_EQ(helpResultCount, 0);
  Run(SearchHelp, u"pipe");
  EXPECT_EQ(Names(), std::vector<std::string>{"pipe.htm"});
}

// The device's services with every page opened by its path from the root, as the searches did
// before they opened pages through their folders' listings.
class PagesByPath final : public testing::ForwardingCore {
 public:
  using ForwardingCore::ForwardingCore;
  std::unique_ptr<OpenFile> Open(const char16_t* path, FileOpenMode mode) override {
    ++opens;
    return real().Open(path, mode);
  }
  int opens = 0;
};

// The same, listing folders through their parents and opening pages through their listings
// as the device does.
class PagesThroughListings final : public testing::ForwardingCore {
 public:
  using ForwardingCore::ForwardingCore;
  std::unique_ptr<FolderListing> FindFirstInEntry(FolderListing& parent, const char16_t* pattern,
                                                  FindEntry& first) override {
    return real().FindFirstInEntry(parent, pattern, first);
  }
  std::unique_ptr<OpenFile> OpenEntryForReading(FolderListing& listing,
                                                const char16_t* path) override {
    ++entryOpens;
    return real().OpenEntryForReading(listing, path);
  }
  std::unique_ptr<OpenFile> Open(const char16_t* path, FileOpenMode mode) override {
    ++pathOpens;
    return real().Open(path, mode);
  }
  int entryOpens = 0;
  int pathOpens = 0;
};

// Guards the content test that opens each page through its folder's listing: it must find the
// same pages in the same order as opening every page by its path, across mount points, links,
// names a device path escapes and the deepest folders the walk enters.
TEST(HelpSearchPagesTest, PagesOpenedThroughTheirFoldersFindWhatTheirPathsFind) {
  searchOptions = {};
  ApplyDefaultOptions();
  searchRequest = {};
  kovra::testing::TempDir card;
  kovra::testing::TempDir outside;
  std::filesystem::create_directories(card.path() / "Help");
  std::ofstream(card.path() / "Help" / "card.htm") << "needle";
  std::ofstream(outside.path() / "secret.htm") << "needle";
  kovra::testing::TempDevice device("[mounts]\n'\\Storage Card' = '" + card.path().string() +
                                    "'\n");
  const std::u16string deepest =
      u"\\" + std::u16string(200, u'p') + u"\\" + std::u16string(55, u'e');
  // Its path is longer than a result's field, which keeps it cut.
  device.WriteFile(deepest + u"\\deep.htm", "a needle");
  device.WriteFile(u"\\Windows\\a.htm", "needle");
  device.WriteFile(u"\\Windows\\b.htm", "no");
  device.WriteFile(u"\\Windows\\c.HTM", "needle");
  device.WriteHostFile("bad\xff/x\xEF\x81\x9C.htm", "needle");
  device.WriteHostFile("back\\slash.htm", "needle");
  const std::filesystem::path windows = device.HostPath(u"\\Windows");
  ASSERT_EQ(symlink("a.htm", (windows / "link.htm").c_str()), 0);
  ASSERT_EQ(symlink((outside.path() / "secret.htm").c_str(), (windows / "out.htm").c_str()), 0);
  ASSERT_EQ(mkfifo((windows / "pipe.htm").c_str(), 0644), 0);

  auto search = [] {
    char16_t query[kQueryUnits];
    CopyText(query, u"needle");
    helpResultCount = 0;
    SearchHelp(u"\\", query);
    std::vector<std::u16string> paths;
    for (std::int32_t i = 0; i < helpResultCount; ++i)
      paths.emplace_back(helpResults[i].path);
    return paths;
  };
  std::vector<std::u16string> byPath;
  {
    PagesByPath core(device.device().core());
    byPath = search();
    EXPECT_GT(core.opens, 0);
  }
  std::vector<std::u16string> throughListings;
  {
    PagesThroughListings core(device.device().core());
    throughListings = search();
    EXPECT_EQ(core.pathOpens, 0);
    EXPECT_EQ(core.entryOpens, 10);
  }
  EXPECT_EQ(std::set<std::u16string>(byPath.begin(), byPath.end()),
            (std::set<std::u16string>{
                u"\\Storage Card\\Help\\card.htm", (deepest + u"\\deep.htm").substr(0, 259),
                u"\\Windows\\a.htm", u"\\Windows\\c.HTM", u"\\Windows\\link.htm",
                u"\\bad\xDCFF\\x\xDCEF\xDC81\xDC9C.htm", u"\\back\xF05Cslash.htm"}));
  EXPECT_EQ(throughListings, byPath);
}

TEST_F(HelpSearchTest, StopsAt200Pages) {
  for (int i = 0; i < 205; ++i) {
    device_.WriteFile(Utf8ToUtf16("\\h\\page" + std::to_string(i) + ".htm"), "needle");
  }
  Run(SearchHelp, u"needle");
  EXPECT_EQ(helpResultCount, kHelpResultCapacity);
}

}  // namespace
}  // namespace kovra
