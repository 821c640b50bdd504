#include <iostream>

#include "platform/host/create_device.h"
#include "tools/kovra-device/subcommand.h"

namespace kovra::tool {

int RunCreate(std::span<char* const> arguments) {
  if (arguments.size() != 1)
    return kWrongArguments;
  if (!CreateEmptyDevice(arguments[0], std::cerr))
    return 1;
  std::cout << "Created an empty device in " << arguments[0] << '\n';
  return 0;
}

}  // namespace kovra::tool
