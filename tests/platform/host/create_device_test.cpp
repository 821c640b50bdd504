/*
 * Checks that CreateEmptyDevice lays out a folder that LoadDeviceConfig reads without complaint
 * and HostDevice can serve, and that it refuses a folder in use or one that cannot be made. The
 * first test goes the whole way, from the new folder through its config to listing and opening
 * files by device paths.
 */
#include "platform/host/create_device.h"

#include <fstream>
#include <map>
#include <sstream>

#include <gtest/gtest.h>

#include "core/text.h"
#include "platform/core_services.h"
#include "platform/device/device_toml.h"
#include "platform/host/host_device.h"
#include "tests/support/temp_dir.h"

namespace kovra {
namespace {

TEST(CreateDeviceTest, MakesADeviceThatOpensWithTheDefaults) {
  testing::TempDir dir;
  const auto folder = dir.path() / "new device";
  std::ostringstream errors;
  ASSERT_TRUE(CreateEmptyDevice(folder, errors)) << errors.str();

  // Its device.toml holds nothing but comments: reading it reports nothing.
  const DeviceConfig config = LoadDeviceConfig(folder, errors);
  EXPECT_EQ(errors.str(), "");
  EXPECT_EQ(config.root, folder / "fs");
  EXPECT_TRUE(std::filesystem::is_directory(config.StoresFolder()));

  HostDevice device(folder);
  std::map<std::u16string, std::uint32_t> root;
  FindEntry entry{};
  auto listing = InstalledCoreServices().FindFirst(u"\\*", entry);
  ASSERT_NE(listing, nullptr);
  // FindFirst has already filled entry with the first match, so it is stored before Next
  // overwrites it.
  do {
    root.emplace(entry.name, entry.attributes);
  } while (listing->Next(entry));
  EXPECT_EQ(
      root,
      (std::map<std::u16string, std::uint32_t>{
          {u"My Documents", 0x10}, {u"Program Files", 0x10}, {u"Temp", 0x10}, {u"Windows", 0x10}}));
  // The program's folder is there, so its options file can be written.
  EXPECT_NE(InstalledCoreServices().Open(u"\\Program Files\\Kovra Find\\option.dat",
                                         FileOpenMode::kReadWriteAlways),
            nullptr);
}

TEST(CreateDeviceTest, TakesAnEmptyFolderButRefusesOneInUse) {
  testing::TempDir dir;
  std::ostringstream errors;
  EXPECT_TRUE(CreateEmptyDevice(dir.path(), errors)) << errors.str();
  // The first call filled the folder, so the same path is now refused.
  EXPECT_FALSE(CreateEmptyDevice(dir.path(), errors));
  EXPECT_EQ(errors.str(), dir.path().string() + ": already exists and is not empty\n");
}

TEST(CreateDeviceTest, ReportsAFolderThatCannotBeMade) {
  testing::TempDir dir;
  // A regular file stands where a parent folder is needed, so making the device fails whatever
  // rights the user has.
  std::ofstream(dir.path() / "file") << "x";
  std::ostringstream errors;
  EXPECT_FALSE(CreateEmptyDevice(dir.path() / "file" / "device", errors));
  EXPECT_TRUE(errors.str().starts_with((dir.path() / "file" / "device").string() + ": "))
      << errors.str();
}

}  // namespace
}  // namespace kovra
