/*
 * Checks how LoadOptions and SaveOptions carry the global searchOptions between memory and
 * option.dat on a temporary device. Expected contents are built as byte strings, from a pattern or
 * from the default image, and compared with the encoded record or the file read back. For failed
 * writes, FullDiskCore stands between SaveOptions and the device and limits or refuses the steps
 * of a save. Loads and saves share the one global record, so tests clear or change it between
 * steps to show where a value came from.
 */
#include "options/options_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <limits>
#include <string>

#include "core/program_folder.h"
#include "core/text.h"
#include "options/options_image.h"
#include "options/search_options.h"
#include "platform/core_services.h"
#include "tests/options/default_options_image.h"
#include "tests/support/forwarding_core.h"
#include "tests/support/temp_device.h"

namespace kovra {
namespace {

// Takes the size explicitly, as the image holds zero bytes that would end a C string early.
std::string AsBytes(const OptionsImage& image) {
  return std::string(reinterpret_cast<const char*>(image.data()), image.size());
}

// Bytes that tell every position apart, none of them zero.
std::string PatternBytes(std::size_t count) {
  std::string bytes;
  // For example, position 7 gives 259 % 255 + 1 = 5. The values repeat after 255 positions, so in
  // a 300-byte file byte 255 equals byte 0.
  for (std::size_t i = 0; i < count; ++i)
    bytes += static_cast<char>(i * 37 % 255 + 1);
  return bytes;
}

// How a disk fails a write: files created on it take `room` bytes in all, then every write
// fails as on a full disk; flushing or replacing a file may fail as well.
struct DiskFault {
  const char* why;
  // Unlimited unless a row gives a number, so a fault can be confined to the flush or the replace.
  std::size_t room = std::numeric_limits<std::size_t>::max();
  bool flushFails = false;
  bool replaceFails = false;
};

// Forwards to the real services except for files opened in a creating mode and for replacing a
// file. The room belongs to the disk, so files created on it draw on the same count.
class FullDiskCore final : public testing::ForwardingCore {
 public:
  FullDiskCore(CoreServices& real, const DiskFault& fault)
      : ForwardingCore(real),
        room(fault.room),
        flushFails(fault.flushFails),
        replaceFails(fault.replaceFails) {}

  std::size_t room;
  bool flushFails;
  bool replaceFails;

  std::unique_ptr<OpenFile> Open(const char16_t* path, FileOpenMode mode) override {
    std::unique_ptr<OpenFile> file = real().Open(path, mode);
    // A failed open and files opened as existing pass through unwrapped, so reading the old
    // option.dat is not affected by the fault.
    if (file == nullptr || mode == FileOpenMode::kReadExisting ||
        mode == FileOpenMode::kReadWriteExisting)
      return file;
    return std::make_unique<FillingFile>(std::move(file), *this);
  }
  bool ReplaceFile(const char16_t* from, const char16_t* to) override {
    // A refused replace does not reach the real services, so both files stay as they are.
    return !replaceFails && real().ReplaceFile(from, to);
  }

 private:
  class FillingFile final : public OpenFile {
   public:
    FillingFile(std::unique_ptr<OpenFile> file, FullDiskCore& disk)
        : file_(std::move(file)), disk_(disk) {}
    std::int64_t Read(void* buffer, std::size_t bytes) override {
      return file_->Read(buffer, bytes);
    }
    std::int64_t Write(const void* buffer, std::size_t bytes) override {
      // A write that does not fit is cut short first and refused next: with room for 100, a
      // request for 188 bytes writes and returns 100, and the following one returns -1. The caller
      // has to notice the short count as well as the error.
      const std::size_t fits = std::min(bytes, disk_.room);
      if (fits == 0)
        return -1;
      disk_.room -= fits;
      return file_->Write(buffer, fits);
    }
    bool SeekTo(std::uint64_t position) override { return file_->SeekTo(position); }
    // The bytes have been accepted by then; the failure says they may not have reached the disk.
    bool Flush() override { return !disk_.flushFails && file_->Flush(); }
    std::uint64_t Size() override { return file_->Size(); }
    FileTime LastWriteTime() override { return file_->LastWriteTime(); }

   private:
    std::unique_ptr<OpenFile> file_;
    // Refers to the disk that made it, so the file must be closed before that disk goes.
    FullDiskCore& disk_;
  };
};

// Each test starts as the program does: a zero record and the program folder derived from the
// device's module path.
class OptionsFileTest : public ::testing::Test {
 protected:
  // programFolder has to be derived before the folder is made and the path is built. The record is
  // left at zero, so defaults seen later come from LoadOptions or from a test's own call.
  void SetUp() override {
    searchOptions = {};
    char16_t modulePath[kModulePathUnits];
    InstalledCoreServices().GetModulePath(modulePath, kModulePathUnits);
    DeriveProgramFolder(modulePath);
    device_.MakeFolder(programFolder);
    optionsPath_ = programFolder;
    optionsPath_ += u"\\option.dat";
  }

  void WriteOptionsFile(const std::string& bytes) { device_.WriteFile(optionsPath_, bytes); }
  std::string ReadOptionsFile() { return device_.ReadFile(optionsPath_); }
  bool OptionsFileExists() { return std::filesystem::exists(device_.HostPath(optionsPath_)); }
  // The faulty disk is a local, so it covers a single save; loads and saves after it meet the real
  // device again.
  static void SaveOptionsOn(const DiskFault& fault) {
    FullDiskCore disk(InstalledCoreServices(), fault);
    SaveOptions();
  }
  // A save builds its bytes in option.dat.new, which then takes the place of option.dat. One left
  // behind means a failed save did not clean up.
  bool NextFileExists() {
    return std::filesystem::exists(device_.HostPath(optionsPath_ + u".new"));
  }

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

// A file that exists counts as loaded however short it is, so even 0 bytes bring no defaults. With
// 100 bytes, the first 100 of the image come from the file and the other 88 keep what memory held.
// With 187, only the high byte of the last unit is kept.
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
    // Taken before the load, since the load overwrites the front of the record.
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

// The image is 188 bytes, so a 300-byte file has a tail of 112 that the record cannot hold. A save
// must carry those bytes over from the old file.
TEST_F(OptionsFileTest, LongerFileGivesItsFirstBytesAndKeepsItsTailWhenWritten) {
  const std::string file = PatternBytes(300);
  WriteOptionsFile(file);

  LoadOptions();
  EXPECT_EQ(AsBytes(EncodeOptions(searchOptions)), file.substr(0, kOptionsImageBytes));

  // Changes the image, so a save that wrote nothing would fail the comparison below.
  searchOptions.fileWord = 1;
  SaveOptions();
  const std::string written = ReadOptionsFile();
  ASSERT_EQ(written.size(), file.size()) << "the file is not truncated";
  EXPECT_EQ(written.substr(0, kOptionsImageBytes), AsBytes(EncodeOptions(searchOptions)));
  EXPECT_EQ(written.substr(kOptionsImageBytes), file.substr(kOptionsImageBytes));
}

// The load must not tidy values, for instance turn a flag into 0 or 1, or the save would alter a
// file nobody changed.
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
    // The ending starts at byte 28 with two bytes per unit, low byte first, so this sets the low
    // bytes from 28 to 46 and no unit is zero.
    file[28 + 2 * i] = 'x';  // ten units, no terminator
  }
  WriteOptionsFile(file);
  LoadOptions();

  char16_t ending[kFileCustomTypeTextUnits];
  // The copy treats an ending without a terminator as empty, while the record keeps the ten units.
  // That is what lets the save write them back.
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

  // Differs from the default, so the last check can tell the value kept in memory from a reset.
  searchOptions.fileWord = 0;
  SaveOptions();
  EXPECT_TRUE(std::filesystem::is_directory(device_.HostPath(optionsPath_)));
  EXPECT_EQ(searchOptions.fileWord, 0) << "a failed write keeps the options in memory";
}

// A first start on a full disk left a 0-byte option.dat, and the next start loaded it as an
// all-zero record: every search then found nothing.
TEST_F(OptionsFileTest, AFailedFirstWriteLeavesNoFileAndTheNextStartGetsTheDefaults) {
  // The default image needs 188 bytes. The first three rows run out of room before that; the last
  // two have just enough, so only the flush or the replace fails.
  const DiskFault faults[] = {
      {"no room at all", 0},
      {"room for one byte", 1},
      {"room for all but the last byte", 187},
      {"the bytes never reach the disk", 188, true},
      {"the file cannot take the old one's place", 188, false, true},
  };
  for (const DiskFault& fault : faults) {
    SCOPED_TRACE(fault.why);
    searchOptions = {};
    LoadOptions();
    SaveOptionsOn(fault);
    EXPECT_FALSE(OptionsFileExists());
    EXPECT_FALSE(NextFileExists());
    EXPECT_EQ(AsBytes(EncodeOptions(searchOptions)), testing::kDefaultOptionsBytes);
    // Cleared so that the defaults below must come from the second load and not from the record
    // left by the first.
    searchOptions = {};
    LoadOptions();
    EXPECT_EQ(AsBytes(EncodeOptions(searchOptions)), testing::kDefaultOptionsBytes);
  }
}

// The old file has 200 bytes: 188 of image and a tail of 12. Room for 190 therefore takes the
// image and two bytes of the tail, and the save must still count as failed.
TEST_F(OptionsFileTest, AWriteThatFailsAtAnyByteLeavesTheOldFileAsItWas) {
  const std::string old = PatternBytes(200);
  const DiskFault faults[] = {
      {"no room at all", 0},
      {"the image cut", 100},
      {"the image whole, the old tail not", 190},
      {"all but the last byte of the tail", 199},
      {"the bytes never reach the disk", 200, true},
      {"the file cannot take the old one's place", 200, false, true},
  };
  for (const DiskFault& fault : faults) {
    SCOPED_TRACE(fault.why);
    WriteOptionsFile(old);
    LoadOptions();
    // Makes the new image differ from the old file, so a write that got through by mistake would
    // show.
    searchOptions.fileWord = 7;
    const OptionsImage inMemory = EncodeOptions(searchOptions);
    SaveOptionsOn(fault);
    EXPECT_EQ(ReadOptionsFile(), old);
    EXPECT_FALSE(NextFileExists());
    EXPECT_EQ(EncodeOptions(searchOptions), inMemory) << "the options in memory stay in force";
  }
  SaveOptions();
  EXPECT_EQ(ReadOptionsFile(), AsBytes(EncodeOptions(searchOptions)) + old.substr(188))
      << "with room the same write goes through";
}

// The save must start the next file afresh; neither the leftover's text nor its presence may
// disturb the result.
TEST_F(OptionsFileTest, ANextFileLeftByAStoppedRunIsReplaced) {
  device_.WriteFile(optionsPath_ + u".new", "half of a write");
  LoadOptions();
  SaveOptions();
  EXPECT_EQ(ReadOptionsFile(), testing::kDefaultOptionsBytes);
  EXPECT_FALSE(NextFileExists());
}

TEST_F(OptionsFileTest, MissingProgramFolderFailsQuietly) {
  // std::filesystem::remove takes a folder only when it is empty, which holds here as nothing has
  // been saved yet.
  std::filesystem::remove(device_.HostPath(programFolder));
  LoadOptions();
  SaveOptions();
  EXPECT_FALSE(OptionsFileExists());
  EXPECT_EQ(AsBytes(EncodeOptions(searchOptions)), testing::kDefaultOptionsBytes);
}

}  // namespace
}  // namespace kovra
