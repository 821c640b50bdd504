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
// device would block the open), is no database, cannot be read by this user, or stays busy
// past kReaderWaitMilliseconds. A store that is there but cannot be read is noted for
// TakeStoresLeftOut.
//
// The connection may write in two cases only, both SQLite's own recovery: a writer killed
// half-way in the rollback journal left a hot journal, which the first reader rolls back; and
// a store in write-ahead mode (while an import or sync runs, or after one was killed) gets the
// -wal and -shm files its log needs while the connection is open, and the last connection to
// close folds the log into the store and removes both. A user who may read the stores but not
// write them reads a store in write-ahead mode through its -wal and -shm files when they are
// there. Statements of the connection cannot write (query_only).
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

// For a file opened for writing and then refused (another program's database, a newer layout):
// its connection closes without folding a write-ahead log the file's own program left into it
// or removing that log, so that the file and its log stay byte for byte as they were.
void LeaveAsItIs(sqlite3* db);

// A store that a read had to leave out, with the reason in words that follow its path: "is
// busy (another program holds it)", "cannot be read (REASON)".
struct StoreLeftOut {
  std::filesystem::path file;
  std::string reason;
  bool operator==(const StoreLeftOut&) const = default;
};

// The stores that reads left out since the last call; each named once.
std::vector<StoreLeftOut> TakeStoresLeftOut();

}  // namespace kovra::sqlite
