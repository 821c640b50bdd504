/*
 * Creates an empty device in the folder given or, without one, in the default place taken from the
 * environment. DefaultDeviceFor prints its own error, so its callers need only turn an empty
 * result into exit status 1.
 */
#include <iostream>
#include <optional>

#include "platform/host/default_device.h"
#include "platform/host/user_manual.h"
#include "tools/kovra-device/subcommand.h"

namespace kovra::tool {

std::optional<std::filesystem::path> DefaultDeviceFor(const char* subcommand) {
  const std::optional<DefaultDevice> device = DefaultDeviceOf(ProcessEnvironment);
  if (!device) {
    std::cerr << "kovra-device " << subcommand
              << ": neither XDG_DATA_HOME nor HOME is set; name the DIR\n";
    return std::nullopt;
  }
  return device->folder;
}

int RunCreate(std::span<char* const> arguments) {
  // An empty name would make the current folder a device.
  if (arguments.size() > 1 || (arguments.size() == 1 && arguments[0][0] == '\0'))
    return kWrongArguments;
  const std::optional<std::filesystem::path> folder =
      arguments.empty() ? DefaultDeviceFor("create") : std::filesystem::path(arguments[0]);
  // The order matters: the folder is dereferenced only once it is known to be there.
  if (!folder || !CreateDeviceWithManual(*folder, std::cerr))
    return 1;
  std::cout << "Created an empty device in " << folder->string() << '\n';
  return 0;
}

}  // namespace kovra::tool
