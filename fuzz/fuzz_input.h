#pragma once
// What the fuzz targets share: the input as text, and as a file for readers that take a path.

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <string_view>

namespace kovra::fuzz {

inline std::string_view AsText(const std::uint8_t* data, std::size_t size) {
  return {reinterpret_cast<const char*>(data), size};
}

// A private folder of this process, made on first use and removed at exit.
const std::filesystem::path& ScratchFolder();

// Writes the input to `name` in the scratch folder, replacing what it held; gives its path.
std::filesystem::path WriteScratchFile(std::string_view name, std::span<const std::uint8_t> data);

// Stops the run with a message when a property the reader promises does not hold, so that
// libFuzzer keeps the input as a crash.
void Require(bool holds, const char* what);

}  // namespace kovra::fuzz
