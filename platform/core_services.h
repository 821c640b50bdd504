#pragma once
// The device's core services as the logic sees them: the program's module path, the file
// system under "\", file times and the wide-string upper-casing. Paths are device paths
// ("\Temp\a.txt"), zero-terminated UTF-16. The Linux implementation is platform/device.

#include <cstddef>
#include <cstdint>
#include <memory>

#include "core/file_time.h"

namespace kovra {

inline constexpr std::uint32_t kFileAttributeDirectory = 0x10;

// Longest name a listing entry carries, terminator included.
inline constexpr std::size_t kFindNameUnits = 260;

struct FindEntry {
  char16_t name[kFindNameUnits];
  std::uint32_t attributes;  // kFileAttributeDirectory for a folder, never for a symbolic link
};

// An entry name handed over as bytes: every byte below 0x80 and none a "\", so its name on the
// device is these bytes, unit for unit. Not zero-terminated.
struct AsciiName {
  const char* bytes = nullptr;  // null when the name was given as units
  std::size_t length = 0;
};

// One open folder listing. Destroying it closes it.
class FolderListing {
 public:
  virtual ~FolderListing() = default;
  // Fills entry with the next entry; false when there is none or the listing failed.
  virtual bool Next(FindEntry& entry) = 0;
  // Next, except that the listing may give the name of an ASCII entry (AsciiName) through
  // `ascii` and leave entry.name as it was: a walk that passes over most names then makes
  // units only of those it keeps. The bytes stay valid until the next call.
  virtual bool NextWithAsciiName(FindEntry& entry, AsciiName& ascii) {
    ascii = {};
    return Next(entry);
  }
};

// One open file. Destroying it closes it.
class OpenFile {
 public:
  virtual ~OpenFile() = default;
  // Reads up to `bytes` at the current position; gives the count read, fewer only where the
  // file ends (0 at the end), -1 on error.
  virtual std::int64_t Read(void* buffer, std::size_t bytes) = 0;
  // Writes at the current position; gives the count written or -1.
  virtual std::int64_t Write(const void* buffer, std::size_t bytes) = 0;
  // Moves to an absolute position; false on error.
  virtual bool SeekTo(std::uint64_t position) = 0;
  // Puts what was written on the storage itself, so that it outlasts a crash; false on error.
  virtual bool Flush() = 0;
  virtual std::uint64_t Size() = 0;
  // Last-write time in universal time.
  virtual FileTime LastWriteTime() = 0;
};

enum class FileOpenMode {
  // An existing regular file, for reading; others may read and write it meanwhile.
  kReadExisting,
  // For reading and writing; created when missing, its content kept when it exists.
  kReadWriteAlways,
  // An existing regular file, for reading and writing; never created.
  kReadWriteExisting,
  // A new file for reading and writing; fails when anything of that name exists.
  kCreateNew,
};

class CoreServices {
 public:
  virtual ~CoreServices() = default;

  // The program's own device path, cut to units - 1 characters.
  virtual void GetModulePath(char16_t* out, std::size_t units) = 0;

  // Opens a listing for a pattern ("\Temp\*") and gives its first entry through `first`.
  // Null when the folder cannot be listed or holds no entry.
  virtual std::unique_ptr<FolderListing> FindFirst(const char16_t* pattern, FindEntry& first) = 0;

  // FindFirst for a pattern whose folder is the entry `parent` gave last (the walk, entering a
  // folder it has just met). A platform may open that folder through the parent's own instead
  // of from the root again; the answer is the same. Valid until `parent` gives its next entry.
  virtual std::unique_ptr<FolderListing> FindFirstInEntry(FolderListing& parent,
                                                          const char16_t* pattern,
                                                          FindEntry& first) {
    static_cast<void>(parent);
    return FindFirst(pattern, first);
  }

  // FindFirstInEntry, except that the first entry may come as NextWithAsciiName gives one,
  // through `firstAscii`: a walk that passes over most names then makes units of none of them,
  // the first of each folder included.
  virtual std::unique_ptr<FolderListing> FindFirstInEntryWithAsciiName(FolderListing& parent,
                                                                       const char16_t* pattern,
                                                                       FindEntry& first,
                                                                       AsciiName& firstAscii) {
    firstAscii = {};
    return FindFirstInEntry(parent, pattern, first);
  }

  // Null when the file cannot be opened. Only regular files are ever opened, so a pipe or a
  // device node never blocks the caller.
  virtual std::unique_ptr<OpenFile> Open(const char16_t* path, FileOpenMode mode) = 0;

  // Open(path, kReadExisting) for a path whose file is the entry `listing` gave last (the walk,
  // reading a file it has just met). A platform may open it through the listing's own folder
  // instead of from the root again; the answer is the same. Valid until `listing` gives its
  // next entry.
  virtual std::unique_ptr<OpenFile> OpenEntryForReading(FolderListing& listing,
                                                        const char16_t* path) {
    static_cast<void>(listing);
    return Open(path, FileOpenMode::kReadExisting);
  }

  virtual bool DeleteFile(const char16_t* path) = 0;

  // Puts the file `from` in the place of `to` in one step: whatever happens, `to` then holds
  // either all it held before or all of `from`. Both lie in the same folder. False on error,
  // when nothing moved.
  virtual bool ReplaceFile(const char16_t* from, const char16_t* to) = 0;

  // Universal to local time with the host's time zone, as in effect at that moment, and back.
  virtual FileTime UniversalToLocal(FileTime universal) = 0;
  virtual FileTime LocalToUniversal(FileTime local) = 0;

  // Unicode simple upper-case mapping, unit for unit, in place, independent of any locale.
  virtual void UpperCaseInPlace(char16_t* text) = 0;

  // The error code of the last failed call, for messages shown to the user.
  virtual std::uint32_t LastError() = 0;
};

// The services the logic calls. The front end installs them before anything runs; tests
// install a temporary device.
CoreServices& InstalledCoreServices();
void InstallCoreServices(CoreServices* services);

}  // namespace kovra
