/*
 * Packs row ids into the 9-byte entry ids the store hands out, unpacks them again, and places the
 * database file under the device folder.
 */
#include "platform/messaging/messaging_schema.h"

namespace kovra::messaging {

std::vector<std::uint8_t> MakeEntryId(EntryKind kind, std::int64_t rowId) {
  std::vector<std::uint8_t> id;
  AssignEntryId(id, kind, rowId);
  return id;
}

void AssignEntryId(std::vector<std::uint8_t>& id, EntryKind kind, std::int64_t rowId) {
  id.resize(kEntryIdBytes);
  id[0] = static_cast<std::uint8_t>(kind);
  // Going through unsigned keeps the shifts well defined for a negative id; message row 258
  // becomes 'M', 2, 1 and six zero bytes.
  const auto value = static_cast<std::uint64_t>(rowId);
  for (std::size_t i = 0; i < 8; ++i)
    id[1 + i] = static_cast<std::uint8_t>(value >> (8 * i));
}

std::optional<std::int64_t> ParseEntryId(EntryKind kind, std::span<const std::uint8_t> entryId) {
  // The size is tested first, so an empty id never has its first byte read.
  if (entryId.size() != kEntryIdBytes || entryId[0] != static_cast<std::uint8_t>(kind)) {
    return std::nullopt;
  }
  std::uint64_t value = 0;
  for (std::size_t i = 0; i < 8; ++i)
    value |= std::uint64_t{entryId[1 + i]} << (8 * i);
  return static_cast<std::int64_t>(value);
}

std::filesystem::path MessagingDatabasePath(const std::filesystem::path& deviceFolder) {
  return deviceFolder / "stores" / "messaging.db";
}

}  // namespace kovra::messaging
