#pragma once
// A folder listing over a host folder: getdents64 into a buffer reused along the walk's depth,
// with the device names of the entries.

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "platform/core_services.h"
#include "platform/device/listing_buffer.h"

struct dirent64;

namespace kovra {

class HostFolderListing final : public FolderListing {
 public:
  // Takes ownership of folderFd, an open folder, which may be -1 when only mounted names are
  // listed. An empty pattern, or "*", lists everything. mountedNames are shown as folders,
  // once each.
  HostFolderListing(int folderFd, std::u16string_view pattern,
                    std::vector<std::u16string> mountedNames);
  ~HostFolderListing() override;
  HostFolderListing(const HostFolderListing&) = delete;
  HostFolderListing& operator=(const HostFolderListing&) = delete;

  bool Next(FindEntry& entry) override;
  bool NextWithAsciiName(FindEntry& entry, AsciiName& ascii) override;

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
  // Reads the folder's next entries into the buffer; false at the end of the folder or on a
  // read error, the folder then closed.
  bool ReadMore();
  // The next host entry other than "." and ".."; null at the end of the folder or on a read
  // error. Valid until the next read of this folder.
  const dirent64* NextDirent();
  bool IsFolder(const dirent64& host) const;
  // The next host entry whose device name the pattern matches, with that name.
  bool NextHostEntry(FindEntry& entry);
  bool NextMountedName(FindEntry& entry);
  bool Matches(const char16_t* name) const;
  void CloseFolder();

  int fd_;
  ListingBuffer buffer_;
  std::size_t bufferUsed_ = 0;
  std::size_t bufferNext_ = 0;
  std::u16string pattern_;
  std::vector<std::u16string> mountedNames_;
  std::vector<bool> mountedNameSeen_;
  std::size_t nextMountedName_ = 0;
  // No pattern and no mounted name: every host entry is listed, and its device name is needed
  // for no test of the listing.
  bool namesAreHostNames_;
  int readError_ = 0;
  // The host name of the entry given last when it is a host entry, in the listing's buffer,
  // which keeps it until the next read of this folder.
  const char* lastHostName_ = nullptr;
  bool lastIsFolder_ = false;
};

}  // namespace kovra
