/*
 * Exercises LoadDeviceConfig against a real device.toml in a temporary folder, checking both the
 * settings it returns and the text it writes to an error stream. The tests go through a fixture
 * that writes the file, clears the stream and loads, so errors() describes the latest load alone.
 * They pin down three outcomes: a missing file is silent, a file refused as a whole gives the
 * defaults, and a bad entry is reported with its line and column while other settings keep their
 * values.
 */
#include "platform/device/device_toml.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "tests/support/temp_dir.h"

namespace kovra {
namespace {

using testing::TempDir;

class DeviceTomlTest : public ::testing::Test {
 protected:
  // The temporary stream is destroyed at the end of its statement, which flushes and closes the
  // file before the load reads it. Opening it truncates, so a test may call this repeatedly and
  // each text replaces the one before. Binary mode keeps byte counts exact for the size tests.
  DeviceConfig Load(std::string_view toml) {
    std::ofstream(folder() / "device.toml", std::ios::binary) << toml;
    return LoadWithoutWriting();
  }
  // Loads whatever the folder holds, for tests where device.toml is missing, is no regular file or
  // was prepared by other means. The stream is emptied first, or messages from an earlier load
  // would still be in errors().
  DeviceConfig LoadWithoutWriting() {
    errors_.str("");
    return LoadDeviceConfig(folder(), errors_);
  }
  const std::filesystem::path& folder() const { return dir_.path(); }
  std::string errors() const { return errors_.str(); }
  std::string file() const { return (folder() / "device.toml").string(); }

  // The folder is a parameter because the default root is derived from it, as its "fs" subfolder.
  // An ASSERT here leaves only this helper, so the calling test goes on to its own checks.
  static void ExpectDefaults(const DeviceConfig& config, const std::filesystem::path& folder) {
    EXPECT_EQ(config.modulePath, u"\\Program Files\\Kovra Find\\Kovra Find.exe");
    EXPECT_EQ(config.screenWidth, 240);
    EXPECT_EQ(config.screenHeight, 320);
    EXPECT_EQ(config.root, folder / "fs");
    EXPECT_TRUE(config.mounts.empty());
    ASSERT_EQ(config.lines.size(), 1u);
    EXPECT_EQ(config.lines[0].name, u"Cellular Line");
    EXPECT_TRUE(config.lines[0].opens && config.lines[0].statusReads);
    // Asked for in one spelling and then another, since program lookup ignores letter case. The
    // null check comes first because the next line dereferences the result.
    ASSERT_NE(config.HostProgramFor(u"\\Windows\\FEXPLORE.EXE"), nullptr);
    EXPECT_EQ(*config.HostProgramFor(u"\\windows\\fexplore.exe"), "xdg-open");
    EXPECT_EQ(*config.HostProgramFor(u"\\windows\\iexplore.exe"), "xdg-open");
  }

 private:
  TempDir dir_;
  std::ostringstream errors_;
};

TEST_F(DeviceTomlTest, NoFileGivesTheDefaultsSilently) {
  ExpectDefaults(LoadWithoutWriting(), folder());
  EXPECT_EQ(errors(), "");
  ExpectDefaults(Load("# nothing set\n"), folder());
  EXPECT_EQ(errors(), "");
}

TEST_F(DeviceTomlTest, ReadsEveryKey) {
  const char* home = std::getenv("HOME");
  // Copied because setenv may invalidate the pointer getenv returned. Afterwards the pointer
  // itself serves only to tell an unset HOME from an empty one.
  const std::string savedHome = home != nullptr ? home : "";
  setenv("HOME", "/home/someone", 1);
  const DeviceConfig config = Load(R"(
module_path = '\Programme\Kovra\Kovra Find.exe'
root = 'other root'
unknown_key = 1

[screen]
width = 480
height = 640

[mounts]
'\Storage Card' = '/media/card'
'\My Documents' = '~/Documents'

[[line]]
name = "Cellular Line"
opens = false

[[line]]
name = "Bluetooth Line"
status_reads = false

[programs]
'\Windows\iexplore.exe' = '/usr/bin/firefox'
'\windows\pword.exe' = 'libreoffice'
)");
  // HOME is restored before the first assertion, so a failing ASSERT that returns early can't
  // leave the changed value to later tests.
  if (home != nullptr) {
    setenv("HOME", savedHome.c_str(), 1);
  } else {
    unsetenv("HOME");
  }
  // An empty error text also shows that unknown_key is passed over without a message.
  EXPECT_EQ(errors(), "");
  EXPECT_EQ(config.modulePath, u"\\Programme\\Kovra\\Kovra Find.exe");
  EXPECT_EQ(config.root, folder() / "other root");
  EXPECT_EQ(config.screenWidth, 480);
  EXPECT_EQ(config.screenHeight, 640);
  ASSERT_EQ(config.mounts.size(), 2u);
  // Either mount may come first: the file's order is not part of what is checked. '~/Documents'
  // must arrive expanded with the HOME set above.
  for (const auto& mount : config.mounts) {
    SCOPED_TRACE(mount.hostFolder.string());
    EXPECT_TRUE(
        (mount.devicePath == u"\\Storage Card" && mount.hostFolder == "/media/card") ||
        (mount.devicePath == u"\\My Documents" && mount.hostFolder == "/home/someone/Documents"));
  }
  ASSERT_EQ(config.lines.size(), 2u);
  EXPECT_EQ(config.lines[0].name, u"Cellular Line");
  EXPECT_FALSE(config.lines[0].opens);
  EXPECT_TRUE(config.lines[0].statusReads);
  EXPECT_EQ(config.lines[1].name, u"Bluetooth Line");
  EXPECT_TRUE(config.lines[1].opens);
  EXPECT_FALSE(config.lines[1].statusReads);
  // The file's programs are merged into the defaults, not put in their place: fexplore.exe stays,
  // iexplore.exe is overridden and pword.exe is added, which makes three.
  EXPECT_EQ(config.programs.size(), 3u);
  EXPECT_EQ(*config.HostProgramFor(u"\\windows\\iexplore.exe"), "/usr/bin/firefox");
  EXPECT_EQ(*config.HostProgramFor(u"\\windows\\fexplore.exe"), "xdg-open");
  EXPECT_EQ(*config.HostProgramFor(u"\\windows\\pword.exe"), "libreoffice");
}

TEST_F(DeviceTomlTest, AnEmptyLineArrayMeansNoLines) {
  // Without a line key the default "Cellular Line" appears, so an explicit empty array is the way
  // to have none.
  EXPECT_TRUE(Load("line = []\n").lines.empty());
}

TEST_F(DeviceTomlTest, AFileThatDoesNotParseIsReportedWithItsPlaceAndGivesTheDefaults) {
  const DeviceConfig config = Load("[screen]\nwidth = 480\nheight = = 3\n");
  ExpectDefaults(config, folder());
  const std::string message = errors();
  EXPECT_TRUE(message.starts_with(file() + ":3:")) << message;
  EXPECT_NE(message.find("using the default settings"), std::string::npos) << message;
  // One newline means the whole report is a single line.
  EXPECT_EQ(std::count(message.begin(), message.end(), '\n'), 1) << message;
}

TEST_F(DeviceTomlTest, AValueOfTheWrongKindIsReportedAndKeepsItsDefault) {
  struct Case {
    const char* toml;
    const char* place;  // line and column of the reported value
    const char* message;
  };
  // The place points at whatever is wrong: the value for a bad value, the key for a bad mount
  // point or device program, and the [[line]] header when a name is missing. In "module_path = 7"
  // the value starts after 14 characters, hence column 15. Device paths use TOML's single quotes,
  // where a backslash is no escape.
  const Case cases[] = {
      {"module_path = 'Kovra Find.exe'", ":1:15:", "module_path must be"},
      {"module_path = '\\..\\x.exe'", ":1:15:", "module_path must be"},
      {"module_path = 7", ":1:15:", "module_path must be"},
      {"[screen]\nwidth = 'wide'", ":2:9:", "screen.width must be"},
      {"[screen]\nheight = 0", ":2:10:", "screen.height must be"},
      {"[screen]\nwidth = 99999", ":2:9:", "screen.width must be"},
      {"screen = 3", ":1:10:", "screen must be a table"},
      {"root = ''", ":1:8:", "root must be"},
      {"[mounts]\n'Storage Card' = '/media/card'", ":2:1:", "mount point must be"},
      {"[mounts]\n'\\' = '/media/card'", ":2:1:", "mount point must be"},
      {"[mounts]\n'\\Card' = 5", ":2:11:", "must name a host folder"},
      {"[[line]]\nopens = true", ":1:1:", "a line needs a name"},
      {"[[line]]\nname = 'L'\nopens = 'yes'", ":3:9:", "opens must be true or false"},
      {"[programs]\n'\\windows\\iexplore.exe' = 3", ":2:27:", "host program must be"},
      {"[programs]\n'iexplore.exe' = 'firefox'", ":2:1:", "device program must be"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.toml);
    const DeviceConfig config = Load(c.toml);
    EXPECT_TRUE(errors().starts_with(file() + c.place)) << errors();
    EXPECT_NE(errors().find(c.message), std::string::npos) << errors();
    // The settings are compared one by one, without config.lines, because some cases define a line
    // of their own.
    EXPECT_EQ(config.modulePath, u"\\Program Files\\Kovra Find\\Kovra Find.exe");
    EXPECT_EQ(config.screenWidth, 240);
    EXPECT_EQ(config.screenHeight, 320);
    EXPECT_EQ(config.root, folder() / "fs");
    EXPECT_TRUE(config.mounts.empty());
    EXPECT_EQ(*config.HostProgramFor(u"\\windows\\iexplore.exe"), "xdg-open");
  }
}

TEST_F(DeviceTomlTest, ASettingsFileThatIsNoRegularFileIsRefusedWithoutBlocking) {
  // Opening a FIFO for reading normally waits for a writer, and none ever comes here, so a loader
  // that simply opened the file would hang the test.
  ASSERT_EQ(mkfifo((folder() / "device.toml").c_str(), 0644), 0);
  ExpectDefaults(LoadWithoutWriting(), folder());
  EXPECT_EQ(errors(), file() + ": is not a readable file; using the default settings\n");
}

// Settings files that nested without bound crashed every program inside the parser's
// recursion, and a file of any size was read whole before it was parsed.
TEST_F(DeviceTomlTest, ASettingsFileTooDeepOrTooLargeIsRefusedWithItsPlaceAndGivesTheDefaults) {
  const auto repeated = [](std::string_view part, std::size_t times) {
    std::string text;
    for (std::size_t i = 0; i < times; ++i)
      text += part;
    return text;
  };
  struct Case {
    const char* why;
    std::string toml;
    const char* place;
    const char* message;
  };
  // Each place is where the 33rd level begins. Dotted keys take two columns a level, so the 33rd
  // starts at 1 + 2 * 32 = 65, or 66 after a '['. An inline table costs two levels, itself and its
  // key: t is 1, and the 16th 'a' is 1 + 2 * 16 = 33, at column 81. An array costs one, so the
  // 32nd '[' is too deep, at column 36. The 21-part header leaves room for 11 keys, and the 12th
  // 'b' is at column 23. The last text has 131,072 lines of 8 bytes, exactly 1 MiB, before its
  // extra byte.
  const Case cases[] = {
      {"50,000 dotted keys", "x = 1\n" + repeated("a.", 50'000) + "a = 1\n",
       ":2:65:", "nest deeper than 32 levels"},
      {"a 50,000-deep table header", "[" + repeated("a.", 50'000) + "a]\n",
       ":1:66:", "nest deeper than 32 levels"},
      {"inline tables in inline tables", "t = " + repeated("{a = ", 40) + "1" + repeated("}", 40),
       ":1:81:", "nest deeper than 32 levels"},
      {"arrays in arrays", "t = " + repeated("[", 5'000) + repeated("]", 5'000),
       ":1:36:", "nest deeper than 32 levels"},
      {"a header's depth adds to its keys'",
       "[" + repeated("a.", 20) + "a]\n" + repeated("b.", 12) + "b = 1\n",
       ":2:23:", "nest deeper than 32 levels"},
      {"one byte over 1 MiB", repeated("#234567\n", 128 * 1024) + "x",
       ":131073:1:", "larger than 1 MiB"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    ExpectDefaults(Load(c.toml), folder());
    // Failure output is cut to 200 characters so that a message quoting a huge input can't flood
    // the log.
    EXPECT_TRUE(errors().starts_with(file() + c.place)) << errors().substr(0, 200);
    EXPECT_NE(errors().find(c.message), std::string::npos) << errors().substr(0, 200);
    EXPECT_NE(errors().find("using the default settings"), std::string::npos);
  }

  // A 3 GiB file (sparse, so the test writes nothing) was read whole before it was parsed.
  std::ofstream(folder() / "device.toml", std::ios::trunc).close();
  std::filesystem::resize_file(folder() / "device.toml", std::uintmax_t{3} << 30);
  ExpectDefaults(LoadWithoutWriting(), folder());
  EXPECT_TRUE(errors().starts_with(file() + ":1:1048577: the file is larger than 1 MiB"))
      << errors();
}

TEST_F(DeviceTomlTest, SettingsWithinTheLimitsStillApply) {
  struct Case {
    const char* why;
    std::string toml;
  };
  std::string fullSize = "[screen]\nwidth = 480\n";
  // The comment line fills what is left after the settings, less one byte for the final newline,
  // so the total is exactly kLargestSettingsFile.
  fullSize += std::string(kLargestSettingsFile - fullSize.size() - 1, '#') + "\n";
  // Every case sets width to 480, which differs from the default 240, so a file refused as a whole
  // can't pass. In note2 the escaped quote precedes the closing three, and a depth count must not
  // take it for part of the end. The thirty a's of the last header are a single key, making 13
  // levels.
  const Case cases[] = {
      {"exactly 1 MiB", fullSize},
      {"dots and brackets inside strings and comments count for nothing",
       "# [[[[ {{{{ a.b.c.d.e.f.g.h.i.j.k.l.m.n.o.p.q.r.s.t.u.v.w.x.y.z.a.b.c.d.e.f.g\n"
       "[screen]\nwidth = 480 # [[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[[\n"
       "note = '" +
           std::string(100, '[') + "'\nnote2 = \"\"\"\n" + std::string(100, '{') +
           "\\\"\"\"\"\nnote3 = \"" + std::string(100, '.') + "\"\n"},
      {"a deep but bounded header", "[" + std::string(30, 'a') +
                                        ".b.c.d.e.f.g.h.i.j.k.l.m]\nx = 1\n"
                                        "[screen]\nwidth = 480\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const DeviceConfig config = Load(c.toml);
    EXPECT_EQ(errors(), "");
    EXPECT_EQ(config.screenWidth, 480);
  }
}

// 100,000 program entries once took 22 seconds: each replaced the defaults by a scan of every
// mapping so far. As many as 1 MiB holds must map at once.
TEST_F(DeviceTomlTest, ALongProgramTableMapsEveryProgramAndLetsTheLastSpellingWin) {
  std::string toml =
      "[programs]\n'\\Windows\\IEXPLORE.EXE' = 'first'\n"
      "'\\windows\\iexplore.exe' = 'last'\n";
  for (int i = 0; i < 50'000; ++i)
    toml += "'\\p\\" + std::to_string(i) + "'='h" + std::to_string(i) + "'\n";
  const DeviceConfig config = Load(toml);
  EXPECT_EQ(errors(), "");
  // The 50,000 generated programs join the two defaults. Both spellings of iexplore.exe override
  // one default entry and add none.
  EXPECT_EQ(config.programs.size(), 50'002u);
  EXPECT_EQ(*config.HostProgramFor(u"\\windows\\iexplore.exe"), "last");
  EXPECT_EQ(*config.HostProgramFor(u"\\windows\\fexplore.exe"), "xdg-open");
  EXPECT_EQ(*config.HostProgramFor(u"\\P\\49999"), "h49999");
}

TEST_F(DeviceTomlTest, SourcesAreReadInOrderAndABadOneIsReportedAndLeftOut) {
  // Fixes what '~' expands to, so the first path can be compared in full.
  setenv("HOME", "/home/ann", 1);
  const DeviceConfig config = Load(
      "[[source]]\npath = \"~/Mail\"\nstore = \"Work\"\n"
      "[[source]]\npath = \"exports\"\n"
      "[[source]]\nstore = \"Work\"\n"
      "[[source]]\npath = \"/srv/backup.xml\"\nstore = \"\"\n"
      "[[source]]\npath = \"/data/Calendars\"\n");
  // Five sources are written and two are refused, the third for its missing path and the fourth
  // for its empty store. The assertion guards the indexing below.
  ASSERT_EQ(config.sources.size(), 3u) << errors();
  EXPECT_EQ(config.sources[0].path, "/home/ann/Mail");
  // The text from the file is kept beside the expanded path.
  EXPECT_EQ(config.sources[0].written, "~/Mail");
  EXPECT_EQ(config.sources[0].mailStore, "Work");
  // A relative path is the device folder's, as for root.
  EXPECT_EQ(config.sources[1].path, folder() / "exports");
  // A source may leave store out, which reads as empty, but store = "" written in the file refuses
  // the whole source.
  EXPECT_EQ(config.sources[1].mailStore, "");
  EXPECT_EQ(config.sources[2].path, "/data/Calendars");
  // A missing path is reported at its [[source]] header, a bad store at the value itself.
  EXPECT_NE(errors().find(file() + ":6:1: a source needs a host path"), std::string::npos)
      << errors();
  EXPECT_NE(errors().find(file() + ":10:9: store must name a message store"), std::string::npos)
      << errors();
}

}  // namespace
}  // namespace kovra
