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

// The case policy applied to texts made by ReadRawText. Such a text holds only the 256 units
// that bytes become, and the platform folds unit by unit, so folding each of the 256 once per
// search tells what folding in place would do, and doing just that costs a fraction of it over
// 10 KiB of every message.
class RawTextFolding {
 public:
  // Folds the 256 units as the case policy of the search that is starting asks.
  void Prepare();
  // Folds a text made by ReadRawText, in place.
  void Apply(char16_t* text, std::size_t length) const;

 private:
  char16_t folded_[256];
  bool unchanged_ = true;     // the policy keeps case
  bool lettersOnly_ = false;  // it changes "a" to "z" alone, as for every 8-bit raw text
};

// Whether query occurs in the first `length` units of text, which hold no zero unit: what
// FindText tells of the same text terminated at `length`, found many units at a time, as the
// content of every e-mail is 10 KiB long.
bool RawTextContains(const char16_t* text, std::size_t length, const char16_t* query);

}  // namespace kovra
