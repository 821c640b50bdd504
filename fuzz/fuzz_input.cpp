/*
 * Owns the one scratch folder that the written inputs share, and turns a broken property into an
 * abort.
 */
#include "fuzz/fuzz_input.h"

#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <stdexcept>
#include <string>

namespace kovra::fuzz {
namespace {

struct Scratch {
  std::filesystem::path folder;

  Scratch() {
    std::string pattern = (std::filesystem::temp_directory_path() / "kovra-fuzz-XXXXXX").string();
    // mkdtemp fills in the six X's in place, so pattern names the real folder only once this has
    // succeeded.
    if (mkdtemp(pattern.data()) == nullptr)
      throw std::runtime_error("cannot make a scratch folder");
    folder = pattern;
  }
  ~Scratch() {
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
  }
};

}  // namespace

const std::filesystem::path& ScratchFolder() {
  static const Scratch scratch;
  return scratch.folder;
}

std::filesystem::path WriteScratchFile(std::string_view name, std::span<const std::uint8_t> data) {
  std::filesystem::path path = ScratchFolder() / name;
  // The unnamed stream closes at the end of this statement, so the bytes are flushed before a
  // reader opens the path.
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data.data()), static_cast<std::streamsize>(data.size()));
  return path;
}

void Require(bool holds, const char* what) {
  if (holds)
    return;
  std::fprintf(stderr, "property broken: %s\n", what);
  // abort runs no static destructors, so the scratch folder stays behind after a broken property.
  std::abort();
}

}  // namespace kovra::fuzz
