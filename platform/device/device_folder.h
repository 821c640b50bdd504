#pragma once
// The core services of a device folder: its file system lies in a host folder (and the host
// folders mounted into it), its module path comes from its settings.

#include <filesystem>
#include <optional>
#include <string_view>

#include "platform/core_services.h"
#include "platform/device/device_config.h"
#include "platform/device/device_tree.h"

namespace kovra {

class DeviceFolder final : public CoreServices {
 public:
  explicit DeviceFolder(const DeviceConfig& config);

  void GetModulePath(char16_t* out, std::size_t units) override;
  std::unique_ptr<FolderListing> FindFirst(const char16_t* pattern, FindEntry& first) override;
  std::unique_ptr<FolderListing> FindFirstInEntry(FolderListing& parent, const char16_t* pattern,
                                                  FindEntry& first) override;
  std::unique_ptr<FolderListing> FindFirstInEntryWithAsciiName(FolderListing& parent,
                                                               const char16_t* pattern,
                                                               FindEntry& first,
                                                               AsciiName& firstAscii) override;
  std::unique_ptr<OpenFile> Open(const char16_t* path, FileOpenMode mode) override;
  std::unique_ptr<OpenFile> OpenEntryForReading(FolderListing& listing,
                                                const char16_t* path) override;
  bool DeleteFile(const char16_t* path) override;
  bool ReplaceFile(const char16_t* from, const char16_t* to) override;
  FileTime UniversalToLocal(FileTime universal) override;
  FileTime LocalToUniversal(FileTime local) override;
  void UpperCaseInPlace(char16_t* text) override;
  // The host's errno of the last failed call on this thread.
  std::uint32_t LastError() override;

  // Where a device path lies on the host; nullopt when it is not a valid device path.
  std::optional<std::filesystem::path> HostPathOf(std::u16string_view devicePath) const {
    return tree_.HostPath(devicePath);
  }

 private:
  // FindFirstInEntry, the first entry given as NextWithAsciiName gives one when `firstAscii`
  // is not null.
  std::unique_ptr<FolderListing> ListEntryFolder(FolderListing& parent, const char16_t* pattern,
                                                 FindEntry& first, AsciiName* firstAscii);

  std::u16string modulePath_;
  DeviceTree tree_;
};

}  // namespace kovra
