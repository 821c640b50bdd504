#pragma once
// What the mail importers read from a user's files, before any of it reaches a store.

#include <cstdint>
#include <string>

#include "core/file_time.h"
#include "platform/message_store.h"
#include "platform/messaging/messaging_schema.h"

namespace kovra::import {

// The five folders every message store has.
using MailFolder = messaging::FolderKind;

// Message flags as the message store keeps them.
inline constexpr std::uint32_t kMessageFlagRead = 0x1;
inline constexpr std::uint32_t kMessageFlagUnsent = MSGFLAG_UNSENT;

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

}  // namespace kovra::import
