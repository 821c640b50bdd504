#pragma once
// The entries of a source's folder as the walk reads them: in the order the file system gives
// them, their names in one block of bytes, the buffers kept from one folder to the next.

#include <dirent.h>

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "tools/import/source_folder.h"

namespace kovra::sync {

class FolderEntries {
 public:
  struct Entry {
    std::uint32_t offset = 0;  // of the name in names(), which ends it with a zero byte
    std::uint32_t length = 0;
    // DT_REG, DT_DIR, DT_LNK, ...: the listing's type, or lstat's where the file system
    // leaves it unknown.
    unsigned char type = DT_UNKNOWN;
  };

  // Lists the folder anew, without "." and ".."; what the last listing held is dropped. False,
  // with errno set, when the listing broke off; the entries read until then are kept.
  bool Read(const import::SourceFolder& folder);

  const std::vector<Entry>& entries() const { return entries_; }
  std::string_view NameOf(const Entry& entry) const {
    return std::string_view(names_.data() + entry.offset, entry.length);
  }
  // Zero-terminated, for the calls that take a C string.
  const char* CNameOf(const Entry& entry) const { return names_.data() + entry.offset; }

 private:
  std::vector<Entry> entries_;
  std::string names_;
};

}  // namespace kovra::sync
