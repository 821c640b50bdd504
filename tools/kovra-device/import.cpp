// kovra-device import: fills a device's stores from the files people already keep. Each source
// is a file or a folder walked for the files the importers know; each file (or Maildir) is
// imported whole or not at all, many small files to a transaction: one that fails adds nothing
// and the others still import.

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "platform/host/default_device.h"
#include "platform/host/device_folder_check.h"
#include "platform/host/user_manual.h"
#include "platform/sqlite/shared_writing.h"
#include "tools/import/store_session.h"
#include "tools/kovra-device/subcommand.h"
#include "tools/kovra-device/unit_report.h"
#include "tools/sync/device_sync.h"
#include "tools/sync/source_walk.h"
#include "tools/sync/unit_import.h"

namespace kovra::tool {
namespace {

namespace fs = std::filesystem;

constexpr const char* kKnownKinds =
    "(.vcf, .ics, .vcs, .eml, .emlx, mbox, Maildir, MH, Android .xml backups, the files of GNOME "
    "Calls, Chatty, Evolution Data Server and Thunderbird)";

// Commits the files imported since the last commit; a failure loses them, and says so.
void CommitFiles(import::StoreSession& session, std::size_t& files, UnitReport& report) {
  std::string error;
  if (files > 0 && !session.Commit(error))
    report.Error("the last " + import::Counted(files, "file") + " imported: not stored: " + error);
  files = 0;
}

void ImportSource(import::StoreSession& session, const fs::path& source,
                  import::MessagingImportOptions options, std::size_t& uncommitted,
                  UnitReport& report) {
  std::error_code ec;
  if (!fs::exists(source, ec)) {
    report.Error(source.string() + ": no such file or folder");
    return;
  }
  const sync::SourceWalk walk = sync::WalkSource(source);
  for (const std::string& note : walk.notes) {
    if (sync::IsListingFailure(note))
      report.Error(note);
    else
      report.Note(note);
  }
  if (walk.units.empty()) {
    report.Error(source.string() +
                 (fs::is_directory(source, ec) ? ": holds nothing kovra-device imports "
                                               : ": not a kind kovra-device imports ") +
                 kKnownKinds);
    return;
  }
  options.itemTaken = [&report](std::size_t bytes) { report.progress().AddItem(bytes); };
  for (const sync::ImportUnit& unit : walk.units) {
    report.progress().AddFile();
    // What the unit reads, for the progress line and the batch's bound on bytes (0 for a folder,
    // which counts as one file).
    const std::uint64_t size = fs::file_size(sync::FileOfUnit(unit), ec);
    const std::uint64_t bytes = ec ? 0 : size;
    report.progress().BeginUnit(bytes);
    // A program's database is read by writers of its own: they must not wait on this batch.
    if (unit.kind == sync::UnitKind::kProgram)
      CommitFiles(session, uncommitted, report);
    const import::ImportResult result = sync::ImportOneUnit(session, unit, options, bytes);
    report.progress().EndUnit(result.counts.Total());
    report.Result(unit.path, result);
    ++uncommitted;
    if (session.BatchFull())
      CommitFiles(session, uncommitted, report);
  }
}

// A folder with a device's settings, file system or stores; never taken as a source.
bool LooksLikeDevice(const fs::path& folder) {
  std::error_code ec;
  return IsDeviceFolder(folder) || fs::is_directory(folder / "stores", ec);
}

}  // namespace

int RunImport(std::span<char* const> arguments) {
  import::MessagingImportOptions options;
  std::vector<fs::path> paths;
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    if (std::strcmp(arguments[i], "--store") == 0) {
      if (++i == arguments.size() || arguments[i][0] == '\0')
        return kWrongArguments;
      options.mailStore = arguments[i];
    } else if (arguments[i][0] == '\0') {
      return kWrongArguments;  // names no file, and as DIR would make the current folder a device
    } else {
      paths.emplace_back(arguments[i]);
    }
  }
  if (paths.empty())
    return kWrongArguments;
  // DIR may be left out: when the first argument is no device folder, every argument is a
  // source and the device is the one the programs open when none is named. An empty folder
  // named first, before sources, is the device, made there.
  std::error_code ec;
  fs::path device;
  const bool makeDevice = paths.size() >= 2 && IsEmptyFolder(paths.front());
  const bool deviceNamed = makeDevice || LooksLikeDevice(paths.front());
  if (deviceNamed && paths.size() < 2)
    return kWrongArguments;  // a device and no source
  if (deviceNamed || (paths.size() >= 2 && !fs::exists(paths.front(), ec))) {
    device = paths.front();
    paths.erase(paths.begin());
  } else {
    const std::optional<fs::path> chosen = ChooseDevice(std::nullopt, std::cerr);
    if (!chosen)
      return 1;
    device = *chosen;
  }
  if (!fs::is_directory(device, ec)) {
    std::cerr << device.string() << ": no device folder (kovra-device create makes one)\n";
    return 1;
  }
  if (makeDevice && !CreateDeviceWithManual(device, std::cerr))
    return 1;
  UnitReport report;
  // A search beside the import reads the stores as they were at its last commit, at once.
  sqlite::SharedWriting sharing;
  // Small files are written many to a transaction (each still whole or not at all).
  import::StoreSession session(device);
  std::size_t uncommitted = 0;
  for (const fs::path& source : paths)
    ImportSource(session, source, options, uncommitted, report);
  CommitFiles(session, uncommitted, report);
  return report.anythingLeftOut() ? 1 : 0;
}

}  // namespace kovra::tool
