/*
 * Makes a uniquely named folder, removes it when the object ends, and reads files back as raw
 * bytes. Construction throws on failure, while the destructor ignores errors so that cleaning up
 * cannot end the test program.
 */
#include "tests/support/temp_dir.h"

#include <fstream>
#include <iterator>
#include <stdexcept>
#include <string>
#include <system_error>

#include <stdlib.h>

namespace kovra::testing {

TempDir::TempDir() {
  std::string pattern = (std::filesystem::temp_directory_path() / "kovra-test-XXXXXX").string();
  // mkdtemp replaces the six X's in the string itself, so path_ is taken from it afterwards. The
  // folder starts open to its owner alone.
  if (mkdtemp(pattern.data()) == nullptr)
    throw std::runtime_error("mkdtemp failed");
  path_ = pattern;
}

TempDir::~TempDir() {
  std::error_code ignored;
  // Tests may leave folders without permissions behind; give them back before removing.
  for (auto it = std::filesystem::recursive_directory_iterator(
           path_, std::filesystem::directory_options::skip_permission_denied, ignored);
       it != std::filesystem::recursive_directory_iterator(); it.increment(ignored)) {
    // Rights return before the iterator moves on, so it can enter the folder. Links are skipped
    // because the change would reach their targets.
    if (it->is_directory(ignored) && !it->is_symlink(ignored)) {
      std::filesystem::permissions(it->path(), std::filesystem::perms::owner_all,
                                   std::filesystem::perm_options::add, ignored);
    }
  }
  // The walk does not visit the top folder itself.
  std::filesystem::permissions(path_, std::filesystem::perms::owner_all,
                               std::filesystem::perm_options::add, ignored);
  std::filesystem::remove_all(path_, ignored);
}

std::string ReadHostBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace kovra::testing
