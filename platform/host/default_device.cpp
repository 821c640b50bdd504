/*
 * Resolves a device folder by trying one source after another and stopping at the first that
 * answers. Variables are read through the lookup that the caller passes in, while the password
 * database is asked directly when HOME gives nothing. The usersOwn flag travels with the folder
 * from DefaultDeviceOf to ChooseDevice, which makes a device only in a folder marked so.
 */
#include "platform/host/default_device.h"

#include <pwd.h>
#include <unistd.h>

#include <cstdlib>
#include <system_error>
#include <vector>

#include "platform/host/user_manual.h"

namespace kovra {
namespace {

// An empty value counts as unset, so HOME="" falls through to the password database.
bool IsSet(const char* value) {
  return value != nullptr && value[0] != '\0';
}

std::optional<std::filesystem::path> HomeFolder(const EnvironmentLookup& environment) {
  if (const char* home = environment("HOME"); IsSet(home))
    return std::filesystem::path(home);
  long size = sysconf(_SC_GETPW_R_SIZE_MAX);
  // sysconf gives -1 when the system names no limit; the fixed size is used then. The strings of
  // the entry point into this buffer, so the path is built before the buffer goes.
  std::vector<char> buffer(size > 0 ? static_cast<std::size_t>(size) : 16384);
  passwd entry{};
  passwd* found = nullptr;
  // A user without an entry is no error to getpwuid_r: it returns 0 and leaves found null, so both
  // are tested.
  if (getpwuid_r(getuid(), &entry, buffer.data(), buffer.size(), &found) != 0 || found == nullptr ||
      !IsSet(found->pw_dir)) {
    return std::nullopt;
  }
  return std::filesystem::path(found->pw_dir);
}

// Only a device that is missing, or an empty folder, is made; anything else is opened as it
// is, so that a folder of the user's is never filled behind their back.
bool NeedsMaking(const std::filesystem::path& folder) {
  std::error_code error;
  // When the lookup itself fails, the folder is not known to be missing, and nothing is made.
  if (!std::filesystem::exists(folder, error))
    return !error;
  // The directory test comes first because is_empty also accepts a regular file of zero length.
  return std::filesystem::is_directory(folder, error) && std::filesystem::is_empty(folder, error);
}

}  // namespace

const char* ProcessEnvironment(const char* name) {
  return std::getenv(name);
}

std::optional<std::filesystem::path> UsersOwnDevice(const EnvironmentLookup& environment) {
  std::filesystem::path dataHome;
  // A relative XDG_DATA_HOME is invalid and is to be ignored.
  if (const char* value = environment("XDG_DATA_HOME");
      IsSet(value) && std::filesystem::path(value).is_absolute()) {
    dataHome = value;
  } else if (const std::optional<std::filesystem::path> home = HomeFolder(environment)) {
    dataHome = *home / ".local" / "share";
  } else {
    return std::nullopt;
  }
  return dataHome / "kovra-find" / "device";
}

std::optional<DefaultDevice> DefaultDeviceOf(const EnvironmentLookup& environment) {
  if (const char* named = environment("KOVRA_DEVICE"); IsSet(named))
    return DefaultDevice{named, false};
  if (const std::optional<std::filesystem::path> own = UsersOwnDevice(environment))
    return DefaultDevice{*own, true};
  return std::nullopt;
}

std::optional<std::filesystem::path> ChooseDevice(
    const std::optional<std::filesystem::path>& fromCommandLine, std::ostream& errors,
    const EnvironmentLookup& environment) {
  if (fromCommandLine)
    return fromCommandLine;
  const std::optional<DefaultDevice> device = DefaultDeviceOf(environment);
  if (!device) {
    errors << "Cannot tell where your device belongs: neither XDG_DATA_HOME nor HOME is set; "
              "name a device with --device DIR or KOVRA_DEVICE\n";
    return std::nullopt;
  }
  // The order matters: a folder named by KOVRA_DEVICE is returned before the file system is even
  // looked at.
  if (!device->usersOwn || !NeedsMaking(device->folder))
    return device->folder;
  if (!CreateDeviceWithManual(device->folder, errors))
    return std::nullopt;
  // This notice uses the errors stream on success too, so callers must judge by the returned
  // value, not by whether something was printed.
  errors << "Made your own device in " << device->folder.string() << '\n';
  return device->folder;
}

}  // namespace kovra
