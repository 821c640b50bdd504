#pragma once
// The layout of <device>/stores/messaging.db, shared by the store and its writer (documented in
// docs/messaging-store.md), and the entry ids the store hands out.

#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <vector>

namespace kovra::messaging {

// Bumped when the layout changes. The searches read every version from the oldest readable
// one on; the writer brings an older store up to this one when it opens it.
inline constexpr int kSchemaVersion = 2;
inline constexpr int kOldestReadableSchemaVersion = 1;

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
  raw_text BLOB,
  identity TEXT
);
CREATE INDEX IF NOT EXISTS message_by_folder ON message (folder_id, id);
CREATE INDEX IF NOT EXISTS message_by_identity ON message (folder_id, identity);
)sql";

// Version 1 to 2: every message gets the identity by which its folder knows it again (filled
// in by the writer for the messages already there), indexed per folder.
inline constexpr char kAddIdentitySql[] = "ALTER TABLE message ADD COLUMN identity TEXT";
inline constexpr char kIndexIdentitySql[] =
    "CREATE INDEX message_by_identity ON message (folder_id, identity)";

// An entry id is one byte naming what it points to, then the row id, 8 bytes little-endian.
enum class EntryKind : std::uint8_t { kStore = 'S', kFolder = 'F', kMessage = 'M' };
inline constexpr std::size_t kEntryIdBytes = 9;

std::vector<std::uint8_t> MakeEntryId(EntryKind kind, std::int64_t rowId);
// The same entry id written over `id`, whose memory is reused.
void AssignEntryId(std::vector<std::uint8_t>& id, EntryKind kind, std::int64_t rowId);

// The row id of an entry id of this kind; nothing for anything else.
std::optional<std::int64_t> ParseEntryId(EntryKind kind, std::span<const std::uint8_t> entryId);

// Where a device keeps its messaging store.
std::filesystem::path MessagingDatabasePath(const std::filesystem::path& deviceFolder);

}  // namespace kovra::messaging
