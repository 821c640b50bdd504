#pragma once
// The layout of <device>/stores/messaging.db, shared by the store and its writer (documented in
// docs/messaging-store.md), and the entry ids the store hands out.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace kovra::messaging {

// Bumped when the layout changes incompatibly; a database of another version is not read.
inline constexpr int kSchemaVersion = 1;

// The five folders of every store, numbered in the order the searches walk them.
enum class FolderKind : std::int32_t {
  kInbox = 1,
  kOutbox = 2,
  kDrafts = 3,
  kSentItems = 4,
  kDeletedItems = 5,
};
inline constexpr int kFolderKindCount = 5;

inline constexpr char kSchemaSql[] = R"sql(
CREATE TABLE IF NOT EXISTS message_store (
  id INTEGER PRIMARY KEY,
  display_name TEXT
);
CREATE TABLE IF NOT EXISTS folder (
  id INTEGER PRIMARY KEY,
  store_id INTEGER NOT NULL REFERENCES message_store(id),
  kind INTEGER NOT NULL CHECK (kind BETWEEN 1 AND 5),
  UNIQUE (store_id, kind)
);
CREATE TABLE IF NOT EXISTS message (
  id INTEGER PRIMARY KEY,
  folder_id INTEGER NOT NULL REFERENCES folder(id),
  subject TEXT,
  sender_name TEXT,
  sender_address TEXT,
  delivery_time INTEGER,
  flags INTEGER,
  raw_text BLOB
);
CREATE INDEX IF NOT EXISTS message_by_folder ON message (folder_id, id);
)sql";

// An entry id is one byte naming what it points to, then the row id, 8 bytes little-endian.
enum class EntryKind : std::uint8_t { kStore = 'S', kFolder = 'F', kMessage = 'M' };
inline constexpr std::size_t kEntryIdBytes = 9;

std::vector<std::uint8_t> MakeEntryId(EntryKind kind, std::int64_t rowId);

// The row id of an entry id of this kind; nothing for anything else.
std::optional<std::int64_t> ParseEntryId(EntryKind kind, std::span<const std::uint8_t> entryId);

// Where a device keeps its messaging store.
std::filesystem::path MessagingDatabasePath(const std::filesystem::path& deviceFolder);

}  // namespace kovra::messaging
