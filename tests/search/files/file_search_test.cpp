/*
 * Checks the file search, which walks a folder tree and records the name, kind label and path of
 * each file whose name holds the query and whose kind is switched on. The tests set the global
 * options, run the search and read the global result table. A search adds to the rows already
 * there, so a test that runs several searches sets the count back to zero wherever it needs a
 * fresh table.
 */
#include "search/files/file_search.h"

#include <map>
#include <set>

#include "search/files/folder_walk.h"
#include "tests/search/files/file_search_fixture.h"

namespace kovra {
namespace {

class FileSearchTest : public testing::FileSearchFixture {
 protected:
  // The table is global and keeps the rows of the test before, so it has to be emptied here.
  FileSearchTest() { fileResultCount = 0; }

  // Needed where no kind may be on, because the default options already enable some: Word files
  // are found without setting any option.
  void KindsOff() {
    searchOptions.fileWord = searchOptions.fileExcel = searchOptions.filePowerPoint = 0;
    searchOptions.filePhoto = searchOptions.fileVideoMusic = 0;
    searchOptions.fileAllFiles = searchOptions.fileCustomType = 0;
  }

  std::vector<std::string> Names() const {
    return Texts(fileResults, fileResultCount, &FileResult::name);
  }
  std::vector<std::string> Labels() const {
    return Texts(fileResults, fileResultCount, &FileResult::kindLabel);
  }
  std::vector<std::string> Paths() const {
    return Texts(fileResults, fileResultCount, &FileResult::path);
  }
};

TEST_F(FileSearchTest, RecordsNameKindAndPath) {
  device_.WriteFile(u"\\My Documents\\Report.doc", "x");
  Run(SearchFiles, u"port");
  ASSERT_EQ(fileResultCount, 1);
  EXPECT_EQ(Names(), std::vector<std::string>{"Report.doc"});
  EXPECT_EQ(Labels(), std::vector<std::string>{"Word"});
  EXPECT_EQ(Paths(), std::vector<std::string>{"\\My Documents\\Report.doc"});
}

TEST_F(FileSearchTest, LabelsEachKindByItsEndings) {
  struct Case {
    const char* name;
    bool matchCase;
    const char* label;  // null: no hit
  };
  // Endings must match whole and be the last one: q.jpeg is no photo although q.jpg is, and
  // q.doc.bak is no Word file. The upper-case q.DOC counts as Word with match case off.
  const Case cases[] = {
      {"q.doc", true, "Word"},   {"q.psw", true, "Word"},        {"q.xls", true, "Excel"},
      {"q.pxl", true, "Excel"},  {"q.ppt", true, "Power Point"}, {"q.bmp", true, "Photo"},
      {"q.jpg", true, "Photo"},  {"q.gif", true, "Photo"},       {"q.png", true, "Photo"},
      {"q.jpeg", true, nullptr}, {"q.avi", true, "Video"},       {"q.mpeg", true, "Video"},
      {"q.mp3", true, "Music"},  {"q.wma", true, "Music"},       {"q.wav", true, "Music"},
      {"q.txt", true, nullptr},  {"q.DOC", true, nullptr},       {"q.DOC", false, "Word"},
      {"q.Mp3", false, "Music"}, {"q.doc.bak", false, nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.name) + (c.matchCase ? " match case" : ""));
    // The index of the case names its folder, and the search starts there, so files of earlier
    // cases cannot add hits.
    const std::u16string folder = u"\\case" + Utf8ToUtf16(std::to_string(&c - cases));
    device_.WriteFile(folder + u"\\" + Utf8ToUtf16(c.name), "x");
    searchOptions.filePowerPoint = searchOptions.filePhoto = searchOptions.fileVideoMusic = 1;
    SetMatchCase(c.matchCase);
    fileResultCount = 0;
    Run(SearchFiles, u"q", folder.c_str());
    if (c.label == nullptr) {
      EXPECT_EQ(fileResultCount, 0);
    } else {
      EXPECT_EQ(Labels(), std::vector<std::string>{c.label});
    }
  }
}

TEST_F(FileSearchTest, TestsTheKindsInTheirOrderAndOnlyWhenEnabled) {
  device_.WriteFile(u"\\a.txt", "x");
  device_.WriteFile(u"\\b.doc", "x");
  device_.WriteFile(u"\\c.xls", "x");
  searchOptions.fileWord = 1;
  searchOptions.fileExcel = 0;
  searchOptions.fileCustomType = 1;
  CopyText(searchOptions.fileCustomTypeText, u".doc");
  // Each of the three names holds a dot, so the query lets them all through and the kinds alone
  // decide.
  Run(SearchFiles, u".");
  // The Word row comes before the typed ending; an Excel file is no hit with Excel off.
  EXPECT_EQ(Labels(), std::vector<std::string>{"Word"});

  fileResultCount = 0;
  // With match case off the typed .TXT takes a.txt, and the label reads "txt", not the typed
  // spelling.
  CopyText(searchOptions.fileCustomTypeText, u".TXT");
  Run(SearchFiles, u".");
  const std::vector<std::string> labels = Labels();
  // Compared as a set, since the order in which a folder lists its files is not fixed.
  EXPECT_EQ(std::set<std::string>(labels.begin(), labels.end()),
            (std::set<std::string>{"Word", "txt"}));

  fileResultCount = 0;
  SetMatchCase(true);
  Run(SearchFiles, u".");
  EXPECT_EQ(Labels(), std::vector<std::string>{"Word"}) << "the typed ending's case counts";
  // The search may fold case for its comparison, but the option text itself must stay as typed.
  EXPECT_EQ(std::u16string(searchOptions.fileCustomTypeText), u".TXT");
}

TEST_F(FileSearchTest, HonoursMatchCaseInTheNameTest) {
  device_.WriteFile(u"\\REPORT.DOC", "x");
  SetMatchCase(true);
  // Run returns the working copy: with match case on, the query comes back unchanged.
  EXPECT_EQ(Run(SearchFiles, u"REP"), u"REP");
  EXPECT_EQ(fileResultCount, 0) << "\".DOC\" is no Word ending with match case on";
  Run(SearchFiles, u"rep");
  EXPECT_EQ(fileResultCount, 0);

  SetMatchCase(false);
  // The search leaves its working copy of the query upper-cased; the name keeps its case.
  EXPECT_EQ(Run(SearchFiles, u"rep"), u"REP");
  EXPECT_EQ(Names(), std::vector<std::string>{"REPORT.DOC"});
}

TEST_F(FileSearchTest, AllFilesTakesEveryKindAndSwitchesTheOthersOff) {
  device_.WriteFile(u"\\x.y\\readme", "x");
  device_.WriteFile(u"\\x.y\\notes.Text", "x");
  device_.WriteFile(u"\\x.y\\pic.png", "x");
  device_.WriteFile(u"\\other.doc", "x");
  searchOptions.fileAllFiles = 1;
  searchOptions.filePhoto = searchOptions.fileCustomType = 1;
  // The query "e" leaves out pic.png, whose name has no such letter. The dot in the folder x.y
  // must not give readme a label.
  Run(SearchFiles, u"e");
  std::map<std::string, std::string> labels;
  for (std::int32_t i = 0; i < fileResultCount; ++i) {
    labels[Utf16ToUtf8(fileResults[i].name)] = Utf16ToUtf8(fileResults[i].kindLabel);
  }
  EXPECT_EQ(labels, (std::map<std::string, std::string>{
                        {"readme", ""}, {"notes.Text", "Text"}, {"other.doc", "doc"}}));
  // The search itself writes the options: with all files on, it clears these six flags, including
  // the photo and custom type flags set above.
  for (std::int32_t SearchOptions::*flag :
       {&SearchOptions::fileWord, &SearchOptions::fileExcel, &SearchOptions::filePowerPoint,
        &SearchOptions::filePhoto, &SearchOptions::fileVideoMusic,
        &SearchOptions::fileCustomType}) {
    EXPECT_EQ(searchOptions.*flag, 0);
  }
  EXPECT_EQ(searchOptions.fileAllFiles, 1);
}

TEST_F(FileSearchTest, FindsNothingWithoutAKindAndNeverAFolder) {
  device_.WriteFile(u"\\report.doc", "x");
  device_.WriteFile(u"\\report folder.doc\\inside.txt", "x");
  KindsOff();
  Run(SearchFiles, u"report");
  EXPECT_EQ(fileResultCount, 0);

  searchOptions.fileAllFiles = 1;
  // The folder's name holds the query and ends in .doc, yet it is no hit; inside.txt is met but
  // its own name lacks the query.
  Run(SearchFiles, u"report");
  EXPECT_EQ(Paths(), std::vector<std::string>{"\\report.doc"});
}

TEST_F(FileSearchTest, KeepsTheFirst200HitsInWalkOrder) {
  // 260 files over 7 folders make 37 or 38 in each, so the table of 200 fills inside the sixth
  // folder and the walk has to stop in the middle of it.
  for (int i = 0; i < 260; ++i) {
    device_.WriteFile(
        Utf8ToUtf16("\\d" + std::to_string(i % 7) + "\\hit" + std::to_string(i) + ".doc"), "x");
  }
  // Its table is never full, so it records all 260 paths and gives the order the search is held
  // to.
  struct Recorder final : FileVisitor {
    bool TableFull() const override { return false; }
    void VisitFile(const char16_t*, const char16_t* path, FolderListing&) override {
      paths.push_back(Utf16ToUtf8(path));
    }
    std::vector<std::string> paths;
  } walkOrder;
  FolderWalk(u"\\", walkOrder);

  Run(SearchFiles, u"hit");
  ASSERT_EQ(fileResultCount, kFileResultCapacity);
  EXPECT_EQ(Paths(), std::vector<std::string>(walkOrder.paths.begin(),
                                              walkOrder.paths.begin() + kFileResultCapacity));
  // A search that starts with a full table adds nothing.
  Run(SearchFiles, u"hit");
  EXPECT_EQ(fileResultCount, kFileResultCapacity);
}

TEST_F(FileSearchTest, CutsLongNamesAndPathsToTheirFields) {
  // The name has 124 characters and the path 1 + 200 + 1 + 124 = 326, both longer than their
  // fields. The ending starts after character 120, beyond the 99 that are kept, so the hit shows
  // that the kind is tested on the uncut name.
  const std::u16string folder = u"\\" + std::u16string(200, u'f');
  const std::u16string name = std::u16string(120, u'n') + u".doc";
  device_.WriteFile(folder + u"\\" + name, "x");
  Run(SearchFiles, u"nnn");
  ASSERT_EQ(fileResultCount, 1);
  EXPECT_EQ(std::u16string(fileResults[0].name), name.substr(0, 99));
  EXPECT_EQ(std::u16string(fileResults[0].path), (folder + u"\\" + name).substr(0, 259));
}

}  // namespace
}  // namespace kovra
