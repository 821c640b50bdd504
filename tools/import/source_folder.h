#pragma once
// The folders of a user's source, each opened through its parent's descriptor and never
// through a symbolic link: what lies below the folder the user named is read from there and
// from nowhere else, even when a link is put in place between the listing and the open.

#include <dirent.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace kovra::import {

class SourceFolder {
 public:
  // The folder the user named, by its path: a link there is the user's own choice.
  static SourceFolder OpenNamed(const std::filesystem::path& folder);

  SourceFolder() = default;
  ~SourceFolder();
  SourceFolder(SourceFolder&& other) noexcept;
  SourceFolder& operator=(SourceFolder&& other) noexcept;
  SourceFolder(const SourceFolder&) = delete;
  SourceFolder& operator=(const SourceFolder&) = delete;

  // A folder directly inside this one, opened with O_NOFOLLOW. Not opened when it is a
  // symbolic link (linkPassedOver() then tells), not a folder or cannot be opened (errno set).
  SourceFolder OpenChild(const std::string& name) const;

  // The Maildir++ subfolder, or the part ("new", "cur") of a folder at or below this one:
  // each name below this folder is opened in turn as OpenChild does.
  SourceFolder OpenBelow(const std::filesystem::path& relative) const;

  bool opened() const { return fd_ >= 0; }
  bool linkPassedOver() const { return link_; }
  int fd() const { return fd_; }
  const std::filesystem::path& path() const { return path_; }

  struct Entry {
    std::string name;
    // DT_REG, DT_DIR, DT_LNK, ...: the listing's type, or lstat's where the file system
    // leaves it unknown.
    unsigned char type = DT_UNKNOWN;
  };
  // The entries by the bytes of their names, without "." and "..". False, with errno set, when
  // the listing broke off; the entries read until then are kept.
  bool List(std::vector<Entry>& entries) const;

  // Each entry's zero-terminated name and type (as Entry's), without "." and "..", in the order
  // the file system gives them. False, with errno set, when the listing broke off.
  bool ForEachEntry(const std::function<void(const char* name, unsigned char type)>& visit) const;

 private:
  int fd_ = -1;
  bool link_ = false;
  std::filesystem::path path_;
};

}  // namespace kovra::import
