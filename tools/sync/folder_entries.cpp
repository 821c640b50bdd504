#include "tools/sync/folder_entries.h"

#include <cstring>

namespace kovra::sync {

bool FolderEntries::Read(const import::SourceFolder& folder) {
  entries_.clear();
  names_.clear();
  return folder.ForEachEntry([this](const char* name, unsigned char type) {
    const std::size_t length = std::strlen(name);
    entries_.push_back(
        Entry{static_cast<std::uint32_t>(names_.size()), static_cast<std::uint32_t>(length), type});
    names_.append(name, length + 1);
  });
}

}  // namespace kovra::sync
