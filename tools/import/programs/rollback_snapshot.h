#pragma once
// A copy of a program's SQLite database in rollback-journal mode, taken without a lock. A
// reader of such a database holds off the program's writes while it reads, and a program
// that does not wait for readers (Chatty does not) then fails to save what it was writing.
// So the file is copied whole while no write is under way, and read from memory.

#include <filesystem>
#include <string>

namespace kovra::import {

enum class SnapshotOutcome {
  kTaken,
  // The file is no SQLite database in rollback-journal mode (WAL mode, empty, no database):
  // SQLite's own read-only open reads it, and says what it is.
  kNotRollbackMode,
  // A write of the program stayed under way for the whole wait.
  kBusy,
  // A journal that no one holds: the program was stopped in the middle of a write.
  kCutOff,
  kFailed,
};

// Copies the file, open as `fd`, into `bytes` once it stands still: no journal beside it, the
// same size, times and change counter before and after the copy. Waits for a write under way up
// to `waitMilliseconds`. The reason of kFailed goes to `error`.
SnapshotOutcome TakeSnapshot(const std::filesystem::path& file, int fd, int waitMilliseconds,
                             std::string& bytes, std::string& error);

}  // namespace kovra::import
