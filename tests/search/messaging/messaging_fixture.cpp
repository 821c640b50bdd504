/*
 * Prepares the process and the store for each messaging search test and undoes it afterwards. The
 * constructor opens a writer and begins a transaction, Store gives the id that Add files messages
 * under, and the first RunEmail or RunSms commits through CloseWriter. That drops the writer, so
 * stores and messages must be in place before the first search. The time zone, options and match
 * case are shared by the whole process, so the constructor sets them anew for each test.
 */
#include "tests/search/messaging/messaging_fixture.h"

#include <cstdlib>
#include <ctime>
#include <span>

#include "core/search_request.h"
#include "core/text.h"
#include "options/search_options.h"
#include "platform/messaging/messaging_schema.h"
#include "search/messaging/email_search.h"
#include "search/messaging/sms_search.h"

namespace kovra::testing {

SystemTime Day(int year, int month, int day) {
  SystemTime fields{};
  fields.year = static_cast<std::uint16_t>(year);
  fields.month = static_cast<std::uint16_t>(month);
  fields.day = static_cast<std::uint16_t>(day);
  return fields;
}

MessagingSearchTest::MessagingSearchTest() {
  // The value is copied because setenv may invalidate the pointer from getenv, and the flag tells
  // an unset zone from one set to an empty string.
  if (const char* zone = std::getenv("TZ")) {
    hadZone_ = true;
    savedZone_ = zone;
  }
  setenv("TZ", kTestTimeZone, 1);
  tzset();
  device_ = std::make_unique<TempDevice>();
  std::string error;
  writer_ = messaging::MessagingStoreWriter::Open(databaseFile(), error);
  EXPECT_NE(writer_, nullptr) << error;
  // One transaction for everything a test writes.
  EXPECT_TRUE(writer_->Begin(error)) << error;
  searchOptions = SearchOptions{};
  ApplyDefaultOptions();
  searchRequest.matchCase = 0;
}

MessagingSearchTest::~MessagingSearchTest() {
  // The writer goes before the device, whose folder holds its open database.
  writer_.reset();
  device_.reset();
  if (hadZone_) {
    setenv("TZ", savedZone_.c_str(), 1);
  } else {
    unsetenv("TZ");
  }
  tzset();
}

std::int64_t MessagingSearchTest::Store(std::u16string_view displayName) {
  std::string error;
  const std::optional<std::int64_t> id = writer_->OpenOrCreateStore(displayName, error);
  EXPECT_TRUE(id) << error;
  return id.value_or(-1);
}

void MessagingSearchTest::Add(std::int64_t store, messaging::FolderKind folder,
                              const TestMessage& message) {
  messaging::NewMessage added;
  if (message.subject)
    added.subject = *message.subject;
  if (message.senderName)
    added.senderName = *message.senderName;
  if (message.senderAddress)
    added.senderAddress = *message.senderAddress;
  added.deliveryTime = message.deliveryTime;
  added.flags = message.flags;
  if (message.rawText) {
    // The span borrows the bytes of message, which outlives the AddMessage call.
    added.rawText = std::span(reinterpret_cast<const std::uint8_t*>(message.rawText->data()),
                              message.rawText->size());
  }
  std::string error;
  ASSERT_TRUE(writer_->AddMessage(store, folder, added, error)) << error;
}

void MessagingSearchTest::CloseWriter() {
  // Tests may close the writer themselves and then run several searches, so later calls do
  // nothing.
  if (!writer_)
    return;
  std::string error;
  EXPECT_TRUE(writer_->Commit(error)) << error;
  writer_.reset();
}

std::filesystem::path MessagingSearchTest::databaseFile() const {
  return messaging::MessagingDatabasePath(device_->folder());
}

namespace {

template <typename Search>
std::u16string RunOnCopy(Search search, std::u16string_view query) {
  char16_t queryText[kQueryUnits];
  CopyTextUnits(queryText, kQueryUnits, query.data(), query.size());
  // The 1 stands for a completed search, not for a hit: tests that expect no results pass here
  // too.
  EXPECT_EQ(search(queryText), 1);
  return queryText;
}

}  // namespace

std::u16string MessagingSearchTest::RunEmail(std::u16string_view query) {
  CloseWriter();
  return RunOnCopy(SearchEmail, query);
}

std::u16string MessagingSearchTest::RunSms(std::u16string_view query) {
  CloseWriter();
  return RunOnCopy(SearchSms, query);
}

}  // namespace kovra::testing
