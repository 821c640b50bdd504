/*
 * Checks the text of the result rows that e-mail and SMS hits give. The fixture fills a messaging
 * store with one message of each kind, both containing "report"; a test then runs RunSearch for a
 * type and compares what Rows returns, name and details joined by a tab. The last argument of both
 * calls says whether the device has a phone line, and a test passes the same value to both.
 * Searching and listing share global options and result tables.
 */
#include <gtest/gtest.h>

#include <span>

#include "app/search_dispatch.h"
#include "platform/messaging/messaging_schema.h"
#include "platform/messaging/messaging_store_writer.h"
#include "tests/app/app_fixture.h"

namespace kovra {
namespace {

using messaging::FolderKind;

class MessagingRowsTest : public testing::AppFixture {
 protected:
  // Uses EXPECT throughout, because a fatal ASSERT cannot be used in a constructor. The writer
  // goes out of scope at the end, before a test searches the store.
  MessagingRowsTest() {
    std::string error;
    auto writer = messaging::MessagingStoreWriter::Open(
        messaging::MessagingDatabasePath(device_.folder()), error);
    EXPECT_NE(writer, nullptr) << error;
    const FileTime delivered = FileTimeFromUnixSeconds(kWritten);  // 9:05 in Berlin
    const std::string raw = "To: Bob <bob@example.com>\r\n\r\nreport attached";
    messaging::NewMessage mail;
    mail.subject = u"Report for March";
    mail.senderAddress = u"ann@example.com";
    mail.deliveryTime = delivered;
    // The span only points into raw, so raw has to outlive the AddMessage call below.
    mail.rawText = std::span(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
    EXPECT_TRUE(writer->AddMessage(*writer->OpenOrCreateStore(u"Mail", error), FolderKind::kInbox,
                                   mail, error));
    messaging::NewMessage text;
    text.subject = u"the report is late";
    text.senderName = u"Ann Lee";
    text.senderAddress = u"+49 (30) 555-0101";
    text.deliveryTime = delivered;
    EXPECT_TRUE(writer->AddMessage(*writer->OpenOrCreateStore(u"SMS", error), FolderKind::kInbox,
                                   text, error));
    // Neither the name nor the number of the SMS contains "report", so its hit has to come from
    // the message text.
    searchOptions.smsContent = 1;
  }
};

TEST_F(MessagingRowsTest, EmailAndSmsRowsAsTheListShowsThem) {
  ASSERT_EQ(RunSearch(SearchType::kEmail, u"report", true), SearchOutcome::kDone);
  EXPECT_EQ(Rows(SearchType::kEmail, true),
            std::vector<std::string>{"Report for March\tfrom ann@example.com"});
  // With "Match Case" off the sender's name was compared in capitals, and shows so.
  ASSERT_EQ(RunSearch(SearchType::kSms, u"report", true), SearchOutcome::kDone);
  // The number loses its blanks and parentheses but keeps plus and dash: "+49 (30) 555-0101"
  // becomes "+4930555-0101". The time has no leading zeros, so 9:05:00 reads 9:5:0.
  EXPECT_EQ(Rows(SearchType::kSms, true),
            std::vector<std::string>{"ANN LEE\t+4930555-0101  3/15/2008  9:5:0"});
  searchRequest.matchCase = 1;
  ASSERT_EQ(RunSearch(SearchType::kSms, u"report", true), SearchOutcome::kDone);
  EXPECT_EQ(Rows(SearchType::kSms, true),
            std::vector<std::string>{"Ann Lee\t+4930555-0101  3/15/2008  9:5:0"});
}

TEST_F(MessagingRowsTest, AllItemsListsSmsAfterDocumentsOnlyWithAPhoneLine) {
  WriteFile(u"\\My Documents\\report.doc", "");
  for (bool hasPhone : {true, false}) {
    SCOPED_TRACE(hasPhone);
    // Drops the hits of the first pass, so that the list without a phone line comes from its own
    // search alone.
    ClearResultTables();
    ASSERT_EQ(RunSearch(SearchType::kAllItems, u"report", hasPhone), SearchOutcome::kDone);
    std::vector<std::string> expected = {"report.doc\t\\My Documents\\report.doc"};
    if (hasPhone)
      expected.push_back("ANN LEE\t+4930555-0101  3/15/2008  9:5:0");
    // The e-mail row stays without a phone line; it then directly follows the document.
    expected.push_back("Report for March\tfrom ann@example.com");
    EXPECT_EQ(Rows(SearchType::kAllItems, hasPhone), expected);
  }
}

}  // namespace
}  // namespace kovra
