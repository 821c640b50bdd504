#pragma once
// The depth-first walk of the device's file system shared by the file, note, help and
// document searches.

#include <cstddef>

namespace kovra {

class FolderListing;

// A subfolder is entered only while its path has fewer than this many characters, so that its
// listing pattern (path, "\", "*") still fits a 260-unit path.
inline constexpr std::size_t kFolderPathLimit = 258;

// What a search does with the files the walk meets.
class FileVisitor {
 public:
  virtual ~FileVisitor() = default;
  // True when the search's table is full: the walk then ends on every level. Only VisitFile
  // fills the table, so the walk asks when a listing opens and after each visit.
  virtual bool TableFull() const = 0;
  // One file: every entry that is not a folder, "." or "..". `path` is the folder's path, a "\"
  // unless it already ends in one, and `name`; both stay valid only during the call. `folder`
  // is the listing that gave the file last, for CoreServices::OpenEntryForReading during the
  // call.
  virtual void VisitFile(const char16_t* name, const char16_t* path, FolderListing& folder) = 0;
  // The first test of a file whose name the listing gave as ASCII bytes (AsciiName), before
  // the walk makes the name's units: false only where VisitFile would take nothing from the
  // file, so that VisitFile is then not called. `name` holds `length` bytes, as many as the
  // units VisitFile would get.
  virtual bool MayTakeAsciiName(const char* name, std::size_t length) const {
    static_cast<void>(name);
    static_cast<void>(length);
    return true;
  }
};

// Walks `folderPath` and everything below it, depth first in listing order. A folder that
// cannot be listed is passed over; every listing is closed before the walk leaves its folder.
void FolderWalk(const char16_t* folderPath, FileVisitor& visitor);

}  // namespace kovra
