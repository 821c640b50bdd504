#pragma once
// The one way a store's SQLite file is opened: for reading by the searches and the viewers,
// for writing by the demo generator and the importers (docs/device.md, "The stores").

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "platform/sqlite/sqlite_handles.h"

namespace kovra::sqlite {

// How long a search waits for another program that holds a store before it gives up on it,
// the same for every store: a search blocks the page, and an import holds a store for as long
// as it commits a batch.
inline constexpr int kReaderWaitMilliseconds = 1000;
// A search holds its snapshot until it ends, which takes seconds on a large store; a writer
// waits for it rather than fail an import.
inline constexpr int kWriterWaitMilliseconds = 60'000;

// Opens a store for reading; null when it is missing, is not a regular file (a FIFO or a
// device would block the open), is no database, or stays busy past kReaderWaitMilliseconds.
//
// The connection may write in one case only: a writer that was killed half-way left a hot
// journal, and the first reader rolls it back, so every search sees the store as it was
// before the interrupted transaction. Statements of the connection cannot write
// (query_only).
ConnectionHandle OpenStoreForReading(const std::filesystem::path& file);

// Opens a store for writing, creating the file and its folder when missing. Null, with the
// reason (naming the file) in error, when the path is not a regular file or cannot be opened.
ConnectionHandle OpenStoreForWriting(const std::filesystem::path& file, std::string& error);

// What a store file holds before a writer touches it.
struct StoreLayout {
  std::int64_t version = 0;  // user_version
  std::int64_t objects = 0;  // tables, indexes, views and triggers
  bool empty() const { return version == 0 && objects == 0; }
};
// False, with the reason, when the file is no database.
bool ReadStoreLayout(sqlite3* db, StoreLayout& layout, std::string& error);

// The stores that a read gave up on because another program held them, since the last call;
// each named once.
std::vector<std::filesystem::path> TakeBusyStores();

}  // namespace kovra::sqlite
