#include "tools/sync/device_sync.h"

#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string_view>
#include <system_error>
#include <utility>

#include "tools/import/mail_files.h"
#include "tools/import/messaging_import.h"
#include "tools/sync/source_walk.h"
#include "tools/sync/sync_state.h"
#include "tools/sync/unit_import.h"

namespace kovra::sync {
namespace {

namespace fs = std::filesystem;

using StampedFiles = std::vector<std::pair<fs::path, FileStamp>>;

// The folder of the files last stamped, kept open while the next ones lie in it too: a Maildir
// lists its files folder by folder, and a no-change sync of many files costs little more than
// one call per file.
class OpenFolder {
 public:
  OpenFolder() = default;
  ~OpenFolder() { Close(); }
  OpenFolder(const OpenFolder&) = delete;
  OpenFolder& operator=(const OpenFolder&) = delete;

  bool Stamp(const fs::path& file, FileStamp& out) const {
    const std::string& path = file.native();
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos || slash == 0)
      return StampOf(file, out);
    const std::string_view folder(path.data(), slash);
    if (fd_ < 0 || folder != name_) {
      Close();
      name_.assign(folder);
      fd_ = open(name_.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    }
    return fd_ >= 0 ? StampAt(fd_, path.c_str() + slash + 1, out) : StampOf(file, out);
  }

 private:
  void Close() const {
    if (fd_ >= 0)
      close(fd_);
    fd_ = -1;
  }

  mutable std::string name_;
  mutable int fd_ = -1;
};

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
      observer_.SourceNote(source_, note);
    if (walk.units.empty() && fs::is_regular_file(status)) {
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

  // True when the file is new or changed; its stamp then goes to `changed`. Stamped through
  // `folder`, the open folder of the file, when one is given.
  bool Changed(const fs::path& file, StampedFiles& changed, const OpenFolder* folder = nullptr) {
    observer_.FileChecked();
    FileStamp stamp;
    // A file that cannot be stamped is read: its import says why it fails.
    const bool stamped = folder != nullptr ? folder->Stamp(file, stamp) : StampOf(file, stamp);
    if (stamped && state_.Unchanged(file, stamp)) {
      ++totals_.filesUnchanged;
      return false;
    }
    changed.emplace_back(file, stamped ? stamp : FileStamp{-1, 0, 0, 0});
    return true;
  }

  static std::uint64_t Bytes(const StampedFiles& files) {
    std::uint64_t bytes = 0;
    for (const auto& [file, stamp] : files)
      bytes += static_cast<std::uint64_t>(std::max<std::int64_t>(stamp.size, 0));
    return bytes;
  }

  // After the import committed, never before: a sync killed in between reads the files again.
  void Done(const fs::path& unit, const import::ImportResult& result, std::size_t filesRead,
            StampedFiles taken) {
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
    if (!taken.empty() && !state_.Record(taken, error)) {
      observer_.SourceNote(source_, unit.string() + ": imported, but not remembered as synced (" +
                                        error + "); the next sync reads it again");
    }
  }

  void SyncFile(const ImportUnit& unit) {
    StampedFiles changed;
    if (!Changed(FileOfUnit(unit), changed))
      return;
    observer_.UnitStarted(unit.path, Bytes(changed));
    Done(unit.path, ImportWholeUnit(device_, unit, options_), 1, std::move(changed));
  }

  void SyncMaildir(const fs::path& maildir) {
    std::vector<import::FileProblem> listing;
    std::vector<import::MaildirMessage> messages = import::ListMaildir(maildir, listing);
    for (const import::FileProblem& problem : listing)
      observer_.SourceNote(source_, problem.file.string() + ": " + problem.reason);
    StampedFiles changed;
    OpenFolder folder;
    std::erase_if(messages, [&](const import::MaildirMessage& message) {
      return !Changed(message.file, changed, &folder);
    });
    if (messages.empty())
      return;
    observer_.UnitStarted(maildir, Bytes(changed));
    std::vector<fs::path> skipped;
    import::ImportResult result =
        import::ImportMaildirMessages(device_, messages, options_, &skipped);
    const std::size_t filesRead = changed.size();
    // A file left out is read again next time: it may be whole by then.
    std::erase_if(changed, [&](const auto& file) {
      return std::find(skipped.begin(), skipped.end(), file.first) != skipped.end();
    });
    Done(maildir, result, filesRead, std::move(changed));
  }

  const fs::path& device_;
  const SyncSource& source_;
  SyncState& state_;
  SyncObserver& observer_;
  SyncTotals& totals_;
  import::MessagingImportOptions options_;
};

}  // namespace

bool SyncDevice(const fs::path& device, const std::vector<SyncSource>& sources,
                SyncObserver& observer, SyncTotals& totals, std::string& error) {
  const auto state = SyncState::Open(SyncStatePath(device), error);
  if (state == nullptr)
    return false;
  for (const SyncSource& source : sources)
    SourceSync(device, source, *state, observer, totals).Run();
  return true;
}

}  // namespace kovra::sync
