#include "search/files/folder_walk.h"

#include <memory>

#include "core/text.h"
#include "platform/core_services.h"

namespace kovra {
namespace {

// The base of the deepest folder (under kFolderPathLimit characters, with its "\") followed by
// a whole entry name.
constexpr std::size_t kWalkPathUnits = kFolderPathLimit + kFindNameUnits;

class Walk {
 public:
  explicit Walk(FileVisitor& visitor) : visitor_(visitor) {}

  // Lists the folder whose base (ending in "\") fills path_[0, baseLength): the folder that
  // `parent` gave last, or the walk's first folder when there is no parent.
  void ListFolder(std::size_t baseLength, FolderListing* parent) {
    path_[baseLength] = u'*';
    path_[baseLength + 1] = 0;
    FindEntry entry;
    AsciiName ascii;
    std::unique_ptr<FolderListing> listing =
        parent == nullptr
            ? InstalledCoreServices().FindFirst(path_, entry)
            : InstalledCoreServices().FindFirstInEntryWithAsciiName(*parent, path_, entry, ascii);
    // Only a visit fills the table, so it is asked whether it is full after each one (and
    // after each subfolder's) rather than for every entry listed.
    if (!listing || visitor_.TableFull())
      return;
    do {
      std::size_t nameLength = 0;
      const bool isFolder = (entry.attributes & kFileAttributeDirectory) != 0;
      if (ascii.bytes != nullptr) {
        nameLength = ascii.length < kFindNameUnits - 1 ? ascii.length : kFindNameUnits - 1;
        if (!isFolder && !visitor_.MayTakeAsciiName(ascii.bytes, nameLength))
          continue;
        // The device name of an ASCII name is its bytes, unit for unit.
        for (std::size_t i = 0; i < nameLength; ++i)
          path_[baseLength + i] = static_cast<char16_t>(ascii.bytes[i]);
        path_[baseLength + nameLength] = 0;
      } else {
        if (IsDotOrDotDot(entry.name))
          continue;
        nameLength = TextLengthWithin(entry.name, kFindNameUnits - 1);
        CopyTextUnits(path_ + baseLength, kWalkPathUnits - baseLength, entry.name, nameLength);
      }
      if (isFolder) {
        const std::size_t folderLength = baseLength + nameLength;
        if (folderLength < kFolderPathLimit) {
          path_[folderLength] = u'\\';
          ListFolder(folderLength + 1, listing.get());
          if (visitor_.TableFull())
            return;
        }
      } else {
        visitor_.VisitFile(path_ + baseLength, path_, *listing);
        if (visitor_.TableFull())
          return;
      }
    } while (listing->NextWithAsciiName(entry, ascii));
  }

  // Puts the base of `folderPath` into the path; false when it leaves no room for an entry.
  bool SetBase(const char16_t* folderPath, std::size_t& baseLength) {
    std::size_t length = TextLengthWithin(folderPath, kFolderPathLimit);
    if (length >= kFolderPathLimit)
      return false;
    CopyTextUnits(path_, kWalkPathUnits, folderPath, length);
    if (length == 0 || path_[length - 1] != u'\\')
      path_[length++] = u'\\';
    baseLength = length;
    return true;
  }

 private:
  static bool IsDotOrDotDot(const char16_t* name) {
    return name[0] == u'.' && (name[1] == 0 || (name[1] == u'.' && name[2] == 0));
  }

  FileVisitor& visitor_;
  char16_t path_[kWalkPathUnits];
};

}  // namespace

void FolderWalk(const char16_t* folderPath, FileVisitor& visitor) {
  Walk walk(visitor);
  std::size_t baseLength = 0;
  if (walk.SetBase(folderPath, baseLength))
    walk.ListFolder(baseLength, nullptr);
}

}  // namespace kovra
