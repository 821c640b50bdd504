#include "tools/sync/device_sync.h"

#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <system_error>
#include <utility>

#include "platform/sqlite/shared_writing.h"
#include "tools/import/mail_files.h"
#include "tools/import/messaging_import.h"
#include "tools/import/programs/program_import.h"
#include "tools/sync/maildir_scan.h"
#include "tools/sync/source_walk.h"
#include "tools/sync/sync_state.h"
#include "tools/sync/unit_import.h"

namespace kovra::sync {
namespace {

namespace fs = std::filesystem;

class SourceSync {
 public:
  SourceSync(const fs::path& device, const SyncSource& source, SyncState& state,
             SyncObserver& observer, SyncTotals& totals)
      : device_(device), source_(source), state_(state), observer_(observer), totals_(totals) {
    if (!source.mailStore.empty())
      options_.mailStore = source.mailStore;
  }

  void Run() {
    const fs::path path = fs::absolute(source_.path);
    std::error_code ec;
    const fs::file_status status = fs::status(path, ec);
    if (!fs::exists(status)) {
      Fail(ec && ec != std::errc::no_such_file_or_directory ? ec.message() : "missing");
      return;
    }
    if (access(path.c_str(), fs::is_directory(status) ? R_OK | X_OK : R_OK) != 0) {
      Fail(std::strerror(errno));
      return;
    }
    const SourceWalk walk = WalkSource(path);
    for (const std::string& note : walk.notes)
      Tell(note);
    // A FIFO, a socket or a device is nobody's export, and reading one could block the sync.
    if (walk.units.empty() && !fs::is_directory(status)) {
      Fail("not a kind kovra-device imports");
      return;
    }
    for (const ImportUnit& unit : walk.units) {
      if (unit.kind == UnitKind::kMaildir)
        SyncMaildir(unit.path);
      else
        SyncFile(unit);
    }
  }

 private:
  void Fail(const std::string& why) {
    ++totals_.sourcesFailed;
    observer_.SourceFailed(source_, why);
  }

  void Tell(const std::string& line) {
    if (!IsListingFailure(line)) {
      observer_.SourceNote(source_, line);
      return;
    }
    ++totals_.problems;
    observer_.SourceProblem(source_, line);
  }

  // True when the file is new or changed; its stamp then goes to `changed`.
  bool Changed(const fs::path& file, StampedPaths& changed, bool writtenOnly = false) {
    observer_.FilesChecked(1);
    FileStamp stamp;
    // A file that cannot be stamped is read: its import says why it fails.
    const bool stamped = StampOf(file, stamp);
    if (stamped && writtenOnly)
      stamp.changedNanoseconds = 0;
    if (stamped && state_.Unchanged(file.native(), stamp)) {
      ++totals_.filesUnchanged;
      return false;
    }
    changed.emplace_back(file, stamped ? stamp : FileStamp{-1, 0, 0, 0, 0});
    return true;
  }

  static std::uint64_t Bytes(const StampedPaths& files) {
    std::uint64_t bytes = 0;
    for (const auto& [file, stamp] : files)
      bytes += static_cast<std::uint64_t>(std::max<std::int64_t>(stamp.size, 0));
    return bytes;
  }

  // After the import committed, never before: a sync killed in between reads the files again.
  void Done(const fs::path& unit, const import::ImportResult& result, std::size_t filesRead,
            StampedPaths taken, const StampedPaths& wholeFolders = {}) {
    totals_.filesRead += filesRead;
    observer_.UnitDone(unit, result);
    if (!result.ok) {
      ++totals_.unitsRefused;
      return;
    }
    ++totals_.unitsImported;
    totals_.items += result.counts;
    std::erase_if(taken, [](const auto& file) { return file.second.size < 0; });
    std::string error;
    if ((!taken.empty() || !wholeFolders.empty()) && !state_.Record(taken, wholeFolders, error)) {
      observer_.SourceNote(source_, unit.string() + ": imported, but not remembered as synced (" +
                                        error + "); the next sync reads it again");
    }
  }

  // The folders of the scan whose every file is now taken, with the stamps that vouch for them.
  static StampedPaths WholeFolders(const MaildirScan& scan, const std::vector<fs::path>& skipped) {
    StampedPaths whole;
    for (const ScannedFolder& folder : scan.folders) {
      bool allTaken = folder.vouches;
      for (std::size_t i = folder.firstChanged; allTaken && i < folder.endChanged; ++i) {
        allTaken = scan.stamps[i].size >= 0 &&
                   !std::binary_search(skipped.begin(), skipped.end(), scan.changed[i].file);
      }
      if (allTaken)
        whole.emplace_back(folder.path, folder.stamp);
    }
    return whole;
  }

  void SyncFile(const ImportUnit& unit) {
    StampedPaths changed;
    bool read = Changed(FileOfUnit(unit), changed);
    // A program's database in WAL mode takes new rows into its log first; the database file
    // changes only when the program folds the log back in. Only writes count for the log: run
    // as root, SQLite hands the log to the database's owner on every open, which moves its
    // status-change time.
    if (const auto log =
            unit.kind == UnitKind::kProgram ? import::WriteAheadLogOf(unit.path) : std::nullopt) {
      read = Changed(*log, changed, true) || read;
    }
    if (!read)
      return;
    observer_.UnitStarted(unit.path, Bytes(changed));
    Done(unit.path, ImportWholeUnit(device_, unit, options_), 1, std::move(changed));
  }

  void SyncMaildir(const fs::path& maildir) {
    MaildirScan scan = ScanMaildir(maildir, state_);
    for (const import::FileProblem& problem : scan.problems)
      Tell(problem.file.string() + ": " + problem.reason);
    observer_.FilesChecked(scan.unchanged + scan.changed.size());
    totals_.filesUnchanged += scan.unchanged;
    totals_.foldersNotListed += static_cast<std::size_t>(std::count_if(
        scan.folders.begin(), scan.folders.end(), [](const auto& f) { return f.trusted; }));
    if (scan.changed.empty()) {
      // Nothing to import; folders that now vouch for their listing are remembered, once. Not
      // worth a word when that fails: the next sync lists them again.
      const StampedPaths whole = WholeFolders(scan, {});
      std::string error;
      if (!whole.empty())
        state_.Record({}, whole, error);
      return;
    }
    StampedPaths changed;
    changed.reserve(scan.changed.size());
    for (std::size_t i = 0; i < scan.changed.size(); ++i)
      changed.emplace_back(scan.changed[i].file, scan.stamps[i]);
    observer_.UnitStarted(maildir, Bytes(changed));
    std::vector<fs::path> skipped;
    import::ImportResult result =
        import::ImportMaildirMessages(device_, scan.changed, options_, &skipped);
    const std::size_t filesRead = changed.size();
    // A file left out is read again next time: it may be whole by then.
    std::sort(skipped.begin(), skipped.end());
    std::erase_if(changed, [&](const auto& file) {
      return std::binary_search(skipped.begin(), skipped.end(), file.first);
    });
    Done(maildir, result, filesRead, std::move(changed), WholeFolders(scan, skipped));
  }

  const fs::path& device_;
  const SyncSource& source_;
  SyncState& state_;
  SyncObserver& observer_;
  SyncTotals& totals_;
  import::MessagingImportOptions options_;
};

}  // namespace

bool IsListingFailure(std::string_view line) {
  return line.find(": cannot be listed") != std::string_view::npos;
}

bool SyncDevice(const fs::path& device, const std::vector<SyncSource>& sources,
                SyncObserver& observer, SyncTotals& totals, std::string& error) {
  // A search beside the sync reads the stores as they were at its last commit, at once.
  sqlite::SharedWriting sharing;
  const auto state = SyncState::Open(SyncStatePath(device), error);
  if (state == nullptr)
    return false;
  for (const SyncSource& source : sources)
    SourceSync(device, source, *state, observer, totals).Run();
  return true;
}

}  // namespace kovra::sync
