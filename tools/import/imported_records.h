#pragma once
// What the importers read from a user's files, before any of it reaches a store: plain
// records, so that a file is parsed to its end (and judged whole) before the first write.

#include <cstdint>
#include <string>

#include "core/file_time.h"

namespace kovra::import {

// The five folders every message store has, in the order the searches walk them.
enum class MailFolder { kInbox, kOutbox, kDrafts, kSentItems, kDeletedItems };

// Message flags as the message store keeps them.
inline constexpr std::uint32_t kMessageFlagRead = 0x1;
inline constexpr std::uint32_t kMessageFlagUnsent = 0x8;

// One e-mail or text message.
struct ImportedMessage {
  MailFolder folder = MailFolder::kInbox;
  std::u16string subject;
  std::u16string senderName;
  std::u16string senderAddress;
  FileTime deliveryTime = 0;  // universal
  std::uint32_t flags = 0;
  // Header lines, a blank line and the body, byte for byte as the source holds them.
  std::string rawText;
};

// The call log's directions.
enum class CallDirection : std::int32_t { kMissed = 0, kIncoming = 1, kOutgoing = 2 };

// One entry of the call log.
struct ImportedCall {
  FileTime startTime = 0;  // universal
  FileTime endTime = 0;    // universal
  CallDirection direction = CallDirection::kMissed;
  std::u16string number;
  std::u16string name;  // empty when the other party is not among the contacts
};

}  // namespace kovra::import
