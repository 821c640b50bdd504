#pragma once
// A folder listing over a host folder: readdir, with the device names of the entries.

#include <memory>
#include <string>
#include <vector>

#include <dirent.h>

#include "platform/core_services.h"

namespace kovra {

class HostFolderListing final : public FolderListing {
 public:
  // Takes ownership of dir, which may be null when only mounted names are listed. An empty
  // pattern, or "*", lists everything. mountedNames are shown as folders, once each.
  HostFolderListing(DIR* dir, std::u16string pattern, std::vector<std::u16string> mountedNames);
  ~HostFolderListing() override;
  HostFolderListing(const HostFolderListing&) = delete;
  HostFolderListing& operator=(const HostFolderListing&) = delete;

  bool Next(FindEntry& entry) override;

  // The host error that ended the reading of the folder early; 0 when none did.
  int readError() const { return readError_; }

  // True when the entry given last is a host entry (no mounted name), and a folder that no
  // mounted name hides.
  bool lastEntryIsHostEntry() const { return lastHostName_ != nullptr; }
  bool lastEntryIsHostFolder() const { return lastHostName_ != nullptr && lastIsFolder_; }

  // Opens the host entry given last by its host name, relative to this folder; -1 with errno
  // set when it fails or the entry given last is no host entry.
  int OpenLastEntry(int flags) const;

 private:
  bool NextHostEntry(FindEntry& entry);
  bool NextMountedName(FindEntry& entry);
  bool Matches(const char16_t* name) const;

  DIR* dir_;
  std::u16string pattern_;
  std::vector<std::u16string> mountedNames_;
  std::vector<bool> mountedNameSeen_;
  std::size_t nextMountedName_ = 0;
  int readError_ = 0;
  // The host name of the entry given last when it is a host entry, in the readdir buffer,
  // which stays valid until the next readdir of this folder.
  const char* lastHostName_ = nullptr;
  bool lastIsFolder_ = false;
};

}  // namespace kovra
