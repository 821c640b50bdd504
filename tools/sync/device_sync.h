#pragma once
// kovra-device sync: imports every source a device lists, taking only the files that changed
// since the device last took them. What the device already holds stays, even when its source
// file is gone: removal is not mirrored.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "platform/device/device_config.h"
#include "tools/import/import_result.h"
#include "tools/sync/sync_state.h"

namespace kovra::sync {

// Hears of a sync as it goes: for its report and its progress line.
class SyncObserver {
 public:
  virtual ~SyncObserver() = default;
  // A source that is missing or cannot be read; the others still sync.
  virtual void SourceFailed(const SyncSource& source, const std::string& why) = 0;
  // Something of a source worth a line: a link passed over.
  virtual void SourceNote(const SyncSource& source, const std::string& note) = 0;
  // Something of a source that could not be read: a folder that cannot be listed. The rest of
  // the source still syncs; the run has failed.
  virtual void SourceProblem(const SyncSource& source, const std::string& problem) = 0;
  // Files were looked at, changed or not.
  virtual void FilesChecked(std::size_t count) = 0;
  // The files of a unit (a file, or the changed files of a Maildir) about to be read.
  virtual void UnitStarted(const std::filesystem::path& unit, std::uint64_t bytes) = 0;
  // What became of them: kept in the stores' batch, or refused whole.
  virtual void UnitDone(const std::filesystem::path& unit, const import::ImportResult& result) = 0;
  // A file refused before and unchanged since: not read again, and no new failure.
  virtual void StillRefused(const std::filesystem::path& file, const RefusedFile& refused) = 0;
  // A batch of files whose writes the stores could not commit: they are read again next time.
  virtual void BatchLost(std::size_t files, const std::string& why) = 0;
};

struct SyncTotals {
  std::size_t sourcesFailed = 0;
  std::size_t problems = 0;  // folders not listed: told to SourceProblem or with their unit
  std::size_t unitsImported = 0;
  std::size_t unitsRefused = 0;
  std::size_t filesRead = 0;
  std::size_t filesUnchanged = 0;
  // Maildir folders known unchanged from their own stamp, so not listed.
  std::size_t foldersNotListed = 0;
  // Files refused before and unchanged since.
  std::size_t filesStillRefused = 0;
  // Files whose batch could not be committed.
  std::size_t filesLost = 0;
  import::ImportCounts items;
};

// Whether a line of the source walk or of a Maildir's listing tells of a folder that could not be
// listed, whose files were then never looked at.
bool IsListingFailure(std::string_view line);

// Syncs the sources in order, the files of all of them written in batches (StoreSession). A
// source is walked from its resolved path, which keys the record, so that however the device
// or the source is named the same files are known. False, with the reason, only when the
// device's record of synced files cannot be opened; every other failure is told to the
// observer and counted.
bool SyncDevice(const std::filesystem::path& device, const std::vector<SyncSource>& sources,
                SyncObserver& observer, SyncTotals& totals, std::string& error);

}  // namespace kovra::sync
