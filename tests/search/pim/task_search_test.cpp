/*
 * Checks the text made from a task's start and due dates, and the records a task search leaves in
 * taskResults and taskResultCount. The formatter is tested alone on SystemTime values; the other
 * tests write tasks to the temporary store, run the search and read those shared results.
 */
#include "search/pim/task_search.h"

#include "tests/search/pim/pim_search_fixture.h"

namespace kovra::testing {
namespace {

using P = PimProperty;

// Both dates default to kNoDateOle, so a task made from a subject alone ends up with an empty
// datesText.
pim::PimItemValues Task(std::u16string subject, double start = kNoDateOle,
                        double due = kNoDateOle) {
  pim::PimItemValues item(kPimFolderTasks);
  item.SetText(P::kSubject, std::move(subject));
  item.SetDate(P::kStartDate, start);
  item.SetDate(P::kDueDate, due);
  return item;
}

using TaskSearchTest = PimSearchTest;

TEST(FormatTaskDatesTest, LeavesOutTheDatesThatAreNotSet) {
  // The fields run year, month, day of week, day, then the time, so march7 is a Friday (5) at
  // 8:30. January 1, 4501 is the day that stands for "no date".
  const SystemTime none{4501, 1, 0, 1, 0, 0, 0, 0};
  const SystemTime march7{2008, 3, 5, 7, 8, 30, 0, 0};
  const SystemTime march14{2008, 3, 5, 14, 0, 0, 0, 0};
  const SystemTime december1{2008, 12, 1, 1, 0, 0, 0, 0};
  struct Case {
    SystemTime start, due;
    const char16_t* expected;
  };
  const Case cases[] = {
      {march7, march14, u"StartDate:3/7/2008  DueDate:3/14/2008"},
      {none, december1, u"DueDate:12/1/2008"},
      {march7, none, u"StartDate:3/7/2008"},
      {none, none, u""},
      // Only the day marks "no date": a time on that day changes nothing.
      {{4501, 1, 0, 1, 13, 0, 0, 0}, march14, u"DueDate:3/14/2008"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.expected));
    // The old content shows that the formatter writes an empty string when neither date is set.
    // Two dates of full length, as in "StartDate:12/31/2008  DueDate:12/31/2008", take 40 of the
    // 50 units, plus the terminator.
    char16_t out[50] = u"stale";
    FormatTaskDates(c.start, c.due, out);
    EXPECT_EQ(std::u16string(out), c.expected);
  }
}

TEST_F(TaskSearchTest, RecordsCarryTheSubjectCutAndTheDates) {
  // OLE dates count days from December 30, 1899: 39448 is January 1, 2008, and 66 days later is
  // March 7.
  double march7 = 39514.0, march14 = 39521.0;
  // The x is character 61, beyond the 49 the record keeps, so the first hit proves that the whole
  // subject is searched and only the copy is cut.
  Write({Task(std::u16string(60, u's') + u"x", march7, march14), Task(u"Pay rent x")});
  Run(SearchTasks, u"X");
  ASSERT_EQ(taskResultCount, 2);
  EXPECT_EQ(Str(taskResults[0].subject), std::u16string(49, u's'));
  EXPECT_EQ(Str(taskResults[0].datesText), u"StartDate:3/7/2008  DueDate:3/14/2008");
  EXPECT_EQ(taskResults[0].itemIndex, 1);
  EXPECT_EQ(Str(taskResults[1].subject), u"Pay rent x");
  EXPECT_EQ(Str(taskResults[1].datesText), u"");
  EXPECT_EQ(taskResults[1].itemIndex, 2);
}

TEST_F(TaskSearchTest, NotesAreSearchedOnlyWhenTheOptionSaysSo) {
  pim::PimItemValues item = Task(u"Call the bank");
  item.SetText(P::kBody, u"ask about the mortgage");
  Write({item});
  searchOptions.taskText = 0;
  Run(SearchTasks, u"mortgage");
  EXPECT_EQ(taskResultCount, 0);
  searchOptions.taskText = 1;
  Run(SearchTasks, u"mortgage");
  EXPECT_EQ(taskResultCount, 1);
}

TEST_F(TaskSearchTest, AFullTableStopsAtAHundred) {
  std::vector<pim::PimItemValues> items(150, Task(u"Water the plants"));
  Write(items);
  Run(SearchTasks, u"plants");
  // All 150 tasks match; index 100 in the last record shows that the first hundred in store order
  // are kept.
  ASSERT_EQ(taskResultCount, 100);
  EXPECT_EQ(taskResults[99].itemIndex, 100);
}

}  // namespace
}  // namespace kovra::testing
