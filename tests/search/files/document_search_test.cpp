/*
 * Checks the document search, which takes files of any kind by name and, for .htm pages, also by
 * content. Each test writes files to the temporary device, runs the search and compares the paths
 * left in the global result table. That table outlives a test, so its count is set to zero before
 * each run.
 */
#include "search/files/document_search.h"

#include <set>

#include "tests/search/files/file_search_fixture.h"

namespace kovra {
namespace {

class DocumentSearchTest : public testing::FileSearchFixture {
 protected:
  DocumentSearchTest() { documentResultCount = 0; }
  std::set<std::string> Paths() const {
    // Duplicates are checked on the list, because the set returned below would hide them.
    const auto paths = Texts(documentResults, documentResultCount, &DocumentResult::path);
    EXPECT_EQ(std::set<std::string>(paths.begin(), paths.end()).size(), paths.size());
    return {paths.begin(), paths.end()};
  }
};

TEST_F(DocumentSearchTest, FindsFilesOfEveryKindByNameAndPagesByContent) {
  device_.WriteFile(u"\\d\\Report.doc", "");
  device_.WriteFile(u"\\d\\report.txt", "");
  device_.WriteFile(u"\\d\\REPORT", "");
  device_.WriteFile(u"\\d\\guide.htm", "<p>the report of May</p>");
  device_.WriteFile(u"\\d\\guide.txt", "the report of May");
  device_.WriteFile(u"\\d\\memo.pwi", "report");
  device_.WriteFile(u"\\d\\reports\\inside.bin", "");
  // No file option applies to this search.
  searchOptions.fileWord = searchOptions.fileExcel = 0;
  struct Case {
    bool matchCase;
    std::set<std::string> paths;
  };
  // guide.txt and memo.pwi hold the word in content that is not searched, and inside.bin has it in
  // its folder's name alone. Match case then drops Report.doc and REPORT.
  const Case cases[] = {
      {false, {"\\d\\Report.doc", "\\d\\report.txt", "\\d\\REPORT", "\\d\\guide.htm"}},
      {true, {"\\d\\report.txt", "\\d\\guide.htm"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.matchCase ? "match case" : "no match case");
    SetMatchCase(c.matchCase);
    documentResultCount = 0;
    Run(SearchDocuments, u"report");
    EXPECT_EQ(Paths(), c.paths);
  }
}

TEST_F(DocumentSearchTest, TestsPageContentCaseSensitively) {
  device_.WriteFile(u"\\a.HTM", "Report");
  device_.WriteFile(u"\\b.htm", "report");
  SetMatchCase(false);
  Run(SearchDocuments, u"Report");
  EXPECT_EQ(Paths(), std::set<std::string>{"\\a.HTM"});
}

}  // namespace
}  // namespace kovra
