/*
 * Checks the row texts of task, appointment and contact hits. The fixture writes two tasks, one
 * appointment and one contact that all match "report", in one transaction, and the tests search
 * with RunSearch and compare the rows from Rows. The first test searches each type on its own; the
 * second runs the all-items search and expects the same texts, one block per type, after the
 * documents. None of these types needs a phone line, so the searches run without one.
 */
#include <gtest/gtest.h>

#include "app/search_dispatch.h"
#include "platform/pim/pim_database.h"
#include "platform/pim/pim_store_writer.h"
#include "tests/app/app_fixture.h"

namespace kovra {
namespace {

using P = PimProperty;

class PimRowsTest : public testing::AppFixture {
 protected:
  PimRowsTest() {
    std::string error;
    auto writer = pim::PimStoreWriter::Open(pim::PimDatabasePath(device_.folder()), error);
    EXPECT_NE(writer, nullptr) << error;
    // Stores hold dates as floating-point day counts, so calendar fields are converted first. The
    // weekday is left at 0 although 7 March 2008 was a Friday; the expected rows still show the
    // right date, so it does not count.
    double march7 = 0, march14 = 0, nine = 0, half10 = 0;
    SystemTimeToOleDate({2008, 3, 0, 7, 0, 0, 0, 0}, march7);
    SystemTimeToOleDate({2008, 3, 0, 14, 0, 0, 0, 0}, march14);
    SystemTimeToOleDate({2008, 3, 0, 7, 9, 5, 0, 0}, nine);
    SystemTimeToOleDate({2008, 3, 0, 7, 10, 30, 0, 0}, half10);
    pim::PimItemValues task(kPimFolderTasks);
    task.SetText(P::kSubject, u"Send the report");
    task.SetDate(P::kStartDate, march7);
    task.SetDate(P::kDueDate, march14);
    pim::PimItemValues bareTask(kPimFolderTasks);
    // Has no dates, to show what a row looks like when both are unset.
    bareTask.SetText(P::kSubject, u"Report card");
    pim::PimItemValues meeting(kPimFolderCalendar);
    meeting.SetText(P::kSubject, u"Report review");
    meeting.SetText(P::kLocation, u"Room 4");
    meeting.SetText(P::kCategories, u"Business");
    meeting.SetDate(P::kStart, nine);
    meeting.SetDate(P::kEnd, half10);
    pim::PimItemValues contact(kPimFolderContacts);
    contact.SetText(P::kFirstName, u"Reporter");
    contact.SetText(P::kCompanyName, u"Daily News");
    contact.SetText(P::kBusinessTelephoneNumber, u"+1 (555) 123-4567");
    contact.SetText(P::kEmail1Address, u"desk@news.example");
    // The items become part of the store with the Commit below, which has to come before a test
    // searches.
    EXPECT_TRUE(writer->Begin(error));
    // Both tasks are added in this order, and the expected rows list them in the same order.
    for (const auto* item : {&task, &bareTask, &meeting, &contact}) {
      EXPECT_TRUE(writer->Add(*item, error)) << error;
    }
    EXPECT_TRUE(writer->Commit(error)) << error;
  }
};

TEST_F(PimRowsTest, EachTypeShowsItsRowTexts) {
  // An unset date leaves out its label too, but the blanks after "Task" stay, so the bare task
  // ends in two of them. In the appointment row, minutes are padded (9:05), one blank separates
  // date and time at the start and two at the end.
  const std::pair<SearchType, std::vector<std::string>> cases[] = {
      {SearchType::kTasks,
       {"Send the report\tTask  StartDate:3/7/2008  DueDate:3/14/2008", "Report card\tTask  "}},
      {SearchType::kAppointment,
       {"Report review\tRoom 4  3/7/2008 9:05  to  3/7/2008  10:30  Business"}},
      // A contact without a last name shows its first name and one blank.
      {SearchType::kContact, {"Reporter \tDaily News  +1 (555) 123-4567  desk@news.example"}},
  };
  // A type's search fills its own table, so the three cases do not disturb each other.
  for (const auto& [type, rows] : cases) {
    SCOPED_TRACE(static_cast<int>(type));
    ASSERT_EQ(RunSearch(type, u"report", false), SearchOutcome::kDone);
    EXPECT_EQ(Rows(type), rows);
  }
}

TEST_F(PimRowsTest, AllItemsListsTasksAppointmentsAndContactsAfterTheDocuments) {
  WriteFile(u"\\My Documents\\report.doc", "");
  ASSERT_EQ(RunSearch(SearchType::kAllItems, u"report", false), SearchOutcome::kDone);
  const std::vector<std::string> expected = {
      "report.doc\t\\My Documents\\report.doc",
      "Send the report\tTask  StartDate:3/7/2008  DueDate:3/14/2008",
      "Report card\tTask  ",
      "Report review\tRoom 4  3/7/2008 9:05  to  3/7/2008  10:30  Business",
      "Reporter \tDaily News  +1 (555) 123-4567  desk@news.example",
  };
  EXPECT_EQ(Rows(SearchType::kAllItems), expected);
}

}  // namespace
}  // namespace kovra
