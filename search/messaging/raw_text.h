#pragma once
// Reading a message's raw text the way the searches test it, and finding a query in it.
//
// A raw text is kept as the bytes read, each standing for one 16-bit unit: bytes 0x00 to 0x7F
// for the unit of their value, bytes 0x80 to 0xFF for the units 0xFF80 to 0xFFFF (each byte
// taken as a signed number). Units are made only of what is copied out, such as the recipients;
// the content, up to 10 KiB of every message, is searched in its bytes.

#include <cstddef>
#include <string_view>

#include "core/search_request.h"
#include "platform/message_store.h"

namespace kovra {

// The unit a raw-text byte stands for.
constexpr char16_t UnitOfRawByte(char byte) {
  return static_cast<char16_t>(static_cast<signed char>(byte));
}

// Reads the raw text in reads of at most 1024 bytes, stopping after a short read or after
// maxBytes / 1024 reads, into out (maxBytes bytes). The text ends at its first zero byte, as
// the matchers read it. Gives its length; 0 when the message has no readable raw text.
std::size_t ReadRawText(Message& message, char* out, std::size_t maxBytes);

// Replaces dest with the units of a raw text's bytes, cut to destUnits - 1 characters.
void CopyRawTextUnits(char16_t* dest, std::size_t destUnits, std::string_view rawText);

// A search's query against raw texts under its case policy. Such a text holds only the 256
// units that bytes become, and the platform folds unit by unit, so folding each of the 256
// once per search tells what folding a text in place would do; and a hit can start only at a
// byte that becomes the query's first unit, which is looked for in the bytes as they are.
class RawTextQuery {
 public:
  // Folds the 256 units as the case policy of the search that is starting asks. `query` is
  // already folded by the same policy.
  void Prepare(const char16_t* query);

  // What the case policy makes of the unit a byte stands for.
  char16_t FoldedUnitOf(char byte) const { return folded_[static_cast<unsigned char>(byte)]; }

  // Whether the query occurs in the units of rawText, folded, which holds no zero byte: what
  // FindText tells of those units folded in place and terminated at the end of rawText.
  bool FoundIn(std::string_view rawText) const;

 private:
  bool RestMatchesAt(const char* text) const;

  char16_t folded_[256] = {};
  char16_t query_[kQueryUnits] = {};
  std::size_t queryLength_ = 0;
  // The bytes that become the query's first unit: one, or two for a letter when case is
  // folded.
  char startBytes_[256] = {};
  std::size_t startCount_ = 0;
};

}  // namespace kovra
