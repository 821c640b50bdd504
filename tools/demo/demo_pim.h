#pragma once
// The personal-information store of a demo device: varied, deterministic contacts,
// appointments and tasks. The benchmarks build their large stores with it too.

#include <cstddef>
#include <filesystem>
#include <string>

namespace kovra::demo {

struct DemoPimCounts {
  std::size_t contacts = 300;
  std::size_t appointments = 400;
  std::size_t tasks = 150;
};

// Appends the generated items to the device's store (creating it) in one transaction. The
// same counts give the same items. False with a reason in `error`.
bool WriteDemoPim(const std::filesystem::path& deviceFolder, const DemoPimCounts& counts,
                  std::string& error);

}  // namespace kovra::demo
