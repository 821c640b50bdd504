/*
 * Writes message databases into a temporary device directory, reads them back through logon
 * sessions, and compares what comes out with what went in. Most tests fill the database through a
 * writer held in an inner block, so that it is closed before a service logs on. Reading then goes
 * down one path: stores table, store, folder, contents table, message, and from there its
 * properties or raw text stream. Two tests build the database with plain SQLite instead, for a
 * text encoding and an older layout that the writer is not asked to make. The later tests cover
 * adding a message once, taking writes back, and the display call, which works through an
 * installed store and viewer.
 */
#include "platform/messaging/sqlite_message_store.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "platform/messaging/messaging_store_writer.h"
#include "tests/support/temp_dir.h"

namespace kovra {
namespace {

using messaging::FolderKind;

// Converts char by char, so a byte above 0x7F keeps its value whether char is signed or not:
// '\xe9' becomes 0xE9. A literal passed here ends at its first NUL, because the string_view is
// made from a C string.
std::vector<std::uint8_t> Bytes(std::string_view text) {
  return std::vector<std::uint8_t>(text.begin(), text.end());
}

// GoogleTest makes a new fixture for each test, so each has its own directory and starts without a
// database file. Tests that log on before writing depend on that.
class MessagingStoreTest : public ::testing::Test {
 protected:
  std::filesystem::path databaseFile() const {
    return messaging::MessagingDatabasePath(device_.path());
  }

  // Uses EXPECT because a fatal ASSERT may only stand in a function returning void. A failed open
  // therefore still returns null to the caller. The caller owns the writer, and letting it go
  // closes the database.
  std::unique_ptr<messaging::MessagingStoreWriter> OpenWriter() {
    std::string error;
    auto writer = messaging::MessagingStoreWriter::Open(databaseFile(), error);
    EXPECT_NE(writer, nullptr) << error;
    return writer;
  }

  // Every message entry id of one folder of the store at this stores-table position.
  std::vector<std::vector<std::uint8_t>> MessageIds(MessageSession& session, PropertyTag folderTag,
                                                    int storePosition = 0) {
    // Walks from the stores table down to the folder's contents: the row gives the store's entry
    // id, the store gives the folder's entry id under folderTag, and the folder gives the table.
    // The ids come back in the order of the contents table, and tests pair them with the order in
    // which messages were added.
    auto stores = session.GetStoresTable();
    TableRow row;
    // Reads storePosition + 1 rows and keeps the last one: position 0 reads one row, position 1
    // reads two and leaves the second in row.
    for (int i = 0; i <= storePosition; ++i)
      EXPECT_TRUE(stores->QueryRow(row));
    auto store = session.OpenStore(row.columns.at(0).bytes);
    std::vector<PropertyValue> values;
    // The span makes a list of one tag out of the parameter, so the folder's entry id is at index
    // 0. The at() calls throw on an empty list, which GoogleTest reports as a failure.
    EXPECT_TRUE(store->GetProps(std::span(&folderTag, 1), values));
    auto folder = store->OpenFolder(values.at(0).bytes);
    EXPECT_NE(folder, nullptr);
    auto contents = folder->GetContentsTable();
    std::vector<std::vector<std::uint8_t>> ids;
    while (contents->QueryRow(row)) {
      EXPECT_EQ(row.columns.at(0).tag, PR_ENTRYID);
      // The id is copied out because the next QueryRow writes into the same row.
      ids.push_back(row.columns.at(0).bytes);
    }
    return ids;
  }

  // A member of the fixture, so it outlives the locals of the test body: sessions and writers are
  // gone before the directory is.
  testing::TempDir device_;
};

TEST_F(MessagingStoreTest, ListsStoresInOrderWithTheirFiveFolders) {
  std::string error;
  {
    auto writer = OpenWriter();
    // Store ids count from 1 in order of creation. Asking for "ActiveSync" again below must give 1
    // and not 3.
    ASSERT_EQ(writer->OpenOrCreateStore(u"ActiveSync", error), 1);
    ASSERT_EQ(writer->OpenOrCreateStore(u"SMS", error), 2);
    // The same name again is the same store.
    ASSERT_EQ(writer->OpenOrCreateStore(u"ActiveSync", error), 1);
  }
  messaging::SqliteMessageStore service(databaseFile());
  auto session = service.Logon();
  ASSERT_NE(session, nullptr);
  auto stores = session->GetStoresTable();
  ASSERT_NE(stores, nullptr);

  std::vector<std::u16string> names;
  TableRow row;
  while (stores->QueryRow(row)) {
    ASSERT_EQ(row.columns.size(), 2u);
    ASSERT_EQ(row.columns[0].tag, PR_ENTRYID);
    ASSERT_EQ(row.columns[1].tag, PR_DISPLAY_NAME_W);
    names.push_back(row.columns[1].text);

    auto store = session->OpenStore(row.columns[0].bytes);
    ASSERT_NE(store, nullptr);
    // The five folder tags come first so that the loop below can treat indexes 0 to 4 alike. The
    // name is then at 5, and at 6 stands a property that a store does not have.
    static constexpr PropertyTag kAsked[] = {kInboxEntryIdTag,
                                             PR_IPM_OUTBOX_ENTRYID,
                                             kDraftsEntryIdTag,
                                             PR_IPM_SENTMAIL_ENTRYID,
                                             PR_IPM_WASTEBASKET_ENTRYID,
                                             PR_DISPLAY_NAME_W,
                                             PR_SUBJECT_W};
    std::vector<PropertyValue> values;
    ASSERT_TRUE(store->GetProps(kAsked, values));
    // An absent property still takes its place in the result, marked by an error tag, and GetProps
    // still succeeds. That keeps values[i] the answer to kAsked[i].
    ASSERT_EQ(values.size(), std::size(kAsked));
    for (std::size_t i = 0; i < 5; ++i) {
      SCOPED_TRACE(i);
      EXPECT_EQ(values[i].tag, kAsked[i]);
      EXPECT_NE(store->OpenFolder(values[i].bytes), nullptr);
    }
    EXPECT_EQ(values[5].text, names.back());
    EXPECT_EQ(values[6].tag, ErrorTagOf(PR_SUBJECT_W)) << "a store has no subject";
    // A folder id is not a store id, nor the reverse.
    EXPECT_EQ(session->OpenStore(values[0].bytes), nullptr);
    EXPECT_EQ(store->OpenFolder(row.columns[0].bytes), nullptr);
  }
  // Two names for three OpenOrCreateStore calls: the repeated name added no row.
  EXPECT_EQ(names, (std::vector<std::u16string>{u"ActiveSync", u"SMS"}));
  EXPECT_FALSE(stores->QueryRow(row)) << "a finished table stays finished";
}

TEST_F(MessagingStoreTest, MessagesKeepTheirPropertiesAndAbsentOnesComeBackAsErrors) {
  std::string error;
  // The subject has a character outside ASCII and one that takes two UTF-16 units, so a conversion
  // that loses either shows in the comparison below.
  const std::u16string subject = u"Caf\u00e9 \U0001F600 plan";
  // The last two bytes, 0xE9 and 0xFF, are not valid UTF-8. Raw text must be kept as bytes;
  // treating it as text would change them.
  const std::vector<std::uint8_t> raw = Bytes("To: <a@b>\r\n\r\nbody \xe9\xff");
  {
    auto writer = OpenWriter();
    const auto mail = writer->OpenOrCreateStore(u"Mail", error);
    ASSERT_TRUE(mail);
    messaging::NewMessage full;
    full.subject = subject;
    full.senderName = u"Ann";
    full.senderAddress = u"ann@example.com";
    // This value needs 57 bits, so a time cut to 32 bits anywhere on the way would not compare
    // equal.
    full.deliveryTime = 133'000'000'000'000'000ull;
    full.flags = MSGFLAG_UNSENT;
    full.rawText = raw;
    ASSERT_TRUE(writer->AddMessage(*mail, FolderKind::kDrafts, full, error)) << error;
    // A message with nothing set is accepted. It becomes the second entry in Drafts, the one read
    // as "bare" below.
    ASSERT_TRUE(writer->AddMessage(*mail, FolderKind::kDrafts, messaging::NewMessage{}, error));
    ASSERT_TRUE(writer->AddMessage(*mail, FolderKind::kInbox, full, error));
    // An id past the only store must fail and add nothing; the Inbox count of 1 below would show a
    // stray row.
    EXPECT_FALSE(writer->AddMessage(*mail + 5, FolderKind::kInbox, full, error)) << "no such store";
  }
  messaging::SqliteMessageStore service(databaseFile());
  auto session = service.Logon();
  ASSERT_NE(session, nullptr);
  const auto drafts = MessageIds(*session, kDraftsEntryIdTag);
  ASSERT_EQ(drafts.size(), 2u);
  EXPECT_EQ(MessageIds(*session, kInboxEntryIdTag).size(), 1u);
  EXPECT_TRUE(MessageIds(*session, PR_IPM_SENTMAIL_ENTRYID).empty());

  static constexpr PropertyTag kAsked[] = {PR_ENTRYID,
                                           PR_SUBJECT_W,
                                           PR_SENDER_NAME_W,
                                           PR_SENDER_EMAIL_ADDRESS_W,
                                           PR_MESSAGE_DELIVERY_TIME,
                                           PR_MESSAGE_FLAGS};
  auto message = session->OpenMessage(drafts[0]);
  ASSERT_NE(message, nullptr);
  std::vector<PropertyValue> values;
  ASSERT_TRUE(message->GetProps(kAsked, values));
  ASSERT_EQ(values.size(), std::size(kAsked));
  for (std::size_t i = 0; i < std::size(kAsked); ++i)
    EXPECT_EQ(values[i].tag, kAsked[i]) << i;
  EXPECT_EQ(values[0].bytes, drafts[0]);
  EXPECT_EQ(values[1].text, subject);
  EXPECT_EQ(values[2].text, u"Ann");
  EXPECT_EQ(values[3].text, u"ann@example.com");
  EXPECT_EQ(values[4].time, 133'000'000'000'000'000ull);
  EXPECT_EQ(values[5].number, MSGFLAG_UNSENT);

  // A message without any property.
  auto bare = session->OpenMessage(drafts[1]);
  ASSERT_NE(bare, nullptr);
  // The list still holds the full message's values, so this read must replace them with error tags
  // and not leave "Ann" or the time behind.
  ASSERT_TRUE(bare->GetProps(kAsked, values));
  EXPECT_EQ(values[0].tag, PR_ENTRYID);
  // Starts at 1 because the entry id comes from the message's place in the store and is present
  // even when no property was set.
  for (std::size_t i = 1; i < std::size(kAsked); ++i) {
    EXPECT_EQ(values[i].tag, ErrorTagOf(kAsked[i])) << i;
  }
  PropertyValue one;
  // GetOneProp turns an error tag into false, so a caller learns of an absent value without
  // looking at tags.
  EXPECT_FALSE(GetOneProp(*bare, PR_SENDER_EMAIL_ADDRESS_W, one));
  EXPECT_TRUE(GetOneProp(*message, PR_SENDER_EMAIL_ADDRESS_W, one));
  EXPECT_EQ(one.text, u"ann@example.com");
  EXPECT_EQ(bare->OpenRawText(), nullptr) << "no raw text, no stream";

  auto stream = message->OpenRawText();
  ASSERT_NE(stream, nullptr);
  // Larger than the 20 bytes of raw, so one Read returns the whole text and the count shows where
  // it ends. The vector is then cut to that size for the comparison, and the next Read must return
  // 0.
  std::vector<std::uint8_t> read(64);
  ASSERT_EQ(stream->Read(read.data(), read.size()), static_cast<std::int64_t>(raw.size()));
  read.resize(raw.size());
  EXPECT_EQ(read, raw);
  EXPECT_EQ(stream->Read(read.data(), read.size()), 0);

  // Entry ids of other kinds or lengths open nothing.
  EXPECT_EQ(session->OpenMessage(std::vector<std::uint8_t>(drafts[0].begin(), drafts[0].end() - 1)),
            nullptr);
  EXPECT_EQ(session->OpenMessage(messaging::MakeEntryId(messaging::EntryKind::kMessage, 999)),
            nullptr);
  // Well formed, but of the store kind: the kind inside the id must be checked, not only its
  // length and number.
  EXPECT_EQ(session->OpenMessage(messaging::MakeEntryId(messaging::EntryKind::kStore, 1)), nullptr);
}

// Every member of a value, so that a value read over an earlier one can be compared whole with
// one made new.
std::string Describe(const PropertyValue& value) {
  // The bytes are written as decimals with a dot after each, so {1, 23} gives "1.23." and {12, 3}
  // gives "12.3.". Text units are narrowed to char, which serves for comparing two reads of the
  // same message; the result is not meant to be read as text.
  std::string out = std::to_string(value.tag) + "|" + std::to_string(value.number) + "|" +
                    std::to_string(value.time) + "|" +
                    std::string(value.text.begin(), value.text.end()) + "|";
  for (std::uint8_t byte : value.bytes)
    out += std::to_string(byte) + ".";
  return out;
}

// A message writes its values over those a list or a value already holds, reusing their memory:
// what comes back must be what a list or value made new gets, with no member left from before.
TEST_F(MessagingStoreTest, ValuesReadOverEarlierOnesAreThoseOfANewRead) {
  {
    auto writer = OpenWriter();
    std::string error;
    const auto mail = writer->OpenOrCreateStore(u"Mail", error);
    ASSERT_TRUE(mail);
    messaging::NewMessage full;
    full.subject = u"A subject much longer than a short string keeps in place";
    full.senderName = u"\u00c9lodie";
    full.senderAddress = u"elodie@example.fr";
    full.deliveryTime = 133'000'000'000'000'000ull;
    full.flags = 3;
    ASSERT_TRUE(writer->AddMessage(*mail, FolderKind::kInbox, full, error));
    // Only the subject is set. Sender, time and flags come back as errors, and these are the slots
    // where a value from an earlier read could survive.
    messaging::NewMessage few;
    few.subject = u"Hi";
    ASSERT_TRUE(writer->AddMessage(*mail, FolderKind::kInbox, few, error));
  }
  messaging::SqliteMessageStore service(databaseFile());
  auto session = service.Logon();
  ASSERT_NE(session, nullptr);
  const auto ids = MessageIds(*session, kInboxEntryIdTag);
  ASSERT_EQ(ids.size(), 2u);
  auto full = session->OpenMessage(ids[0]);
  auto few = session->OpenMessage(ids[1]);
  ASSERT_NE(full, nullptr);
  ASSERT_NE(few, nullptr);

  static constexpr PropertyTag kTags[] = {
      PR_ENTRYID,       PR_SUBJECT_W,      PR_SENDER_NAME_W, PR_SENDER_EMAIL_ADDRESS_W,
      PR_MESSAGE_FLAGS, PR_PARENT_ENTRYID, PR_STORE_ENTRYID, PR_MESSAGE_DELIVERY_TIME};
  // The same tags turned by one place: every value lands on one of another type.
  std::vector<PropertyTag> turned(std::begin(kTags) + 1, std::end(kTags));
  // The entry id moves from the first slot to the last. Slot 3 then changes from text to a number,
  // slot 4 from a number to bytes, and slot 7 from a time to bytes, so a member that is not reset
  // shows up in Describe.
  turned.push_back(kTags[0]);
  struct Case {
    // The pointers are borrowed from full and few, which must stay alive until the loop ends. In
    // the first case both point to the same message.
    const char* why;
    Message* first;
    Message* second;
  };
  const Case cases[] = {{"a full message over a full one", full.get(), full.get()},
                        {"a message with few values over a full one", full.get(), few.get()},
                        {"a full message over one with few values", few.get(), full.get()}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::vector<PropertyValue> reused;
    // Fills the list with the first message's values. The second message is then read twice, into
    // an empty list and over this one, and both results must match in each member.
    ASSERT_TRUE(c.first->GetProps(kTags, reused));
    std::vector<PropertyValue> fresh;
    ASSERT_TRUE(c.second->GetProps(turned, fresh));
    ASSERT_TRUE(c.second->GetProps(turned, reused));
    ASSERT_EQ(reused.size(), fresh.size());
    for (std::size_t i = 0; i < fresh.size(); ++i)
      EXPECT_EQ(Describe(reused[i]), Describe(fresh[i])) << i;

    for (PropertyTag tag : kTags) {
      SCOPED_TRACE(tag);
      PropertyValue over;
      // The subject is the one property besides the ids that both messages have, so this start
      // works whichever of them comes first.
      ASSERT_TRUE(GetOneProp(*c.first, PR_SUBJECT_W, over));
      // Gives the value bytes next to its text, a mix that a plain read of the subject does not
      // leave. A read that sets only the member of its own type would then be caught.
      over.bytes = {1, 2, 3};
      const std::string before = Describe(over);
      PropertyValue made;
      const bool found = GetOneProp(*c.second, tag, made);
      EXPECT_EQ(GetOneProp(*c.second, tag, over), found);
      // A found value must equal one read into a new PropertyValue. For an absent one, such as the
      // sender name of the short message, the value must be exactly as it was before the call.
      EXPECT_EQ(Describe(over), found ? Describe(made) : before)
          << "an absent value leaves the value alone";
    }
  }
}

// Texts are read as UTF-8 and made UTF-16 by the store where the database keeps UTF-8; a
// database another tool made in UTF-16 must still give its texts unit for unit, where a trip
// through UTF-8 would turn a lone surrogate into another character.
TEST_F(MessagingStoreTest, AStoreThatKeepsItsTextsInUtf16GivesThemUnitForUnit) {
  // U+1F600 is the pair D83D DE00, and the last unit is that same first half without its second.
  // It is appended as a string of its own because a universal character name cannot stand for a
  // surrogate.
  const std::u16string subject = u"Caf\u00e9 \U0001F600 and a lone " + std::u16string(1, u'\xD83D');
  {
    sqlite3* db = nullptr;
    // SQLite creates a missing database file but not the directories above it.
    std::filesystem::create_directories(databaseFile().parent_path());
    ASSERT_EQ(sqlite3_open(databaseFile().c_str(), &db), SQLITE_OK);
    const std::string setup = std::string("PRAGMA encoding = 'UTF-16le';") + messaging::kSchemaSql +
                              "PRAGMA user_version = " + std::to_string(messaging::kSchemaVersion) +
                              "; INSERT INTO message_store (id, display_name) VALUES (1, 'Mail');"
                              "INSERT INTO folder (id, store_id, kind) VALUES (1, 1, 1);";
    ASSERT_EQ(sqlite3_exec(db, setup.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_stmt* insert = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "INSERT INTO message (folder_id, subject, sender_name) "
                                 "VALUES (1, ?1, 'Ann')",
                                 -1, &insert, nullptr),
              SQLITE_OK);
    // The length is in bytes, hence two for each unit. Binding UTF-16 directly keeps the lone
    // surrogate, which the UTF-8 text of an SQL statement could not carry. SQLITE_TRANSIENT makes
    // SQLite take its own copy.
    sqlite3_bind_text16(insert, 1, subject.data(), static_cast<int>(subject.size() * 2),
                        SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(insert), SQLITE_DONE);
    // The statement must be finalized before the close: sqlite3_close refuses a connection that
    // still has statements and leaves it open.
    sqlite3_finalize(insert);
    sqlite3_close(db);
  }
  messaging::SqliteMessageStore service(databaseFile());
  auto session = service.Logon();
  ASSERT_NE(session, nullptr);
  const auto ids = MessageIds(*session, kInboxEntryIdTag);
  ASSERT_EQ(ids.size(), 1u);
  auto message = session->OpenMessage(ids[0]);
  ASSERT_NE(message, nullptr);
  PropertyValue value;
  ASSERT_TRUE(GetOneProp(*message, PR_SUBJECT_W, value));
  EXPECT_EQ(value.text, subject);
  ASSERT_TRUE(GetOneProp(*message, PR_SENDER_NAME_W, value));
  EXPECT_EQ(value.text, u"Ann");
}

// The stream answers its reads from blocks read ahead: every byte must come back in its place
// wherever a block ends, so the bytes written repeat no short pattern.
TEST_F(MessagingStoreTest, RawTextStreamReadsAtMostOneKibibyteAtATime) {
  std::string error;
  struct Case {
    std::size_t size;
    std::vector<std::int64_t> reads;
  };
  // Reads of 1024 bytes, then the rest when there is one, then the end.
  auto kibibytes = [](std::size_t whole, std::int64_t rest) {
    // For kibibytes(10, 1) this gives ten reads of 1024, one of 1, then 0. With a rest of 0 the
    // middle entry is left out, because the end is reported once and not by an extra empty read.
    std::vector<std::int64_t> reads(whole, 1024);
    if (rest > 0)
      reads.push_back(rest);
    reads.push_back(0);
    return reads;
  };
  const Case cases[] = {
      {0, {0}},
      {1024, {1024, 0}},
      {3000, {1024, 1024, 952, 0}},
      {10240, kibibytes(10, 0)},
      {10241, kibibytes(10, 1)},
      {25000, kibibytes(24, 424)},
  };
  std::vector<std::vector<std::uint8_t>> raws;
  // A fixed seed gives the same bytes on every run, so a failure can be repeated.
  std::mt19937 random(7);
  {
    auto writer = OpenWriter();
    const auto store = writer->OpenOrCreateStore(u"Mail", error);
    // One transaction around all the messages, so they are committed together at the end of the
    // loop.
    ASSERT_TRUE(writer->Begin(error));
    for (const Case& c : cases) {
      raws.emplace_back(c.size);
      for (std::uint8_t& byte : raws.back())
        byte = static_cast<std::uint8_t>(random());
      messaging::NewMessage message;
      message.rawText = raws.back();
      ASSERT_TRUE(writer->AddMessage(*store, FolderKind::kInbox, message, error));
    }
    ASSERT_TRUE(writer->Commit(error));
  }
  messaging::SqliteMessageStore service(databaseFile());
  auto session = service.Logon();
  ASSERT_NE(session, nullptr);
  const auto ids = MessageIds(*session, kInboxEntryIdTag);
  ASSERT_EQ(ids.size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    SCOPED_TRACE(cases[i].size);
    // The contents table lists messages in the order they were added, so ids[i] belongs to
    // cases[i].
    auto message = session->OpenMessage(ids[i]);
    auto stream = message->OpenRawText();
    // This holds for size 0 too. Raw text that is set but empty opens a stream whose first read
    // returns 0, while a message without raw text gives no stream at all.
    ASSERT_NE(stream, nullptr);
    std::vector<std::uint8_t> read;
    std::vector<std::int64_t> counts;
    // Room for four times what one Read hands out, so the limit of 1024 comes from the stream and
    // not from the buffer.
    std::uint8_t buffer[4096];
    for (;;) {
      const std::int64_t got = stream->Read(buffer, sizeof buffer);
      // Recorded before the check, so the closing 0 is part of the compared list. A negative
      // result would be recorded as well, end the loop and fail the comparison.
      counts.push_back(got);
      if (got <= 0)
        break;
      read.insert(read.end(), buffer, buffer + got);
    }
    EXPECT_EQ(counts, cases[i].reads);
    EXPECT_EQ(read, raws[i]);
  }

  // Reads smaller than a kibibyte end nowhere near the edges of the blocks read ahead.
  auto stream = session->OpenMessage(ids.back())->OpenRawText();
  // The message was a temporary and is already destroyed here, so the stream must be able to read
  // on without it.
  ASSERT_NE(stream, nullptr);
  std::vector<std::uint8_t> read;
  std::uint8_t buffer[1000];
  std::int64_t got = 0;
  while ((got = stream->Read(buffer, sizeof buffer)) > 0) {
    // 25000 bytes are 25 reads of exactly 1000, with no shorter one. A read that crosses the edge
    // of a block must therefore be filled from both blocks rather than stop at the edge.
    EXPECT_EQ(got, 1000);
    read.insert(read.end(), buffer, buffer + got);
  }
  EXPECT_EQ(got, 0);
  EXPECT_EQ(read, raws.back());
}

TEST_F(MessagingStoreTest, NoLogonOnAMissingForeignOrDamagedDatabase) {
  // The same service is used before and after the file appears. Constructing it needs no database;
  // Logon is what reports a missing or unusable one.
  messaging::SqliteMessageStore service(databaseFile());
  EXPECT_EQ(service.Logon(), nullptr) << "missing";

  std::filesystem::create_directories(databaseFile().parent_path());
  // The stream is a temporary that closes at the end of this statement, so the bytes are in the
  // file when Logon opens it.
  std::ofstream(databaseFile(), std::ios::binary) << std::string(4096, '\x5a');
  EXPECT_EQ(service.Logon(), nullptr) << "not a database";
  std::string error;
  EXPECT_EQ(messaging::MessagingStoreWriter::Open(databaseFile(), error), nullptr);
  // The error text must name the file that could not be opened.
  EXPECT_NE(error.find("messaging.db"), std::string::npos) << error;

  // A database of some other program is left alone by the writer too.
  const std::filesystem::path foreign = device_.path() / "foreign.db";
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(foreign.c_str(), &db), SQLITE_OK);
    // Makes this a valid SQLite database with a table that is not the store's. It must be refused
    // for what it holds, with an error other than the one for a file SQLite cannot read.
    sqlite3_exec(db, "CREATE TABLE t (x)", nullptr, nullptr, nullptr);
    sqlite3_close(db);
  }
  EXPECT_EQ(messaging::SqliteMessageStore(foreign).Logon(), nullptr);
  EXPECT_EQ(messaging::MessagingStoreWriter::Open(foreign, error), nullptr);
  EXPECT_NE(error.find("not a messaging store"), std::string::npos) << error;
}

TEST_F(MessagingStoreTest, ABatchLandsWholeOrNotAtAll) {
  std::string error;
  const auto raw = Bytes("Subject: x\n\nbody");
  messaging::NewMessage message;
  message.subject = u"x";
  message.rawText = raw;
  {
    auto writer = OpenWriter();
    // The store is made before Begin and so is not part of either batch. It survives both
    // rollbacks and is the one store counted at the end.
    const auto store = writer->OpenOrCreateStore(u"Mail", error);
    ASSERT_TRUE(writer->Begin(error));
    ASSERT_TRUE(writer->AddMessage(*store, FolderKind::kInbox, message, error));
    // Begin must work again after this, which shows that the rollback closed the transaction.
    writer->Rollback();
    ASSERT_TRUE(writer->Begin(error));
    ASSERT_TRUE(writer->AddMessage(*store, FolderKind::kInbox, message, error));
    // Destroyed with the batch open: rolled back.
  }
  {
    auto writer = OpenWriter();
    ASSERT_TRUE(writer->Begin(error));
    ASSERT_TRUE(writer->OpenOrCreateStore(u"Other", error));
    writer->Rollback();
  }
  messaging::SqliteMessageStore service(databaseFile());
  auto session = service.Logon();
  ASSERT_NE(session, nullptr);
  EXPECT_TRUE(MessageIds(*session, kInboxEntryIdTag).empty());
  auto stores = session->GetStoresTable();
  TableRow row;
  int count = 0;
  while (stores->QueryRow(row))
    ++count;
  EXPECT_EQ(count, 1) << "the rolled-back store is gone with its folders";
}

class RecordingViewer : public MessageViewer {
 public:
  // Keeps a copy, so the tests can look at the message after the display call has returned.
  void ShowMessage(const DisplayedMessage& message) override { shown.push_back(message); }
  std::vector<DisplayedMessage> shown;
};

TEST_F(MessagingStoreTest, MailDisplayMessageHandsTheWholeMessageToTheViewer) {
  std::string error;
  // More than one stream read of 1024 bytes returns: 5000 takes four full reads and one of 904. A
  // display that stopped after the first would fail the last comparison.
  std::vector<std::uint8_t> raw(5000, 'a');
  {
    auto writer = OpenWriter();
    const auto store = writer->OpenOrCreateStore(u"SMS", error);
    messaging::NewMessage message;
    message.subject = u"hello";
    message.senderAddress = u"+1 555";
    message.deliveryTime = 42;
    message.rawText = raw;
    ASSERT_TRUE(writer->AddMessage(*store, FolderKind::kInbox, message, error));
  }
  messaging::SqliteMessageStore service(databaseFile());
  std::vector<std::uint8_t> id;
  {
    // The session ends with this block and only the id is kept, so the display call has to find
    // the message by itself.
    auto session = service.Logon();
    id = MessageIds(*session, kInboxEntryIdTag).at(0);
  }
  InstallMessageStore(&service);
  EXPECT_FALSE(MailDisplayMessage(id.data(), static_cast<std::uint32_t>(id.size())))
      << "no viewer installed";

  RecordingViewer viewer;
  InstallMessageViewer(&viewer);
  EXPECT_TRUE(MailDisplayMessage(id.data(), static_cast<std::uint32_t>(id.size())));
  const auto wrong = messaging::MakeEntryId(messaging::EntryKind::kMessage, 77);
  EXPECT_FALSE(MailDisplayMessage(wrong.data(), static_cast<std::uint32_t>(wrong.size())));
  // Both pointers are taken out again before the first ASSERT below, which may leave the test, and
  // before viewer and service, both locals, are destroyed.
  InstallMessageViewer(nullptr);
  InstallMessageStore(nullptr);

  // One entry for three display calls: neither the call without a viewer nor the one with an
  // unknown id reached the viewer.
  ASSERT_EQ(viewer.shown.size(), 1u);
  EXPECT_EQ(viewer.shown[0].subject, u"hello");
  // A sender name that was not set reaches the viewer as empty text.
  EXPECT_EQ(viewer.shown[0].senderName, u"");
  EXPECT_EQ(viewer.shown[0].senderAddress, u"+1 555");
  EXPECT_TRUE(viewer.shown[0].hasDeliveryTime);
  EXPECT_EQ(viewer.shown[0].deliveryTime, 42u);
  EXPECT_EQ(viewer.shown[0].rawText, raw);
}

// Only a view of the bytes, with no copy: the text must outlive the span. The callers pass string
// literals, which last for the whole program.
std::span<const std::uint8_t> RawOf(std::string_view text) {
  return {reinterpret_cast<const std::uint8_t*>(text.data()), text.size()};
}

// Regression: a message imported again was stored again, and every search listed it twice.
TEST(MessagingStoreWriterTest, AMessageItsFolderAlreadyHoldsIsAddedOnce) {
  constexpr std::string_view kMail = "Message-ID: <a.1@example.com>\nSubject: s\n\nbody\n";
  constexpr std::string_view kPlain = "Subject: s\n\nbody\n";
  auto mail = [](std::string_view raw) {
    messaging::NewMessage message;
    message.subject = u"s";
    message.rawText = RawOf(raw);
    return message;
  };
  // All text messages here carry the same raw text, so what tells them apart must be the number,
  // the time, the text or the folder.
  auto sms = [](std::u16string_view number, FileTime time, std::u16string_view text) {
    messaging::NewMessage message;
    message.senderAddress = number;
    message.deliveryTime = time;
    message.subject = text;
    message.rawText = RawOf("From: x\r\n\r\n");
    return message;
  };
  struct Case {
    const char* name;
    bool textMessage;
    messaging::NewMessage first;
    messaging::NewMessage second;
    // The first message goes to the Inbox in each case; only the folder of the second one varies.
    FolderKind secondFolder;
    sqlite::WriteOutcome expected;
  };
  // The table fixes what makes two messages the same within one folder. A Message-ID in the header
  // decides alone, whatever its letter case or line folding and whatever the other bytes are.
  // Without one, the raw bytes decide. A text message is known by number, time and text together.
  const Case cases[] = {
      {"same Message-ID, other bytes", false, mail(kMail),
       mail("Received: by mx\nmessage-id:\n  <a.1@example.com>\nSubject: s\n\nbody\n"),
       FolderKind::kInbox, sqlite::WriteOutcome::kUnchanged},
      {"same Message-ID, other folder", false, mail(kMail), mail(kMail), FolderKind::kDeletedItems,
       sqlite::WriteOutcome::kAdded},
      {"other Message-ID", false, mail(kMail),
       mail("Message-ID: <a.2@example.com>\nSubject: s\n\nbody\n"), FolderKind::kInbox,
       sqlite::WriteOutcome::kAdded},
      {"Message-ID only in the body", false, mail(kPlain),
       mail("Subject: s\n\nMessage-ID: <a.1@example.com>\n"), FolderKind::kInbox,
       sqlite::WriteOutcome::kAdded},
      {"no Message-ID, same bytes", false, mail(kPlain), mail(kPlain), FolderKind::kInbox,
       sqlite::WriteOutcome::kUnchanged},
      {"no Message-ID, one byte other", false, mail(kPlain), mail("Subject: s\n\nbodY\n"),
       FolderKind::kInbox, sqlite::WriteOutcome::kAdded},
      {"text message again", true, sms(u"+1 555", 7, u"hi"), sms(u"+1 555", 7, u"hi"),
       FolderKind::kInbox, sqlite::WriteOutcome::kUnchanged},
      {"text message, other text", true, sms(u"+1 555", 7, u"hi"), sms(u"+1 555", 7, u"ho"),
       FolderKind::kInbox, sqlite::WriteOutcome::kAdded},
      {"text message, other time", true, sms(u"+1 555", 7, u"hi"), sms(u"+1 555", 8, u"hi"),
       FolderKind::kInbox, sqlite::WriteOutcome::kAdded},
      {"text message, other number", true, sms(u"+1 555", 7, u"hi"), sms(u"+1 556", 7, u"hi"),
       FolderKind::kInbox, sqlite::WriteOutcome::kAdded},
      {"text message, sent rather than received", true, sms(u"+1 555", 7, u"hi"),
       sms(u"+1 555", 7, u"hi"), FolderKind::kSentItems, sqlite::WriteOutcome::kAdded},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new directory for each case, so a message added by one case is not already known to the
    // next.
    testing::TempDir device;
    std::string error;
    auto writer = messaging::MessagingStoreWriter::Open(
        messaging::MessagingDatabasePath(device.path()), error);
    ASSERT_NE(writer, nullptr) << error;
    const auto store = writer->OpenOrCreateStore(c.textMessage ? u"SMS" : u"Mail", error);
    ASSERT_EQ(writer->AddMessageOnce(*store, FolderKind::kInbox, c.first, error),
              sqlite::WriteOutcome::kAdded);
    EXPECT_EQ(writer->AddMessageOnce(*store, c.secondFolder, c.second, error), c.expected) << error;
    // Generated and test data may repeat a message on purpose.
    EXPECT_TRUE(writer->AddMessage(*store, FolderKind::kInbox, c.first, error));
  }
}

// A store written before messages had identities.
constexpr char kFirstLayoutSql[] = R"sql(
CREATE TABLE message_store (id INTEGER PRIMARY KEY, display_name TEXT);
CREATE TABLE folder (id INTEGER PRIMARY KEY, store_id INTEGER NOT NULL REFERENCES message_store(id),
  kind INTEGER NOT NULL CHECK (kind BETWEEN 1 AND 5), UNIQUE (store_id, kind));
CREATE TABLE message (id INTEGER PRIMARY KEY, folder_id INTEGER NOT NULL REFERENCES folder(id),
  subject TEXT, sender_name TEXT, sender_address TEXT, delivery_time INTEGER, flags INTEGER,
  raw_text BLOB);
CREATE INDEX message_by_folder ON message (folder_id, id);
INSERT INTO message_store VALUES (1, 'Mail'), (2, 'SMS');
INSERT INTO folder VALUES (1, 1, 1), (2, 1, 2), (3, 1, 3), (4, 1, 4), (5, 1, 5),
  (6, 2, 1), (7, 2, 2), (8, 2, 3), (9, 2, 4), (10, 2, 5);
INSERT INTO message VALUES (1, 1, 's', NULL, NULL, NULL, 0,
  CAST('Message-ID: <old@example.com>' || char(10) || char(10) || 'x' AS BLOB));
INSERT INTO message VALUES (2, 6, 'hi', NULL, '+1 555', 7, 0, CAST('From: +1 555' AS BLOB));
PRAGMA user_version = 1;
)sql";

TEST_F(MessagingStoreTest, AStoreOfTheFirstLayoutIsReadAndKnowsItsMessagesOnceUpgraded) {
  std::string error;
  std::filesystem::create_directories(databaseFile().parent_path());
  {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(databaseFile().c_str(), &db), SQLITE_OK);
    EXPECT_EQ(sqlite3_exec(db, kFirstLayoutSql, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(db);
    sqlite3_close(db);
  }
  messaging::SqliteMessageStore service(databaseFile());
  // The first pass reads the old layout untouched, and opening the writer at its end upgrades the
  // file. The second pass then reads and writes the upgraded one. The counts of 1 in the second
  // pass also show that the first added nothing.
  for (const char* when : {"as written", "after the upgrade"}) {
    SCOPED_TRACE(when);
    auto session = service.Logon();
    ASSERT_NE(session, nullptr);
    EXPECT_EQ(MessageIds(*session, kInboxEntryIdTag, 0).size(), 1u);
    EXPECT_EQ(MessageIds(*session, kInboxEntryIdTag, 1).size(), 1u);
    // The reading session must end before the writer opens, so that it holds no lock when the
    // writer changes the layout.
    session.reset();

    auto writer = OpenWriter();
    ASSERT_NE(writer, nullptr);
    messaging::NewMessage mail;
    // Subject and body differ from the stored message; only the Message-ID agrees. The upgrade
    // must therefore have worked out the identity of the old row from its raw text.
    const auto mailRaw = RawOf("Message-ID: <old@example.com>\nSubject: again\n\nx");
    mail.rawText = mailRaw;
    EXPECT_EQ(writer->AddMessageOnce(1, FolderKind::kInbox, mail, error),
              sqlite::WriteOutcome::kUnchanged)
        << error;
    // Has no raw text, while the stored row has some. The match rests on number, time and text:
    // "+1 555", 7 and "hi".
    messaging::NewMessage text;
    text.subject = u"hi";
    text.senderAddress = u"+1 555";
    text.deliveryTime = 7;
    EXPECT_EQ(writer->AddMessageOnce(2, FolderKind::kInbox, text, error),
              sqlite::WriteOutcome::kUnchanged)
        << error;
  }
}

// The writer remembers the store and folder it last looked up for the rest of the transaction.
// Guards against it remembering them past writes taken back: the messages of the next file then
// went to a store that no longer exists (another store made first moves the ids, so that a
// stale one shows).
TEST_F(MessagingStoreTest, AStoreMadeInWritesTakenBackIsMadeAgainForTheNextFile) {
  enum class FirstEnds { kFileTakenBack, kBatchTakenBack, kCommitted };
  struct Case {
    const char* why;
    FirstEnds firstEnds;
    // Messages in the database at the end: the second one, plus the first if it was committed, so
    // 1 or 2.
    int messagesKept;
  };
  const Case cases[] = {
      {"the first file taken back, the batch goes on", FirstEnds::kFileTakenBack, 1},
      {"the whole batch taken back", FirstEnds::kBatchTakenBack, 1},
      {"the first batch committed", FirstEnds::kCommitted, 2},
  };
  const auto firstRaw = RawOf("Message-ID: <first@example.com>\nSubject: a\n\nx");
  const auto secondRaw = RawOf("Message-ID: <second@example.com>\nSubject: b\n\nx");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // Removes the whole directory and not just the file, so nothing SQLite may have left beside
    // the database carries over to the next case.
    std::filesystem::remove_all(databaseFile().parent_path());
    std::string error;
    {
      auto writer = OpenWriter();
      ASSERT_NE(writer, nullptr);
      ASSERT_TRUE(writer->Begin(error)) << error;
      // A file is a unit inside the batch: its writes can be taken back while the batch stays
      // open.
      ASSERT_TRUE(writer->BeginFile(error)) << error;
      ASSERT_TRUE(writer->OpenOrCreateStore(u"Other", error)) << error;
      ASSERT_TRUE(writer->OpenOrCreateStore(u"Mail", error)) << error;
      const auto store = writer->OpenOrCreateStore(u"Mail", error);  // found, and remembered
      ASSERT_TRUE(store) << error;
      messaging::NewMessage first;
      first.rawText = firstRaw;
      ASSERT_EQ(writer->AddMessageOnce(*store, FolderKind::kInbox, first, error),
                sqlite::WriteOutcome::kAdded)
          << error;
      switch (c.firstEnds) {
        case FirstEnds::kFileTakenBack:
          // Takes back only this file's writes, stores included. The batch is still open, so no
          // new Begin is needed.
          ASSERT_TRUE(writer->EndFile(false, error)) << error;
          break;
        case FirstEnds::kBatchTakenBack:
          // Ends the batch with the file still open inside it, so there is no EndFile here, and a
          // new batch has to be begun.
          writer->Rollback();
          ASSERT_TRUE(writer->Begin(error)) << error;
          break;
        case FirstEnds::kCommitted:
          ASSERT_TRUE(writer->EndFile(true, error)) << error;
          ASSERT_TRUE(writer->Commit(error)) << error;
          ASSERT_TRUE(writer->Begin(error)) << error;
          break;
      }
      // Each of the three ways arrives here with a batch open and no file open, so the second file
      // is written by the same steps.
      ASSERT_TRUE(writer->BeginFile(error)) << error;
      const auto again = writer->OpenOrCreateStore(u"Mail", error);
      ASSERT_TRUE(again) << error;
      messaging::NewMessage second;
      second.rawText = secondRaw;
      EXPECT_EQ(writer->AddMessageOnce(*again, FolderKind::kInbox, second, error),
                sqlite::WriteOutcome::kAdded)
          << error;
      ASSERT_TRUE(writer->EndFile(true, error)) << error;
      ASSERT_TRUE(writer->Commit(error)) << error;
    }
    // Counts with plain SQLite, after the writer is gone, so the result does not depend on the
    // code that reads stores.
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(databaseFile().c_str(), &db), SQLITE_OK);
    // Every message in the Inbox of the one store named "Mail".
    sqlite3_stmt* count = nullptr;
    ASSERT_EQ(sqlite3_prepare_v2(db,
                                 "SELECT (SELECT count(*) FROM message_store WHERE display_name = "
                                 "'Mail'), (SELECT count(*) FROM message JOIN folder ON folder.id "
                                 "= message.folder_id JOIN message_store ON message_store.id = "
                                 "folder.store_id WHERE display_name = 'Mail' AND kind = 1), "
                                 "(SELECT count(*) FROM message)",
                                 -1, &count, nullptr),
              SQLITE_OK);
    ASSERT_EQ(sqlite3_step(count), SQLITE_ROW);
    EXPECT_EQ(sqlite3_column_int(count, 0), 1);
    EXPECT_EQ(sqlite3_column_int(count, 1), c.messagesKept);
    // Equal to the count above, which joins through folder and store: a message filed under a
    // store that does not exist would be counted here but not there.
    EXPECT_EQ(sqlite3_column_int(count, 2), c.messagesKept);
    sqlite3_finalize(count);
    sqlite3_close(db);
  }
}

TEST_F(MessagingStoreTest, MailDisplayMessageNamesTheStoreAndFolderOfTheMessage) {
  std::string error;
  struct Case {
    const char16_t* store;
    FolderKind kind;
    PropertyTag folderTag;
    // Position in the stores table: ActiveSync is made first and is at 0, SMS at 1. The third case
    // finds the SMS store that the second one made, so the positions hold.
    int storePosition;
    const char16_t* folderName;
  };
  const Case cases[] = {
      {u"ActiveSync", FolderKind::kInbox, kInboxEntryIdTag, 0, u"Inbox"},
      {u"SMS", FolderKind::kSentItems, PR_IPM_SENTMAIL_ENTRYID, 1, u"Sent Items"},
      {u"SMS", FolderKind::kDeletedItems, PR_IPM_WASTEBASKET_ENTRYID, 1, u"Deleted Items"},
  };
  {
    auto writer = OpenWriter();
    for (const Case& c : cases) {
      messaging::NewMessage message;
      message.subject = u"where";
      ASSERT_TRUE(
          writer->AddMessage(*writer->OpenOrCreateStore(c.store, error), c.kind, message, error));
    }
  }
  messaging::SqliteMessageStore service(databaseFile());
  RecordingViewer viewer;
  InstallMessageStore(&service);
  InstallMessageViewer(&viewer);
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "folder " << static_cast<int>(c.kind));
    std::vector<std::uint8_t> id;
    {
      auto session = service.Logon();
      id = MessageIds(*session, c.folderTag, c.storePosition).at(0);
    }
    // Emptied for each case, so the size of 1 and shown[0] below concern this message alone.
    viewer.shown.clear();
    ASSERT_TRUE(MailDisplayMessage(id.data(), static_cast<std::uint32_t>(id.size())));
    ASSERT_EQ(viewer.shown.size(), 1u);
    EXPECT_EQ(viewer.shown[0].storeName, c.store);
    EXPECT_EQ(viewer.shown[0].folderName, c.folderName);
  }
  // The viewer and the service are locals, so their pointers are taken out before the test
  // returns.
  InstallMessageViewer(nullptr);
  InstallMessageStore(nullptr);
}

}  // namespace
}  // namespace kovra
