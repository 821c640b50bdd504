/*
 * Checks how the user manual is found from the path of a program and copied into a device.
 * FindUserManual looks for share/kovra-find in the folders above the program, and PutUserManual
 * follows the module path and mounts in device.toml to the program's folder. The manuals here are
 * short texts, so a copy is told from an older one by its content.
 */
#include "platform/host/user_manual.h"

#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "tests/support/temp_dir.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;

// An ofstream makes no folders, so the parents come first. The temporary stream closes at the end
// of its statement, so the text is in the file before anything reads it.
void WriteText(const fs::path& file, const std::string& text) {
  fs::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << text;
}

// A file that does not open gives an empty text, which then fails the comparison.
std::string ReadText(const fs::path& file) {
  std::ifstream in(file, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(UserManualTest, FoundInTheInstallationOrTheBuildTree) {
  testing::TempDir dir;
  const fs::path root = dir.path();
  WriteText(root / "usr/share/kovra-find" / kUserManualFileName, "installed");
  WriteText(root / "build/share/kovra-find" / kUserManualFileName, "built");
  struct Case {
    const char* why;
    fs::path program;
    std::optional<fs::path> manual;
  };
  // The climb is limited: build is the fourth folder above build/tests/platform/host/tests and is
  // still reached, but the fifth above build/a/b/c/d/program and is not.
  const Case cases[] = {
      {"an installed program: <prefix>/bin beside <prefix>/share", root / "usr/bin/kovra-device",
       root / "usr/share/kovra-find" / kUserManualFileName},
      {"a program in the build tree", root / "build/tools/kovra-device/kovra-device",
       root / "build/share/kovra-find" / kUserManualFileName},
      {"a test program, a folder deeper", root / "build/tests/platform/host/tests",
       root / "build/share/kovra-find" / kUserManualFileName},
      {"too deep below the build tree", root / "build/a/b/c/d/program", std::nullopt},
      {"a program with no manual near it", root / "opt/bin/kovra-device", std::nullopt},
      {"a program at the top of the file system", "/kovra-device", std::nullopt},
      {"no program path at all", fs::path(), std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    EXPECT_EQ(FindUserManual(c.program), c.manual);
  }
}

TEST(UserManualTest, GoesIntoTheProgramFolderOfTheModulePath) {
  testing::TempDir dir;
  const fs::path manual = dir.path() / kUserManualFileName;
  WriteText(manual, "manual v2");
  struct Case {
    const char* why;
    std::string deviceToml;
    fs::path programFolder;
  };
  const Case cases[] = {
      {"the default module path", "", "fs/Program Files/Kovra Find"},
      {"a module path of the device's own", "module_path = '\\Apps\\Finder\\finder.exe'\n",
       "fs/Apps/Finder"},
      {"a program folder on a mounted card",
       "module_path = '\\Card\\Finder\\finder.exe'\n[mounts]\n'\\Card' = 'card'\n", "card/Finder"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    // A new device for each row, so no row can pass on a copy left by another.
    testing::TempDir device;
    WriteText(device.path() / "device.toml", c.deviceToml);
    // An older copy is replaced.
    WriteText(device.path() / c.programFolder / kUserManualFileName, "manual v1");
    std::ostringstream errors;
    ASSERT_TRUE(PutUserManual(device.path(), manual, errors)) << errors.str();
    EXPECT_EQ(ReadText(device.path() / c.programFolder / kUserManualFileName), "manual v2");
  }
}

TEST(UserManualTest, ReportsAManualThatCannotBeCopied) {
  testing::TempDir device;
  std::ostringstream errors;
  // The source is called missing.htm, yet the message has to hold the name the copy would get.
  EXPECT_FALSE(PutUserManual(device.path(), device.path() / "missing.htm", errors));
  EXPECT_NE(errors.str().find(kUserManualFileName), std::string::npos) << errors.str();
}

}  // namespace
}  // namespace kovra
