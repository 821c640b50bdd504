// Fuzz target: a device folder's device.toml, from the nesting scan to every key read.

#include <sstream>

#include "fuzz/fuzz_input.h"
#include "platform/device/device_toml.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::ostringstream errors;
  const kovra::DeviceConfig config =
      kovra::ReadDeviceSettings(kovra::fuzz::AsText(data, size), "/fuzz-device", errors);
  kovra::fuzz::Require(config.screenWidth >= 1 && config.screenHeight >= 1, "a screen of pixels");
  return 0;
}
