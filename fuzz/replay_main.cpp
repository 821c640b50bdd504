// Runs a fuzz target once over each file of the folders it is given (a seed corpus, the
// findings kept as reproducers), in name order, without libFuzzer: so that the sanitizer build
// keeps every target compiling and ctest replays what fuzzing found. A crash, a sanitizer report
// or a broken property stops the run; the file it came from is the last one printed.

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder) {
  std::vector<std::filesystem::path> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    if (entry.is_regular_file())
      files.push_back(entry.path());
  }
  std::sort(files.begin(), files.end());
  return files;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s SEED_FOLDER [FINDINGS_FOLDER...]\n", argv[0]);
    return 2;
  }
  std::size_t replayed = 0;
  for (int i = 1; i < argc; ++i) {
    const std::filesystem::path folder(argv[i]);
    // A target may have no findings yet; a missing seed corpus is a mistake in the build.
    if (!std::filesystem::is_directory(folder)) {
      if (i > 1)
        continue;
      std::fprintf(stderr, "no seed corpus: %s\n", argv[i]);
      return 2;
    }
    for (const std::filesystem::path& file : FilesIn(folder)) {
      std::printf("%s\n", file.c_str());
      std::fflush(stdout);
      std::ifstream in(file, std::ios::binary);
      const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
      // Copied into a buffer of exactly its size, so that AddressSanitizer sees a read past it.
      std::vector<std::uint8_t> input(bytes.begin(), bytes.end());
      LLVMFuzzerTestOneInput(input.data(), input.size());
      ++replayed;
    }
  }
  std::printf("%zu inputs replayed\n", replayed);
  return 0;
}
