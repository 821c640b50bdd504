/*
 * Checks how DeriveProgramFolder turns the path of the program into the global programFolder,
 * which each call overwrites.
 */
#include "core/program_folder.h"

#include <gtest/gtest.h>

#include <string>


namespace kovra {
namespace {

TEST(ProgramFolderTest, CutsTheModulePathAtItsLastBackslash) {
  // The last backslash itself is dropped, so a program in the root gives an empty folder. A path
  // without a backslash is kept whole.
  const struct {
    const char16_t* modulePath;
    const char16_t* folder;
  } cases[] = {
      {u"\\Program Files\\Kovra Find\\Kovra Find.exe", u"\\Program Files\\Kovra Find"},
      {u"\\find.exe", u""},
      {u"find.exe", u"find.exe"},
      {u"\\a\\", u"\\a"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    DeriveProgramFolder(c.modulePath);
    EXPECT_EQ(std::u16string(programFolder), c.folder) << "module path " << ::testing::PrintToString(std::u16string(c.modulePath));
  }
}

TEST(ProgramFolderTest, ReadsAtMost255Characters) {
  // The backslash before the file name lies beyond the first 255 characters.
  std::u16string longPath = u"\\dir\\" + std::u16string(300, u'x') + u"\\a.exe";
  // The second backslash is at index 305, so within the part that is read the last one is at index
  // 4, leaving "\dir".
  DeriveProgramFolder(longPath.c_str());
  EXPECT_EQ(std::u16string(programFolder), u"\\dir");
}

}  // namespace
}  // namespace kovra
