#pragma once
// What a search hit keeps of its message: the message's entry id, by which opening the hit
// finds the message again.

#include <cstddef>
#include <cstdint>
#include <span>

namespace kovra {

// The device's store hands out entry ids far shorter than this.
inline constexpr std::size_t kEntryIdMaxBytes = 64;

struct EntryId {
  std::uint32_t byteCount;
  std::uint8_t bytes[kEntryIdMaxBytes];
};

// Keeps a copy of an entry id. One too long for the record is not kept at all (a byte count of
// 0), so that opening the hit fails quietly instead of opening some other message.
void CopyEntryId(EntryId& out, std::span<const std::uint8_t> entryId);

}  // namespace kovra
