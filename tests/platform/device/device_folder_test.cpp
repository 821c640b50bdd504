#include "platform/device/device_folder.h"

#include <cerrno>
#include <fstream>
#include <map>
#include <optional>
#include <ostream>
#include <set>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/text.h"
#include "core/utf.h"
#include "platform/core_services.h"
#include "platform/device/name_mapping.h"
#include "tests/support/as_nobody.h"
#include "tests/support/temp_device.h"
#include "tests/support/temp_dir.h"

namespace kovra {
namespace {

using testing::TempDevice;

// Every entry of a listing, name to attributes.
std::map<std::u16string, std::uint32_t> List(const char16_t* pattern) {
  std::map<std::u16string, std::uint32_t> entries;
  FindEntry entry{};
  auto listing = InstalledCoreServices().FindFirst(pattern, entry);
  if (!listing)
    return entries;
  do {
    EXPECT_TRUE(entries.emplace(entry.name, entry.attributes).second) << "listed twice";
  } while (listing->Next(entry));
  return entries;
}

// The names in the listing of `pattern` opened through `parent`, whose last entry is its
// folder; nullopt when it gives no listing.
std::optional<std::set<std::u16string>> NamesInEntry(FolderListing& parent,
                                                     const char16_t* pattern) {
  FindEntry entry{};
  auto listing = InstalledCoreServices().FindFirstInEntry(parent, pattern, entry);
  if (!listing)
    return std::nullopt;
  std::set<std::u16string> names;
  do {
    names.insert(entry.name);
  } while (listing->Next(entry));
  return names;
}

// Moves `parent` on to its entry named `name`; false when it has none.
bool ListUpTo(FolderListing& parent, FindEntry& entry, const char16_t* name) {
  while (!TextEquals(entry.name, name)) {
    if (!parent.Next(entry))
      return false;
  }
  return true;
}

std::string ReadAll(const char16_t* path) {
  auto file = InstalledCoreServices().Open(path, FileOpenMode::kReadExisting);
  if (!file)
    return "<cannot open>";
  std::string content(file->Size(), '\0');
  EXPECT_EQ(file->Read(content.data(), content.size()), static_cast<std::int64_t>(content.size()));
  return content;
}

TEST(DeviceFolderTest, ListsFilesAndRealFoldersOnly) {
  TempDevice device;
  device.WriteFile(u"\\Temp\\a.txt", "a");
  device.MakeFolder(u"\\Temp\\Sub");
  ASSERT_EQ(symlink("Sub", device.HostPath(u"\\Temp\\LinkToFolder").c_str()), 0);
  ASSERT_EQ(symlink("a.txt", device.HostPath(u"\\Temp\\LinkToFile").c_str()), 0);
  ASSERT_EQ(symlink("missing", device.HostPath(u"\\Temp\\Dangling").c_str()), 0);
  ASSERT_EQ(mkfifo(device.HostPath(u"\\Temp\\pipe.htm").c_str(), 0644), 0);

  const std::map<std::u16string, std::uint32_t> expected = {
      {u"a.txt", 0x80},        {u"Sub", kFileAttributeDirectory},
      {u"LinkToFolder", 0x80}, {u"LinkToFile", 0x80},
      {u"Dangling", 0x80},     {u"pipe.htm", 0x80},
  };
  EXPECT_EQ(List(u"\\Temp\\*"), expected);
  EXPECT_EQ(List(u"\\*"), (std::map<std::u16string, std::uint32_t>{{u"Temp", 0x10}}));
  // Doubled backslashes are read as one.
  EXPECT_EQ(List(u"\\\\Temp\\\\*").size(), expected.size());
}

TEST(DeviceFolderTest, ListingThatCannotStartGivesNullAndAnError) {
  TempDevice device;
  device.MakeFolder(u"\\Empty");
  device.WriteFile(u"\\file.txt", "");
  struct Case {
    const char16_t* pattern;
    std::uint32_t error;
  };
  const Case cases[] = {
      {u"\\Missing\\*", ENOENT}, {u"\\Empty\\*", ENOENT},     {u"\\file.txt\\*", ENOTDIR},
      {u"\\Empty\\", EINVAL},    {u"Empty\\*", EINVAL},       {u"*", EINVAL},
      {u"\\..\\*", EINVAL},      {u"\\Empty\\..\\*", EINVAL},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.pattern));
    FindEntry entry{};
    EXPECT_EQ(InstalledCoreServices().FindFirst(c.pattern, entry), nullptr);
    EXPECT_EQ(InstalledCoreServices().LastError(), c.error);
  }
}

TEST(DeviceFolderTest, ListingPatternsMatchTheLastName) {
  TempDevice device;
  for (const char16_t* name : {u"\\d\\a.txt", u"\\d\\b.TXT", u"\\d\\ab.doc", u"\\d\\readme"}) {
    device.WriteFile(name, "");
  }
  struct Case {
    const char16_t* pattern;
    std::vector<std::u16string> names;
  };
  const Case cases[] = {
      {u"\\d\\*", {u"a.txt", u"ab.doc", u"b.TXT", u"readme"}},
      {u"\\d\\*.txt", {u"a.txt"}},
      {u"\\d\\?.*", {u"a.txt", u"b.TXT"}},
      {u"\\d\\a*", {u"a.txt", u"ab.doc"}},
      {u"\\d\\readme", {u"readme"}},
      {u"\\d\\*.xls", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.pattern));
    std::vector<std::u16string> names;
    for (const auto& [name, attributes] : List(c.pattern))
      names.push_back(name);
    EXPECT_EQ(names, c.names);
  }
}

// Names that are no valid UTF-8 or that hold a backslash are listed under their escaped device
// names, and those names open the very same files.
TEST(DeviceFolderTest, HostileHostNamesAreListedAndOpenedByTheirDeviceNames) {
  TempDevice device;
  const std::string hostNames[] = {"caf\xE9.txt", "a\\b.txt", "x\xEF\x81\x9C.txt",
                                   "\xF0\x9F\x98\x80 \xC3\xA9.txt"};
  for (const auto& name : hostNames)
    device.WriteHostFile(std::filesystem::path("h") / name, name);

  const auto listed = List(u"\\h\\*");
  ASSERT_EQ(listed.size(), std::size(hostNames));
  for (const auto& [deviceName, attributes] : listed) {
    const std::u16string path = u"\\h\\" + deviceName;
    const std::string content = ReadAll(path.c_str());
    EXPECT_EQ(device.HostPath(path), device.fsRoot() / "h" / content);
  }
}

TEST(DeviceFolderTest, NoDevicePathLeadsOutsideTheRoot) {
  TempDevice device;
  device.WriteFile(u"\\inside.txt", "in");
  device.MakeFolder(u"\\d");
  // Both device.toml and a file beside the device folder would be reachable by a lax mapping.
  testing::TempDir outside;
  {
    std::FILE* f = std::fopen((outside.path() / "secret").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fclose(f);
  }
  ASSERT_EQ(symlink(outside.path().c_str(), device.HostPath(u"\\absolute").c_str()), 0);
  ASSERT_EQ(symlink("../..", device.HostPath(u"\\d\\up").c_str()), 0);
  ASSERT_EQ(symlink("../inside.txt", device.HostPath(u"\\d\\fine").c_str()), 0);

  const char16_t* refused[] = {
      u"\\..\\secret",
      u"\\d\\..\\..\\secret",
      u"\\.\\inside.txt",
      u"\\d/../../secret",
      u"inside.txt",
      u"\\absolute\\secret",
      u"\\d\\up\\fs\\inside.txt",
      u"\\\xDC2E\xDC2E\\secret",
  };
  for (const char16_t* path : refused) {
    SCOPED_TRACE(Utf16ToUtf8(path));
    EXPECT_EQ(InstalledCoreServices().Open(path, FileOpenMode::kReadExisting), nullptr);
    EXPECT_EQ(InstalledCoreServices().Open(path, FileOpenMode::kReadWriteAlways), nullptr);
    EXPECT_FALSE(InstalledCoreServices().DeleteFile(path));
    FindEntry entry{};
    EXPECT_EQ(InstalledCoreServices().FindFirst((std::u16string(path) + u"\\*").c_str(), entry),
              nullptr);
  }
  EXPECT_TRUE(std::filesystem::exists(outside.path() / "secret"));
  EXPECT_EQ(std::distance(std::filesystem::directory_iterator(outside.path()), {}), 1);
  // A link that stays inside the root still works.
  EXPECT_EQ(ReadAll(u"\\d\\fine"), "in");
}

TEST(DeviceFolderTest, OpensOnlyRegularFiles) {
  TempDevice device;
  device.MakeFolder(u"\\Folder");
  ASSERT_EQ(mkfifo(device.HostPath(u"\\x.htm").c_str(), 0644), 0);
  // No writer holds the pipe: a blocking open would hang here.
  for (const auto mode : {FileOpenMode::kReadExisting, FileOpenMode::kReadWriteAlways}) {
    EXPECT_EQ(InstalledCoreServices().Open(u"\\x.htm", mode), nullptr);
    EXPECT_EQ(InstalledCoreServices().LastError(), static_cast<std::uint32_t>(ENXIO));
    EXPECT_EQ(InstalledCoreServices().Open(u"\\Folder", mode), nullptr);
    EXPECT_EQ(InstalledCoreServices().LastError(), static_cast<std::uint32_t>(EISDIR));
  }
  EXPECT_EQ(InstalledCoreServices().Open(u"\\missing.txt", FileOpenMode::kReadExisting), nullptr);
  EXPECT_EQ(InstalledCoreServices().LastError(), static_cast<std::uint32_t>(ENOENT));
  EXPECT_FALSE(std::filesystem::exists(device.HostPath(u"\\missing.txt")));
}

// Guards against entering, through the parent's listing, a link that took a folder's place
// after the folder was listed: that would lead the walk out of the device.
TEST(DeviceFolderTest, AFolderEnteredThroughItsListingIsNeverALinkPutInItsPlace) {
  TempDevice device;
  testing::TempDir outside;
  std::FILE* f = std::fopen((outside.path() / "secret.txt").c_str(), "w");
  ASSERT_NE(f, nullptr);
  std::fclose(f);
  device.WriteFile(u"\\Sub\\a.txt", "a");
  device.WriteFile(u"\\Other\\b.txt", "b");

  FindEntry entry{};
  auto parent = InstalledCoreServices().FindFirst(u"\\*", entry);
  ASSERT_NE(parent, nullptr);
  ASSERT_TRUE(ListUpTo(*parent, entry, u"Sub"));
  EXPECT_EQ(NamesInEntry(*parent, u"\\Sub\\*"), (std::set<std::u16string>{u"a.txt"}));

  std::filesystem::rename(device.HostPath(u"\\Sub"), device.folder() / "moved");
  ASSERT_EQ(symlink(outside.path().c_str(), device.HostPath(u"\\Sub").c_str()), 0);
  EXPECT_EQ(NamesInEntry(*parent, u"\\Sub\\*"), std::nullopt);
}

// What opening a file for reading gave: its content, or no file and the error.
struct ReadAnswer {
  std::optional<std::string> content;
  std::uint32_t error = 0;
  bool operator==(const ReadAnswer&) const = default;
};

std::ostream& operator<<(std::ostream& out, const ReadAnswer& answer) {
  return answer.content ? out << '"' << *answer.content << '"' : out << "error " << answer.error;
}

ReadAnswer Answer(std::unique_ptr<OpenFile> file) {
  if (!file)
    return {std::nullopt, InstalledCoreServices().LastError()};
  std::string content(file->Size(), '\0');
  EXPECT_EQ(file->Read(content.data(), content.size()), static_cast<std::int64_t>(content.size()));
  return {content, 0};
}

// A page in a folder beside the device, which no open on the device may reach.
std::filesystem::path WriteSecretBeside(const testing::TempDir& outside) {
  const std::filesystem::path secret = outside.path() / "secret.htm";
  std::ofstream(secret) << "secret";
  return secret;
}

struct ListedFileCase {
  const char16_t* name;
  ReadAnswer expected;
};

// Opens each case's entry of `folder` ("\\d") both through the listing that gave it and by its
// path; both must give the expected answer.
void ExpectListedFilesOpenAsByPath(const char16_t* folder, const ListedFileCase* cases,
                                   std::size_t count) {
  for (std::size_t i = 0; i < count; ++i) {
    const ListedFileCase& c = cases[i];
    SCOPED_TRACE(Utf16ToUtf8(c.name));
    const std::u16string path = std::u16string(folder) + u"\\" + c.name;
    FindEntry entry{};
    auto listing =
        InstalledCoreServices().FindFirst((std::u16string(folder) + u"\\*").c_str(), entry);
    ASSERT_NE(listing, nullptr);
    ASSERT_TRUE(ListUpTo(*listing, entry, c.name));
    EXPECT_EQ(Answer(InstalledCoreServices().OpenEntryForReading(*listing, path.c_str())),
              c.expected);
    EXPECT_EQ(Answer(InstalledCoreServices().Open(path.c_str(), FileOpenMode::kReadExisting)),
              c.expected);
  }
}

// Guards the open of a listed file through its folder's listing: it must answer as the open by
// path does for every kind of entry and every name a device path escapes, and follow a link
// only as far as the path open does, never out of the device.
TEST(DeviceFolderTest, AListedFileOpensThroughItsListingAsByItsPath) {
  TempDevice device;
  testing::TempDir outside;
  const std::filesystem::path secret = WriteSecretBeside(outside);
  device.WriteFile(u"\\inside.htm", "inside");
  device.WriteFile(u"\\d\\page.htm", "page");
  device.WriteFile(u"\\d\\empty.htm", "");
  device.MakeFolder(u"\\d\\folder.htm");
  device.WriteHostFile("d/back\\slash.htm", "back");
  device.WriteHostFile("d/bad\xff.htm", "bad");
  device.WriteHostFile("d/x\xEF\x81\x9C.htm", "escape");
  const std::filesystem::path d = device.HostPath(u"\\d");
  ASSERT_EQ(symlink("page.htm", (d / "link.htm").c_str()), 0);
  ASSERT_EQ(symlink("../inside.htm", (d / "up.htm").c_str()), 0);
  ASSERT_EQ(symlink(secret.c_str(), (d / "out.htm").c_str()), 0);
  ASSERT_EQ(symlink("missing.htm", (d / "dangling.htm").c_str()), 0);
  ASSERT_EQ(symlink("folder.htm", (d / "to-folder.htm").c_str()), 0);
  ASSERT_EQ(mkfifo((d / "pipe.htm").c_str(), 0644), 0);

  const ListedFileCase cases[] = {
      {u"page.htm", {"page"}},
      {u"empty.htm", {""}},
      {u"link.htm", {"page"}},
      {u"up.htm", {"inside"}},
      {u"out.htm", {std::nullopt, EXDEV}},
      {u"dangling.htm", {std::nullopt, ENOENT}},
      {u"to-folder.htm", {std::nullopt, EISDIR}},
      // No writer holds the pipe: a blocking open would hang here.
      {u"pipe.htm", {std::nullopt, ENXIO}},
      {u"folder.htm", {std::nullopt, EISDIR}},
      {u"back\xF05Cslash.htm", {"back"}},
      {u"bad\xDCFF.htm", {"bad"}},
      {u"x\xDCEF\xDC81\xDC9C.htm", {"escape"}},
  };
  ExpectListedFilesOpenAsByPath(u"\\d", cases, std::size(cases));
}

TEST(DeviceFolderTest, AnUnreadableListedFileGivesTheErrorOfItsPath) {
  TempDevice device;
  device.WriteFile(u"\\d\\locked.htm", "locked");
  testing::LetOthersRead(device.folder());
  std::filesystem::permissions(device.HostPath(u"\\d\\locked.htm"), std::filesystem::perms::none);
  // Root reads any file: the opens run as a user whom the permissions stop.
  const std::optional<std::string> answers = testing::RunWherePermissionsHold([] {
    std::ostringstream said;
    FindEntry entry{};
    auto listing = InstalledCoreServices().FindFirst(u"\\d\\*", entry);
    if (listing == nullptr || !ListUpTo(*listing, entry, u"locked.htm"))
      return std::string("not listed");
    said << "through its listing: "
         << Answer(InstalledCoreServices().OpenEntryForReading(*listing, u"\\d\\locked.htm"))
         << "; by its path: "
         << Answer(InstalledCoreServices().Open(u"\\d\\locked.htm", FileOpenMode::kReadExisting));
    return said.str();
  });
  ASSERT_TRUE(answers) << "root could not be given up";
  const std::string denied = "error " + std::to_string(EACCES);
  EXPECT_EQ(*answers, "through its listing: " + denied + "; by its path: " + denied);
}

// Guards against reading, through the folder's listing, a link that took a listed file's place:
// it must be followed only as the path open follows it.
TEST(DeviceFolderTest, ALinkPutInAListedFilesPlaceIsFollowedOnlyAsItsPathIs) {
  TempDevice device;
  testing::TempDir outside;
  const std::filesystem::path secret = WriteSecretBeside(outside);
  device.WriteFile(u"\\inside.htm", "inside");
  device.WriteFile(u"\\d\\a.htm", "a");
  device.WriteFile(u"\\d\\b.htm", "b");

  struct Case {
    const char16_t* name;
    std::string target;
    ReadAnswer expected;
  };
  const Case cases[] = {
      {u"a.htm", secret.string(), {std::nullopt, EXDEV}},
      {u"b.htm", "../inside.htm", {"inside"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.name));
    FindEntry entry{};
    auto listing = InstalledCoreServices().FindFirst(u"\\d\\*", entry);
    ASSERT_NE(listing, nullptr);
    ASSERT_TRUE(ListUpTo(*listing, entry, c.name));
    const std::filesystem::path host = device.HostPath(u"\\d") / Utf16ToUtf8(c.name);
    std::filesystem::remove(host);
    ASSERT_EQ(symlink(c.target.c_str(), host.c_str()), 0);
    const std::u16string path = u"\\d\\" + std::u16string(c.name);
    EXPECT_EQ(Answer(InstalledCoreServices().OpenEntryForReading(*listing, path.c_str())),
              c.expected);
  }
}

TEST(DeviceFolderTest, ReadsWritesAndKeepsContentWhenOpenedForWriting) {
  TempDevice device;
  device.WriteFile(u"\\Program Files\\option.dat", "0123456789");
  const FileTime written = FileTimeFromUnixSeconds(1205571900, 123456700);  // 2008-03-15 09:05
  device.SetLastWriteTime(u"\\Program Files\\option.dat", written);
  {
    auto file =
        InstalledCoreServices().Open(u"\\Program Files\\option.dat", FileOpenMode::kReadExisting);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Size(), 10u);
    EXPECT_EQ(file->LastWriteTime(), written);
    char buffer[16] = {};
    ASSERT_TRUE(file->SeekTo(6));
    EXPECT_EQ(file->Read(buffer, sizeof buffer), 4);
    EXPECT_EQ(std::string(buffer), "6789");
    EXPECT_EQ(file->Read(buffer, sizeof buffer), 0);
    EXPECT_EQ(file->Write("x", 1), -1);
  }
  {
    auto file = InstalledCoreServices().Open(u"\\Program Files\\option.dat",
                                             FileOpenMode::kReadWriteAlways);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Write("ab", 2), 2);
  }
  EXPECT_EQ(device.ReadFile(u"\\Program Files\\option.dat"), "ab23456789");
  {
    auto file =
        InstalledCoreServices().Open(u"\\Program Files\\new.dat", FileOpenMode::kReadWriteAlways);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Size(), 0u);
  }
  struct stat info {};
  ASSERT_EQ(stat(device.HostPath(u"\\Program Files\\new.dat").c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777 & ~0022u, 0644u & ~0022u);
  // A file cannot be created in a folder that does not exist.
  EXPECT_EQ(InstalledCoreServices().Open(u"\\No Folder\\new.dat", FileOpenMode::kReadWriteAlways),
            nullptr);
}

TEST(DeviceFolderTest, WritesAFileBesideAnotherAndPutsItInItsPlace) {
  TempDevice device;
  device.WriteFile(u"\\Program Files\\option.dat", "old");
  EXPECT_EQ(InstalledCoreServices().Open(u"\\Program Files\\option.dat", FileOpenMode::kCreateNew),
            nullptr)
      << "a new file never opens one that exists";
  EXPECT_EQ(
      InstalledCoreServices().Open(u"\\Program Files\\none.dat", FileOpenMode::kReadWriteExisting),
      nullptr);
  EXPECT_FALSE(std::filesystem::exists(device.HostPath(u"\\Program Files\\none.dat")));
  {
    auto file =
        InstalledCoreServices().Open(u"\\Program Files\\option.dat.new", FileOpenMode::kCreateNew);
    ASSERT_NE(file, nullptr);
    EXPECT_EQ(file->Write("new", 3), 3);
    EXPECT_TRUE(file->Flush());
  }
  EXPECT_TRUE(InstalledCoreServices().ReplaceFile(u"\\Program Files\\option.dat.new",
                                                  u"\\Program Files\\option.dat"));
  EXPECT_EQ(device.ReadFile(u"\\Program Files\\option.dat"), "new");
  EXPECT_FALSE(std::filesystem::exists(device.HostPath(u"\\Program Files\\option.dat.new")));
  // Nothing to move: the file stays as it is.
  EXPECT_FALSE(InstalledCoreServices().ReplaceFile(u"\\Program Files\\option.dat.new",
                                                   u"\\Program Files\\option.dat"));
  EXPECT_EQ(device.ReadFile(u"\\Program Files\\option.dat"), "new");
  EXPECT_FALSE(InstalledCoreServices().ReplaceFile(u"\\Program Files\\option.dat", u"\\"));
}

TEST(DeviceFolderTest, DeletesFilesButNeverFolders) {
  TempDevice device;
  device.WriteFile(u"\\Mail Attachments\\a.txt", "a");
  device.WriteFile(u"\\Mail Attachments\\Sub\\b.txt", "b");
  ASSERT_EQ(symlink("Sub", device.HostPath(u"\\Mail Attachments\\link").c_str()), 0);

  EXPECT_TRUE(InstalledCoreServices().DeleteFile(u"\\Mail Attachments\\a.txt"));
  EXPECT_FALSE(std::filesystem::exists(device.HostPath(u"\\Mail Attachments\\a.txt")));
  EXPECT_FALSE(InstalledCoreServices().DeleteFile(u"\\Mail Attachments\\a.txt"));
  EXPECT_EQ(InstalledCoreServices().LastError(), static_cast<std::uint32_t>(ENOENT));
  EXPECT_FALSE(InstalledCoreServices().DeleteFile(u"\\Mail Attachments\\Sub"));
  EXPECT_EQ(InstalledCoreServices().LastError(), static_cast<std::uint32_t>(EISDIR));
  EXPECT_FALSE(InstalledCoreServices().DeleteFile(u"\\"));
  // A link goes, not the folder it names.
  EXPECT_TRUE(InstalledCoreServices().DeleteFile(u"\\Mail Attachments\\link"));
  EXPECT_EQ(device.ReadFile(u"\\Mail Attachments\\Sub\\b.txt"), "b");
}

// A device whose settings mount a host folder of the test as "\Storage Card" and, two levels
// deep, as "\Media\Card", with no such folders in fs/.
class MountedDeviceTest : public ::testing::Test {
 protected:
  static std::string Settings(const std::filesystem::path& card,
                              const std::filesystem::path& deep) {
    return "[mounts]\n'\\Storage Card' = '" + card.string() + "'\n'\\Media\\Card' = '" +
           deep.string() + "'\n'\\My Documents' = '" + card.string() + "'\n";
  }
  void SetUp() override {
    std::filesystem::create_directories(card_.path() / "Photos");
    std::FILE* f = std::fopen((card_.path() / "Photos" / "a.jpg").c_str(), "w");
    ASSERT_NE(f, nullptr);
    std::fputs("jpeg", f);
    std::fclose(f);
    device_ = std::make_unique<TempDevice>(Settings(card_.path(), deep_.path()));
  }
  testing::TempDir card_;
  testing::TempDir deep_;
  std::unique_ptr<TempDevice> device_;
};

TEST_F(MountedDeviceTest, MountPointsAreListedAsFoldersOnce) {
  // A folder of fs/ under a mount point is hidden by the mount and listed once.
  device_->WriteHostFile("My Documents/hidden.txt", "");
  device_->WriteHostFile("Windows/x.txt", "");

  EXPECT_EQ(List(u"\\*"), (std::map<std::u16string, std::uint32_t>{
                              {u"Media", 0x10},
                              {u"My Documents", 0x10},
                              {u"Storage Card", 0x10},
                              {u"Windows", 0x10},
                          }));
  EXPECT_EQ(List(u"\\Media\\*"), (std::map<std::u16string, std::uint32_t>{{u"Card", 0x10}}));
  EXPECT_EQ(List(u"\\Media\\Card\\*").size(), 0u);
  EXPECT_EQ(List(u"\\Storage Card\\*"),
            (std::map<std::u16string, std::uint32_t>{{u"Photos", 0x10}}));
  EXPECT_EQ(List(u"\\S*"), (std::map<std::u16string, std::uint32_t>{{u"Storage Card", 0x10}}));
}

TEST_F(MountedDeviceTest, FoldersEnteredThroughTheirListingShowWhatTheirPathShows) {
  // A host folder hidden by a mount point, a host folder beside mount points, and a folder
  // that only leads to a deeper mount.
  device_->WriteHostFile("My Documents/hidden.txt", "");
  device_->WriteHostFile("Windows/x.txt", "");
  for (const char16_t* folder : {u"My Documents", u"Windows", u"Media", u"Storage Card"}) {
    SCOPED_TRACE(Utf16ToUtf8(folder));
    FindEntry entry{};
    auto parent = InstalledCoreServices().FindFirst(u"\\*", entry);
    ASSERT_NE(parent, nullptr);
    ASSERT_TRUE(ListUpTo(*parent, entry, folder));
    const std::u16string pattern = u"\\" + std::u16string(folder) + u"\\*";
    std::set<std::u16string> byPath;
    for (const auto& [name, attributes] : List(pattern.c_str()))
      byPath.insert(name);
    EXPECT_FALSE(byPath.empty());
    EXPECT_EQ(NamesInEntry(*parent, pattern.c_str()), byPath);
  }
}

TEST_F(MountedDeviceTest, PathsUnderAMountPointReachTheMountedFolderOnly) {
  EXPECT_EQ(ReadAll(u"\\Storage Card\\Photos\\a.jpg"), "jpeg");
  EXPECT_EQ(ReadAll(u"\\My Documents\\Photos\\a.jpg"), "jpeg");
  // Names compare exactly: this is a folder of the root, which does not exist.
  EXPECT_EQ(
      InstalledCoreServices().Open(u"\\storage card\\Photos\\a.jpg", FileOpenMode::kReadExisting),
      nullptr);
  // Neither "..", nor a link inside the card, leads out of it.
  ASSERT_EQ(symlink(device_->fsRoot().c_str(), (card_.path() / "out").c_str()), 0);
  device_->WriteFile(u"\\inside.txt", "");
  for (const char16_t* path :
       {u"\\Storage Card\\..\\inside.txt", u"\\Storage Card\\out\\inside.txt"}) {
    SCOPED_TRACE(Utf16ToUtf8(path));
    EXPECT_EQ(InstalledCoreServices().Open(path, FileOpenMode::kReadExisting), nullptr);
  }
  // The mount point itself is no file to delete.
  EXPECT_FALSE(InstalledCoreServices().DeleteFile(u"\\Storage Card"));
  EXPECT_TRUE(std::filesystem::exists(card_.path()));
  {
    auto file =
        InstalledCoreServices().Open(u"\\Media\\Card\\new.txt", FileOpenMode::kReadWriteAlways);
    ASSERT_NE(file, nullptr);
  }
  EXPECT_TRUE(std::filesystem::exists(deep_.path() / "new.txt"));
}

TEST_F(MountedDeviceTest, FilesListedUnderAndBesideMountPointsOpenAsByTheirPaths) {
  // A host file named as a mount point is listed as the mounted folder; a host file in a folder
  // that leads to a deeper mount is listed as it is.
  device_->WriteHostFile("Storage Card", "hidden");
  device_->WriteHostFile("Media/seen.htm", "seen");
  const ListedFileCase inRoot[] = {{u"Storage Card", {std::nullopt, EISDIR}}};
  ExpectListedFilesOpenAsByPath(u"", inRoot, std::size(inRoot));
  const ListedFileCase inMedia[] = {{u"seen.htm", {"seen"}}};
  ExpectListedFilesOpenAsByPath(u"\\Media", inMedia, std::size(inMedia));
  const ListedFileCase inCard[] = {{u"a.jpg", {"jpeg"}}};
  ExpectListedFilesOpenAsByPath(u"\\Storage Card\\Photos", inCard, std::size(inCard));

  // The same file in a folder entered through its parent's listing.
  FindEntry entry{};
  auto card = InstalledCoreServices().FindFirst(u"\\Storage Card\\*", entry);
  ASSERT_NE(card, nullptr);
  ASSERT_TRUE(ListUpTo(*card, entry, u"Photos"));
  auto photos =
      InstalledCoreServices().FindFirstInEntry(*card, u"\\Storage Card\\Photos\\*", entry);
  ASSERT_NE(photos, nullptr);
  ASSERT_TRUE(ListUpTo(*photos, entry, u"a.jpg"));
  EXPECT_EQ(Answer(InstalledCoreServices().OpenEntryForReading(*photos,
                                                               u"\\Storage Card\\Photos\\a.jpg")),
            (ReadAnswer{"jpeg"}));
}

TEST(DeviceFolderTest, ModulePathIsTheDefaultAndIsCutToTheField) {
  TempDevice device;
  char16_t path[256];
  InstalledCoreServices().GetModulePath(path, std::size(path));
  EXPECT_TRUE(TextEquals(path, u"\\Program Files\\Kovra Find\\Kovra Find.exe"));
  char16_t shortField[9];
  InstalledCoreServices().GetModulePath(shortField, std::size(shortField));
  EXPECT_TRUE(TextEquals(shortField, u"\\Program"));
}

TEST(DeviceFolderTest, UninstallsItsServicesWhenClosed) {
  { TempDevice device; }
  EXPECT_DEATH(InstalledCoreServices(), "before a device was installed");
}

}  // namespace
}  // namespace kovra

namespace kovra {
namespace {

// Every entry of a listing in its order, with whether NextWithAsciiName gave it as bytes (the
// device name then made from the bytes). The first entry comes from FindFirst, as units.
std::vector<std::pair<std::u16string, bool>> ListWithAsciiNames(const char16_t* pattern) {
  std::vector<std::pair<std::u16string, bool>> names;
  FindEntry entry{};
  AsciiName ascii;
  auto listing = InstalledCoreServices().FindFirst(pattern, entry);
  if (!listing)
    return names;
  do {
    if (ascii.bytes != nullptr) {
      names.emplace_back(std::u16string(ascii.bytes, ascii.bytes + ascii.length), true);
    } else {
      names.emplace_back(entry.name, false);
    }
  } while (listing->NextWithAsciiName(entry, ascii));
  return names;
}

// A listing hands over as bytes only the names whose device name is those bytes, and only
// where no pattern or mounted name needs the units: a byte at or above 0x80, or a "\" (which
// the mapping escapes), must give units, or the searches would test other names than a
// listing by units gives.
TEST(DeviceFolderTest, GivesAsBytesOnlyNamesThatAreTheirBytes) {
  testing::TempDir card;
  TempDevice device("[mounts]\n'\\Mounted\\Card' = '" + card.path().string() + "'\n");
  for (const char* hostName : {"plain.txt", "Mixed Case ~!@#$%^&()_+=.txt", "back\\slash.txt",
                               "caf\xc3\xa9.txt", "latin\xe9.txt", "mark\xef\x81\x9c.txt"}) {
    for (const char* folder : {"Plain", "Mounted"})
      device.WriteHostFile(std::string(folder) + "/" + hostName, "x");
  }
  const char16_t escapedLatin[] = {u'l', u'a', u't', u'i', u'n', 0xDCE9, u'.', u't', u'x', u't', 0};
  const char16_t escapedMark[] = {u'm',   u'a', u'r', u'k', 0xDCEF, 0xDC81,
                                  0xDC9C, u'.', u't', u'x', u't',   0};
  // Name to whether it may come as bytes.
  const std::map<std::u16string, bool> plain = {{u"plain.txt", true},
                                                {u"Mixed Case ~!@#$%^&()_+=.txt", true},
                                                {u"back\xF05Cslash.txt", false},
                                                {u"caf\u00e9.txt", false},
                                                {escapedLatin, false},
                                                {escapedMark, false}};
  std::map<std::u16string, bool> unitsOnly = plain;
  for (auto& [name, asBytes] : unitsOnly)
    asBytes = false;
  std::map<std::u16string, bool> withMount = unitsOnly;
  withMount.emplace(u"Card", false);

  struct Case {
    const char16_t* pattern;
    const std::map<std::u16string, bool>& expected;
    const char* why;
  };
  const Case cases[] = {
      {u"\\Plain\\*", plain, "plain ASCII names as bytes, the others as units"},
      {u"\\Plain\\*.txt", unitsOnly, "a pattern is matched on units"},
      {u"\\Mounted\\*", withMount, "a folder that shows a mounted name compares units"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const auto listed = ListWithAsciiNames(c.pattern);
    ASSERT_EQ(listed.size(), c.expected.size());
    for (std::size_t i = 0; i < listed.size(); ++i) {
      const auto& [name, asBytes] = listed[i];
      SCOPED_TRACE(Utf16ToUtf8(name));
      ASSERT_EQ(c.expected.count(name), 1u);
      // The first entry comes from FindFirst, as units, whatever it is.
      EXPECT_EQ(asBytes, i > 0 && c.expected.at(name));
    }
  }
}

// Guards the reading of listed names a word at a time: a name's length, and whether it comes as
// bytes, must not depend on where its zero byte lies in a word, on where a "\\" or a byte at or
// above 0x80 lies, or on what a longer listing left in the reused buffer after the name.
TEST(DeviceFolderTest, NamesOfEveryLengthComeWholeAndAsBytesOnlyWhenPlain) {
  TempDevice device;
  // Listed first, these leave "\\" and bytes above 0x7F in the buffer the next listing reuses.
  for (int i = 0; i < 60; ++i)
    device.WriteHostFile("Long/" + std::to_string(i) + std::string(120, '\\') + "\xc3\xa9", "");
  struct Case {
    std::string hostName;
    bool plain;
    std::string why;
  };
  std::vector<Case> cases;
  for (std::size_t length = 1; length <= 25; ++length) {
    // The length's digits first, so that no two cases share a name.
    const std::string digits = std::to_string(length);
    const std::string plain = digits + std::string(length - digits.size(), 'n');
    cases.push_back({plain, true, "plain, " + digits + " bytes"});
    for (const std::size_t at : std::set<std::size_t>{0, length / 2, length - 1}) {
      std::string slash = plain;
      slash[at] = '\\';
      cases.push_back({slash + "s", false, "a \\ at byte " + std::to_string(at) + " of " + digits});
      std::string high = plain;
      high[at] = '\xe9';
      cases.push_back(
          {high + "h", false, "a Latin-1 byte at byte " + std::to_string(at) + " of " + digits});
    }
  }
  for (const Case& c : cases)
    device.WriteHostFile("Names/" + c.hostName, "");

  FindEntry entry{};
  AsciiName ascii;
  auto root = InstalledCoreServices().FindFirst(u"\\*", entry);
  ASSERT_TRUE(root);
  {
    FindEntry longEntry{};
    auto longNames = InstalledCoreServices().FindFirst(u"\\Long\\*", longEntry);
    ASSERT_TRUE(longNames);
    while (longNames->Next(longEntry)) {
    }
  }
  std::vector<std::pair<std::u16string, bool>> listed;
  do {
    const std::string name =
        ascii.bytes != nullptr ? std::string(ascii.bytes, ascii.length) : Utf16ToUtf8(entry.name);
    if (name != "Names")
      continue;
    // Entered through the root's listing, so that its first entry may come as bytes too.
    FindEntry inner{};
    AsciiName innerAscii;
    auto folder = InstalledCoreServices().FindFirstInEntryWithAsciiName(*root, u"\\Names\\*", inner,
                                                                        innerAscii);
    ASSERT_TRUE(folder);
    do {
      listed.emplace_back(
          innerAscii.bytes != nullptr
              ? std::u16string(innerAscii.bytes, innerAscii.bytes + innerAscii.length)
              : std::u16string(inner.name),
          innerAscii.bytes != nullptr);
    } while (folder->NextWithAsciiName(inner, innerAscii));
  } while (root->NextWithAsciiName(entry, ascii));

  ASSERT_EQ(listed.size(), cases.size());
  std::map<std::u16string, bool> byName;
  for (const auto& [name, asBytes] : listed)
    byName.emplace(name, asBytes);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const std::u16string deviceName = HostNameToDeviceName(c.hostName);
    ASSERT_EQ(byName.count(deviceName), 1u) << Utf16ToUtf8(deviceName);
    EXPECT_EQ(byName.at(deviceName), c.plain);
  }
}

// The listing reads a folder in blocks: a folder of more entries than one block holds is listed
// whole, each entry once, also while the listings of its subfolders read theirs.
TEST(DeviceFolderTest, ListsFoldersLargerThanOneBlock) {
  TempDevice device;
  const std::string longName(120, 'n');
  for (int i = 0; i < 600; ++i) {
    device.WriteHostFile("Big/" + longName + std::to_string(i), "");
    device.WriteHostFile("Big/Sub/" + longName + std::to_string(i), "");
  }
  FindEntry entry{};
  AsciiName ascii;
  auto outer = InstalledCoreServices().FindFirst(u"\\Big\\*", entry);
  ASSERT_TRUE(outer);
  std::set<std::string> outerNames;
  std::size_t outerCount = 0;
  std::size_t innerCount = 0;
  do {
    const std::string name =
        ascii.bytes != nullptr ? std::string(ascii.bytes, ascii.length) : Utf16ToUtf8(entry.name);
    ++outerCount;
    outerNames.insert(name);
    if (name == "Sub") {
      FindEntry inner{};
      auto sub = InstalledCoreServices().FindFirstInEntry(*outer, u"\\Big\\Sub\\*", inner);
      ASSERT_TRUE(sub);
      std::set<std::u16string> innerNames;
      do {
        ++innerCount;
        innerNames.insert(inner.name);
      } while (sub->Next(inner));
      EXPECT_EQ(innerNames.size(), 600u);
    }
  } while (outer->NextWithAsciiName(entry, ascii));
  EXPECT_EQ(outerCount, 601u);
  EXPECT_EQ(outerNames.size(), 601u);
  EXPECT_EQ(innerCount, 600u);
}

}  // namespace
}  // namespace kovra
