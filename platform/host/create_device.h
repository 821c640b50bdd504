#pragma once
// Making a new, empty device folder on the host.

#include <filesystem>
#include <ostream>

namespace kovra {

// Makes folder (which must be missing or empty) into an empty device: fs/ with the folders a
// fresh handheld has (the program's own folder among them, so that its options can be kept),
// stores/ without stores, and a device.toml that lists every setting with its default.
// False, with the reason on errors, when it cannot.
bool CreateEmptyDevice(const std::filesystem::path& folder, std::ostream& errors);

}  // namespace kovra
