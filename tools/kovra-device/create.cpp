#include <iostream>
#include <optional>

#include "platform/host/default_device.h"
#include "platform/host/user_manual.h"
#include "tools/kovra-device/subcommand.h"

namespace kovra::tool {

int RunCreate(std::span<char* const> arguments) {
  if (arguments.size() > 1)
    return kWrongArguments;
  std::filesystem::path folder;
  if (arguments.empty()) {
    // The device that the programs open when none is named.
    const std::optional<DefaultDevice> device = DefaultDeviceOf(ProcessEnvironment);
    if (!device) {
      std::cerr << "kovra-device create: neither XDG_DATA_HOME nor HOME is set; name the DIR\n";
      return 1;
    }
    folder = device->folder;
  } else {
    folder = arguments[0];
  }
  if (!CreateDeviceWithManual(folder, std::cerr))
    return 1;
  std::cout << "Created an empty device in " << folder.string() << '\n';
  return 0;
}

}  // namespace kovra::tool
