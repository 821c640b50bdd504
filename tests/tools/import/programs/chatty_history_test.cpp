/*
 * Builds a Chatty database from the chatty-0.7 fixture, reads it with ReadChattyHistory and
 * compares the outcome. The first test checks the messages row by row against a table, in the
 * order the reader returns them. The second changes the layout number stored in an otherwise
 * identical file and expects an error and no messages.
 */
#include "tools/import/programs/chatty_history.h"

#include <gtest/gtest.h>

#include "core/utf.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/import/programs/program_fixture.h"

namespace kovra::import {
namespace {

namespace fs = std::filesystem;

TEST(ChattyHistoryTest, ReadsTheSmsAndMmsThreadsIntoTheirFoldersAndLeavesTheRestOut) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "chatty" / "db" / "chatty-history.db";
  MakeProgramDatabase(file, "chatty-0.7");

  std::vector<ImportedMessage> read;
  std::string error;
  ASSERT_TRUE(ReadChattyHistory(file, read, error)) << error;

  struct Expected {
    const char* why;
    MailFolder folder;
    std::u16string address, name, text;
    std::uint32_t flags;
    std::int64_t unixTime;
    std::string raw;
  };
  constexpr std::uint32_t kRead = kMessageFlagRead, kUnsent = kMessageFlagUnsent;
  // The draft (message 5) and the XMPP chat are left out.
  const Expected expected[] = {
      {"received before the thread's last_read_id: read", MailFolder::kInbox, u"+15550001",
       u"Ann Smith", u"Are we still on for lunch?", kRead, 1797514200,
       "From: +15550001\r\n\r\nAre we still on for lunch?"},
      {"delivered: to the thread's member", MailFolder::kSentItems, u"+15550001", u"Ann Smith",
       u"Yes, 12:30 at the usual place", kRead, 1797514260,
       "To: +15550001\r\n\r\nYes, 12:30 at the usual place"},
      {"received at the thread's last_read_id: unread", MailFolder::kInbox, u"+15550001",
       u"Ann Smith", u"Great, see you there", 0, 1797514320,
       "From: +15550001\r\n\r\nGreat, see you there"},
      {"received after it: unread", MailFolder::kInbox, u"+15550001", u"Ann Smith",
       u"Running 10 minutes late", 0, 1797518000, "From: +15550001\r\n\r\nRunning 10 minutes late"},
      {"sending failed: marked unsent where it stays when sent again", MailFolder::kSentItems,
       u"+15550001", u"Ann Smith", u"No signal here", kRead | kUnsent, 1797518200,
       "To: +15550001\r\n\r\nNo signal here"},
      {"an MMS of a group thread keeps its subject; a group has no one name", MailFolder::kInbox,
       u"+15550002", u"", u"Look at this view", kRead, 1797520000,
       "From: +15550002\r\nSubject: Holiday\r\n\r\nLook at this view"},
  };
  // A wrong count has to end the test here, since the loop indexes read by the length of expected.
  ASSERT_EQ(read.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].why);
    const ImportedMessage& message = read[i];
    EXPECT_EQ(message.folder, expected[i].folder);
    // For a sent message this holds the recipient: the second row, in kSentItems, expects
    // +15550001 here and the same number after To: in rawText.
    EXPECT_EQ(message.senderAddress, expected[i].address);
    EXPECT_EQ(message.senderName, expected[i].name);
    // The message body is what lands in subject. The MMS's own subject, Holiday, is expected only
    // as a Subject: line in rawText.
    EXPECT_EQ(message.subject, expected[i].text);
    // Compared whole, so a stray extra flag fails as well: an unread message must have exactly 0.
    EXPECT_EQ(message.flags, expected[i].flags);
    EXPECT_EQ(message.deliveryTime, FileTimeFromUnixSeconds(expected[i].unixTime));
    EXPECT_EQ(message.rawText, expected[i].raw);
  }
}

TEST(ChattyHistoryTest, AHistoryOfAnotherLayoutIsRefusedWithTheLayoutItHas) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "chatty-history.db";
  MakeProgramDatabase(file, "chatty-0.7");
  // The unnamed RunningProgram is destroyed at the end of this statement, so its connection is
  // closed before ReadChattyHistory opens the file.
  RunningProgram(file).Run("PRAGMA user_version = 5");
  std::vector<ImportedMessage> read;
  std::string error;
  EXPECT_FALSE(ReadChattyHistory(file, read, error));
  EXPECT_EQ(error, "a Chatty history of layout 5; layout 4 (Chatty 0.7) is read");
  EXPECT_TRUE(read.empty());
}

}  // namespace
}  // namespace kovra::import
