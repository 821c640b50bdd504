// bench-options DEVICE: writes into the device's option.dat the options the store benchmarks
// search with (every contact group, the text of appointments and tasks, the content of
// e-mail), so that kovra-search on that device does the same work as the benchmark programs.
// The other options keep their defaults.

#include <cstdio>
#include <filesystem>

#include "core/program_folder.h"
#include "options/options_file.h"
#include "options/search_options.h"
#include "platform/core_services.h"
#include "platform/host/host_device.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fputs("usage: bench-options DEVICE\n", stderr);
    return 2;
  }
  const std::filesystem::path folder = argv[1];
  std::error_code error;
  if (!std::filesystem::is_directory(folder / "fs", error)) {
    std::fprintf(stderr, "bench-options: %s is no device folder\n", argv[1]);
    return 2;
  }
  kovra::HostDevice device(folder);
  char16_t modulePath[kovra::kModulePathUnits];
  kovra::InstalledCoreServices().GetModulePath(modulePath, kovra::kModulePathUnits);
  kovra::DeriveProgramFolder(modulePath);

  kovra::ApplyDefaultOptions();
  kovra::searchOptions.contactEmailWeb = kovra::searchOptions.contactNotes = 1;
  kovra::searchOptions.contactCategories = 1;
  kovra::searchOptions.appointmentText = kovra::searchOptions.taskText = 1;
  kovra::searchOptions.emailContent = 1;
  kovra::SaveOptions();

  kovra::LoadOptions();
  if (kovra::searchOptions.emailContent != 1) {
    std::fprintf(stderr, "bench-options: could not write option.dat in %s\n", argv[1]);
    return 1;
  }
  return 0;
}
