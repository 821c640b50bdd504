#include "search/files/help_search.h"

#include <set>

#include <sys/stat.h>

#include "tests/search/files/file_search_fixture.h"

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

TEST_F(HelpSearchTest, StopsAt200Pages) {
  for (int i = 0; i < 205; ++i) {
    device_.WriteFile(Utf8ToUtf16("\\h\\page" + std::to_string(i) + ".htm"), "needle");
  }
  Run(SearchHelp, u"needle");
  EXPECT_EQ(helpResultCount, kHelpResultCapacity);
}

}  // namespace
}  // namespace kovra
