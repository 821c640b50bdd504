#include "platform/sqlite/store_file.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/calls/call_log_writer.h"
#include "platform/calls/sqlite_call_log.h"
#include "platform/messaging/messaging_store_writer.h"
#include "platform/messaging/sqlite_message_store.h"
#include "platform/pim/pim_database.h"
#include "platform/pim/pim_store_writer.h"
#include "platform/pim/sqlite_pim_store.h"
#include "tests/support/temp_dir.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

// Each store through its own writer and its own reader, as the importers and searches use
// them.
struct Store {
  const char* file;  // in stores/
  // Adds `count` items numbered from `first` in one transaction, committed or left running;
  // gives the writer, which keeps an uncommitted transaction open while it lives.
  std::shared_ptr<void> (*write)(const fs::path& file, int first, int count, bool commit);
  // The items a search sees; -1 when the store gives it nothing.
  int (*count)(const fs::path& file);
  // The reason the writer refuses the file; empty when it opens it.
  std::string (*refusal)(const fs::path& file);
};

// Each item carries this much text, so that an import of a few thousand items fills more than
// SQLite's page cache and so writes into the store file before its commit.
const std::u16string kFiller(2000, u'f');

std::u16string Numbered(const char16_t* prefix, int number) {
  std::u16string text = prefix;
  for (char c : std::to_string(number))
    text += static_cast<char16_t>(c);
  return text;
}

std::shared_ptr<void> WriteContacts(const fs::path& file, int first, int count, bool commit) {
  std::string error;
  std::shared_ptr<pim::PimStoreWriter> writer = pim::PimStoreWriter::Open(file, error);
  if (!writer || !writer->Begin(error))
    return nullptr;
  for (int i = first; i < first + count; ++i) {
    pim::PimItemValues contact(kPimFolderContacts);
    contact.SetText(PimProperty::kFirstName, Numbered(u"Ann ", i));
    contact.SetText(PimProperty::kBody, kFiller);
    if (!writer->Add(contact, error))
      return nullptr;
  }
  return !commit || writer->Commit(error) ? writer : nullptr;
}

int CountContacts(const fs::path& file) {
  pim::SqlitePimStore store(file);
  if (!store.Logon())
    return -1;
  std::unique_ptr<PimFolder> folder = store.GetDefaultFolder(kPimFolderContacts);
  std::unique_ptr<PimItemCollection> items = folder ? folder->Items() : nullptr;
  return items ? items->Count() : -1;
}

std::string ContactsRefusal(const fs::path& file) {
  std::string error;
  return pim::PimStoreWriter::Open(file, error) ? std::string() : error;
}

std::shared_ptr<void> WriteMessages(const fs::path& file, int first, int count, bool commit) {
  std::string error;
  std::shared_ptr<MessagingStoreWriter> writer = MessagingStoreWriter::Open(file, error);
  if (!writer)
    return nullptr;
  const std::optional<std::int64_t> store = writer->OpenOrCreateStore(u"Mail");
  if (!store || !writer->BeginBatch())
    return nullptr;
  for (int i = first; i < first + count; ++i) {
    const std::u16string subject = Numbered(u"Report ", i);
    const std::vector<std::uint8_t> raw(kFiller.size(), 'f');
    NewMessage message;
    message.subject = subject;
    message.rawText = raw;
    if (!writer->AddMessage(*store, messaging::FolderKind::kInbox, message))
      return nullptr;
  }
  return !commit || writer->CommitBatch() ? writer : nullptr;
}

int CountMessages(const fs::path& file) {
  SqliteMessageStore service(file);
  std::unique_ptr<MessageSession> session = service.Logon();
  if (!session)
    return -1;
  std::unique_ptr<MessageTable> stores = session->GetStoresTable();
  TableRow row;
  if (!stores || !stores->QueryRow(row))
    return 0;
  std::unique_ptr<MessageStoreHandle> store = session->OpenStore(row.columns.at(0).bytes);
  const PropertyTag inbox = kInboxEntryIdTag;
  std::vector<PropertyValue> values;
  if (!store || !store->GetProps(std::span(&inbox, 1), values))
    return -1;
  std::unique_ptr<MessageFolder> folder = store->OpenFolder(values.at(0).bytes);
  std::unique_ptr<MessageTable> contents = folder ? folder->GetContentsTable() : nullptr;
  if (!contents)
    return -1;
  int count = 0;
  while (contents->QueryRow(row))
    ++count;
  return count;
}

std::string MessagesRefusal(const fs::path& file) {
  std::string error;
  return MessagingStoreWriter::Open(file, error) ? std::string() : error;
}

std::shared_ptr<void> WriteCalls(const fs::path& file, int first, int count, bool commit) {
  std::string error;
  std::shared_ptr<CallLogWriter> writer = CallLogWriter::Open(file, error);
  if (!writer)
    return nullptr;
  for (int i = first; i < first + count; ++i) {
    CallRecord call;
    call.startTime = call.endTime = 133'000'000'000'000'000 + FileTime(i) * 10'000'000;
    call.number = Numbered(u"555 ", i);
    call.note = kFiller;
    if (writer->Add(call, error) != CallAddResult::kAdded)
      return nullptr;
  }
  return !commit || writer->Commit(error) ? writer : nullptr;
}

int CountCalls(const fs::path& file) {
  SqliteCallLog service(file);
  std::unique_ptr<OpenCallLog> log = service.Open();
  if (!log)
    return -1;
  int count = 0;
  while (log->SeekFromBeginning(static_cast<std::uint32_t>(count)))
    ++count;
  return count;
}

std::string CallsRefusal(const fs::path& file) {
  std::string error;
  return CallLogWriter::Open(file, error) ? std::string() : error;
}

const Store kStores[] = {
    {"pim.db", WriteContacts, CountContacts, ContactsRefusal},
    {"messaging.db", WriteMessages, CountMessages, MessagesRefusal},
    {"calllog.db", WriteCalls, CountCalls, CallsRefusal},
};

fs::path WithSuffix(const fs::path& file, const char* suffix) {
  fs::path path = file;
  path += suffix;
  return path;
}

class StoreFileTest : public ::testing::Test {
 protected:
  fs::path StoreFile(const Store& store) const { return device_.path() / "stores" / store.file; }

  testing::TempDir device_;
};

// Regression: a store file that was a FIFO blocked every search in its open forever.
TEST_F(StoreFileTest, AStoreThatIsNoRegularFileGivesNothingAtOnceAndIsRefusedByItsWriter) {
  struct Case {
    const char* why;
    const char* fifo;  // the name, beside the store, that is a FIFO
    bool storeFilled;  // a committed store lies there too
  };
  const Case cases[] = {
      {"the store itself", "", false},
      {"its journal, which a reader opens to check for a hot one", "-journal", true},
      {"its write-ahead log", "-wal", true},
  };
  for (const Store& store : kStores) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(store.file) + c.fifo + ": " + c.why);
      testing::TempDir device;
      const fs::path file = device.path() / "stores" / store.file;
      if (c.storeFilled) {
        ASSERT_TRUE(store.write(file, 1, 1, true));
      } else {
        fs::create_directories(file.parent_path());
      }
      ASSERT_EQ(mkfifo(WithSuffix(file, c.fifo).c_str(), 0600), 0);

      EXPECT_EQ(store.count(file), -1);
      const std::string refusal = store.refusal(file);
      EXPECT_NE(refusal.find("not a regular file"), std::string::npos) << refusal;
    }
  }
}

// Regression: an import killed half-way left a hot journal that the searches' read-only
// connections could not roll back, so they found nothing until a later import.
TEST_F(StoreFileTest, AnImportKilledHalfWayLeavesTheStoreAsItWasForEverySearch) {
  for (const Store& store : kStores) {
    SCOPED_TRACE(store.file);
    const fs::path file = StoreFile(store);
    ASSERT_TRUE(store.write(file, 1, 2, true));

    int ready[2];
    ASSERT_EQ(pipe(ready), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      close(ready[0]);
      std::shared_ptr<void> writer = store.write(file, 100, 3000, false);
      if (writer && write(ready[1], "w", 1) == 1)
        pause();
      _exit(1);
    }
    close(ready[1]);
    char signal = 0;
    const bool childWrote = read(ready[0], &signal, 1) == 1;
    close(ready[0]);
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);
    ASSERT_TRUE(childWrote);
    ASSERT_TRUE(fs::exists(WithSuffix(file, "-journal")));
    // A journal header that SQLite has completed: the import had written into the store.
    ASSERT_NE(testing::ReadHostBytes(WithSuffix(file, "-journal")).front(), '\0');

    EXPECT_EQ(store.count(file), 2);
    EXPECT_FALSE(fs::exists(WithSuffix(file, "-journal")));
    EXPECT_TRUE(store.write(file, 3, 1, true));
    EXPECT_EQ(store.count(file), 3);
  }
}

// Regression: a search waited 10 s for each store another program held, and said nothing.
TEST_F(StoreFileTest, AStoreAnotherProgramHoldsIsLeftAfterAShortWaitAndNamed) {
  sqlite::TakeBusyStores();
  for (const Store& store : kStores) {
    SCOPED_TRACE(store.file);
    const fs::path file = StoreFile(store);
    ASSERT_TRUE(store.write(file, 1, 1, true));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_EQ(store.count(file), -1);
    EXPECT_EQ(sqlite::TakeBusyStores(), std::vector<fs::path>{file});

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(store.count(file), 1);
    EXPECT_TRUE(sqlite::TakeBusyStores().empty());
  }
}

// Regression: a search beside a write-ahead log left a -shm file in the stores folder.
TEST_F(StoreFileTest, ASearchBesideAWriteAheadLogReadsItAndLeavesNoFileBehind) {
  const fs::path written = StoreFile(kStores[0]);
  ASSERT_TRUE(WriteContacts(written, 1, 1, true));
  testing::TempDir copy;
  const fs::path file = copy.path() / "pim.db";
  {
    // Another program keeps the store in WAL mode; its last change is still in the log when
    // the files are copied (as a backup or a sync tool would copy them, without -shm).
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(written.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other,
                           "PRAGMA journal_mode = WAL; PRAGMA wal_autocheckpoint = 0; "
                           "INSERT INTO contacts (first_name) VALUES ('Wal')",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    fs::copy_file(written, file);
    fs::copy_file(WithSuffix(written, "-wal"), WithSuffix(file, "-wal"));
    sqlite3_close(other);
  }
  EXPECT_EQ(CountContacts(file), 2);
  EXPECT_FALSE(fs::exists(WithSuffix(file, "-shm")));
  EXPECT_FALSE(fs::exists(WithSuffix(file, "-wal")));
}

}  // namespace
}  // namespace kovra
