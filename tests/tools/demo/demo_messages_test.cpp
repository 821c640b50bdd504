/*
 * Writes demo messages to temporary devices and reads them back through the message store, to
 * check that folders are filled, that flags and times fit the folder, and that equal counts give
 * equal bytes. Summarize walks from stores to folders to messages to raw text and boils them down
 * to one FolderSummary per folder, which the tests then judge. Folders are known only by their
 * position in its kFolders list.
 */
#include "tools/demo/demo_messages.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "platform/messaging/messaging_schema.h"
#include "platform/messaging/sqlite_message_store.h"
#include "tests/support/temp_dir.h"

namespace kovra::demo {
namespace {

// The counters count messages, not occurrences: a message with many 8-bit bytes adds 1 to
// withEightBitBytes.
struct FolderSummary {
  int messages = 0;
  int unsent = 0;
  int withDeliveryTime = 0;
  int withReplyToFirst = 0;
  int withEightBitBytes = 0;
  int longerThanSearched = 0;
  std::vector<std::uint8_t> allBytes;  // every raw text, in order
};

// Store name -> folder position -> what the folder holds.
using DeviceSummary = std::map<std::u16string, std::map<int, FolderSummary>>;

DeviceSummary Summarize(const std::filesystem::path& device) {
  messaging::SqliteMessageStore service(messaging::MessagingDatabasePath(device));
  auto session = service.Logon();
  EXPECT_NE(session, nullptr);
  DeviceSummary summary;
  // EXPECT_NE does not leave the function, and a fatal ASSERT cannot be used in one that returns a
  // value, so a failed logon gives an empty summary.
  if (!session)
    return summary;
  // folderIds is indexed by position below, so the ids must come back in this order, and the
  // loop's limit of 5 must match the length of this list.
  static constexpr PropertyTag kFolders[] = {kInboxEntryIdTag, PR_IPM_OUTBOX_ENTRYID,
                                             kDraftsEntryIdTag, PR_IPM_SENTMAIL_ENTRYID,
                                             PR_IPM_WASTEBASKET_ENTRYID};
  auto stores = session->GetStoresTable();
  TableRow storeRow;
  while (stores->QueryRow(storeRow)) {
    auto store = session->OpenStore(storeRow.columns[0].bytes);
    std::vector<PropertyValue> folderIds;
    store->GetProps(kFolders, folderIds);
    for (int position = 0; position < 5; ++position) {
      // Indexing the maps creates the entry even for an empty folder, which then shows up with 0
      // messages and fails the check instead of going unnoticed. Two stores of the same name would
      // be merged into one.
      FolderSummary& folder = summary[storeRow.columns[1].text][position];
      auto contents = store->OpenFolder(folderIds[position].bytes)->GetContentsTable();
      TableRow row;
      while (contents->QueryRow(row)) {
        auto message = session->OpenMessage(row.columns[0].bytes);
        ++folder.messages;
        PropertyValue value;
        if (GetOneProp(*message, PR_MESSAGE_FLAGS, value) && (value.number & MSGFLAG_UNSENT)) {
          ++folder.unsent;
        }
        if (GetOneProp(*message, PR_MESSAGE_DELIVERY_TIME, value))
          ++folder.withDeliveryTime;
        std::vector<std::uint8_t> raw;
        auto stream = message->OpenRawText();
        std::uint8_t chunk[kRawTextReadBytes];
        // A message without a stream leaves raw empty; otherwise chunks are appended until Read
        // gives 0 or a negative number.
        for (std::int64_t got; stream && (got = stream->Read(chunk, sizeof chunk)) > 0;) {
          raw.insert(raw.end(), chunk, chunk + got);
        }
        const std::string text(raw.begin(), raw.end());
        const auto replyTo = text.find("Reply-To:");
        // The line break in the second search keeps it from matching the end of "Reply-To:"
        // itself. Without a To line the search gives npos, the largest value, so the Reply-To
        // still counts as first.
        if (replyTo != std::string::npos && replyTo < text.find("\nTo:")) {
          ++folder.withReplyToFirst;
        }
        for (std::uint8_t byte : raw) {
          if (byte >= 0x80) {
            ++folder.withEightBitBytes;
            break;
          }
        }
        if (raw.size() > 10240)
          ++folder.longerThanSearched;
        folder.allBytes.insert(folder.allBytes.end(), raw.begin(), raw.end());
      }
    }
  }
  return summary;
}

TEST(DemoMessagesTest, FillsEveryFolderOfTwoMailStoresAndTheSmsStore) {
  testing::TempDir device;
  std::string error;
  ASSERT_TRUE(WriteDemoMessages(device.path(), DemoMessageCounts{}, error)) << error;
  const DeviceSummary summary = Summarize(device.path());
  ASSERT_EQ(summary.size(), 3u);
  ASSERT_TRUE(summary.contains(u"SMS"));
  int replyTo = 0, eightBit = 0, longer = 0;
  for (const auto& [store, folders] : summary) {
    for (const auto& [position, folder] : folders) {
      SCOPED_TRACE(std::string(store.begin(), store.end()) + " folder " + std::to_string(position));
      EXPECT_GT(folder.messages, 0);
      const bool unsentFolder = position == 1 || position == 2;  // Outbox, Drafts
      // In the Outbox and Drafts all messages must be unsent and without a delivery time; in the
      // other folders none may be unsent and all need a time.
      EXPECT_EQ(folder.unsent, unsentFolder ? folder.messages : 0);
      EXPECT_EQ(folder.withDeliveryTime, unsentFolder ? 0 : folder.messages);
      if (store != u"SMS") {
        // These are summed over the mail stores, as it is enough that some folder holds such a
        // message.
        replyTo += folder.withReplyToFirst;
        eightBit += folder.withEightBitBytes;
        longer += folder.longerThanSearched;
      }
    }
  }
  EXPECT_GT(replyTo, 0);
  EXPECT_GT(eightBit, 0);
  EXPECT_GT(longer, 0);
}

TEST(DemoMessagesTest, TheSameCountsGiveTheSameMessages) {
  testing::TempDir first, second;
  std::string error;
  const DemoMessageCounts counts{30, 20, 100, 3000};
  ASSERT_TRUE(WriteDemoMessages(first.path(), counts, error)) << error;
  ASSERT_TRUE(WriteDemoMessages(second.path(), counts, error)) << error;
  const DeviceSummary a = Summarize(first.path());
  const DeviceSummary b = Summarize(second.path());
  ASSERT_EQ(a.size(), b.size());
  for (const auto& [store, folders] : a) {
    for (const auto& [position, folder] : folders) {
      // at() throws when the second device lacks the store or folder, so a missing one fails the
      // test rather than comparing as empty.
      EXPECT_EQ(folder.allBytes, b.at(store).at(position).allBytes) << position;
    }
  }
}

}  // namespace
}  // namespace kovra::demo
