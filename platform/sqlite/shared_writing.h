#pragma once
// While an import or a sync writes a device's stores, a search beside it reads them as they
// were at the writer's last commit, and neither waits for the other: the stores go into
// SQLite's write-ahead log for as long as the run lasts, and back to the rollback journal when
// it ends (docs/device.md, "The stores").

#include <filesystem>
#include <string>
#include <vector>

#include "platform/sqlite/sqlite_handles.h"

namespace kovra::sqlite {

// One for each run that writes stores (an import, a sync), alive from before its first writer
// opens until after its last one closed. Every store that a writer shares (ShareWithSearches)
// while it lives stays in write-ahead mode, with a connection of its own open, so that the log
// and its index stay in place from one writer of the run to the next: a user who may read the
// stores but not write them can read a store in write-ahead mode only while they are there.
//
// When it ends, each store goes back to its rollback journal, which every reader can read
// whatever it may write. A store that a search holds open at that moment, for longer than
// kReturnWaitMilliseconds, stays in write-ahead mode until a later run ends: a sync never
// waits for a search for more than a moment.
class SharedWriting {
 public:
  SharedWriting();
  ~SharedWriting();
  SharedWriting(const SharedWriting&) = delete;
  SharedWriting& operator=(const SharedWriting&) = delete;

  // Adds the store to the run's: ShareWithSearches calls it.
  bool Share(sqlite3* db, std::string& error);
  // Gives every store back to its rollback journal and ends the run's sharing (the destructor
  // does it when nobody did); the stores that a search kept in write-ahead mode.
  std::vector<std::filesystem::path> End();

 private:
  struct SharedStore {
    std::filesystem::path file;
    ConnectionHandle keeper;
  };
  std::vector<SharedStore> stores_;
  bool active_ = false;  // the run's sharing, not one nested inside it
};

// How long the end of a run tries to give a store back to its rollback journal.
inline constexpr int kReturnWaitMilliseconds = 2000;

// Called by a store writer on its connection, outside any transaction, once the file holds its
// layout: never on another program's database, whose journal stays as it is. Puts the store in
// write-ahead mode for the rest of the run, waiting for a search that reads it in the rollback
// journal at most kWriterWaitMilliseconds, without keeping later searches from starting
// meanwhile. Does nothing without a SharedWriting alive. False, with the reason, when it
// cannot; the writer then refuses the store, as its first commit in the rollback journal would
// have had to wait for the same search.
bool ShareWithSearches(sqlite3* db, std::string& error);

}  // namespace kovra::sqlite
