/*
 * Checks the walk that hands every file below a folder to a visitor, depth first, until the
 * visitor reports its table full. Recording visitors collect the paths, and the tests compare them
 * with trees built on a temporary device: links, pipes, sockets, mounted folders, locked folders,
 * very long paths and names that are not UTF-8. One test repeats a walk with each folder listed by
 * its full path, and expects the same files in the same order.
 */
#include "search/files/folder_walk.h"

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include "core/utf.h"
#include "platform/core_services.h"
#include "tests/support/as_nobody.h"
#include "tests/support/forwarding_core.h"
#include "tests/support/temp_device.h"
#include "tests/support/temp_dir.h"

namespace kovra {
namespace {

using testing::TempDevice;

// Records every file the walk meets, and ends the walk after `limit` of them.
class RecordingVisitor final : public FileVisitor {
 public:
  explicit RecordingVisitor(std::size_t limit = SIZE_MAX) : limit_(limit) {}
  // The walk asks this to know when to end; with the default limit of SIZE_MAX it stays false in
  // practice.
  bool TableFull() const override { return paths.size() >= limit_; }
  void VisitFile(const char16_t* name, const char16_t* path, FolderListing&) override {
    const std::u16string fullPath(path);
    // The name passed must be the last component of the path passed with it.
    EXPECT_TRUE(fullPath.ends_with(std::u16string(u"\\") + name)) << Utf16ToUtf8(fullPath);
    paths.push_back(Utf16ToUtf8(fullPath));
  }
  std::vector<std::string> paths;

 private:
  std::size_t limit_;
};

std::vector<std::string> WalkAll(const char16_t* folder = u"\\") {
  RecordingVisitor visitor;
  FolderWalk(folder, visitor);
  return visitor.paths;
}

// The paths of every file the walk meets, unit for unit.
std::vector<std::u16string> WalkAllUtf16() {
  // Keeps the paths as UTF-16, so that lone surrogates standing for undecodable bytes are compared
  // exactly, without a conversion.
  struct Recorder final : FileVisitor {
    bool TableFull() const override { return false; }
    void VisitFile(const char16_t*, const char16_t* path, FolderListing&) override {
      paths.emplace_back(path);
    }
    std::vector<std::u16string> paths;
  } recorder;
  FolderWalk(u"\\", recorder);
  return recorder.paths;
}

// The iterator's own descriptor is counted too. It is open during each call alike, so two counts
// can still be compared.
std::size_t OpenDescriptors() {
  std::size_t count = 0;
  for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator("/proc/self/fd")) {
    ++count;
  }
  return count;
}

TEST(FolderWalkTest, WalksEveryFolderDepthFirst) {
  TempDevice device;
  const std::vector<std::string> files = {
      "\\a\\1.txt", "\\a\\b\\2.txt", "\\a\\b\\c\\3.txt", "\\a\\4.txt",
      "\\d\\5.txt", "\\6.txt",       "\\a\\b\\c\\7",     "\\d\\e\\8.doc",
  };
  for (const auto& f : files)
    device.WriteFile(Utf8ToUtf16(f), "x");
  device.MakeFolder(u"\\empty");

  // Compared as multisets: the order among entries of a folder is not fixed, but a file met twice
  // must show up.
  const std::vector<std::string> walked = WalkAll();
  EXPECT_EQ(std::multiset<std::string>(walked.begin(), walked.end()),
            std::multiset<std::string>(files.begin(), files.end()));
  // Depth first: the files below any folder are met one after the other, with nothing from
  // elsewhere in between.
  for (const std::string folder : {"\\a\\", "\\a\\b\\", "\\a\\b\\c\\", "\\d\\", "\\d\\e\\"}) {
    SCOPED_TRACE(folder);
    std::vector<std::size_t> positions;
    for (std::size_t i = 0; i < walked.size(); ++i) {
      if (walked[i].starts_with(folder))
        positions.push_back(i);
    }
    ASSERT_FALSE(positions.empty());
    // The positions are in rising order, so they have no gap exactly when the span equals their
    // number: positions 2, 3 and 4 give 4 - 2 + 1 = 3, while 2, 3 and 5 give 4 for three files.
    EXPECT_EQ(positions.back() - positions.front() + 1, positions.size());
  }
}

TEST(FolderWalkTest, StartsFromAFolderWithOrWithoutItsBackslash) {
  TempDevice device;
  device.WriteFile(u"\\Temp\\a.txt", "x");
  device.WriteFile(u"\\b.txt", "x");
  EXPECT_EQ(WalkAll(u"\\Temp"), std::vector<std::string>{"\\Temp\\a.txt"});
  EXPECT_EQ(WalkAll(u"\\Temp\\"), std::vector<std::string>{"\\Temp\\a.txt"});
  EXPECT_TRUE(WalkAll(u"\\Missing").empty());
}

TEST(FolderWalkTest, EndsOnEveryLevelWhenTheTableIsFullAndClosesItsListings) {
  TempDevice device;
  // 4 folders of 5 files each, all two levels down, so most limits end the walk while several
  // listings are open.
  for (int folder = 0; folder < 4; ++folder) {
    for (int file = 0; file < 5; ++file) {
      device.WriteFile(
          Utf8ToUtf16("\\f" + std::to_string(folder) + "\\deep\\x" + std::to_string(file) + ".txt"),
          "x");
    }
  }
  const std::vector<std::string> all = WalkAll();
  ASSERT_EQ(all.size(), 20u);

  const std::size_t descriptorsBefore = OpenDescriptors();
  // 1 and 7 stop inside a folder, 19 stops one file short of the end, and 20 fills the table with
  // the very last file.
  for (std::size_t limit : {1u, 7u, 19u, 20u}) {
    SCOPED_TRACE(limit);
    RecordingVisitor visitor(limit);
    FolderWalk(u"\\", visitor);
    // A limited walk must give a prefix of the full one: no file may be visited after the table
    // fills, on any level.
    EXPECT_EQ(visitor.paths, std::vector<std::string>(all.begin(), all.begin() + limit));
    // Equal counts show that the listings of all the levels left early were closed.
    EXPECT_EQ(OpenDescriptors(), descriptorsBefore);
  }
}

TEST(FolderWalkTest, EntersFoldersWhosePathHasFewerThan258Characters) {
  TempDevice device;
  const std::u16string parent = u"\\" + std::u16string(200, u'p');
  // "\" + 200 + "\" + 55 = 257 characters; one more is 258.
  const std::u16string entered = parent + u"\\" + std::u16string(55, u'e');
  const std::u16string passedOver = parent + u"\\" + std::u16string(56, u'o');
  device.WriteFile(entered + u"\\f.txt", "x");
  device.WriteFile(passedOver + u"\\g.txt", "x");
  ASSERT_EQ(entered.size(), 257u);
  ASSERT_EQ(passedOver.size(), 258u);

  // The file's own path may be longer than any record holds: the walk hands it over whole.
  EXPECT_EQ(WalkAll(), std::vector<std::string>{Utf16ToUtf8(entered + u"\\f.txt")});
}

TEST(FolderWalkTest, NeverFollowsASymbolicLinkIntoAFolder) {
  TempDevice device;
  device.WriteFile(u"\\a\\f.txt", "x");
  // Points from \a back to the device's root, so a walk that followed it would go round in a loop.
  std::filesystem::create_directory_symlink("..", device.fsRoot() / "a" / "loop");
  // Points out of the device to the host's root, which a walk following links would start to read.
  std::filesystem::create_directory_symlink("/", device.fsRoot() / "host-root");

  const std::vector<std::string> walked = WalkAll();
  // Links are met as files, like any other entry that is not a folder.
  EXPECT_EQ(std::set<std::string>(walked.begin(), walked.end()),
            (std::set<std::string>{"\\a\\f.txt", "\\a\\loop", "\\host-root"}));
  EXPECT_EQ(walked.size(), 3u);
}

TEST(FolderWalkTest, MeetsPipesAndSocketsAsFiles) {
  TempDevice device;
  ASSERT_EQ(mkfifo((device.fsRoot() / "pipe.htm").c_str(), 0600), 0);
  const int sock = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(sock, 0);
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  const std::string socketPath = (device.fsRoot() / "s.doc").string();
  // Strictly smaller, so that a zero byte stays behind the path in the zeroed address.
  ASSERT_LT(socketPath.size(), sizeof address.sun_path);
  socketPath.copy(address.sun_path, socketPath.size());
  ASSERT_EQ(bind(sock, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
  // Closing the socket leaves its file in the folder, and that entry is what the walk should meet.
  close(sock);

  const std::vector<std::string> walked = WalkAll();
  EXPECT_EQ(std::set<std::string>(walked.begin(), walked.end()),
            (std::set<std::string>{"\\pipe.htm", "\\s.doc"}));
}

TEST(FolderWalkTest, PassesOverAMountedFolderThatIsGone) {
  testing::TempDir card;
  std::filesystem::create_directory(card.path() / "gone");
  // Two mounts: \Storage Card shows the folder that is removed below, and \Card 2 shows its
  // parent, which stays and holds the photo.
  TempDevice device("[mounts]\n'\\Storage Card' = '" + (card.path() / "gone").string() +
                    "'\n'\\Card 2' = '" + card.path().string() + "'\n");
  std::ofstream(card.path() / "photo.jpg") << "x";
  device.WriteFile(u"\\a\\f.txt", "x");
  // The mount point is still listed as a folder, but its folder can no longer be listed.
  std::filesystem::remove(card.path() / "gone");
  // One folder that cannot be listed must not end the walk: the files beside it and on the other
  // mount are still expected.
  const std::vector<std::string> walked = WalkAll();
  EXPECT_EQ(std::set<std::string>(walked.begin(), walked.end()),
            (std::set<std::string>{"\\a\\f.txt", "\\Card 2\\photo.jpg"}));
  EXPECT_EQ(walked.size(), 2u);
}

TEST(FolderWalkTest, PassesOverFoldersItCannotList) {
  TempDevice device;
  device.WriteFile(u"\\locked\\hidden.txt", "x");
  device.WriteFile(u"\\open\\seen.txt", "x");
  // The walk below runs without root's rights, so the device's folder has to be readable for
  // others first.
  testing::LetOthersRead(device.folder());
  std::filesystem::permissions(device.fsRoot() / "locked", std::filesystem::perms::none);
  // Root ignores permission bits and would list the locked folder, so the walk runs where they
  // hold and gives its paths back as one string.
  const std::optional<std::string> walked = testing::RunWherePermissionsHold([] {
    std::string paths;
    for (const std::string& path : WalkAll())
      paths += path + "\n";
    return paths;
  });
  ASSERT_TRUE(walked) << "root could not be given up";
  EXPECT_EQ(*walked, "\\open\\seen.txt\n");
}

// The device's services with every folder listed by its path from the root, as the walk did
// before it entered folders through their parents' listings.
class ListingByPath final : public testing::ForwardingCore {
 public:
  using ForwardingCore::ForwardingCore;
  // Counts each listing made by path before passing it on, so the test can tell that the walk
  // really went this way.
  std::unique_ptr<FolderListing> FindFirst(const char16_t* pattern, FindEntry& first) override {
    ++listings;
    return real().FindFirst(pattern, first);
  }
  int listings = 0;
};

// Guards the walk that enters each folder through its parent's listing: it must meet the same
// files in the same order as listing every folder by its path, across mount points, folders a
// mount hides, names a device path escapes and the deepest folders it enters.
TEST(FolderWalkTest, EnteringFoldersThroughTheirParentsMeetsWhatTheirPathsMeet) {
  testing::TempDir card;
  testing::TempDir deep;
  std::filesystem::create_directories(card.path() / "Photos" / "2024");
  std::ofstream(card.path() / "Photos" / "2024" / "a.jpg") << "x";
  std::ofstream(deep.path() / "song.mp3") << "x";
  TempDevice device("[mounts]\n'\\Storage Card' = '" + card.path().string() +
                    "'\n'\\Media\\Card' = '" + deep.path().string() + "'\n");
  // This file and the next lie on the host beneath the two mount points, so the mounts hide them
  // and neither may be met. Media/Other is beside a mount and stays visible.
  device.WriteHostFile("Storage Card/hidden.txt", "x");
  device.WriteHostFile("Media/Card/hidden.txt", "x");
  device.WriteHostFile("Media/Other/seen.txt", "x");
  device.WriteHostFile("bad\xff name/in.txt", "x");
  device.WriteHostFile("back\\slash/in.txt", "x");
  // These three bytes are valid UTF-8 for U+F05C, the unit that stands for a backslash inside a
  // host name. To keep the two apart, each byte is expected as a unit of its own: DCEF, DC81,
  // DC9C.
  device.WriteHostFile("escape\xef\x81\x9c/in.txt", "x");
  // 1 + 200 + 1 + 55 = 257 characters, the longest folder path that the walk still enters.
  const std::u16string deepest =
      u"\\" + std::u16string(200, u'p') + u"\\" + std::u16string(55, u'e');
  device.WriteFile(deepest + u"\\f.txt", "x");
  device.WriteFile(u"\\a\\b\\c\\d.txt", "x");

  const std::vector<std::u16string> walked = WalkAllUtf16();
  EXPECT_EQ(
      std::set<std::u16string>(walked.begin(), walked.end()),
      (std::set<std::u16string>{u"\\Storage Card\\Photos\\2024\\a.jpg", u"\\Media\\Card\\song.mp3",
                                u"\\Media\\Other\\seen.txt", u"\\bad\xDCFF name\\in.txt",
                                u"\\back\xF05Cslash\\in.txt", u"\\escape\xDCEF\xDC81\xDC9C\\in.txt",
                                deepest + u"\\f.txt", u"\\a\\b\\c\\d.txt"}));
  EXPECT_EQ(walked.size(), 8u);

  // While this object exists, its services answer the walk in place of the device's own.
  ListingByPath byPath(device.device().core());
  EXPECT_EQ(WalkAllUtf16(), walked);
  // Every folder was listed by its path: the comparison above was between the two ways.
  EXPECT_EQ(byPath.listings, 15);
}

TEST(FolderWalkTest, GivesNamesThatAreNotUtf8AsPathsThatOpen) {
  TempDevice device;
  // Neither the folder's byte ff nor the file's byte e9 is valid UTF-8 here, so both parts of the
  // path need escaping.
  device.WriteHostFile("dir\xff/caf\xe9.txt", "content");
  const std::vector<std::string> walked = WalkAll();
  ASSERT_EQ(walked.size(), 1u);

  struct Opener final : FileVisitor {
    bool TableFull() const override { return false; }
    void VisitFile(const char16_t*, const char16_t* path, FolderListing&) override {
      // Opens by the path as handed over, which works only if the escaped units turn back into the
      // same host bytes.
      opened = InstalledCoreServices().Open(path, FileOpenMode::kReadExisting) != nullptr;
    }
    bool opened = false;
  } opener;
  FolderWalk(u"\\", opener);
  EXPECT_TRUE(opener.opened);
}

}  // namespace
}  // namespace kovra
