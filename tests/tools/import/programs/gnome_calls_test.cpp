#include "tools/import/programs/gnome_calls.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "core/utf.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/import/programs/program_fixture.h"
#include "tests/tools/import/sample_file.h"
#include "tools/import/file_reading.h"
#include "tools/import/programs/iso_time.h"

namespace kovra::import {
namespace {

namespace fs = std::filesystem;

FileTime At(std::int64_t unixSeconds, std::uint32_t microseconds = 0) {
  return FileTimeFromUnixSeconds(unixSeconds, microseconds * 1000);
}

TEST(IsoTimeTest, ReadsTheTimesGLibWritesAndRefusesTimesThatNameNoMoment) {
  struct Case {
    const char* why;
    const char* text;
    bool read;
    FileTime time;
  };
  const Case cases[] = {
      {"universal, with microseconds", "2026-12-17T13:30:45.850026Z", true, At(1797514245, 850026)},
      {"universal, whole seconds", "2026-12-17T13:30:45Z", true, At(1797514245)},
      {"an offset east is before universal time", "2026-12-17T14:30:45+01:00", true,
       At(1797514245)},
      {"an offset without its colon", "2026-12-17T14:30:45+0100", true, At(1797514245)},
      {"an offset west, hours only", "2026-12-17T08:30:45-05", true, At(1797514245)},
      {"no zone: a wall-clock time of no known place", "2026-12-17T13:30:45", false, 0},
      {"a date without a time", "2026-12-17", false, 0},
      {"no month 13", "2026-13-17T13:30:45Z", false, 0},
      {"text after the zone", "2026-12-17T13:30:45Zjunk", false, 0},
      {"an empty fraction", "2026-12-17T13:30:45.Z", false, 0},
      {"not a time at all", "yesterday", false, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    FileTime time = 0;
    EXPECT_EQ(ParseIsoTime(c.text, time), c.read);
    if (c.read) {
      EXPECT_EQ(time, c.time);
    }
  }
}

TEST(GnomeCallsTest, ReadsTheEndedCallsWithTheirDirectionNumberAndTimes) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "calls" / "records.db";
  MakeProgramDatabase(file, "gnome-calls-44", true);
  // Rows as GNOME Calls writes them in the cases its dummy provider did not make: a SIP call
  // with times in an offset, a missed call dialled by a "tel:" URI, a call still going on (no
  // end yet), and a start that names no moment.
  RunningProgram(file).Run(
      "INSERT INTO calls VALUES (4, 'sip:ann@example.org', 0, '2026-12-17T14:00:00+01:00',"
      " '2026-12-17T14:00:05+01:00', '2026-12-17T14:10:00+01:00', 'sip');"
      "INSERT INTO calls VALUES (5, 'tel:+4930123', 1, '2026-12-17T15:00:00Z', NULL,"
      " '2026-12-17T15:01:00Z', 'tel');"
      "INSERT INTO calls VALUES (6, '+4930999', 1, '2026-12-17T15:00:00Z', NULL, NULL, 'tel');"
      "INSERT INTO calls VALUES (7, '+4930999', 1, 'yesterday', NULL, '2026-12-17T15:00:00Z',"
      " 'tel');");

  GnomeCallsRead read;
  std::string error;
  ASSERT_TRUE(ReadGnomeCalls(file, read, error)) << error;

  struct Expected {
    const char* why;
    CallDirection direction;
    std::u16string number;
    FileTime start, end;
  };
  const Expected expected[] = {
      {"dialled", kCallOutgoing, u"+15551234567", At(1797514245, 850026), At(1797514251, 474527)},
      {"answered", kCallIncoming, u"0987654321", At(1797514253, 675824), At(1797514259, 786898)},
      {"never answered", kCallMissed, u"0987654321", At(1797514261, 987572),
       At(1797514265, 646817)},
      {"a SIP address stays whole", kCallOutgoing, u"sip:ann@example.org", At(1797512400),
       At(1797513000)},
      {"a tel: URI gives its number", kCallMissed, u"+4930123", At(1797519600), At(1797519660)},
  };
  ASSERT_EQ(read.calls.size(), std::size(expected));
  for (std::size_t i = 0; i < std::size(expected); ++i) {
    SCOPED_TRACE(expected[i].why);
    EXPECT_EQ(read.calls[i].direction, expected[i].direction);
    EXPECT_EQ(read.calls[i].number, expected[i].number);
    EXPECT_EQ(read.calls[i].startTime, expected[i].start);
    EXPECT_EQ(read.calls[i].endTime, expected[i].end);
    EXPECT_FALSE(read.calls[i].name.has_value());
  }
  EXPECT_EQ(read.inProgress, 1u);
  EXPECT_EQ(read.skipped, 1u);
  EXPECT_EQ(read.notes,
            std::vector<std::string>{"call 7: its start or end is not a time: skipped"});
}

TEST(GnomeCallsTest, AnotherProgramsRecordsDbIsRefusedWithTheReason) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "calls" / "records.db";
  RunningProgram(file).Run("CREATE TABLE records (id INTEGER PRIMARY KEY, what TEXT)");
  GnomeCallsRead read;
  std::string error;
  EXPECT_FALSE(ReadGnomeCalls(file, read, error));
  EXPECT_EQ(error, "not a GNOME Calls history: no calls table of its layout");
}

// Regression: SQLite opens the journal beside a database to see whether a write was cut off,
// and a FIFO under that name would block the open for good.
TEST(GnomeCallsTest, AFileBesideTheDatabaseThatIsNoRegularFileRefusesItAtOnce) {
  for (const char* ending : {"-journal", "-wal", "-shm"}) {
    SCOPED_TRACE(ending);
    testing::TempDir dir;
    const fs::path file = dir.path() / "calls" / "records.db";
    MakeProgramDatabase(file, "gnome-calls-44");
    const std::string companion = file.native() + ending;
    ASSERT_EQ(mkfifo(companion.c_str(), 0600), 0);
    GnomeCallsRead read;
    std::string error;
    EXPECT_FALSE(ReadGnomeCalls(file, read, error));
    EXPECT_EQ(error, companion + ": not a regular file");
  }
}

// Regression: a program's database below a source was opened by its path after its folder was
// listed, so a link or another file put in its place in between was read as the program's.
TEST(GnomeCallsTest, ADatabaseReplacedSinceItsListingIsNotRead) {
  struct Case {
    const char* why;
    bool writeAheadLog;
    bool link;  // else another database renamed into its place
    const char* reason;
  };
  const Case cases[] = {
      {"WAL mode, a link in its place", true, true, kLinkPassedOver},
      {"WAL mode, another file in its place", true, false,
       "replaced since its folder was listed: passed over"},
      {"rollback mode, a link in its place", false, true, kLinkPassedOver},
      {"rollback mode, another file in its place", false, false,
       "replaced since its folder was listed: passed over"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    testing::TempDir dir;
    const fs::path file = dir.path() / "calls" / "records.db";
    const fs::path other = dir.path() / "private" / "records.db";
    MakeProgramDatabase(file, "gnome-calls-44", c.writeAheadLog);
    MakeProgramDatabase(other, "gnome-calls-44", c.writeAheadLog);
    struct stat listed {};
    ASSERT_EQ(lstat(file.c_str(), &listed), 0);
    const ListedFile listing(file, {listed.st_dev, listed.st_ino});
    if (c.link) {
      fs::remove(file);
      fs::create_symlink(other, file);
    } else {
      fs::rename(other, file);
    }
    GnomeCallsRead read;
    std::string error;
    EXPECT_FALSE(ReadGnomeCalls(file, read, error));
    EXPECT_EQ(error, c.reason);
    EXPECT_TRUE(read.calls.empty());
  }
}

// A link in the place of the log beside the database would have SQLite read it from elsewhere.
TEST(GnomeCallsTest, ALinkBesideTheDatabaseRefusesIt) {
  testing::TempDir dir;
  const fs::path file = dir.path() / "calls" / "records.db";
  MakeProgramDatabase(file, "gnome-calls-44", true);
  const fs::path elsewhere = dir.path() / "elsewhere";
  WriteSample(elsewhere, "");
  const std::string wal = file.native() + "-wal";
  fs::remove(wal);
  fs::create_symlink(elsewhere, wal);
  GnomeCallsRead read;
  std::string error;
  EXPECT_FALSE(ReadGnomeCalls(file, read, error));
  EXPECT_EQ(error, wal + ": not a regular file");
}

}  // namespace
}  // namespace kovra::import
