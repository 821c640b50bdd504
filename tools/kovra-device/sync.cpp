// kovra-device sync: imports every [[source]] the device's device.toml lists, taking only the
// files that changed since the last sync, and says what changed.

#include <ctime>
#include <filesystem>
#include <iostream>
#include <optional>
#include <sstream>
#include <string>
#include <system_error>

#include "platform/device/device_toml.h"
#include "platform/host/default_device.h"
#include "tools/kovra-device/subcommand.h"
#include "tools/kovra-device/unit_report.h"
#include "tools/sync/device_sync.h"

namespace kovra::tool {
namespace {

namespace fs = std::filesystem;

// Turns what SyncDevice tells during a run into report lines and progress. The choice between
// Error and Note decides the exit code: Error marks the run as having left something out, which
// makes RunSync give 1, while Note leaves the code alone. It holds only a reference, so the report
// must outlive it.
class ReportingObserver : public sync::SyncObserver {
 public:
  explicit ReportingObserver(UnitReport& report) : report_(report) {}

  void SourceFailed(const SyncSource& source, const std::string& why) override {
    report_.Error(source.written + ": not synced: " + why);
  }
  void SourceNote(const SyncSource&, const std::string& note) override { report_.Note(note); }
  void SourceProblem(const SyncSource&, const std::string& problem) override {
    report_.Error(problem);
  }
  void FilesChecked(std::size_t count) override { report_.progress().AddFiles(count); }
  void UnitStarted(const fs::path&, std::uint64_t bytes) override {
    report_.progress().BeginUnit(bytes);
  }
  void UnitDone(const fs::path& unit, const import::ImportResult& result) override {
    // The totals are settled first; should this draw the progress line, Result takes it away again
    // before it writes.
    report_.progress().EndUnit(result.counts.Total());
    report_.Result(unit, result);
  }
  // Named, but no failure of this run: the timer stays green until something new fails.
  void StillRefused(const fs::path& file, const sync::RefusedFile& refused) override {
    // Stays "?" when the stored time cannot be turned into a local date, so the note is still
    // written.
    char date[32] = "?";
    const std::time_t when = static_cast<std::time_t>(refused.refusedAtSeconds);
    std::tm local{};
    if (localtime_r(&when, &local) != nullptr)
      std::strftime(date, sizeof date, "%Y-%m-%d %H:%M", &local);
    report_.Note(file.string() + ": still refused, as on " + date + ": " + refused.reason);
  }
  void BatchLost(std::size_t files, const std::string& why) override {
    // With no files to count, the reason is told as a failure of the sync itself.
    report_.Error(files > 0 ? import::Counted(files, "file") + " imported: not stored: " + why
                            : "kovra-device sync: " + why);
  }

 private:
  UnitReport& report_;
};

}  // namespace

int RunSync(std::span<char* const> arguments) {
  // The size is checked before arguments[0] is read. An empty DIR, as from an unset shell variable
  // in quotes, is a usage error and does not fall back to the default device.
  if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0][0] == '\0'))
    return kWrongArguments;
  std::optional<fs::path> named;
  if (!arguments.empty())
    named = fs::path(arguments[0]);
  const std::optional<fs::path> chosen = ChooseDevice(named, std::cerr);
  if (!chosen)
    return 1;
  const fs::path device = *chosen;
  std::error_code ec;
  if (!fs::is_directory(device, ec)) {
    std::cerr << device.string() << ": no device folder (kovra-device create makes one)\n";
    return 1;
  }
  // Collected in a string because the messages are needed twice: to be shown, and to tell below
  // whether the settings had errors.
  std::ostringstream settingsErrors;
  const DeviceConfig config = LoadDeviceConfig(device, settingsErrors);
  std::cerr << settingsErrors.str();
  if (config.sources.empty()) {
    std::cout << (device / kDeviceSettingsFile).string()
              << " lists no [[source]]: nothing to sync\n";
    // An empty list is no failure in itself, but settings with errors are: their sources may be
    // missing from the list because they were refused.
    return settingsErrors.str().empty() ? 0 : 1;
  }

  UnitReport report;
  ReportingObserver observer(report);
  sync::SyncTotals totals;
  std::string error;
  if (!sync::SyncDevice(device, config.sources, observer, totals, error)) {
    std::cerr << "kovra-device sync: " << error << '\n';
    return 1;
  }
  // The summary goes straight to standard output and not through the report, whose methods clear
  // the progress line themselves, so it has to be cleared here.
  report.progress().Clear();
  // config.sources holds only the accepted entries. With 5 written, 1 refused with the settings
  // and 1 failed in the sync, this says 4 - 1 = 3 sources synced, and notSynced below is 1 + 1 =
  // 2.
  std::cout << "Synced " << import::Counted(config.sources.size() - totals.sourcesFailed, "source")
            << ": " << import::Counted(totals.filesRead, "file") << " read, "
            << import::Counted(totals.filesUnchanged, "unchanged file") << " skipped";
  if (totals.filesStillRefused > 0)
    std::cout << ", " << import::Counted(totals.filesStillRefused, "file") << " still refused";
  // A [[source]] refused with the settings is one not synced, as a missing source is.
  const std::size_t notSynced = totals.sourcesFailed + config.sourcesRefused;
  if (notSynced > 0)
    std::cout << "; " << import::Counted(notSynced, "source") << " not synced";
  if (totals.problems > 0)
    std::cout << "; " << import::Counted(totals.problems, "folder") << " could not be listed";
  std::cout << '\n';
  // Sources refused while the settings were loaded never pass through the observer, so the report
  // does not know of them and they are tested apart.
  return report.anythingLeftOut() || config.sourcesRefused > 0 ? 1 : 0;
}

}  // namespace kovra::tool
