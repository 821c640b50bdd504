#include "platform/sqlite/store_file.h"

#include <gtest/gtest.h>
#include <poll.h>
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
#include "platform/sqlite/shared_writing.h"
#include "tests/support/as_nobody.h"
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
  std::shared_ptr<messaging::MessagingStoreWriter> writer =
      messaging::MessagingStoreWriter::Open(file, error);
  if (!writer)
    return nullptr;
  const std::optional<std::int64_t> store = writer->OpenOrCreateStore(u"Mail", error);
  if (!store || !writer->Begin(error))
    return nullptr;
  for (int i = first; i < first + count; ++i) {
    const std::u16string subject = Numbered(u"Report ", i);
    const std::vector<std::uint8_t> raw(kFiller.size(), 'f');
    messaging::NewMessage message;
    message.subject = subject;
    message.rawText = raw;
    if (!writer->AddMessage(*store, messaging::FolderKind::kInbox, message, error))
      return nullptr;
  }
  return !commit || writer->Commit(error) ? writer : nullptr;
}

int CountMessages(const fs::path& file) {
  messaging::SqliteMessageStore service(file);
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
  return messaging::MessagingStoreWriter::Open(file, error) ? std::string() : error;
}

std::shared_ptr<void> WriteCalls(const fs::path& file, int first, int count, bool commit) {
  std::string error;
  std::shared_ptr<calls::CallLogWriter> writer = calls::CallLogWriter::Open(file, error);
  if (!writer || !writer->Begin(error))
    return nullptr;
  for (int i = first; i < first + count; ++i) {
    calls::CallRecord call;
    call.startTime = call.endTime = 133'000'000'000'000'000 + FileTime(i) * 10'000'000;
    call.number = Numbered(u"555 ", i);
    call.note = kFiller;
    if (writer->Add(call, error) != sqlite::WriteOutcome::kAdded)
      return nullptr;
  }
  return !commit || writer->Commit(error) ? writer : nullptr;
}

int CountCalls(const fs::path& file) {
  calls::SqliteCallLog service(file);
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
  return calls::CallLogWriter::Open(file, error) ? std::string() : error;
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

// What a search finds in the store, as "COUNT" or "COUNT REASON" for a store it left out.
std::string SearchOutcome(const Store& store, const fs::path& file) {
  std::string outcome = std::to_string(store.count(file));
  for (const sqlite::StoreLeftOut& left : sqlite::TakeStoresLeftOut())
    outcome += ' ' + left.reason;
  return outcome;
}

// The same, for a user who may read the stores but not write them; nullopt when the tests do
// not run as root and so cannot be that user.
std::optional<std::string> SearchOutcomeAsNobody(const Store& store, const fs::path& file) {
  return testing::RunAsNobody([&] { return SearchOutcome(store, file); });
}

// The journal the store's header names: 1 the rollback journal, 2 the write-ahead log.
int JournalOf(const fs::path& file) {
  const std::string header = testing::ReadHostBytes(file);
  return header.size() > 18 ? header[18] : 0;
}

// An import in a child process beside the test's searches: a run that shares the store, with
// `committed` items committed, then 3000 more written into the store but not committed. Told
// 'c', it drops those and commits one item; told 'e', it ends its run. It answers each step
// with the same letter ('x' when the step failed).
class ChildImport {
 public:
  ChildImport(const Store& store, const fs::path& file, int committed) {
    int up[2], down[2];
    if (pipe(up) != 0 || pipe(down) != 0)
      return;
    pid_ = fork();
    if (pid_ != 0) {
      close(up[1]);
      close(down[0]);
      from_ = up[0];
      to_ = down[1];
      return;
    }
    close(up[0]);
    close(down[1]);
    const auto say = [&](char letter) { return write(up[1], &letter, 1) == 1; };
    const auto hear = [&] {
      char letter = 0;
      return read(down[0], &letter, 1) == 1 ? letter : '\0';
    };
    sqlite::SharedWriting run;
    std::shared_ptr<void> pending;
    if ((committed > 0 && !store.write(file, 1, committed, true)) ||
        !(pending = store.write(file, 100, 3000, false)) || !say('w') || hear() != 'c') {
      _exit(1);
    }
    pending.reset();
    if (!say(store.write(file, 5000, 1, true) ? 'c' : 'x') || hear() != 'e')
      _exit(1);
    _exit(say(run.End().empty() ? 'e' : 'x') ? 0 : 1);
  }
  ~ChildImport() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
    close(from_);
    close(to_);
  }

  // Whether the child answered `letter` within a minute, which only a child blocked by a lock
  // takes.
  bool Answered(char letter) {
    pollfd ready = {from_, POLLIN, 0};
    char got = 0;
    return poll(&ready, 1, 60'000) == 1 && read(from_, &got, 1) == 1 && got == letter;
  }
  void Tell(char letter) { ASSERT_EQ(write(to_, &letter, 1), 1); }
  // Kills the child in the middle of its import.
  void Kill() {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
    pid_ = -1;
  }
  bool ExitedWell() {
    int status = 0;
    const bool well =
        waitpid(pid_, &status, 0) == pid_ && WIFEXITED(status) && WEXITSTATUS(status) == 0;
    pid_ = -1;
    return well;
  }

 private:
  pid_t pid_ = -1;
  int from_ = -1;
  int to_ = -1;
};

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

    // Regression: a user who may not write the stores could not roll the journal back and
    // found nothing, without a word. The store is named, with what it takes.
    testing::LetOthersRead(device_.path());
    sqlite::TakeStoresLeftOut();
    if (const auto outcome = SearchOutcomeAsNobody(store, file)) {
      EXPECT_EQ(*outcome,
                "-1 cannot be read (an import that was cut off left its -journal, which only a "
                "user who may write to the stores folder can roll back)");
    }
    EXPECT_EQ(store.count(file), 2);
    EXPECT_FALSE(fs::exists(WithSuffix(file, "-journal")));
    EXPECT_TRUE(store.write(file, 3, 1, true));
    EXPECT_EQ(store.count(file), 3);
  }
}

// Regression: a search waited 10 s for each store another program held, and said nothing.
TEST_F(StoreFileTest, AStoreAnotherProgramHoldsIsLeftAfterAShortWaitAndNamed) {
  sqlite::TakeStoresLeftOut();
  for (const Store& store : kStores) {
    SCOPED_TRACE(store.file);
    const fs::path file = StoreFile(store);
    ASSERT_TRUE(store.write(file, 1, 1, true));
    sqlite3* other = nullptr;
    ASSERT_EQ(sqlite3_open(file.c_str(), &other), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(other, "BEGIN EXCLUSIVE", nullptr, nullptr, nullptr), SQLITE_OK);

    EXPECT_EQ(store.count(file), -1);
    EXPECT_EQ(sqlite::TakeStoresLeftOut(),
              (std::vector<sqlite::StoreLeftOut>{{file, "is busy (another program holds it)"}}));

    sqlite3_exec(other, "COMMIT", nullptr, nullptr, nullptr);
    sqlite3_close(other);
    EXPECT_EQ(store.count(file), 1);
    EXPECT_TRUE(sqlite::TakeStoresLeftOut().empty());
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

// Regression: a search while an import ran waited a second and then found nothing in the store
// the import was writing, and an import waited for every search to end before it committed.
TEST_F(StoreFileTest, ASearchDuringAnImportSeesItsLastCommitAtOnceAndNeitherWaits) {
  for (const Store& store : kStores) {
    SCOPED_TRACE(store.file);
    const fs::path file = StoreFile(store);
    ASSERT_TRUE(store.write(file, 1, 2, true));
    testing::LetOthersRead(device_.path());
    sqlite::TakeStoresLeftOut();

    ChildImport import(store, file, 0);
    ASSERT_TRUE(import.Answered('w'));
    EXPECT_EQ(SearchOutcome(store, file), "2");
    if (const auto outcome = SearchOutcomeAsNobody(store, file)) {
      EXPECT_EQ(*outcome, "2");
    }

    // A search that keeps reading while the import commits.
    sqlite3* search = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &search, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(search, "BEGIN; SELECT count(*) FROM sqlite_schema", nullptr, nullptr,
                           nullptr),
              SQLITE_OK);
    import.Tell('c');
    EXPECT_TRUE(import.Answered('c'));
    sqlite3_close(search);
    EXPECT_EQ(SearchOutcome(store, file), "3");

    // At the end of the run the store is back in its rollback journal, which every reader
    // reads, with no file of the log left.
    import.Tell('e');
    EXPECT_TRUE(import.Answered('e'));
    EXPECT_TRUE(import.ExitedWell());
    EXPECT_EQ(JournalOf(file), 1);
    EXPECT_FALSE(fs::exists(WithSuffix(file, "-wal")));
    EXPECT_FALSE(fs::exists(WithSuffix(file, "-shm")));
  }
}

TEST_F(StoreFileTest, AnImportKilledInItsRunLeavesItsLastCommitForEveryReader) {
  for (const Store& store : kStores) {
    SCOPED_TRACE(store.file);
    const fs::path file = StoreFile(store);
    {
      ChildImport import(store, file, 2);
      ASSERT_TRUE(import.Answered('w'));
      import.Kill();
    }
    ASSERT_TRUE(fs::exists(WithSuffix(file, "-wal")));
    testing::LetOthersRead(device_.path());
    sqlite::TakeStoresLeftOut();

    // A reader who may not write reads the log the import left as it is.
    if (const auto outcome = SearchOutcomeAsNobody(store, file)) {
      EXPECT_EQ(*outcome, "2");
    }
    EXPECT_EQ(SearchOutcome(store, file), "2");
    EXPECT_FALSE(fs::exists(WithSuffix(file, "-wal")));

    // The next run gives the store back to its rollback journal.
    {
      sqlite::SharedWriting run;
      ASSERT_TRUE(store.write(file, 3, 1, true));
      EXPECT_TRUE(run.End().empty());
    }
    EXPECT_EQ(JournalOf(file), 1);
    if (const auto outcome = SearchOutcomeAsNobody(store, file)) {
      EXPECT_EQ(*outcome, "3");
    }
  }
}

TEST_F(StoreFileTest, AStoreASearchHoldsAsARunEndsStaysInItsLogAndIsNamedToWhoCannotReadIt) {
  const Store& store = kStores[1];
  const fs::path file = StoreFile(store);
  {
    sqlite::SharedWriting run;
    ASSERT_TRUE(store.write(file, 1, 1, true));
    sqlite3* search = nullptr;
    ASSERT_EQ(sqlite3_open_v2(file.c_str(), &search, SQLITE_OPEN_READWRITE, nullptr), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(search, "SELECT count(*) FROM sqlite_schema", nullptr, nullptr, nullptr),
              SQLITE_OK);
    EXPECT_EQ(run.End(), std::vector<fs::path>{file});
    sqlite3_close(search);
  }
  EXPECT_EQ(JournalOf(file), 2);
  testing::LetOthersRead(device_.path());
  sqlite::TakeStoresLeftOut();
  if (const auto outcome = SearchOutcomeAsNobody(store, file)) {
    EXPECT_EQ(*outcome,
              "-1 cannot be read (it is in write-ahead mode without its -wal and -shm files, "
              "which only a user who may write to the stores folder can make)");
  }
  EXPECT_EQ(SearchOutcome(store, file), "1");
  EXPECT_FALSE(fs::exists(WithSuffix(file, "-shm")));
  {
    sqlite::SharedWriting run;
    ASSERT_TRUE(store.write(file, 2, 1, true));
  }
  EXPECT_EQ(JournalOf(file), 1);
  if (const auto outcome = SearchOutcomeAsNobody(store, file)) {
    EXPECT_EQ(*outcome, "2");
  }
}

}  // namespace
}  // namespace kovra
