/*
 * Checks how RunSearch handles its tables, query and phone line before and while it searches. Each
 * test writes files to the temporary device, runs one or more searches and then looks at the
 * returned outcome, the global result counts or the listed rows.
 */
#include "app/search_dispatch.h"

#include <algorithm>

#include "tests/app/app_fixture.h"

namespace kovra {
namespace {

class SearchDispatchTest : public testing::AppFixture {};

TEST_F(SearchDispatchTest, StartsEachSearchFromAnEmptyTable) {
  WriteFile(u"\\a\\one.doc", "");
  WriteFile(u"\\b\\one.pwi", "");
  // The second run shows the clearing: if hits were added to the old table, the counts would be 2.
  // Each search also takes just one of the two files, the .doc as a file and the .pwi as a note.
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE(run);
    ASSERT_EQ(RunSearch(SearchType::kFileName, u"one", false), SearchOutcome::kDone);
    EXPECT_EQ(fileResultCount, 1);
    ASSERT_EQ(RunSearch(SearchType::kNote, u"one", false), SearchOutcome::kDone);
    EXPECT_EQ(noteResultCount, 1);
  }
  // A table keeps its hits until its own search runs again.
  ASSERT_EQ(RunSearch(SearchType::kHelp, u"one", false), SearchOutcome::kDone);
  EXPECT_EQ(helpResultCount, 0);
  EXPECT_EQ(fileResultCount, 1);
}

TEST_F(SearchDispatchTest, SearchesTheFirst29CharactersOfTheQuery) {
  const std::u16string typed = u"abcdefghijklmnopqrstuvwxyz0123456789ABCD";  // 40 characters
  // The name is the 26 letters plus "012". It lacks the rest of the typed text, so it matches only
  // if the query is cut to 29 characters.
  WriteFile(u"\\" + typed.substr(0, 29) + u".doc", "");
  ASSERT_EQ(RunSearch(SearchType::kFileName, typed.c_str(), false), SearchOutcome::kDone);
  EXPECT_EQ(fileResultCount, 1);
}

TEST_F(SearchDispatchTest, OffersSmsAndCallsOnlyWithAPhoneLine) {
  for (SearchType type : {SearchType::kSms, SearchType::kPhoneCall}) {
    SCOPED_TRACE(Utf16ToUtf8(SearchTypeText(type)));
    EXPECT_EQ(RunSearch(type, u"x", false), SearchOutcome::kNoPhoneLine);
  }
}

TEST_F(SearchDispatchTest, AllItemsListsDocumentsByNameAndPagesByContent) {
  // The name has 100 characters, with "Report" starting at index 90. It is matched there, though
  // the row shows just the first 79 characters, all "n"; the path keeps the full name.
  const std::u16string longName = std::u16string(90, u'n') + u"Report.txt";
  WriteFile(u"\\d\\" + longName, "");
  // The name does not contain the query, so this page can be found only by its content.
  WriteFile(u"\\d\\guide.htm", "the report");
  WriteFile(u"\\d\\Report.doc", "");
  // No file option narrows the document step.
  searchOptions.fileWord = 0;
  ASSERT_EQ(RunSearch(SearchType::kAllItems, u"report", false), SearchOutcome::kDone);
  std::vector<std::string> rows = Rows(SearchType::kAllItems);
  // Makes the check independent of search order. Sorting is by byte, so "R" comes before "g" and
  // "n".
  std::sort(rows.begin(), rows.end());
  EXPECT_EQ(rows, (std::vector<std::string>{
                      "Report.doc\t\\d\\Report.doc",
                      "guide.htm\t\\d\\guide.htm",
                      Utf16ToUtf8(longName.substr(0, 79)) + "\t\\d\\" + Utf16ToUtf8(longName),
                  }));
}

}  // namespace
}  // namespace kovra
