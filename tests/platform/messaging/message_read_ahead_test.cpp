// Messages opened through a second logon while a contents table of the first hands them out,
// as the searches open them: the same values as a lookup of its own, and never older ones.
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <sstream>
#include <string>
#include <vector>

#include "platform/messaging/messaging_store_writer.h"
#include "platform/messaging/sqlite_message_store.h"
#include "tests/support/temp_dir.h"

namespace kovra {
namespace {

using messaging::FolderKind;
using EntryIdBytes = std::vector<std::uint8_t>;

constexpr PropertyTag kEveryTag[] = {
    PR_ENTRYID,       PR_SUBJECT_W,      PR_SENDER_NAME_W,         PR_SENDER_EMAIL_ADDRESS_W,
    PR_MESSAGE_FLAGS, PR_PARENT_ENTRYID, PR_MESSAGE_DELIVERY_TIME, PR_STORE_ENTRYID,
    PR_DISPLAY_NAME_W};

// Every value the message gives, as one comparable text; "none" when it does not open.
std::string Describe(Message* message) {
  if (message == nullptr)
    return "none";
  std::vector<PropertyValue> values;
  if (!message->GetProps(kEveryTag, values))
    return "failed";
  std::ostringstream out;
  for (const PropertyValue& value : values) {
    out << std::hex << value.tag << ':' << std::dec << value.number << ',' << value.time << ','
        << std::string(value.text.begin(), value.text.end()) << ',';
    for (std::uint8_t byte : value.bytes)
      out << int{byte} << '.';
    out << ';';
  }
  return out.str();
}

void Exec(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  sqlite3_close(db);
}

class MessageReadAheadTest : public ::testing::Test {
 protected:
  std::filesystem::path databaseFile() const {
    return messaging::MessagingDatabasePath(device_.path());
  }

  // A store "Mail" whose Inbox holds `count` messages with subjects prefixed by `subject`,
  // every third without sender, time or flags; its Drafts hold one more.
  static void Fill(const std::filesystem::path& file, int count, const std::u16string& subject) {
    std::string error;
    auto writer = messaging::MessagingStoreWriter::Open(file, error);
    ASSERT_NE(writer, nullptr) << error;
    const auto mail = writer->OpenOrCreateStore(u"Mail", error);
    ASSERT_TRUE(mail);
    for (int i = 0; i < count; ++i) {
      const std::u16string text = subject + static_cast<char16_t>(u'0' + i % 10);
      messaging::NewMessage message;
      message.subject = text;
      if (i % 3 != 2) {
        message.senderName = u"Ann";
        message.senderAddress = u"ann@example.com";
        message.deliveryTime = 133'000'000'000'000'000ull + static_cast<unsigned>(i);
        message.flags = i;
      }
      ASSERT_TRUE(writer->AddMessage(*mail, FolderKind::kInbox, message, error)) << error;
    }
    messaging::NewMessage draft;
    draft.subject = u"draft";
    ASSERT_TRUE(writer->AddMessage(*mail, FolderKind::kDrafts, draft, error));
  }

  // The Inbox's contents table of the first store, opened through `session`.
  static std::unique_ptr<MessageTable> InboxContents(MessageSession& session) {
    auto stores = session.GetStoresTable();
    TableRow row;
    EXPECT_TRUE(stores->QueryRow(row));
    auto store = session.OpenStore(row.columns.at(0).bytes);
    std::vector<PropertyValue> values;
    const PropertyTag inbox = kInboxEntryIdTag;
    EXPECT_TRUE(store->GetProps(std::span(&inbox, 1), values));
    auto folder = store->OpenFolder(values.at(0).bytes);
    return folder != nullptr ? folder->GetContentsTable() : nullptr;
  }

  // The logons of a search, begun in its order: one whose Inbox contents table walks the folder,
  // then one that opens the messages. Every member is null when a step fails.
  struct SearchLogons {
    std::unique_ptr<MessageSession> walking;
    std::unique_ptr<MessageTable> contents;
    std::unique_ptr<MessageSession> opening;
  };
  static SearchLogons LogOnAsASearch(messaging::SqliteMessageStore& service) {
    SearchLogons logons;
    logons.walking = service.Logon();
    if (logons.walking != nullptr)
      logons.contents = InboxContents(*logons.walking);
    if (logons.contents != nullptr)
      logons.opening = service.Logon();
    return logons;
  }

  // What a logon of its own, sharing nothing, finds under this entry id.
  std::string LookedUp(const EntryIdBytes& entryId) {
    messaging::SqliteMessageStore alone(databaseFile());
    auto session = alone.Logon();
    return session != nullptr ? Describe(session->OpenMessage(entryId).get()) : "no logon";
  }

  testing::TempDir device_;
};

enum class OpenOrder { kEachAsFetched, kEachTwice, kAllAfterTheLastFetch, kEachBeforeTheNext };

TEST_F(MessageReadAheadTest, ASecondLogonOpensWhatALookupFindsWhateverTheOrder) {
  struct Case {
    const char* why;
    int messages;
    OpenOrder order;
  };
  const Case cases[] = {
      {"an empty folder hands out nothing", 0, OpenOrder::kEachAsFetched},
      {"one message, the first row is also the last", 1, OpenOrder::kEachAsFetched},
      {"many, each opened right after its fetch", 12, OpenOrder::kEachAsFetched},
      {"the second open of a message finds it again", 4, OpenOrder::kEachTwice},
      {"opened after the table has ended", 5, OpenOrder::kAllAfterTheLastFetch},
      {"each opened after the next row was fetched", 5, OpenOrder::kEachBeforeTheNext},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::filesystem::remove(databaseFile());
    Fill(databaseFile(), c.messages, u"subject ");
    messaging::SqliteMessageStore service(databaseFile());
    auto [walking, contents, opening] = LogOnAsASearch(service);
    ASSERT_NE(opening, nullptr);

    std::vector<EntryIdBytes> fetched;
    std::vector<std::string> opened;
    auto open = [&](const EntryIdBytes& id) {
      opened.push_back(Describe(opening->OpenMessage(id).get()));
    };
    TableRow row;
    while (contents->QueryRow(row)) {
      fetched.push_back(row.columns.at(0).bytes);
      if (c.order == OpenOrder::kEachAsFetched || c.order == OpenOrder::kEachTwice)
        open(fetched.back());
      if (c.order == OpenOrder::kEachTwice)
        open(fetched.back());
      if (c.order == OpenOrder::kEachBeforeTheNext && fetched.size() > 1)
        open(fetched[fetched.size() - 2]);
    }
    EXPECT_FALSE(contents->QueryRow(row)) << "the end stays the end";
    if (c.order == OpenOrder::kEachBeforeTheNext && !fetched.empty())
      open(fetched.back());
    if (c.order == OpenOrder::kAllAfterTheLastFetch) {
      for (const EntryIdBytes& id : fetched)
        open(id);
    }

    ASSERT_EQ(fetched.size(), static_cast<std::size_t>(c.messages));
    std::vector<std::string> expected;
    for (const EntryIdBytes& id : fetched) {
      expected.push_back(LookedUp(id));
      if (c.order == OpenOrder::kEachTwice)
        expected.push_back(expected.back());
    }
    EXPECT_EQ(opened, expected);
    for (const std::string& message : opened)
      EXPECT_NE(message, "none");
  }
}

// Logons that overlap under a rollback journal read through one connection. Whichever of them
// ends last, the store must be left unlocked when it ends, so that a writer can commit, and a
// logon after that must see what the writer wrote, not the state the earlier logons read.
TEST_F(MessageReadAheadTest, OverlappingLogonsLeaveTheStoreToWritersAndLaterLogons) {
  struct Case {
    const char* why;
    bool walkingEndsFirst;
  };
  const Case cases[] = {
      {"the logon that walks the folder ends first", true},
      {"the logon that opens the messages ends first", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::filesystem::remove(databaseFile());
    Fill(databaseFile(), 3, u"subject ");
    messaging::SqliteMessageStore service(databaseFile());
    auto [walking, contents, opening] = LogOnAsASearch(service);
    ASSERT_NE(opening, nullptr);
    TableRow row;
    ASSERT_TRUE(contents->QueryRow(row));
    const EntryIdBytes first = row.columns.at(0).bytes;
    EXPECT_EQ(Describe(opening->OpenMessage(first).get()), LookedUp(first));
    contents.reset();

    std::unique_ptr<MessageSession>& endsFirst = c.walkingEndsFirst ? walking : opening;
    std::unique_ptr<MessageSession>& endsLast = c.walkingEndsFirst ? opening : walking;
    endsFirst.reset();
    EXPECT_EQ(Describe(endsLast->OpenMessage(first).get()), LookedUp(first))
        << "the logon left reads on alone";
    endsLast.reset();

    Exec(databaseFile(), "UPDATE message SET subject = 'changed' WHERE subject = 'subject 0'");
    auto later = service.Logon();
    ASSERT_NE(later, nullptr);
    std::unique_ptr<Message> message = later->OpenMessage(first);
    ASSERT_NE(message, nullptr);
    PropertyValue subject;
    ASSERT_TRUE(GetOneProp(*message, PR_SUBJECT_W, subject));
    EXPECT_EQ(subject.text, u"changed");
  }
}

// A logon that begins after the store changed must see the change, even for the message a
// contents table of an earlier logon has just read: with a write-ahead log a writer commits
// while that earlier logon reads on, and a store put in the file's place is another store.
TEST_F(MessageReadAheadTest, AMessageChangedBeforeTheOpeningLogonIsSeenAsItIsNow) {
  enum class Change { kUpdate, kDelete, kReplaceFile };
  struct Case {
    const char* why;
    bool writeAheadLog;
    Change change;
    bool changeBeforeOpeningLogon;
    const char* expectedSubject;  // null: the message no longer opens
  };
  const Case cases[] = {
      {"changed under a write-ahead log", true, Change::kUpdate, true, "changed"},
      {"deleted under a write-ahead log", true, Change::kDelete, true, nullptr},
      {"changed after the opening logon began: its own state", true, Change::kUpdate, false,
       "subject 1"},
      {"deleted after the opening logon began: its own state", true, Change::kDelete, false,
       "subject 1"},
      {"the file replaced by another store", false, Change::kReplaceFile, true, "other 1"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::filesystem::remove(databaseFile());
    std::filesystem::remove(databaseFile().string() + "-wal");
    std::filesystem::remove(databaseFile().string() + "-shm");
    Fill(databaseFile(), 3, u"subject ");
    if (c.writeAheadLog)
      Exec(databaseFile(), "PRAGMA journal_mode=WAL");

    messaging::SqliteMessageStore service(databaseFile());
    auto walking = service.Logon();
    ASSERT_NE(walking, nullptr);
    auto contents = InboxContents(*walking);
    ASSERT_NE(contents, nullptr);
    // As the searches do: the opening logon begins before the first row is fetched.
    std::unique_ptr<MessageSession> opening;
    auto fetchSecondRow = [&] {
      opening = service.Logon();
      TableRow row;
      EXPECT_TRUE(contents->QueryRow(row));
      EXPECT_TRUE(contents->QueryRow(row));
      return row.columns.at(0).bytes;
    };
    EntryIdBytes second;
    if (!c.changeBeforeOpeningLogon)
      second = fetchSecondRow();
    switch (c.change) {
      case Change::kUpdate:
        Exec(databaseFile(), "UPDATE message SET subject = 'changed' WHERE subject = 'subject 1'");
        break;
      case Change::kDelete:
        Exec(databaseFile(), "DELETE FROM message WHERE subject = 'subject 1'");
        break;
      case Change::kReplaceFile: {
        const std::filesystem::path other = device_.path() / "other.db";
        Fill(other, 3, u"other ");
        std::filesystem::rename(other, databaseFile());
        break;
      }
    }
    if (c.changeBeforeOpeningLogon)
      second = fetchSecondRow();
    ASSERT_NE(opening, nullptr);

    std::unique_ptr<Message> message = opening->OpenMessage(second);
    if (c.expectedSubject == nullptr) {
      EXPECT_EQ(message, nullptr);
      continue;
    }
    ASSERT_NE(message, nullptr);
    PropertyValue subject;
    ASSERT_TRUE(GetOneProp(*message, PR_SUBJECT_W, subject));
    const std::string expected(c.expectedSubject);
    EXPECT_EQ(subject.text, std::u16string(expected.begin(), expected.end()));
  }
}

}  // namespace
}  // namespace kovra
