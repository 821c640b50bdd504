/*
 * Checks how a program picks its device folder: the command line first, then KOVRA_DEVICE, then
 * the user's own device under the data folder, which ChooseDevice makes on first use. The tests
 * hand in a lookup built by EnvironmentOf in place of the real environment, and a temporary folder
 * as XDG_DATA_HOME wherever a device may be made.
 */
#include "platform/host/default_device.h"

#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/host/user_manual.h"
#include "tests/support/temp_dir.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

// The lambda owns the map, so a returned pointer stays valid only as long as the lookup it came
// from. An unset name gives nullptr, as getenv does, and an empty value gives an empty string; the
// tests need the two apart.
EnvironmentLookup EnvironmentOf(std::map<std::string, std::string> variables) {
  return [variables = std::move(variables)](const char* name) -> const char* {
    const auto found = variables.find(name);
    return found == variables.end() ? nullptr : found->second.c_str();
  };
}

TEST(DefaultDeviceTest, UsersOwnDeviceFollowsTheDataFolder) {
  struct Case {
    const char* why;
    std::map<std::string, std::string> environment;
    fs::path device;
  };
  const Case cases[] = {
      {"XDG_DATA_HOME names the data folder",
       {{"XDG_DATA_HOME", "/data"}, {"HOME", "/home/u"}},
       "/data/kovra-find/device"},
      {"without XDG_DATA_HOME it is ~/.local/share",
       {{"HOME", "/home/u"}},
       "/home/u/.local/share/kovra-find/device"},
      {"an empty XDG_DATA_HOME counts as unset",
       {{"XDG_DATA_HOME", ""}, {"HOME", "/home/u"}},
       "/home/u/.local/share/kovra-find/device"},
      {"a relative XDG_DATA_HOME is invalid and ignored",
       {{"XDG_DATA_HOME", "data"}, {"HOME", "/home/u"}},
       "/home/u/.local/share/kovra-find/device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(UsersOwnDevice(EnvironmentOf(c.environment)), c.device);
  }
  // Without HOME the password database still knows the user's home.
  const std::optional<fs::path> device = UsersOwnDevice(EnvironmentOf({}));
  // The folder depends on who runs the test, so only its presence and form are checked.
  ASSERT_TRUE(device.has_value());
  EXPECT_TRUE(device->is_absolute());
}

TEST(DefaultDeviceTest, CommandLineThenEnvironmentThenOwnDevice) {
  testing::TempDir dir;
  const std::string data = dir.path().string();
  struct Case {
    const char* why;
    std::optional<fs::path> commandLine;
    std::map<std::string, std::string> environment;
    fs::path device;
  };
  // The first two rows name folders that do not exist and get them back unchanged. The last names
  // none, so its call also makes the device inside dir.
  const Case cases[] = {
      {"--device wins over KOVRA_DEVICE",
       "named",
       {{"KOVRA_DEVICE", "from-env"}, {"XDG_DATA_HOME", data}},
       "named"},
      {"KOVRA_DEVICE wins over the own device",
       std::nullopt,
       {{"KOVRA_DEVICE", "from-env"}, {"XDG_DATA_HOME", data}},
       "from-env"},
      {"an empty KOVRA_DEVICE counts as unset",
       std::nullopt,
       {{"KOVRA_DEVICE", ""}, {"XDG_DATA_HOME", data}},
       dir.path() / "kovra-find" / "device"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    std::ostringstream errors;
    EXPECT_EQ(ChooseDevice(c.commandLine, errors, EnvironmentOf(c.environment)), c.device);
  }
  // A named device is never made: that is the program's to check and report.
  EXPECT_FALSE(fs::exists("named"));
  // Both names are relative, so a device made by mistake would appear in the working directory.
  EXPECT_FALSE(fs::exists("from-env"));
}

TEST(DefaultDeviceTest, MakesTheOwnDeviceOnFirstUseAndKeepsItAfterwards) {
  testing::TempDir dir;
  const auto environment = EnvironmentOf({{"XDG_DATA_HOME", dir.path().string()}});
  const fs::path own = dir.path() / "kovra-find" / "device";
  std::ostringstream errors;
  ASSERT_EQ(ChooseDevice(std::nullopt, errors, environment), own);
  // The notice uses the same stream as failures, so text in it is no sign of failure; only an
  // empty result is.
  EXPECT_EQ(errors.str(), "Made your own device in " + own.string() + "\n");
  EXPECT_TRUE(fs::is_regular_file(own / "device.toml"));
  // The build puts the manual where the programs find it, so the new device holds it.
  EXPECT_TRUE(
      fs::is_regular_file(own / "fs" / "Program Files" / "Kovra Find" / kUserManualFileName));

  // A file of the user's own, lost if the second call made the device anew.
  std::ofstream(own / "fs" / "My Documents" / "kept.txt") << "mine";
  std::ostringstream again;
  ASSERT_EQ(ChooseDevice(std::nullopt, again, environment), own);
  EXPECT_EQ(again.str(), "");
  EXPECT_TRUE(fs::exists(own / "fs" / "My Documents" / "kept.txt"));
}

TEST(DefaultDeviceTest, LeavesAFolderInTheWayAsItIs) {
  testing::TempDir dir;
  const fs::path own = dir.path() / "kovra-find" / "device";
  fs::create_directories(own);
  // The folder is now neither a device nor empty.
  std::ofstream(own / "notes.txt") << "not a device";
  std::ostringstream errors;
  EXPECT_EQ(
      ChooseDevice(std::nullopt, errors, EnvironmentOf({{"XDG_DATA_HOME", dir.path().string()}})),
      own);
  EXPECT_FALSE(fs::exists(own / "device.toml"));
}

TEST(DefaultDeviceTest, ReportsAnOwnDeviceThatCannotBeMade) {
  testing::TempDir dir;
  // No folder can be made below a regular file, so the own device has no place to go.
  std::ofstream(dir.path() / "kovra-find") << "a file where the folder belongs";
  std::ostringstream errors;
  EXPECT_EQ(
      ChooseDevice(std::nullopt, errors, EnvironmentOf({{"XDG_DATA_HOME", dir.path().string()}})),
      std::nullopt);
  EXPECT_TRUE(errors.str().starts_with((dir.path() / "kovra-find" / "device").string() + ": "))
      << errors.str();
}

}  // namespace
}  // namespace kovra
