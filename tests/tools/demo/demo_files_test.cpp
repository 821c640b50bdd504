/*
 * Checks that the demo file writers build the same tree each time, can run again over their own
 * output, and throw when a path is blocked. Trees are compared through listings of path, kind,
 * size and last-write second, not through file contents.
 */
#include "tools/demo/demo_files.h"

#include <fstream>
#include <map>
#include <string>
#include <tuple>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace kovra::demo {
namespace {

using Listing = std::map<std::string, std::tuple<bool, std::uintmax_t, std::int64_t>>;

// Every entry below a folder: whether it is a folder, its size and its last-write second.
Listing ListTree(const std::filesystem::path& root) {
  Listing listing;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(root)) {
    // lstat describes a symbolic link itself, not its target.
    struct stat info {};
    EXPECT_EQ(lstat(entry.path().c_str(), &info), 0);
    const bool folder = S_ISDIR(info.st_mode);
    // Relative paths let trees below two different temporary folders compare equal. A folder gets
    // 0 for size and time, as both depend on the file system and the moment of the run.
    listing[std::filesystem::relative(entry.path(), root).string()] = {
        folder, folder ? 0 : static_cast<std::uintmax_t>(info.st_size),
        folder ? 0 : static_cast<std::int64_t>(info.st_mtim.tv_sec)};
  }
  return listing;
}

TEST(DemoFilesTest, WritesTheSameTreeEveryTime) {
  testing::TempDir first;
  testing::TempDir second;
  WrittenCounts firstCounts;
  WrittenCounts secondCounts;
  // The pairs hold pointers, so the loop's copies still fill firstCounts and secondCounts.
  for (auto [dir, counts] : {std::pair{&first, &firstCounts}, std::pair{&second, &secondCounts}}) {
    WriteShowcaseFiles(dir->path(), *counts);
    WriteGeneratedUnits(dir->path(), 0, 2, *counts);
  }
  const Listing listing = ListTree(first.path());
  EXPECT_EQ(listing, ListTree(second.path()));
  EXPECT_EQ(firstCounts.files, secondCounts.files);

  std::uint64_t files = 0;
  std::uint64_t pages = 0;
  for (const auto& [path, entry] : listing) {
    if (std::get<0>(entry))
      continue;
    ++files;
    if (path.starts_with("Archive/") && path.ends_with(".htm")) {
      ++pages;
      EXPECT_GE(std::get<1>(entry), 26u * 1024) << path;
    }
  }
  EXPECT_EQ(files, firstCounts.files);
  EXPECT_EQ(pages, 2 * kUnitHelpPages);
  // What two generated units do not account for came from the showcase. The help pages are
  // subtracted separately because kUnitFiles does not include them.
  const std::uint64_t showcaseFiles = firstCounts.files - 2 * (kUnitFiles + kUnitHelpPages);
  EXPECT_GT(showcaseFiles, 0u);
  std::uint64_t archiveFolders = 0;
  for (const auto& [path, entry] : listing) {
    if (std::get<0>(entry) && path.starts_with("Archive/"))
      ++archiveFolders;
  }
  EXPECT_EQ(archiveFolders, 2 * kUnitFolders);
}

TEST(DemoFilesTest, RewritesAnExistingTreeInPlace) {
  testing::TempDir dir;
  WrittenCounts counts;
  WriteShowcaseFiles(dir.path(), counts);
  const Listing before = ListTree(dir.path());
  WrittenCounts again;
  WriteShowcaseFiles(dir.path(), again);
  EXPECT_EQ(ListTree(dir.path()), before);
  // Folders that already exist are not counted again, while files are rewritten and counted as
  // before.
  EXPECT_EQ(again.folders, 0u);
  EXPECT_EQ(again.files, counts.files);
}

TEST(DemoFilesTest, ReportsWhatItCannotWrite) {
  testing::TempDir dir;
  std::filesystem::create_directories(dir.path() / "Archive" / "Set0000");
  // A file where a folder must go.
  { std::ofstream(dir.path() / "Archive" / "Set0000" / "Box0"); }
  WrittenCounts counts;
  EXPECT_THROW(WriteGeneratedUnits(dir.path(), 0, 1, counts), WriteError);
}

}  // namespace
}  // namespace kovra::demo
