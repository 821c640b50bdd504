/*
 * Finds the manual by walking up from the running executable and copies it to where the device's
 * own settings place the program. CreateDeviceWithManual joins this to the making of a device, and
 * the order is fixed: CreateEmptyDevice accepts only a missing or empty folder, so the manual can
 * go in only afterwards.
 */
#include "platform/host/user_manual.h"

#include <sstream>
#include <system_error>

#include "platform/device/device_toml.h"
#include "platform/device/device_tree.h"
#include "platform/host/create_device.h"

namespace kovra {
namespace {

// The program's own folder is level 0, so up to four folders are searched.
constexpr int kFoldersAboveProgram = 3;

}  // namespace

// Follows the link that Linux keeps for each process. On failure the path is empty, which
// FindUserManual takes as having no manual.
std::filesystem::path RunningProgram() {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/exe", error);
}

std::optional<std::filesystem::path> FindUserManual(const std::filesystem::path& program) {
  if (program.empty())
    return std::nullopt;
  std::filesystem::path folder = program.parent_path();
  // For /opt/k/bin/prog the first try is /opt/k/bin/share/kovra-find, the second
  // /opt/k/share/kovra-find. The nearest manual wins.
  for (int level = 0; level <= kFoldersAboveProgram; ++level) {
    const std::filesystem::path manual = folder / "share" / "kovra-find" / kUserManualFileName;
    std::error_code error;
    if (std::filesystem::is_regular_file(manual, error))
      return manual;
    // The root folder is its own parent; going on would only repeat the same lookup.
    if (folder == folder.parent_path())
      break;
    folder = folder.parent_path();
  }
  return std::nullopt;
}

bool PutUserManual(const std::filesystem::path& device, const std::filesystem::path& manual,
                   std::ostream& errors) {
  // The settings' own problems are the program's to report when it opens the device.
  std::ostringstream ignored;
  const DeviceConfig config = LoadDeviceConfig(device, ignored);
  const std::u16string& modulePath = config.modulePath;
  const std::u16string programFolder = modulePath.substr(0, modulePath.rfind(u'\\'));
  // The mounts are passed along, so that a program folder on a mounted path can resolve to the
  // host folder behind it.
  const DeviceTree tree(config.root, config.mounts);
  const std::optional<std::filesystem::path> target = tree.HostPath(programFolder);
  if (!target) {
    errors << device.string() << ": the program folder of device.toml's module_path is no "
           << "valid device path\n";
    return false;
  }
  std::error_code error;
  // The settings may name a program folder that does not exist yet; one that exists already is no
  // error.
  std::filesystem::create_directories(*target, error);
  if (!error) {
    std::filesystem::copy_file(manual, *target / kUserManualFileName,
                               std::filesystem::copy_options::overwrite_existing, error);
  }
  if (error) {
    errors << (*target / kUserManualFileName).string() << ": " << error.message() << '\n';
    return false;
  }
  return true;
}

bool PutManualOfRunningProgram(const std::filesystem::path& device, std::ostream& errors) {
  const std::filesystem::path program = RunningProgram();
  if (const std::optional<std::filesystem::path> manual = FindUserManual(program))
    return PutUserManual(device, *manual, errors);
  errors << "No user manual lies beside " << program.string() << " (in share/kovra-find/); the "
         << "device's \"User Manual\" shows nothing until " << kUserManualFileName
         << " is put in its program folder\n";
  return true;
}

// The manual is not tried when the device could not be made. A failed copy gives false although
// the device itself then exists.
bool CreateDeviceWithManual(const std::filesystem::path& folder, std::ostream& errors) {
  return CreateEmptyDevice(folder, errors) && PutManualOfRunningProgram(folder, errors);
}

}  // namespace kovra
