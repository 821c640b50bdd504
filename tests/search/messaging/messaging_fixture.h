#pragma once
// A temporary device in a time zone far from UTC, with a messaging store filled through the
// store's writer, the default options, and match case off.

#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/system_time.h"
#include "platform/messaging/messaging_store_writer.h"
#include "tests/support/temp_device.h"
#include "tests/support/universal_time.h"

namespace kovra::testing {

// Tokyo keeps UTC+9 all year: 20:00 UTC is 05:00 of the next local day.
inline constexpr char kTestTimeZone[] = "Asia/Tokyo";

SystemTime Day(int year, int month, int day);

// One message to store, with texts as UTF-16 and the raw text as bytes.
struct TestMessage {
  std::optional<std::u16string> subject;
  std::optional<std::u16string> senderName;
  std::optional<std::u16string> senderAddress;
  std::optional<FileTime> deliveryTime;
  std::optional<std::int32_t> flags;
  std::optional<std::string> rawText;
};

class MessagingSearchTest : public ::testing::Test {
 protected:
  MessagingSearchTest();
  ~MessagingSearchTest() override;

  std::int64_t Store(std::u16string_view displayName);
  void Add(std::int64_t store, messaging::FolderKind folder, const TestMessage& message);
  // Ends the writing, so the searches see every message.
  void CloseWriter();
  std::filesystem::path databaseFile() const;

  // Runs a search on a copy of the query and gives the copy as the search left it.
  std::u16string RunEmail(std::u16string_view query);
  std::u16string RunSms(std::u16string_view query);

 private:
  std::string savedZone_;
  bool hadZone_ = false;
  std::unique_ptr<TempDevice> device_;
  std::unique_ptr<messaging::MessagingStoreWriter> writer_;
};

}  // namespace kovra::testing
