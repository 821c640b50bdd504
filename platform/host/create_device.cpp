/*
 * Builds a new device on disk in one pass: it refuses a folder that already holds something, makes
 * the directories that the default configuration implies, and writes the settings file last.
 * Device paths are turned into host paths by a DeviceTree without mounts. One error code runs
 * through the directory steps, and the first failure ends the work. What was made before a failure
 * stays on disk.
 */
#include "platform/host/create_device.h"

#include <fstream>
#include <system_error>

#include "platform/device/device_config.h"
#include "platform/device/device_toml.h"
#include "platform/device/device_tree.h"

namespace kovra {
namespace {

// Each line is blank or a TOML comment, so the written file sets nothing by itself; a default that
// changes in the code has to be changed here too. The raw string keeps the backslashes of device
// paths as they are.
constexpr char kDefaultSettings[] =
    R"(# Settings of this device. Every key is optional; each line below shows its default.

# The program's own device path; its folder holds option.dat and the user manual.
# module_path = '\Program Files\Kovra Find\Kovra Find.exe'

# The size of the device's screen, in pixels.
# [screen]
# width = 240
# height = 320

# The host folder of the device path "\" (relative to this folder; '~' is your home).
# root = 'fs'

# Host folders mounted into the device, as a handheld mounts a storage card.
# [mounts]
# '\Storage Card' = '/media/card'
# '\My Documents' = '~/Documents'

# The telephony lines, in device order. Without any [[line]] the device has this one line;
# "line = []" gives a device without a phone.
# [[line]]
# name = "Cellular Line"
# opens = true
# status_reads = true

# The host programs that stand in for device programs (a name or path, never run by a shell).
# [programs]
# '\windows\fexplore.exe' = 'xdg-open'
# '\windows\iexplore.exe' = 'xdg-open'
)";

// The folders of a fresh handheld, besides the program's own.
constexpr const char16_t* kStandardFolders[] = {u"\\My Documents", u"\\Program Files", u"\\Temp",
                                                u"\\Windows"};

}  // namespace

bool CreateEmptyDevice(const std::filesystem::path& folder, std::ostream& errors) {
  std::error_code error;
  // A lookup error makes exists() give false and is not reported here; create_directories resets
  // the code and meets the problem itself.
  if (std::filesystem::exists(folder, error) && !std::filesystem::is_empty(folder, error)) {
    errors << folder.string() << ": already exists and is not empty\n";
    return false;
  }
  const DeviceConfig config = DefaultDeviceConfig(folder);
  const DeviceTree tree(config.root, {});
  // Cuts before the last backslash: '\Program Files\Kovra Find\Kovra Find.exe' gives '\Program
  // Files\Kovra Find'.
  const std::u16string programFolder = config.modulePath.substr(0, config.modulePath.rfind(u'\\'));
  std::filesystem::create_directories(config.StoresFolder(), error);
  for (const char16_t* deviceFolder : kStandardFolders) {
    // A successful create_directories clears the code, so without this test a later folder would
    // wipe out an earlier failure.
    if (!error)
      std::filesystem::create_directories(*tree.HostPath(deviceFolder), error);
  }
  if (!error)
    std::filesystem::create_directories(*tree.HostPath(programFolder), error);
  if (error) {
    errors << folder.string() << ": " << error.message() << '\n';
    return false;
  }
  std::ofstream settings(folder / kDeviceSettingsFile, std::ios::binary);
  settings << kDefaultSettings;
  // Closed before the test because buffered text may reach the file only now; a full disk would
  // otherwise go unnoticed.
  settings.close();
  if (!settings) {
    errors << (folder / kDeviceSettingsFile).string() << ": cannot be written\n";
    return false;
  }
  return true;
}

}  // namespace kovra
