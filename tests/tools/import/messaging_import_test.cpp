/*
 * Runs whole imports on a device folder made for each test and reads the results back the way the
 * searches do. A test writes a sample source, passes it to Import, and compares the summary and
 * notes with what the call log and the message store then hold. Stored messages are reached
 * through session, store table, folders and contents, and shown to a viewer that is installed for
 * the whole process, so it is put in place before the walk and taken out after it. Importing
 * again, cut sources and harmful ones are checked mainly by what they leave unchanged.
 */
#include "tools/import/messaging_import.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <sstream>

#include "core/utf.h"
#include "platform/calls/call_log_store.h"
#include "platform/calls/sqlite_call_log.h"
#include "platform/message_store.h"
#include "tests/support/temp_device.h"
#include "tests/tools/import/sample_file.h"
#include "tools/import/imported_records.h"

namespace kovra::import {
namespace {

namespace fs = std::filesystem;

// A message as the store hands it out again, with the store and folder it was found in.
struct StoredMessage {
  // The display name from the store table, for example "Mail" or "SMS".
  std::u16string store;
  // Not read from the message: it follows from the position of the folder in the walk.
  MailFolder folder;
  DisplayedMessage message;
};

// Takes what the messaging application would show.
class CapturingViewer : public MessageViewer {
 public:
  // Copies the message, so it stays valid after the call. Only the latest one is kept, and the
  // walk has to take it before it shows the next.
  void ShowMessage(const DisplayedMessage& message) override { shown = message; }
  DisplayedMessage shown;
};

// Keeps every byte, also NUL and bytes that are no UTF-8, so that raw texts can be compared with
// literals.
std::string Text(const std::vector<std::uint8_t>& bytes) {
  return std::string(bytes.begin(), bytes.end());
}

// What the searches read of a stored message, but its raw text and flags.
struct MessageHeading {
  std::u16string store;
  MailFolder folder;
  std::u16string subject, senderName, senderAddress;
  // In seconds, unlike the dates in the XML backups, which are in milliseconds: 1704099600000
  // there is 1704099600 here.
  std::int64_t unixSeconds;
};

// Uses only EXPECT, so one wrong field does not hide the others; the trace names the message by
// its expected subject.
void ExpectHeading(const StoredMessage& stored, const MessageHeading& expected) {
  SCOPED_TRACE(Utf16ToUtf8(expected.subject));
  EXPECT_EQ(stored.store, expected.store);
  EXPECT_EQ(stored.folder, expected.folder);
  EXPECT_EQ(stored.message.subject, expected.subject);
  EXPECT_EQ(stored.message.senderName, expected.senderName);
  EXPECT_EQ(stored.message.senderAddress, expected.senderAddress);
  EXPECT_TRUE(stored.message.hasDeliveryTime);
  // The store keeps file times, so the expected seconds are converted rather than the stored
  // value, which would lose its fraction.
  EXPECT_EQ(stored.message.deliveryTime, FileTimeFromUnixSeconds(expected.unixSeconds));
}

// Sets the name of the store and leaves the other options at their defaults.
MessagingImportOptions IntoStore(std::string name) {
  MessagingImportOptions options;
  options.mailStore = std::move(name);
  return options;
}

struct LoggedCall {
  std::u16string number;
  std::u16string name;  // "(none)" when the entry has none
  std::uint32_t direction;
  // Lets gtest compare whole vectors of calls, with number, name and direction.
  bool operator==(const LoggedCall&) const = default;
};

// Used by gtest to print a list that differs. Narrowing each UTF-16 unit to a char keeps the
// digits of these numbers intact.
std::ostream& operator<<(std::ostream& os, const LoggedCall& call) {
  return os << std::string(call.number.begin(), call.number.end()) << "/" << call.direction;
}

class MessagingImportTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A fixed zone apart from UTC makes the expected times independent of the machine, and a time
    // wrongly taken as local would be off by an hour in January. tzset() makes the C library take
    // up the changed variable.
    setenv("TZ", "Europe/Berlin", 1);
    tzset();
  }

  // The source is given by its full path; the first argument is the device that receives the
  // records. With the default options mail goes into a store named "Mail".
  ImportResult Import(const fs::path& source, const MessagingImportOptions& options = {}) {
    return ImportMessagingSource(device.folder(), source, options);
  }

  // The call log as the search walks it: position 0 first, until a seek fails.
  std::vector<LoggedCall> CallsInLog() {
    // Opens the database anew from its path, so the test sees what was really written and nothing
    // the import still held in memory.
    calls::SqliteCallLog log(calls::CallLogDatabasePath(device.folder()));
    std::vector<LoggedCall> calls;
    auto open = log.Open();
    // A log that cannot be opened gives an empty list, which the comparison in the test then
    // reports.
    if (open == nullptr)
      return calls;
    for (std::uint32_t position = 0; open->SeekFromBeginning(position); ++position) {
      CallLogEntry entry{};
      // The size tells Read which layout of the structure the caller has, so it must be set before
      // the call. The entry is a fresh, zeroed one for each position.
      entry.size = sizeof entry;
      if (!open->Read(entry))
        break;
      // Turns a missing name into a visible marker, so that it cannot be mistaken for an empty
      // one. The strings are copied out before the next entry is read.
      calls.push_back(
          {entry.number, entry.name != nullptr ? entry.name : u"(none)", entry.direction});
    }
    return calls;
  }

  // Every message of every store, walked as the searches walk them: stores in table order,
  // their five folders in order, messages in folder order.
  std::vector<StoredMessage> StoredMessages() {
    std::vector<StoredMessage> found;
    auto session = InstalledMessageStore()->Logon();
    if (session == nullptr)
      return found;
    CapturingViewer viewer;
    // The viewer lives on this function's stack. It is installed only after the early return
    // above, so every path that installs it also reaches the line that removes it.
    InstallMessageViewer(&viewer);
    auto stores = session->GetStoresTable();
    TableRow storeRow;
    while (stores != nullptr && stores->QueryRow(storeRow)) {
      // Column 0 of the store row holds the entry ID that opens the store; column 1, used below,
      // holds its name.
      auto store = session->OpenStore(storeRow.columns.at(0).bytes);
      // The order must follow the values of MailFolder, which start at 1: index 2, the drafts,
      // becomes folder 3. Swapping two tags would put messages under the wrong folder without any
      // error.
      const PropertyTag folderTags[] = {kInboxEntryIdTag, PR_IPM_OUTBOX_ENTRYID, kDraftsEntryIdTag,
                                        PR_IPM_SENTMAIL_ENTRYID, PR_IPM_WASTEBASKET_ENTRYID};
      std::vector<PropertyValue> folders;
      EXPECT_TRUE(store->GetProps(folderTags, folders));
      for (std::size_t i = 0; i < folders.size(); ++i) {
        auto contents = store->OpenFolder(folders[i].bytes)->GetContentsTable();
        TableRow row;
        while (contents->QueryRow(row)) {
          // A reference into the current row, so it must be used before the next QueryRow
          // overwrites that row.
          const auto& id = row.columns.at(0).bytes;
          // Shows the message to the installed viewer before it returns, which is why viewer.shown
          // can be read straight after it. A failure is reported here, as the viewer would then
          // still hold the previous message.
          EXPECT_TRUE(MailDisplayMessage(id.data(), static_cast<std::uint32_t>(id.size())));
          found.push_back(
              {storeRow.columns.at(1).text, static_cast<MailFolder>(i + 1), viewer.shown});
        }
      }
    }
    // Must come before the return, or the process would keep a pointer to a viewer that no longer
    // exists.
    InstallMessageViewer(nullptr);
    return found;
  }

  // Reads only the store table, so it also finds a store without messages, which StoredMessages()
  // cannot show. Without a session or a table the list is empty.
  std::vector<std::u16string> StoreNames() {
    std::vector<std::u16string> names;
    auto session = InstalledMessageStore()->Logon();
    auto stores = session != nullptr ? session->GetStoresTable() : nullptr;
    TableRow row;
    while (stores != nullptr && stores->QueryRow(row))
      names.push_back(row.columns.at(1).text);
    return names;
  }

  testing::TempDevice device;
};

// The calls are deliberately out of order in time: the newest, 5550002, stands in the middle.
// Types 1, 2 and 3 are incoming, outgoing and missed, and the contact name "(Unknown)" is the
// backup's way of saying there is none.
constexpr std::string_view kCalls = R"xml(<?xml version='1.0' encoding='UTF-8'?>
<calls count="3">
  <call number="5550001" duration="10" date="1712135107000" type="1" contact_name="Alice" />
  <call number="5550002" duration="0" date="1712135300000" type="3" contact_name="(Unknown)" />
  <call number="5550003" duration="61" date="1712135200000" type="2" contact_name="Bob" />
</calls>
)xml";

TEST_F(MessagingImportTest, CallsBackupFillsTheCallLogOnceInLogOrder) {
  const fs::path backup = device.folder() / "calls-2024.xml";
  WriteSample(backup, kCalls);
  ImportResult result = Import(backup);
  ASSERT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(Summary(result), "3 calls imported");
  // Newest first, by date and not by position in the file: ...300000, then ...200000, then
  // ...107000.
  const std::vector<LoggedCall> expected = {
      {u"5550002", u"(none)", kCallMissed},
      {u"5550003", u"Bob", kCallOutgoing},
      {u"5550001", u"Alice", kCallIncoming},
  };
  EXPECT_EQ(CallsInLog(), expected);

  // A later backup repeats the earlier calls: each stays in the log once.
  result = Import(backup);
  ASSERT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(Summary(result), "0 calls imported, 3 unchanged");
  EXPECT_EQ(CallsInLog(), expected);
}

TEST_F(MessagingImportTest, CutBackupAddsNothingAndSaysWhere) {
  const fs::path good = device.folder() / "good.xml";
  WriteSample(good, kCalls);
  // Fills the log first, so that the check at the end can tell "nothing added" from "nothing
  // there".
  ASSERT_TRUE(Import(good).ok);
  const fs::path cut = device.folder() / "cut.xml";
  WriteSample(cut,
              "<calls>\n<call number=\"777\" date=\"1712135999000\" type=\"1\" />\n<call numb");
  const ImportResult result = Import(cut);
  EXPECT_FALSE(result.ok);
  EXPECT_EQ(result.reason.rfind("line 3: ", 0), 0u) << result.reason;
  // Still the three calls of the good backup.
  EXPECT_EQ(CallsInLog().size(), 3u);
}

// The first message tests the decoding: a UTF-8 name in which "_" stands for a blank, a subject in
// ISO-8859-2, and a body with a raw byte that is no UTF-8. The second has no Date header and no
// display name, so its time has to come from its From line.
constexpr std::string_view kMbox =
    "From ann@example.com Mon Jan  1 09:00:00 2024\n"
    "From: =?UTF-8?Q?Ann_B=C3=A4cker?= <ann@example.com>\n"
    "To: Bob <bob@example.org>\n"
    "Subject: =?ISO-8859-2?Q?=A3=F3d=BC?=\n"
    "Date: Mon, 1 Jan 2024 10:00:00 +0100\n"
    "\n"
    "caf\xE9\n"
    "\n"
    "From bob@example.org Tue Jan  2 09:00:00 2024\n"
    "From: bob@example.org\n"
    "Subject: plain\n"
    "\n"
    "second\n";

// The Date header, 10:00 at +0100, is 09:00 UTC, or 1704099600. The From line of the second
// message is taken as UTC as well: 09:00 on January 2 is 1704186000, whereas Berlin time would
// give 3600 less.
TEST_F(MessagingImportTest, MboxLandsInTheMailStoreAsTheSearchesReadIt) {
  const fs::path mbox = device.folder() / "in" / "Inbox.mbox";
  WriteSample(mbox, kMbox);
  const ImportResult result = Import(mbox);
  ASSERT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(Summary(result), "2 messages imported");
  const auto stored = StoredMessages();
  ASSERT_EQ(stored.size(), 2u);
  ExpectHeading(stored[0], {u"Mail", MailFolder::kInbox, u"Łódź", u"Ann Bäcker", u"ann@example.com",
                            1704099600});
  EXPECT_EQ(stored[0].message.flags, 0);
  // Byte for byte: from the line after the "From " line up to the separator line.
  const std::size_t begin = kMbox.find('\n') + 1;
  // The search finds the end of the last body line. Adding 1 keeps that line's newline and leaves
  // out the blank separator line after it.
  EXPECT_EQ(Text(stored[0].message.rawText),
            kMbox.substr(begin, kMbox.find("\n\nFrom bob") + 1 - begin));
  // Without a Date header the "From " line tells the time.
  ExpectHeading(stored[1],
                {u"Mail", MailFolder::kInbox, u"plain", u"", u"bob@example.org", 1704186000});
  // The last message runs to the end of the file, with no separator line to take off.
  EXPECT_EQ(Text(stored[1].message.rawText), "From: bob@example.org\nSubject: plain\n\nsecond\n");
}

TEST_F(MessagingImportTest, MaildirGoesIntoTheStoreAskedAndItsFolders) {
  const fs::path maildir = device.folder() / "Maildir";
  WriteSample(maildir / "cur" / "1.a:2,S", "From: a@example.com\nSubject: read\n\nx\n");
  WriteSample(maildir / "new" / "2.b", "From: b@example.com\nSubject: new\n\ny\n");
  // The draft has no From header, only To, and must be read all the same because it lies in a
  // Maildir.
  WriteSample(maildir / ".Drafts" / "cur" / "3.c:2,D", "To: c@example.com\nSubject: draft\n\nz\n");
  fs::create_directories(maildir / ".Drafts" / "new");
  WriteSample(maildir / ".Trash" / "new" / "4.d", "From: d@example.com\nSubject: gone\n\nw\n");
  fs::create_directories(maildir / ".Trash" / "cur");
  const ImportResult result = Import(maildir, IntoStore("Work"));
  ASSERT_TRUE(result.ok) << result.reason;
  EXPECT_TRUE(result.notes.empty());
  struct Expected {
    MailFolder folder;
    std::u16string subject;
    // Signed, as in the message shown, while kMessageFlagRead is unsigned; hence the cast in the
    // table below.
    std::int32_t flags;
  };
  // Listed as the walk hands them out, not as the files were written: by folder, so drafts come
  // before deleted items, and in the Inbox the one from new/ comes first.
  const Expected expected[] = {
      {MailFolder::kInbox, u"new", 0},
      {MailFolder::kInbox, u"read", static_cast<std::int32_t>(kMessageFlagRead)},
      {MailFolder::kDrafts, u"draft", MSGFLAG_UNSENT},
      {MailFolder::kDeletedItems, u"gone", 0},
  };
  const auto stored = StoredMessages();
  // Stops the test on a wrong count, because the loop indexes both lists.
  ASSERT_EQ(stored.size(), std::size(expected));
  for (std::size_t i = 0; i < stored.size(); ++i) {
    SCOPED_TRACE(Utf16ToUtf8(expected[i].subject));
    EXPECT_EQ(stored[i].store, u"Work");
    EXPECT_EQ(stored[i].folder, expected[i].folder);
    EXPECT_EQ(stored[i].message.subject, expected[i].subject);
    EXPECT_EQ(stored[i].message.flags, expected[i].flags);
  }
}

TEST_F(MessagingImportTest, MaildirFileThatIsCutIsLeftOutAndNamed) {
  const fs::path maildir = device.folder() / "Maildir";
  WriteSample(maildir / "cur" / "1.a:2,S", "From: a@example.com\nSubject: whole\n\nx\n");
  // Ends inside a header name without a newline, so the header block cannot be complete.
  WriteSample(maildir / "cur" / "2.b:2,S", "From: a@example.com\nSubj");
  fs::create_directories(maildir / "new");
  const ImportResult result = Import(maildir);
  // A message left out does not fail the import; it shows in the summary and in a note that starts
  // with the path of the file.
  ASSERT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(Summary(result), "1 message imported, 1 skipped");
  ASSERT_EQ(result.notes.size(), 1u);
  EXPECT_EQ(result.notes[0].rfind((maildir / "cur" / "2.b:2,S").string() + ": cut", 0), 0u)
      << result.notes[0];
  const auto stored = StoredMessages();
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].message.subject, u"whole");
}

// Regression: one message cut inside its header block refused its whole mbox. It is left out
// and named; the messages before and after it are imported.
TEST_F(MessagingImportTest, MboxMessageCutInsideAHeaderIsLeftOutAndNamed) {
  const fs::path mbox = device.folder() / "cut.mbox";
  // The sample ends with its last body line, so the newline put first here makes the blank line
  // that separates the next From line from it.
  WriteSample(mbox, std::string(kMbox) + "\nFrom c@d Wed Jan  3 09:00:00 2024\nFrom: c@d\nSubj");
  const ImportResult result = Import(mbox);
  ASSERT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(Summary(result), "2 messages imported, 1 skipped");
  ASSERT_EQ(result.notes.size(), 1u);
  // The note gives both the mbox and the number within it, since the path alone would not tell
  // which message is meant.
  EXPECT_EQ(result.notes[0].rfind(mbox.string() + ": message 3: cut", 0), 0u) << result.notes[0];
  EXPECT_EQ(StoredMessages().size(), 2u);
}

// A source refused whole leaves the store as it was, without even the store that the import
// would have made.
TEST_F(MessagingImportTest, MboxThatIsNoMboxAddsNothing) {
  const fs::path mbox = device.folder() / "not.mbox";
  // The ending .mbox makes it count as an mbox, but the content starts with a From: header instead
  // of a "From " line.
  WriteSample(mbox, "From: a@b\nSubject: a message, not an mbox\n\nx\n");
  const ImportResult result = Import(mbox);
  EXPECT_FALSE(result.ok);
  EXPECT_NE(result.reason.find("not an mbox"), std::string::npos) << result.reason;
  EXPECT_TRUE(StoredMessages().empty());
  // Needed beside the check above, because a store made and left empty would hold no messages
  // either.
  EXPECT_TRUE(StoreNames().empty());
}

TEST_F(MessagingImportTest, MailIsNotPutIntoTheTextMessageStore) {
  const fs::path eml = device.folder() / "a.eml";
  WriteSample(eml, "From: a@b\nSubject: s\n\nx\n");
  // The name is reserved in any case: "sms" must be refused just like "SMS".
  for (const char* name : {"SMS", "sms"}) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Import(eml, IntoStore(name)).ok);
  }
  // The refusal comes before any store is made under that name.
  EXPECT_TRUE(StoreNames().empty());
}

TEST_F(MessagingImportTest, SmsBackupFillsTheSmsStoreBesideTheMail) {
  const fs::path eml = device.folder() / "a.eml";
  WriteSample(eml, "From: a@b\nSubject: mail\n\nx\n");
  ASSERT_TRUE(Import(eml).ok);
  const fs::path backup = device.folder() / "sms.xml";
  // The two character references are the halves of a surrogate pair, 0xD83D and 0xDE00, and must
  // be joined into the one character U+1F600. Decoded one by one they would give no valid text.
  WriteSample(backup, R"xml(<smses count="2">
  <sms address="+44 7700 900123" date="1704099600000" type="1" body="Hi &#55357;&#56832;" read="1" contact_name="Ann" />
  <sms address="+44 7700 900124" date="1704099700000" type="3" body="later" read="0" contact_name="(Unknown)" />
</smses>)xml");
  const ImportResult result = Import(backup);
  ASSERT_TRUE(result.ok) << result.reason;
  EXPECT_EQ(Summary(result), "2 text messages imported");
  EXPECT_EQ(StoreNames(), (std::vector<std::u16string>{u"Mail", u"SMS"}));
  const auto stored = StoredMessages();
  // One mail and two text messages. The mail stands first because its store comes first in the
  // table, so the text messages are at 1 and 2.
  ASSERT_EQ(stored.size(), 3u);
  ExpectHeading(stored[1], {u"SMS", MailFolder::kInbox, u"Hi \U0001F600", u"Ann",
                            u"+44 7700 900123", 1704099600});
  // A text message has no raw mail, so one is made of it: a From line with the number, a blank
  // line and the body in UTF-8. The subject checked above is the body again.
  EXPECT_EQ(Text(stored[1].message.rawText), "From: +44 7700 900123\r\n\r\nHi \xF0\x9F\x98\x80");
  // Type 3 in the backup is a draft, so it goes to the drafts and carries the unsent flag.
  EXPECT_EQ(stored[2].folder, MailFolder::kDrafts);
  EXPECT_EQ(stored[2].message.flags, MSGFLAG_UNSENT);
  EXPECT_EQ(stored[2].message.senderName, u"");
}

// Regression: a later backup or mailbox repeats the older messages, and importing it stored
// them again, so that every search listed them twice.
TEST_F(MessagingImportTest, ImportingAgainAddsOnlyTheMessagesNotYetStored) {
  // Left without its closing tag on purpose: each case closes it itself, and the later backup
  // first adds a third message.
  constexpr std::string_view kSms = R"xml(<smses>
  <sms address="5550001" date="1704099600000" type="1" body="first" />
  <sms address="5550001" date="1704099700000" type="2" body="second" />
)xml";
  struct Case {
    const char* file;
    std::string earlier;
    std::string later;  // the earlier messages, then one more
    const char* reportedLater;
  };
  const Case cases[] = {
      {"Inbox.mbox", std::string(kMbox),
       std::string(kMbox) + "\nFrom c@d Wed Jan  3 09:00:00 2024\nFrom: c@d\nSubject: new\n\nz\n",
       "1 message imported, 2 unchanged"},
      {"sms.xml", std::string(kSms) + "</smses>",
       std::string(kSms) +
           "<sms address=\"5550002\" date=\"1704099800000\" type=\"1\" body=\"third\" />\n"
           "</smses>",
       "1 text message imported, 2 unchanged"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.file);
    const fs::path source = device.folder() / c.file;
    WriteSample(source, c.earlier);
    ASSERT_TRUE(Import(source).ok);
    // Counted afresh for each case because both run on one device: the mbox leaves 3 messages, so
    // the SMS case starts from 5 after its first import and ends with 6.
    const std::size_t stored = StoredMessages().size();
    // Overwrites the same file, so the path cannot tell old messages from new ones; that has to
    // come from the messages themselves.
    WriteSample(source, c.later);
    const ImportResult result = Import(source);
    ASSERT_TRUE(result.ok) << result.reason;
    EXPECT_EQ(Summary(result), c.reportedLater);
    EXPECT_EQ(StoredMessages().size(), stored + 1);
    // Importing the unchanged file once more adds nothing, not even the message that was new a
    // moment ago.
    ASSERT_TRUE(Import(source).ok);
    EXPECT_EQ(StoredMessages().size(), stored + 1);
  }
}

TEST_F(MessagingImportTest, SourcesAreKnownByNameAndFirstBytes) {
  const fs::path base = device.folder() / "sources";
  WriteSample(base / "a.eml", "From: a@b\n\nx");
  WriteSample(base / "b.EML", "From: a@b\n\nx");
  WriteSample(base / "c.mbox", "");
  WriteSample(base / "Sent", "From a@b Mon Jan  1 09:00:00 2024\nFrom: a@b\n\nx\n");
  WriteSample(base / "Notes", "just text\n");
  WriteSample(base / "sms.xml", "<smses/>");
  WriteSample(base / "people.vcf", "BEGIN:VCARD\n");
  fs::create_directories(base / "Maildir" / "cur");
  fs::create_directories(base / "Maildir" / "new");
  fs::create_directories(base / "Photos");
  struct Case {
    const char* name;
    MessagingSource kind;
  };
  // The ending decides first and in any case of letters: an empty c.mbox is an mbox, and
  // missing.eml a message file though it does not exist. Without a known ending the first bytes
  // decide, which tells "Sent" from "Notes". A folder needs the shape of a Maildir, even an empty
  // one.
  const Case cases[] = {
      {"a.eml", MessagingSource::kMessageFile}, {"b.EML", MessagingSource::kMessageFile},
      {"c.mbox", MessagingSource::kMbox},       {"Sent", MessagingSource::kMbox},
      {"Notes", MessagingSource::kNone},        {"sms.xml", MessagingSource::kPhoneBackup},
      {"people.vcf", MessagingSource::kNone},   {"Maildir", MessagingSource::kMaildir},
      {"Photos", MessagingSource::kNone},       {"missing.eml", MessagingSource::kMessageFile},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(MessagingSourceOf(base / c.name), c.kind);
  }
}

// Hostile and garbled files: each is refused with a reason and adds nothing, or is taken as
// far as it is sound; no entity is expanded and nothing outside the file is read.
TEST_F(MessagingImportTest, HostileFilesAreRefusedOrTakenSafely) {
  std::string nested = "From: a@b\nSubject: nested\nContent-Type: multipart/mixed; boundary=b0\n\n";
  constexpr int kDepth = 5000;
  // Level i opens boundary b<i> and declares b<i+1> for the level inside it, starting from the b0
  // of the message header. After 5000 rounds b5000 is declared but not yet opened; the text part
  // below does that.
  for (int i = 0; i < kDepth; ++i) {
    nested += "--b" + std::to_string(i) + "\nContent-Type: multipart/mixed; boundary=b" +
              std::to_string(i + 1) + "\n\n";
  }
  nested += "--b" + std::to_string(kDepth) + "\nContent-Type: text/plain\n\ndeep\n";
  // Closes from the inside out, b5000 down to b0, so the nesting is well formed and only its depth
  // is unusual.
  for (int i = kDepth; i >= 0; --i)
    nested += "--b" + std::to_string(i) + "--\n";
  struct Case {
    const char* why;
    const char* name;
    std::string bytes;
    bool taken;
    std::u16string subject;  // of the message taken, or a part of the reason of a refusal
  };
  // Samples with NUL bytes are given their length, as a plain literal would end at the first one.
  // In the subject each invalid byte becomes the character of the same value, so 0xFF is U+00FF.
  // Expanded, "&c;" would be 1000 letters, 10 times 10 times 10; instead both references must stay
  // as written.
  const Case cases[] = {
      {"NUL bytes and invalid UTF-8", "nul.eml",
       std::string("From: a@b\nSubject: bad \xFF\xFE bytes\n\nbody\0with a NUL\n", 46), true,
       u"bad \u00FF\u00FE bytes"},
      {"multiparts nested thousands deep", "nested.eml", nested, true, u"nested"},
      {"binary garbage", "garbage.eml", std::string("\x89PNG\r\n\x1a\n\0\0\0\rIHDR", 16), false,
       u"not an e-mail message"},
      {"entities declared to expand a thousandfold, and an external one", "bomb.xml",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE smses [\n <!ENTITY a \"aaaaaaaaaa\">\n"
       " <!ENTITY b \"&a;&a;&a;&a;&a;&a;&a;&a;&a;&a;\">\n"
       " <!ENTITY c \"&b;&b;&b;&b;&b;&b;&b;&b;&b;&b;\">\n"
       " <!ENTITY x SYSTEM \"file:///etc/passwd\">\n]>\n"
       "<smses><sms address=\"1\" date=\"1704099600000\" type=\"1\" body=\"&c; &x;\" /></smses>",
       true, u"&c; &x;"},
      {"a backup cut inside its declarations", "cut.xml",
       "<?xml version=\"1.0\"?>\n<!DOCTYPE smses [\n <!ENTITY a \"aa", false, u"line"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const fs::path file = device.folder() / "in" / c.name;
    WriteSample(file, c.bytes);
    // The cases share one device, so each is measured against what the ones before it left.
    const std::size_t before = StoredMessages().size();
    const ImportResult result = Import(file);
    EXPECT_EQ(result.ok, c.taken) << result.reason;
    const auto stored = StoredMessages();
    if (!c.taken) {
      EXPECT_NE(result.reason.find(Utf16ToUtf8(c.subject)), std::string::npos) << result.reason;
      EXPECT_EQ(stored.size(), before);
    } else {
      EXPECT_EQ(result.counts.imported, 1u);
      ASSERT_EQ(stored.size(), before + 1);
      // Relies on the walk handing out the message just added as the last one.
      EXPECT_EQ(stored.back().message.subject, c.subject);
    }
  }
}

}  // namespace
}  // namespace kovra::import
