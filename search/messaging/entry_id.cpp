/*
 * Copies an entry id into a fixed-size record: 64 bytes fit, 65 just set the count to 0.
 */
#include "search/messaging/entry_id.h"

#include <algorithm>

namespace kovra {

void CopyEntryId(EntryId& out, std::span<const std::uint8_t> entryId) {
  if (entryId.size() > kEntryIdMaxBytes) {
    out.byteCount = 0;
    return;
  }
  std::copy(entryId.begin(), entryId.end(), out.bytes);
  out.byteCount = static_cast<std::uint32_t>(entryId.size());
}

}  // namespace kovra
