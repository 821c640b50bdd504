#include "options/options_file.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "core/program_folder.h"
#include "core/text.h"
#include "options/options_image.h"
#include "options/search_options.h"
#include "platform/core_services.h"
#include "tests/options/default_options_image.h"
#include "tests/support/temp_device.h"

namespace kovra {
namespace {

std::string AsBytes(const OptionsImage& image) {
  return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

// Bytes that tell every position apart, none of them zero.
std::string PatternBytes(std::size_t count) {
  std::string bytes;
  for (std::size_t i = 0; i < count; ++i)
    bytes += static_cast<char>(i * 37 % 255 + 1);
  return bytes;
}

// Each test starts as the program does: a zero record and the program folder derived from the
// device's module path.
class OptionsFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    searchOptions = {};
    char16_t modulePath[kModulePathUnits];
    Core().GetModulePath(modulePath, kModulePathUnits);
    DeriveProgramFolder(modulePath);
    device_.MakeFolder(programFolder);
    optionsPath_ = programFolder;
    optionsPath_ += u"\\option.dat";
  }

  void WriteOptionsFile(const std::string& bytes) { device_.WriteFile(optionsPath_, bytes); }
  std::string ReadOptionsFile() { return device_.ReadFile(optionsPath_); }
  bool OptionsFileExists() { return std::filesystem::exists(device_.HostPath(optionsPath_)); }

  testing::TempDevice device_;
  std::u16string optionsPath_;
};

TEST_F(OptionsFileTest, MissingFileGivesTheDefaultsAndTheFirstSaveWritesThem) {
  LoadOptions();
  EXPECT_EQ(AsBytes(EncodeOptions(searchOptions)), testing::kDefaultOptionsBytes);
  EXPECT_FALSE(OptionsFileExists()) << "loading writes nothing";

  SaveOptions();
  EXPECT_EQ(ReadOptionsFile(), testing::kDefaultOptionsBytes);
}

TEST_F(OptionsFileTest, ShortFileReplacesOnlyTheFirstBytesOfTheRecord) {
  struct Case {
    const char* name;
    std::size_t fileBytes;
    bool recordHoldsDefaults;  // otherwise zero, as at start
  };
  const Case cases[] = {
      {"0 bytes at start: all zero, no defaults", 0, false},
      {"100 bytes at start", 100, false},
      {"187 bytes at start", 187, false},
      {"100 bytes over a filled record", 100, true},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    searchOptions = {};
    if (row.recordHoldsDefaults)
      ApplyDefaultOptions();
    const std::string before = AsBytes(EncodeOptions(searchOptions));
    const std::string file = PatternBytes(row.fileBytes);
    WriteOptionsFile(file);

    LoadOptions();
    const std::string expected = file + before.substr(row.fileBytes);
    EXPECT_EQ(AsBytes(EncodeOptions(searchOptions)), expected);

    SaveOptions();
    EXPECT_EQ(ReadOptionsFile(), expected) << "the next write makes the file whole";
  }
}

TEST_F(OptionsFileTest, LongerFileGivesItsFirstBytesAndKeepsItsTailWhenWritten) {
  const std::string file = PatternBytes(300);
  WriteOptionsFile(file);

  LoadOptions();
  EXPECT_EQ(AsBytes(EncodeOptions(searchOptions)), file.substr(0, kOptionsImageBytes));

  searchOptions.fileWord = 1;
  SaveOptions();
  const std::string written = ReadOptionsFile();
  ASSERT_EQ(written.size(), file.size()) << "the file is not truncated";
  EXPECT_EQ(written.substr(0, kOptionsImageBytes), AsBytes(EncodeOptions(searchOptions)));
  EXPECT_EQ(written.substr(kOptionsImageBytes), file.substr(kOptionsImageBytes));
}

TEST_F(OptionsFileTest, LoadingAndSavingWithoutChangeKeepsTheSameBytes) {
  // Flags other than 0 and 1, odd modes and units after the ending's terminator included.
  const std::string file = PatternBytes(kOptionsImageBytes);
  WriteOptionsFile(file);
  LoadOptions();
  SaveOptions();
  EXPECT_EQ(ReadOptionsFile(), file);
}

TEST_F(OptionsFileTest, FileEndingWithoutTerminatorIsReadAsEmptyAndWrittenBackAsItWas) {
  std::string file(testing::kDefaultOptionsBytes);
  for (std::size_t i = 0; i < kFileCustomTypeTextUnits; ++i) {
    file[28 + 2 * i] = 'x';  // ten units, no terminator
  }
  WriteOptionsFile(file);
  LoadOptions();

  char16_t ending[kFileCustomTypeTextUnits];
  CopyFileCustomTypeText(ending);
  EXPECT_EQ(std::u16string(ending), u"");
  EXPECT_EQ(TextLengthWithin(searchOptions.fileCustomTypeText, kFileCustomTypeTextUnits),
            kFileCustomTypeTextUnits);

  SaveOptions();
  EXPECT_EQ(ReadOptionsFile(), file);
}

TEST_F(OptionsFileTest, FileThatCannotBeOpenedGivesTheDefaultsAndIsLeftAlone) {
  // A folder in the file's place can be neither read nor written as the options file.
  device_.MakeFolder(optionsPath_);
  LoadOptions();
  EXPECT_EQ(AsBytes(EncodeOptions(searchOptions)), testing::kDefaultOptionsBytes);

  searchOptions.fileWord = 0;
  SaveOptions();
  EXPECT_TRUE(std::filesystem::is_directory(device_.HostPath(optionsPath_)));
  EXPECT_EQ(searchOptions.fileWord, 0) << "a failed write keeps the options in memory";
}

TEST_F(OptionsFileTest, MissingProgramFolderFailsQuietly) {
  std::filesystem::remove(device_.HostPath(programFolder));
  LoadOptions();
  SaveOptions();
  EXPECT_FALSE(OptionsFileExists());
  EXPECT_EQ(AsBytes(EncodeOptions(searchOptions)), testing::kDefaultOptionsBytes);
}

}  // namespace
}  // namespace kovra
