#include "tools/sync/device_sync.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cctype>
#include <cerrno>
#include <cstring>
#include <ctime>
#include <system_error>
#include <utility>

#include "platform/sqlite/shared_writing.h"
#include "tools/import/mail_files.h"
#include "tools/import/messaging_import.h"
#include "tools/import/programs/program_import.h"
#include "tools/import/store_session.h"
#include "tools/sync/maildir_scan.h"
#include "tools/sync/mbox_tail.h"
#include "tools/sync/source_walk.h"
#include "tools/sync/sync_state.h"
#include "tools/sync/unit_import.h"

namespace kovra::sync {
namespace {

namespace fs = std::filesystem;

constexpr FileStamp kNoStamp{-1, 0, 0, 0, 0};

// The files kept in the stores' open batch, remembered as taken once it commits.
struct PendingBatch {
  StampedPaths files;
  StampedPaths folders;
  MboxTails tails;
  std::size_t units = 0;
};

// Commits the stores' batch, then remembers its files: never before, so that a sync killed in
// between reads them again (the stores keep one copy of each item).
void CommitBatch(import::StoreSession& session, SyncState& state, PendingBatch& batch,
                 SyncObserver& observer, SyncTotals& totals) {
  if (batch.units == 0)
    return;
  std::string error;
  if (!session.Commit(error)) {
    totals.filesLost += batch.files.size();
    observer.BatchLost(batch.units, error);
  } else if ((!batch.files.empty() || !batch.folders.empty()) &&
             !state.Record(batch.files, batch.folders, batch.tails, error)) {
    observer.BatchLost(0, "imported, but not remembered as synced (" + error +
                              "); the next sync reads them again");
  }
  batch = PendingBatch();
}

class SourceSync {
 public:
  SourceSync(const SyncSource& source, SyncState& state, import::StoreSession& session,
             PendingBatch& batch, SyncObserver& observer, SyncTotals& totals)
      : source_(source),
        state_(state),
        session_(session),
        batch_(batch),
        observer_(observer),
        totals_(totals) {
    if (!source.mailStore.empty())
      options_.mailStore = source.mailStore;
  }

  void Run() {
    std::error_code ec;
    const fs::path named = fs::absolute(source_.path, ec);
    const fs::file_status status = fs::status(named, ec);
    if (!fs::exists(status)) {
      Fail(ec && ec != std::errc::no_such_file_or_directory ? ec.message() : "missing");
      return;
    }
    if (access(named.c_str(), fs::is_directory(status) ? R_OK | X_OK : R_OK) != 0) {
      Fail(std::strerror(errno));
      return;
    }
    // The record is keyed by where the source is, whether it is named "dev/src", "./dev/src"
    // or through a link: each of its files is then known however the sync was started.
    const fs::path path = fs::canonical(named, ec);
    if (ec) {
      Fail(ec.message());
      return;
    }
    const SourceWalk walk =
        WalkSource(path, [this](const std::string& file, const FileStamp& stamp) {
          // A file that could not be stamped is read: its import says why it fails.
          return stamp.size >= 0 && state_.Unchanged(file, stamp);
        });
    for (const std::string& note : walk.notes)
      Tell(note);
    totals_.filesUnchanged += walk.unchanged;
    if (walk.unchanged > 0)
      observer_.FilesChecked(walk.unchanged);
    // A FIFO, a socket or a device is nobody's export, and reading one could block the sync.
    if (walk.units.empty() && walk.unchanged == 0 && !fs::is_directory(status)) {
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

  // A file refused with the stamp it still has is not read again; it is named, and fails
  // the run no more.
  bool StillRefused(const fs::path& file, const FileStamp& stamp) {
    const RefusedFile* refused = state_.Refused(file.native());
    if (refused == nullptr || stamp.size < 0 || !(refused->stamp == stamp))
      return false;
    ++totals_.filesStillRefused;
    observer_.StillRefused(file, *refused);
    return true;
  }

  void RememberRefused(const fs::path& file, const FileStamp& stamp, const std::string& why) {
    if (stamp.size < 0)
      return;  // no stamp to tell it unchanged by: tried again next time
    std::string error;
    state_.RecordRefused(file, RefusedFile{stamp, std::time(nullptr), why}, error);
  }

  static std::uint64_t Bytes(const StampedPaths& files) {
    std::uint64_t bytes = 0;
    for (const auto& [file, stamp] : files)
      bytes += static_cast<std::uint64_t>(std::max<std::int64_t>(stamp.size, 0));
    return bytes;
  }

  // The unit's files are kept in the batch, remembered as taken when it commits.
  void Kept(const import::ImportResult& result, StampedPaths taken,
            const StampedPaths& wholeFolders = {}) {
    ++totals_.unitsImported;
    totals_.items += result.counts;
    ++batch_.units;
    std::erase_if(taken, [](const auto& file) { return file.second.size < 0; });
    batch_.files.insert(batch_.files.end(), taken.begin(), taken.end());
    batch_.folders.insert(batch_.folders.end(), wholeFolders.begin(), wholeFolders.end());
    if (session_.BatchFull())
      CommitBatch(session_, state_, batch_, observer_, totals_);
  }

  // The folders of the scan whose every file is now taken, with the stamps that vouch for them.
  static StampedPaths WholeFolders(const MaildirScan& scan, const std::vector<fs::path>& left) {
    StampedPaths whole;
    for (const ScannedFolder& folder : scan.folders) {
      bool allTaken = folder.vouches;
      for (std::size_t i = folder.firstChanged; allTaken && i < folder.endChanged; ++i) {
        allTaken = scan.stamps[i].size >= 0 &&
                   !std::binary_search(left.begin(), left.end(), scan.changed[i].file);
      }
      if (allTaken)
        whole.emplace_back(folder.path, folder.stamp);
    }
    return whole;
  }

  // A unit the walk found by its name is an mbox by its name: no call to find out.
  static bool IsMbox(const ImportUnit& unit) {
    if (!unit.stamp)
      return import::MessagingSourceOf(unit.path) == import::MessagingSource::kMbox;
    std::string extension = unit.path.extension().string();
    for (char& c : extension)
      c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return unit.kind == UnitKind::kMessaging &&
           (extension.empty() || extension == ".mbox" || extension == ".mbx");
  }

  // Where an mbox that only grew is read from: the end of the last read; 0 for the rest.
  std::int64_t ReadFrom(const ImportUnit& unit, const fs::path& file, const FileStamp& stamp) {
    if (unit.kind != UnitKind::kMessaging || stamp.size < 0)
      return 0;
    const FileStamp* taken = state_.Taken(file.native());
    const MboxTail* tail = state_.TailOf(file.native());
    return taken == nullptr || tail == nullptr ? 0 : AppendedFrom(file, *taken, *tail, stamp);
  }

  void SyncFile(const ImportUnit& unit) {
    const fs::path file = FileOfUnit(unit);
    FileStamp stamp = kNoStamp;
    bool unchanged = false;
    if (unit.stamp) {
      stamp = *unit.stamp;
      observer_.FilesChecked(1);
    } else {
      // A source named as a file, or a bundle: not stamped by the walk.
      observer_.FilesChecked(1);
      unchanged = StampOf(file, stamp) && state_.Unchanged(file.native(), stamp);
      if (stamp.size < 0)
        stamp = kNoStamp;
    }
    // A program's database in WAL mode takes new rows into its log first; the database file
    // changes only when the program folds the log back in. Only writes count for the log: run
    // as root, SQLite hands the log to the database's owner on every open, which moves its
    // status-change time.
    // Not from a list of pairs, which would copy the path twice.
    StampedPaths taken;
    taken.emplace_back(file, stamp);
    if (const auto log =
            unit.kind == UnitKind::kProgram ? import::WriteAheadLogOf(unit.path) : std::nullopt) {
      FileStamp logStamp = kNoStamp;
      if (StampOf(*log, logStamp)) {
        logStamp.changedNanoseconds = 0;
        unchanged = unchanged && state_.Unchanged(log->native(), logStamp);
        taken.emplace_back(*log, logStamp);
      } else {
        unchanged = false;
      }
    }
    if (unchanged) {
      ++totals_.filesUnchanged;
      return;
    }
    if (StillRefused(file, stamp))
      return;
    // A program's database is read into stores of its own writers: the batch is committed
    // first, so that they do not wait on this sync's own open transaction.
    if (unit.kind == UnitKind::kProgram)
      CommitBatch(session_, state_, batch_, observer_, totals_);
    const std::int64_t from = ReadFrom(unit, file, stamp);
    const auto toRead = static_cast<std::uint64_t>(std::max<std::int64_t>(stamp.size - from, 0));
    observer_.UnitStarted(unit.path, toRead);
    // An mbox is read up to the size it was stamped with; what is appended meanwhile is read
    // next time.
    import::ImportResult result =
        ImportOneUnit(session_, unit, options_, toRead,
                      import::MboxRange{static_cast<std::uint64_t>(from), stamp.size});
    if (!result.ok && from > 0) {
      // What follows the last read is not where a message begins: the file is read whole.
      result = ImportOneUnit(session_, unit, options_,
                             static_cast<std::uint64_t>(std::max<std::int64_t>(stamp.size, 0)),
                             import::MboxRange{0, stamp.size});
    }
    ++totals_.filesRead;
    // A folder the unit's own listing could not list (of an MH folder, an Apple Mail mailbox)
    // counts as one the walk could not.
    totals_.problems += static_cast<std::size_t>(
        std::count_if(result.notes.begin(), result.notes.end(),
                      [](const std::string& note) { return IsListingFailure(note); }));
    observer_.UnitDone(unit.path, result);
    if (!result.ok) {
      ++totals_.unitsRefused;
      // A store that could not be written is no fault of the file, and a program's database
      // refused while the program writes it may be readable a moment later with the same
      // stamp (its log grows, not the file): both are tried again next time.
      if (!result.storeFailed && unit.kind != UnitKind::kProgram)
        RememberRefused(file, stamp, result.reason);
      return;
    }
    if (result.unreadFrom >= 0) {
      // The next sync reads again from the message a writer was still at.
      stamp.size = result.unreadFrom;
      taken.front().second.size = result.unreadFrom;
    }
    MboxTail tail;
    if (IsMbox(unit) && ReadMboxTail(file, stamp.size, tail))
      batch_.tails.emplace_back(file, std::move(tail));
    Kept(result, std::move(taken));
  }

  void SyncMaildir(const fs::path& maildir) {
    MaildirScan scan = ScanMaildir(maildir, state_);
    for (const import::FileProblem& problem : scan.problems)
      Tell(problem.file.string() + ": " + problem.reason);
    observer_.FilesChecked(scan.unchanged + scan.changed.size());
    totals_.filesUnchanged += scan.unchanged;
    totals_.foldersNotListed += static_cast<std::size_t>(std::count_if(
        scan.folders.begin(), scan.folders.end(), [](const auto& f) { return f.trusted; }));
    // Files refused before and unchanged since are left out, and keep their folder listed.
    std::vector<fs::path> left;
    std::vector<import::MaildirMessage> toRead;
    StampedPaths changed;
    for (std::size_t i = 0; i < scan.changed.size(); ++i) {
      if (StillRefused(scan.changed[i].file, scan.stamps[i])) {
        left.push_back(scan.changed[i].file);
        continue;
      }
      toRead.push_back(scan.changed[i]);
      changed.emplace_back(scan.changed[i].file, scan.stamps[i]);
    }
    if (toRead.empty()) {
      // Nothing to import; folders that now vouch for their listing are remembered, once. Not
      // worth a word when that fails: the next sync lists them again.
      std::sort(left.begin(), left.end());
      const StampedPaths whole = WholeFolders(scan, left);
      std::string error;
      if (!whole.empty())
        state_.Record({}, whole, {}, error);
      return;
    }
    observer_.UnitStarted(maildir, Bytes(changed));
    std::vector<import::FileProblem> skipped;
    const import::ImportResult result = import::ImportFileInSession(
        session_,
        [&](import::StoreSession& files) {
          return import::ImportMaildirMessages(files, toRead, options_, &skipped);
        },
        Bytes(changed));
    totals_.filesRead += changed.size();
    observer_.UnitDone(maildir, result);
    if (!result.ok) {
      ++totals_.unitsRefused;
      return;
    }
    // A file left out is not remembered as taken: while it keeps its stamp it is named as still
    // refused, and once it changes (it may be whole by then) it is read again.
    for (const import::FileProblem& problem : skipped) {
      left.push_back(problem.file);
      const auto found = std::find_if(changed.begin(), changed.end(),
                                      [&](const auto& file) { return file.first == problem.file; });
      if (found != changed.end())
        RememberRefused(problem.file, found->second, problem.reason);
    }
    std::sort(left.begin(), left.end());
    std::erase_if(changed, [&](const auto& file) {
      return std::binary_search(left.begin(), left.end(), file.first);
    });
    Kept(result, std::move(changed), WholeFolders(scan, left));
  }

  const SyncSource& source_;
  SyncState& state_;
  import::StoreSession& session_;
  PendingBatch& batch_;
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
  import::StoreSession session(device);
  PendingBatch batch;
  for (const SyncSource& source : sources)
    SourceSync(source, *state, session, batch, observer, totals).Run();
  CommitBatch(session, *state, batch, observer, totals);
  // Not worth a word when it fails: the next sync reads the record's rows instead.
  std::string compactError;
  state->WriteCompactRecord(compactError);
  return true;
}

}  // namespace kovra::sync
