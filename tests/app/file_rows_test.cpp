/*
 * Checks the exact rows composed for file hits, including hits whose file is gone or whose path is
 * too long. Each test writes files, runs RunSearch and then calls Rows, which looks up the time
 * and size only at that point. What happens to a file between the two calls therefore shows in its
 * row.
 */
#include <filesystem>

#include "app/search_dispatch.h"
#include "tests/app/app_fixture.h"

namespace kovra {
namespace {

class FileRowsTest : public testing::AppFixture {};

TEST_F(FileRowsTest, ComposesTheRowsOfEachFileType) {
  WriteFile(u"\\My Documents\\Report.doc", "hello");
  WriteFile(u"\\Windows\\report.htm", "");
  WriteFile(u"\\My Documents\\report.pwi", "");
  const std::string time = kWrittenText;
  struct Case {
    SearchType type;
    std::vector<std::string> rows;
  };
  // All three files match "report" and exist during every search, so each single-row list also
  // shows that a type leaves out the files of the others. The 5 is the length of "hello"; Help and
  // Note rows carry no size.
  const Case cases[] = {
      {SearchType::kFileName,
       {"Report.doc\tWord  " + time + "  5 byte  \\My Documents\\Report.doc"}},
      {SearchType::kHelp, {"report.htm\t\\Windows\\report.htm  " + time}},
      {SearchType::kNote, {"report.pwi\tNote  " + time}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(SearchTypeText(c.type)));
    ASSERT_EQ(RunSearch(c.type, u"report", false), SearchOutcome::kDone);
    EXPECT_EQ(Rows(c.type), c.rows);
  }
}

TEST_F(FileRowsTest, ListsAHitWhoseFileVanishedWithoutItsTimeAndSize) {
  WriteFile(u"\\gone.doc", "hello");
  ASSERT_EQ(RunSearch(SearchType::kFileName, u"gone", false), SearchOutcome::kDone);
  // Removed after the search, so the hit stays in the table. The separators around the empty time
  // and size remain, which gives the five spaces before "byte".
  std::filesystem::remove(device_.HostPath(u"\\gone.doc"));
  EXPECT_EQ(Rows(SearchType::kFileName),
            std::vector<std::string>{"gone.doc\tWord     byte  \\gone.doc"});
}

TEST_F(FileRowsTest, CutsALongPathToTheAttributeField) {
  // The folder is 252 units long and the whole path 277, so a cut to 259 keeps the separator and
  // only the first six letters of the name.
  const std::u16string folder =
      u"\\" + std::u16string(200, u'f') + u"\\" + std::u16string(50, u'g');
  const std::u16string name = std::u16string(20, u'x') + u".doc";
  WriteFile(folder + u"\\" + name, "1");
  ASSERT_EQ(RunSearch(SearchType::kFileName, u"x.doc", false), SearchOutcome::kDone);
  const std::vector<std::string> rows = Rows(SearchType::kFileName);
  ASSERT_EQ(rows.size(), 1u);
  // The record's path (259 characters at most) no longer names the file: no time and size.
  EXPECT_EQ(rows[0], Utf16ToUtf8(name) + "\tWord     byte  " +
                         Utf16ToUtf8((folder + u"\\" + name).substr(0, 259)));
}

// A path cut to its field can name another file: a 260-unit path cut to 259 units, with a file
// of that shorter name beside it, showed that file's time and size.
TEST_F(FileRowsTest, AHitWhosePathWasCutShowsNothingOfTheFileTheCutPathNames) {
  // 253 units with the closing backslash, so each seven-unit name makes a path of exactly 260, one
  // more than the field holds.
  const std::u16string folder =
      u"\\" + std::u16string(200, u'f') + u"\\" + std::u16string(50, u'g') + u"\\";
  struct Case {
    SearchType type;
    std::u16string name;  // the hit: its path is 260 units long
    std::string row;
  };
  const Case cases[] = {
      {SearchType::kFileName, u"abc.doc", "abc.doc\tWord     byte  "},
      {SearchType::kHelp, u"abc.htm", "abc.htm\t"},
      {SearchType::kNote, u"abc.pwi", "abc.pwi\tNote  "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(SearchTypeText(c.type)));
    const std::u16string path = folder + c.name;
    ASSERT_EQ(path.size(), 260u);
    WriteFile(path, "abc");
    // The shorter name ends in ".do", ".ht" or ".pw" and is not listed as a hit itself. Its 27
    // bytes differ from the hit's 3, so a size taken from it would show in the row.
    WriteFile(path.substr(0, 259), "the file the cut path names");
    ASSERT_EQ(RunSearch(c.type, u"abc", false), SearchOutcome::kDone);
    std::string expected = c.row;
    if (c.type == SearchType::kFileName)
      expected += Utf16ToUtf8(path.substr(0, 259));
    // A Help row has its time after the path, so with no time it ends in the two separating
    // spaces. A Note row has no path to add.
    if (c.type == SearchType::kHelp)
      expected += Utf16ToUtf8(path.substr(0, 259)) + "  ";
    EXPECT_EQ(Rows(c.type), std::vector<std::string>{expected});
  }
}

}  // namespace
}  // namespace kovra
