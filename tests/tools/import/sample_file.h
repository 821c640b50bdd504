#pragma once
// The import tests write their own samples of the users' files.

#include <filesystem>
#include <fstream>
#include <string_view>

namespace kovra::import {

// Writes the bytes as they are, making the folders above the file.
inline void WriteSample(const std::filesystem::path& file, std::string_view bytes) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

}  // namespace kovra::import
