#pragma once
// Reading a message's raw text the way the searches test it.

#include <cstddef>

#include "platform/message_store.h"

namespace kovra {

// Reads the raw text in reads of at most 1024 bytes, stopping after a short read or after
// maxBytes / 1024 reads, one character per byte: bytes 0x00 to 0x7F keep their value, bytes
// 0x80 to 0xFF become 0xFF80 to 0xFFFF (each byte taken as a signed number). out holds
// maxBytes + 1 units; the text is terminated and ends at its first zero byte, as the matchers
// read it. Gives its length; 0 when the message has no readable raw text.
std::size_t ReadRawText(Message& message, char16_t* out, std::size_t maxBytes);

}  // namespace kovra
