#pragma once
// The generated messages of the demo device and of the benchmarks: two e-mail stores and the
// "SMS" store, the same messages for the same counts on every run and machine.

#include <cstddef>
#include <filesystem>
#include <string>

namespace kovra::demo {

struct DemoMessageCounts {
  std::size_t emails = 60;        // spread over the two e-mail stores
  std::size_t textMessages = 40;  // in the "SMS" store
  // Raw texts of e-mails take between these many bytes (headers included).
  std::size_t minRawBytes = 400;
  std::size_t maxRawBytes = 16 * 1024;
};

// Adds the messages to the messaging store of the device at deviceFolder, creating it when
// needed, in one transaction. All five folders of each store get messages; drafts and the
// outbox hold unsent messages without a delivery time; some e-mails carry a Reply-To header
// before their To header, bodies longer than the searches read, and 8-bit bytes (Latin-1).
// Delivery times are universal, one message every few hours back from 1 December 2026.
bool WriteDemoMessages(const std::filesystem::path& deviceFolder, const DemoMessageCounts& counts,
                       std::string& error);

}  // namespace kovra::demo
