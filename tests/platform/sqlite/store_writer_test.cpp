// The shape the three store writers share: a transaction begun and committed the same way,
// one file's writes kept or taken back alone, and one outcome for an item written again.

#include "platform/sqlite/store_writer.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>

#include "platform/calls/call_log_writer.h"
#include "platform/messaging/messaging_store_writer.h"
#include "platform/pim/pim_store_writer.h"
#include "tests/support/temp_dir.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using sqlite::WriteOutcome;

std::u16string Numbered(const char16_t* prefix, int number) {
  std::u16string text = prefix;
  for (char c : std::to_string(number))
    text += static_cast<char16_t>(c);
  return text;
}

// One store's writer behind the shared shape, with the one thing each writes: item `number`.
struct Writer {
  std::unique_ptr<sqlite::StoreWriter> writer;
  std::function<WriteOutcome(int number, std::string& error)> put;
};

struct Store {
  const char* why;
  const char* file;
  const char* countSql;  // the items stored, read beside the writer
  Writer (*open)(const fs::path& file, std::string& error);
};

Writer OpenContacts(const fs::path& file, std::string& error) {
  std::unique_ptr<pim::PimStoreWriter> writer = pim::PimStoreWriter::Open(file, error);
  pim::PimStoreWriter* contacts = writer.get();
  return {std::move(writer), [contacts](int number, std::string& reason) {
            pim::PimItemValues contact(kPimFolderContacts);
            contact.SetText(PimProperty::kFirstName, Numbered(u"Ann ", number));
            return contacts->Put(contact, reason);
          }};
}

Writer OpenMessages(const fs::path& file, std::string& error) {
  std::unique_ptr<messaging::MessagingStoreWriter> writer =
      messaging::MessagingStoreWriter::Open(file, error);
  const std::optional<std::int64_t> store =
      writer ? writer->OpenOrCreateStore(u"Mail", error) : std::nullopt;
  if (!store)
    return {};
  messaging::MessagingStoreWriter* messages = writer.get();
  return {std::move(writer), [messages, store](int number, std::string& reason) {
            const std::u16string subject = Numbered(u"Report ", number);
            const std::string raw = "Subject: Report " + std::to_string(number) + "\r\n\r\n";
            messaging::NewMessage message;
            message.subject = subject;
            message.rawText =
                std::span(reinterpret_cast<const std::uint8_t*>(raw.data()), raw.size());
            return messages->AddMessageOnce(*store, messaging::FolderKind::kInbox, message, reason);
          }};
}

Writer OpenCalls(const fs::path& file, std::string& error) {
  std::unique_ptr<calls::CallLogWriter> writer = calls::CallLogWriter::Open(file, error);
  calls::CallLogWriter* calls = writer.get();
  return {std::move(writer), [calls](int number, std::string& reason) {
            calls::CallRecord call;
            call.startTime = call.endTime = 133'000'000'000'000'000 + FileTime(number) * 10'000'000;
            call.number = Numbered(u"555 ", number);
            return calls->Add(call, reason);
          }};
}

const Store kStores[] = {
    {"contacts", "pim.db", "SELECT count(*) FROM contacts", OpenContacts},
    {"messages", "messaging.db", "SELECT count(*) FROM message", OpenMessages},
    {"calls", "calllog.db", "SELECT count(*) FROM calls", OpenCalls},
};

class StoreWriterTest : public ::testing::Test {
 protected:
  // The items the store holds, as a reader beside the writer sees them; -1 when it cannot.
  int Count(const Store& store) {
    sqlite3* db = nullptr;
    int count = -1;
    if (sqlite3_open_v2((dir_.path() / store.file).c_str(), &db, SQLITE_OPEN_READONLY, nullptr) ==
        SQLITE_OK) {
      count = static_cast<int>(sqlite::QueryInteger(db, store.countSql).value_or(-1));
    }
    sqlite3_close(db);
    return count;
  }

  Writer Open(const Store& store) {
    std::string error;
    Writer writer = store.open(dir_.path() / store.file, error);
    EXPECT_NE(writer.writer, nullptr) << error;
    return writer;
  }

  kovra::testing::TempDir dir_;
};

TEST_F(StoreWriterTest, EveryWriterBeginsCommitsAndTakesBackTheSameWay) {
  for (const Store& store : kStores) {
    SCOPED_TRACE(store.why);
    Writer w = Open(store);
    ASSERT_NE(w.writer, nullptr);
    std::string error;
    ASSERT_TRUE(w.writer->Begin(error)) << error;
    EXPECT_FALSE(w.writer->Begin(error)) << "a second Begin while one runs";
    EXPECT_FALSE(error.empty());
    EXPECT_EQ(w.put(1, error), WriteOutcome::kAdded) << error;
    // A file taken back takes its own items only; the transaction goes on.
    ASSERT_TRUE(w.writer->BeginFile(error)) << error;
    EXPECT_EQ(w.put(2, error), WriteOutcome::kAdded) << error;
    ASSERT_TRUE(w.writer->EndFile(false, error)) << error;
    ASSERT_TRUE(w.writer->BeginFile(error)) << error;
    EXPECT_EQ(w.put(3, error), WriteOutcome::kAdded) << error;
    EXPECT_EQ(w.put(3, error), WriteOutcome::kUnchanged) << "the same item again";
    ASSERT_TRUE(w.writer->EndFile(true, error)) << error;
    EXPECT_EQ(Count(store), 0) << "nothing is seen before the commit";
    ASSERT_TRUE(w.writer->Commit(error)) << error;
    EXPECT_EQ(Count(store), 2);

    // Taken back by Rollback, and by a writer that ends before its commit.
    ASSERT_TRUE(w.writer->Begin(error)) << error;
    EXPECT_EQ(w.put(4, error), WriteOutcome::kAdded) << error;
    w.writer->Rollback();
    ASSERT_TRUE(w.writer->Begin(error)) << error;
    EXPECT_EQ(w.put(5, error), WriteOutcome::kAdded) << error;
    w = {};
    EXPECT_EQ(Count(store), 2);
  }
}

TEST_F(StoreWriterTest, NoFileNorCommitOutsideATransaction) {
  for (const Store& store : kStores) {
    SCOPED_TRACE(store.why);
    Writer w = Open(store);
    ASSERT_NE(w.writer, nullptr);
    std::string error;
    EXPECT_FALSE(w.writer->BeginFile(error));
    EXPECT_NE(error.find("no transaction"), std::string::npos) << error;
    error.clear();
    EXPECT_FALSE(w.writer->Commit(error));
    EXPECT_NE(error.find("no transaction"), std::string::npos) << error;
  }
}

// The call log orders the calls of one start by a number it gives from the highest one stored
// when its transaction begins: one read when the writer opened would repeat the number of a call
// that another writer added meanwhile, and the call would be refused.
TEST_F(StoreWriterTest, TheCallLogNumbersFromWhatIsStoredWhenItsTransactionBegins) {
  const fs::path file = dir_.path() / "calllog.db";
  std::string error;
  std::unique_ptr<calls::CallLogWriter> first = calls::CallLogWriter::Open(file, error);
  std::unique_ptr<calls::CallLogWriter> second = calls::CallLogWriter::Open(file, error);
  ASSERT_TRUE(first && second) << error;
  calls::CallRecord call;
  call.startTime = call.endTime = 133'000'000'000'000'000;
  call.number = u"555 1";
  ASSERT_TRUE(second->Begin(error)) << error;
  EXPECT_EQ(second->Add(call, error), WriteOutcome::kAdded) << error;
  ASSERT_TRUE(second->Commit(error)) << error;
  call.number = u"555 2";
  ASSERT_TRUE(first->Begin(error)) << error;
  EXPECT_EQ(first->Add(call, error), WriteOutcome::kAdded) << error;
  ASSERT_TRUE(first->Commit(error)) << error;
  EXPECT_EQ(Count(kStores[2]), 2);
  // Outside a transaction no number can be given.
  call.number = u"555 3";
  EXPECT_EQ(first->Add(call, error), WriteOutcome::kFailed);
  EXPECT_NE(error.find("no transaction"), std::string::npos) << error;
}

}  // namespace
}  // namespace kovra
