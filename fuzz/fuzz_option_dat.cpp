// Fuzz target: option.dat loaded and written back on a scratch device. Whatever the file
// holds, the record takes its first 188 bytes, and the rewritten file is the record followed
// by the old file's bytes after them.

#include <fstream>
#include <iterator>
#include <string>

#include "core/program_folder.h"
#include "fuzz/fuzz_input.h"
#include "options/options_file.h"
#include "options/options_image.h"
#include "options/search_options.h"
#include "platform/device/device_folder.h"

namespace {

// The scratch device, its core services installed for the whole run.
std::filesystem::path OptionsHostPath() {
  static const std::filesystem::path path = [] {
    static const kovra::DeviceConfig config =
        kovra::DefaultDeviceConfig(kovra::fuzz::ScratchFolder());
    static kovra::DeviceFolder device(config);
    kovra::InstallCoreServices(&device);
    char16_t modulePath[kovra::kModulePathUnits];
    kovra::InstalledCoreServices().GetModulePath(modulePath, kovra::kModulePathUnits);
    kovra::DeriveProgramFolder(modulePath);
    const std::filesystem::path folder = config.root / "Program Files" / "Kovra Find";
    std::filesystem::create_directories(folder);
    return folder / "option.dat";
  }();
  return path;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::filesystem::path file = OptionsHostPath();
  const std::string input(kovra::fuzz::AsText(data, size));
  std::ofstream(file, std::ios::binary | std::ios::trunc) << input;

  kovra::searchOptions = {};
  kovra::LoadOptions();
  const kovra::OptionsImage image = kovra::EncodeOptions(kovra::searchOptions);
  const std::string loaded(reinterpret_cast<const char*>(image.data()), image.size());
  kovra::fuzz::Require(
      loaded.compare(0, std::min(size, image.size()), input, 0, std::min(size, image.size())) == 0,
      "the record takes the file's first bytes");

  kovra::SaveOptions();
  std::ifstream in(file, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
  const std::string tail = size > image.size() ? input.substr(image.size()) : std::string();
  kovra::fuzz::Require(written == loaded + tail, "the file is the record and its old tail");
  return 0;
}
