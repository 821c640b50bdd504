#include "tools/sync/device_sync.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <map>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "platform/pim/pim_database.h"
#include "tests/support/temp_device.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/import/sample_file.h"
#include "tests/tools/kovra_device_run.h"
#include "tests/tools/sync/stored_messages.h"
#include "tools/import/file_reading.h"
#include "tools/sync/sync_state.h"

namespace kovra::sync {
namespace {

namespace fs = std::filesystem;
using import::WriteSample;

class RecordingObserver : public SyncObserver {
 public:
  void SourceFailed(const SyncSource& source, const std::string& why) override {
    failed.emplace_back(source.written, why);
  }
  void SourceNote(const SyncSource&, const std::string& note) override { notes.push_back(note); }
  void SourceProblem(const SyncSource&, const std::string& problem) override {
    problems.push_back(problem);
  }
  void FilesChecked(std::size_t count) override { checked += count; }
  void UnitStarted(const fs::path& unit, std::uint64_t) override {
    if (whileReading)
      whileReading(unit);
  }
  void UnitDone(const fs::path& unit, const import::ImportResult& result) override {
    done.emplace_back(unit, result);
  }
  void StillRefused(const fs::path& file, const RefusedFile& refused) override {
    stillRefused.emplace_back(file, refused.reason);
  }
  void BatchLost(std::size_t, const std::string& why) override { lost.push_back(why); }

  std::vector<std::pair<std::string, std::string>> failed;
  std::vector<std::string> notes;
  std::vector<std::string> problems;
  std::vector<std::pair<fs::path, import::ImportResult>> done;
  std::vector<std::pair<fs::path, std::string>> stillRefused;
  std::vector<std::string> lost;
  std::size_t checked = 0;
  // Runs as the sync begins to read a unit: another program at work on it meanwhile.
  std::function<void(const fs::path&)> whileReading;
};

std::string MboxMessage(std::string_view subject) {
  return "From a@b Mon Jan  1 09:00:00 2024\nFrom: a@b\nSubject: " + std::string(subject) +
         "\n\nbody of " + std::string(subject) + "\n\n";
}

std::string MessageFile(std::string_view subject) {
  return "From: a@b\nSubject: " + std::string(subject) + "\n\nbody\n";
}

class DeviceSyncTest : public ::testing::Test {
 protected:
  SyncTotals Sync(const std::vector<SyncSource>& sources,
                  std::function<void(const fs::path&)> whileReading = {}) {
    observer = RecordingObserver();
    observer.whileReading = std::move(whileReading);
    SyncTotals totals;
    std::string error;
    EXPECT_TRUE(SyncDevice(device.folder(), sources, observer, totals, error)) << error;
    return totals;
  }

  static SyncSource Source(const fs::path& path) { return SyncSource{path.string(), path, ""}; }

  testing::TempDevice device;
  // The sync names files by their resolved paths; a temporary folder may lie behind a link.
  fs::path src = fs::canonical(device.folder()) / "src";
  RecordingObserver observer;
};

TEST_F(DeviceSyncTest, FirstSyncImportsTheNextSkipsEveryFileAndAChangedFileIsReadAgain) {
  // A mail program's folder with an mbox and its index, a Maildir and a phone backup.
  WriteSample(src / "Mail" / "Inbox", MboxMessage("A1") + MboxMessage("A2"));
  WriteSample(src / "Mail" / "Inbox.msf", "index");
  WriteSample(src / "Maildir" / "new" / "1.x", MessageFile("B1"));
  WriteSample(src / "Maildir" / ".Sent" / "cur" / "2.x:2,S", MessageFile("B2"));
  fs::create_directories(src / "Maildir" / "cur");
  fs::create_directories(src / "Maildir" / ".Sent" / "new");
  WriteSample(src / "calls.xml",
              "<calls><call number=\"5550001\" date=\"1712135107000\" type=\"1\" /></calls>");
  const std::vector<SyncSource> sources = {Source(src)};

  SyncTotals totals = Sync(sources);
  EXPECT_TRUE(observer.failed.empty());
  EXPECT_EQ(totals.unitsImported, 3u);
  EXPECT_EQ(totals.items.imported, 5u);
  EXPECT_EQ(totals.filesRead, 4u);
  EXPECT_EQ(MessagesBySubjectLetter(device.folder()), (std::map<char, int>{{'A', 2}, {'B', 2}}));

  totals = Sync(sources);
  EXPECT_TRUE(observer.done.empty());
  EXPECT_EQ(totals.filesRead, 0u);
  EXPECT_EQ(totals.filesUnchanged, 4u);

  // A message more in the mbox, a new Maildir delivery: only those files are read again.
  WriteSample(src / "Mail" / "Inbox", MboxMessage("A1") + MboxMessage("A2") + MboxMessage("A3"));
  WriteSample(src / "Maildir" / "new" / "3.x", MessageFile("B3"));
  totals = Sync(sources);
  ASSERT_EQ(observer.done.size(), 2u);
  EXPECT_EQ(observer.done[0].first, src / "Mail" / "Inbox");
  // The mbox only grew: read from where the last sync stopped.
  EXPECT_EQ(import::Summary(observer.done[0].second), "1 message imported");
  EXPECT_EQ(observer.done[1].first, src / "Maildir");
  EXPECT_EQ(import::Summary(observer.done[1].second), "1 message imported");
  EXPECT_EQ(totals.filesRead, 2u);
  EXPECT_EQ(totals.filesUnchanged, 3u);
  EXPECT_EQ(MessagesBySubjectLetter(device.folder()), (std::map<char, int>{{'A', 3}, {'B', 3}}));
}

TEST_F(DeviceSyncTest, AMissingSourceIsReportedAndTheOthersSync) {
  WriteSample(src / "a.eml", MessageFile("A1"));
  WriteSample(src / "notes.txt", "not mail\n");
  const SyncTotals totals =
      Sync({Source(src / "gone"), Source(src / "a.eml"), Source(src / "notes.txt")});
  const std::vector<std::pair<std::string, std::string>> failed = {
      {(src / "gone").string(), "missing"},
      {(src / "notes.txt").string(), "not a kind kovra-device imports"}};
  EXPECT_EQ(observer.failed, failed);
  EXPECT_EQ(totals.sourcesFailed, 2u);
  EXPECT_EQ(totals.unitsImported, 1u);
  EXPECT_EQ(MessagesBySubjectLetter(device.folder()), (std::map<char, int>{{'A', 1}}));
}

// The last-write time of a file, to the nanosecond.
timespec ModifiedTime(const fs::path& file) {
  struct stat info {};
  EXPECT_EQ(stat(file.c_str(), &info), 0) << file;
  return info.st_mtim;
}

void SetModifiedTime(const fs::path& file, timespec modified) {
  const timespec times[2] = {{0, UTIME_OMIT}, modified};
  EXPECT_EQ(utimensat(AT_FDCWD, file.c_str(), times, 0), 0) << file;
}

// File times tick every few milliseconds: a change made in the tick of the last one could keep
// its times, which is not what these tests are about.
void LetTheFileClockTick() {
  std::this_thread::sleep_for(std::chrono::milliseconds(25));
}

// Regression: one refused file kept every later sync failing, so an hourly timer showed
// "failed" forever. A file refused before and unchanged since is named as still refused, and
// is not read again; a new refusal, and a changed file, are read and count as such.
TEST_F(DeviceSyncTest, AFileRefusedAndUnchangedSinceIsStillRefusedWithoutFailingAgain) {
  const fs::path mbox = src / "Inbox.mbox";
  const fs::path maildirFile = src / "Maildir" / "cur" / "2.x,S=4000:2,S";
  // Not yet an mbox: the file is half-way through being written by a program.
  WriteSample(mbox, "Subj");
  WriteSample(src / "Maildir" / "cur" / "1.x:2,S", MessageFile("B1"));
  WriteSample(maildirFile, MessageFile("B2"));  // cut: its name gives 4000 bytes
  fs::create_directories(src / "Maildir" / "new");
  struct Round {
    const char* why;
    std::function<void()> change;
    std::size_t filesRead;
    std::size_t refused;       // files refused by this sync: new failures
    std::size_t stillRefused;  // files named as still refused
    std::map<char, int> stored;
  };
  const Round rounds[] = {
      {"first sync: both files refused, the rest taken", [] {}, 3, 2, 0, {{'B', 1}}},
      {"nothing changed: named, not read, no failure", [] {}, 0, 0, 2, {{'B', 1}}},
      {"the mbox made whole, the Maildir file not yet",
       [&] { WriteSample(mbox, MboxMessage("A1")); },
       1,
       0,
       1,
       {{'A', 1}, {'B', 1}}},
      {"the Maildir file rewritten, still cut: a new refusal, read again",
       [&] { WriteSample(maildirFile, MessageFile("B2") + "more\n"); },
       1,
       1,
       0,
       {{'A', 1}, {'B', 1}}},
      {"the Maildir file made whole",
       [&] { WriteSample(maildirFile, MessageFile("B2") + std::string(4000, 'x') + "\n"); },
       1,
       0,
       0,
       {{'A', 1}, {'B', 2}}},
  };
  for (const Round& round : rounds) {
    SCOPED_TRACE(round.why);
    LetTheFileClockTick();
    round.change();
    const SyncTotals totals = Sync({Source(src)});
    EXPECT_EQ(totals.filesRead, round.filesRead);
    std::size_t refused = totals.unitsRefused;
    for (const auto& [unit, result] : observer.done)
      refused += result.counts.skipped;
    EXPECT_EQ(refused, round.refused);
    EXPECT_EQ(totals.filesStillRefused, round.stillRefused);
    EXPECT_EQ(observer.stillRefused.size(), round.stillRefused);
    EXPECT_EQ(MessagesBySubjectLetter(device.folder()), round.stored);
  }
}

// Regression: a rewrite that keeps the size, and the last-write time to the second or wholly,
// was taken for unchanged when only the size and last-write time were compared.
TEST_F(DeviceSyncTest, ARewriteThatKeepsTheSizeIsReadAgainWhateverTimesItShows) {
  struct Case {
    const char* why;
    std::function<void(const fs::path& file, std::string_view bytes)> rewrite;
  };
  const Case cases[] = {
      {"rewritten in place, its last-write time set back as a restore from a backup does",
       [](const fs::path& file, std::string_view bytes) {
         const timespec before = ModifiedTime(file);
         WriteSample(file, bytes);
         SetModifiedTime(file, before);
       }},
      {"rewritten within the same second: the nanoseconds differ",
       [](const fs::path& file, std::string_view bytes) {
         timespec before = ModifiedTime(file);
         WriteSample(file, bytes);
         before.tv_nsec = (before.tv_nsec + 1) % 1'000'000'000;
         SetModifiedTime(file, before);
       }},
      {"replaced by another file of the same size and last-write time: another inode",
       [](const fs::path& file, std::string_view bytes) {
         const fs::path next = file.string() + ".next";
         WriteSample(next, bytes);
         SetModifiedTime(next, ModifiedTime(file));
         fs::rename(next, file);
       }},
  };
  for (const Case& test : cases) {
    SCOPED_TRACE(test.why);
    fs::remove_all(src);
    fs::remove_all(device.storesFolder());
    const fs::path eml = src / "a.eml";
    const fs::path maildirFile = src / "Maildir" / "cur" / "1.x:2,S";
    WriteSample(eml, MessageFile("A1"));
    WriteSample(maildirFile, MessageFile("A2"));
    fs::create_directories(src / "Maildir" / "new");
    Sync({Source(src)});
    ASSERT_EQ(MessagesBySubjectLetter(device.folder()), (std::map<char, int>{{'A', 2}}));

    LetTheFileClockTick();
    test.rewrite(eml, MessageFile("B1"));
    test.rewrite(maildirFile, MessageFile("B2"));
    const SyncTotals totals = Sync({Source(src)});
    EXPECT_EQ(totals.filesRead, 2u);
    EXPECT_EQ(totals.filesUnchanged, 0u);
    EXPECT_EQ(MessagesBySubjectLetter(device.folder()), (std::map<char, int>{{'A', 2}, {'B', 2}}));
  }
}

// A Maildir folder that stood still since all its files were taken is not listed again, but
// every file in it is still stamped, and any entry added or removed shows in the folder.
TEST_F(DeviceSyncTest, AMaildirFolderUnchangedSinceItsFilesWereTakenStillShowsEveryChange) {
  const fs::path maildir = src / "Maildir";
  WriteSample(maildir / "cur" / "1.x:2,S", MessageFile("A1"));
  WriteSample(maildir / "cur" / "2.x:2,S", MessageFile("A2"));
  WriteSample(maildir / ".Sent" / "cur" / "3.x:2,S", MessageFile("A3"));
  fs::create_directories(maildir / ".Sent" / "new");
  // Cut (its name gives more bytes than it holds): left out, so its folder is listed each time,
  // and named as still refused rather than read again.
  WriteSample(maildir / "new" / "4.x,S=4000", MessageFile("C4"));
  const std::vector<SyncSource> sources = {Source(maildir)};
  const auto settle = [] { std::this_thread::sleep_for(std::chrono::milliseconds(2100)); };

  SyncTotals totals = Sync(sources);
  EXPECT_EQ(totals.foldersNotListed, 0u);
  // Long enough unchanged, the folders vouch for their listing from the next sync on.
  settle();
  totals = Sync(sources);
  EXPECT_EQ(totals.foldersNotListed, 0u);
  EXPECT_EQ(totals.filesRead, 0u);
  EXPECT_EQ(totals.filesStillRefused, 1u);
  totals = Sync(sources);
  EXPECT_EQ(totals.foldersNotListed, 3u);
  EXPECT_EQ(totals.filesRead, 0u);
  EXPECT_EQ(totals.filesStillRefused, 1u);
  EXPECT_EQ(totals.filesUnchanged, 3u);

  // A rewrite in place leaves the folder as it was; the file's own stamp tells.
  const fs::path first = maildir / "cur" / "1.x:2,S";
  const timespec before = ModifiedTime(first);
  WriteSample(first, MessageFile("B1"));
  SetModifiedTime(first, before);
  totals = Sync(sources);
  EXPECT_EQ(totals.foldersNotListed, 3u);
  EXPECT_EQ(totals.filesRead, 1u);
  EXPECT_EQ(MessagesBySubjectLetter(device.folder()), (std::map<char, int>{{'A', 3}, {'B', 1}}));

  // A file removed: its folder is listed, and the file the device took once is no failure.
  fs::remove(maildir / "cur" / "2.x:2,S");
  settle();
  for (const std::size_t notListed : {2u, 3u}) {
    SCOPED_TRACE("folders not listed " + std::to_string(notListed));
    totals = Sync(sources);
    EXPECT_EQ(totals.foldersNotListed, notListed);
    EXPECT_EQ(totals.filesRead, 0u);
    EXPECT_EQ(totals.filesUnchanged, 2u);
    EXPECT_TRUE(observer.notes.empty());
  }

  // A delivery, and a flag change (a rename), both change the folder.
  WriteSample(maildir / "cur" / "5.x:2,S", MessageFile("B5"));
  fs::rename(maildir / ".Sent" / "cur" / "3.x:2,S", maildir / ".Sent" / "cur" / "3.x:2,RS");
  totals = Sync(sources);
  EXPECT_EQ(totals.foldersNotListed, 1u);
  EXPECT_EQ(totals.filesRead, 2u);
  EXPECT_EQ(MessagesBySubjectLetter(device.folder()), (std::map<char, int>{{'A', 3}, {'B', 2}}));
}

// A record made before the change time was kept: each file is read once more, then skipped.
TEST_F(DeviceSyncTest, ARecordOfTheFirstLayoutIsKeptAndEachFileReadOnceMore) {
  const fs::path eml = src / "a.eml";
  WriteSample(eml, MessageFile("A1"));
  FileStamp stamp;
  ASSERT_TRUE(StampOf(eml, stamp));
  fs::create_directories(device.storesFolder());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(SyncStatePath(device.folder()).c_str(), &db), SQLITE_OK);
  const std::string layout1 =
      "CREATE TABLE synced_files (path BLOB PRIMARY KEY, size INTEGER NOT NULL,"
      " modified_ns INTEGER NOT NULL, device INTEGER NOT NULL, inode INTEGER NOT NULL)"
      " WITHOUT ROWID; PRAGMA user_version = 1; INSERT INTO synced_files VALUES (CAST('" +
      eml.string() + "' AS BLOB), " + std::to_string(stamp.size) + ", " +
      std::to_string(stamp.modifiedNanoseconds) + ", " + std::to_string(stamp.device) + ", " +
      std::to_string(stamp.inode) + ")";
  ASSERT_EQ(sqlite3_exec(db, layout1.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  for (const std::size_t read : {1u, 0u}) {
    SCOPED_TRACE("files read " + std::to_string(read));
    const SyncTotals totals = Sync({Source(src)});
    EXPECT_EQ(totals.filesRead, read);
    EXPECT_EQ(totals.filesUnchanged, 1 - read);
  }
  EXPECT_EQ(MessagesBySubjectLetter(device.folder()), (std::map<char, int>{{'A', 1}}));
}

// The record of the layout before the compact rows (one row per file only) keeps every file:
// nothing is read again, and the rows written then never hide a change.
TEST_F(DeviceSyncTest, ARecordWithoutCompactRowsIsKeptAndItsRowsNeverHideAChange) {
  for (const char* name : {"a/1.eml", "a/2.eml", "a/3.eml", "b/1.eml", "b/sub/1.eml"})
    WriteSample(src / name, MessageFile("A1"));
  ASSERT_EQ(Sync({Source(src)}).filesRead, 5u);
  const auto query = [&](const char* sql) {
    sqlite3* db = nullptr;
    EXPECT_EQ(sqlite3_open(SyncStatePath(device.folder()).c_str(), &db), SQLITE_OK);
    sqlite3_stmt* row = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &row, nullptr);
    const std::int64_t value = sqlite3_step(row) == SQLITE_ROW ? sqlite3_column_int64(row, 0) : -1;
    sqlite3_finalize(row);
    sqlite3_close(db);
    return value;
  };
  EXPECT_EQ(query("SELECT count(*) FROM folder_files"), 3);
  EXPECT_EQ(query("DROP TABLE folder_files"), -1);
  EXPECT_EQ(query("PRAGMA user_version = 3"), -1);

  SyncTotals totals = Sync({Source(src)});
  EXPECT_EQ(totals.filesRead, 0u);
  EXPECT_EQ(totals.filesUnchanged, 5u);
  EXPECT_EQ(query("PRAGMA user_version"), 4);
  EXPECT_EQ(query("SELECT count(*) FROM folder_files"), 3);
  EXPECT_EQ(query("SELECT count(*) FROM synced_files"), 5);

  WriteSample(src / "a" / "2.eml", MessageFile("A2, longer"));
  WriteSample(src / "b" / "sub" / "2.eml", MessageFile("A3"));
  totals = Sync({Source(src)});
  EXPECT_EQ(totals.filesRead, 2u);
  EXPECT_EQ(totals.filesUnchanged, 4u);
  totals = Sync({Source(src)});
  EXPECT_EQ(totals.filesRead, 0u);
  EXPECT_EQ(totals.filesUnchanged, 6u);
  EXPECT_EQ(MessagesBySubjectLetter(device.folder()), (std::map<char, int>{{'A', 3}}));
}

// A folder of many files is stamped by two threads, each taking half of its files: every file
// is still looked at, and only the changed ones are read.
TEST_F(DeviceSyncTest, AFolderOfManyFilesShowsEachChangeAndReadsNothingElse) {
  constexpr int kFiles = 1200;
  for (int i = 0; i < kFiles; ++i)
    WriteSample(src / "many" / (std::to_string(i) + ".eml"), MessageFile("A" + std::to_string(i)));
  ASSERT_EQ(Sync({Source(src)}).filesRead, std::size_t{kFiles});
  // One file early in the listing's order, one late, and one that becomes a link.
  WriteSample(src / "many" / "1.eml", MessageFile("B1, longer"));
  WriteSample(src / "many" / "999.eml", MessageFile("B2, longer"));
  fs::remove(src / "many" / "5.eml");
  fs::create_symlink(src / "many" / "6.eml", src / "many" / "5.eml");
  const SyncTotals totals = Sync({Source(src)});
  EXPECT_EQ(totals.filesRead, 2u);
  EXPECT_EQ(totals.filesUnchanged, std::size_t{kFiles - 3});
  EXPECT_EQ(observer.notes, std::vector<std::string>{(src / "many" / "5.eml").string() +
                                                     ": a symbolic link: passed over"});
  EXPECT_EQ(MessagesBySubjectLetter(device.folder()),
            (std::map<char, int>{{'A', kFiles}, {'B', 2}}));
}

// A sync killed after a batch committed but before the compact rows were written again: the
// record still knows the files of that batch.
TEST_F(DeviceSyncTest, AFileRecordedAfterTheCompactRowsIsKnownWithoutThem) {
  WriteSample(src / "1.eml", MessageFile("A1"));
  WriteSample(src / "2.eml", MessageFile("A2"));
  ASSERT_EQ(Sync({Source(src)}).filesRead, 2u);
  const fs::path changed = src / "2.eml";
  WriteSample(changed, MessageFile("A2, longer"));
  FileStamp stamp;
  ASSERT_TRUE(StampOf(changed, stamp));
  std::string error;
  {
    const auto state = SyncState::Open(SyncStatePath(device.folder()), error);
    ASSERT_NE(state, nullptr) << error;
    EXPECT_FALSE(state->Unchanged(changed.native(), stamp));
    ASSERT_TRUE(state->Record({{changed, stamp}}, {}, {}, error)) << error;
    // Killed here: WriteCompactRecord never runs.
  }
  const auto state = SyncState::Open(SyncStatePath(device.folder()), error);
  ASSERT_NE(state, nullptr) << error;
  EXPECT_TRUE(state->Unchanged(changed.native(), stamp));
  FileStamp first;
  ASSERT_TRUE(StampOf(src / "1.eml", first));
  EXPECT_TRUE(state->Unchanged((src / "1.eml").native(), first));
}

// Regression: another program's database in the record's place got the record's tables added
// and its user_version changed.
TEST_F(DeviceSyncTest, AnotherProgramsDatabaseInTheRecordsPlaceIsRefusedAndLeftAsItIs) {
  struct Case {
    const char* why;
    const char* sql;  // what the other program keeps there, at user_version 0
    bool logLeft;     // its last writes still in its write-ahead log, not yet in the file
  };
  const Case cases[] = {
      {"tables of its own", "CREATE TABLE notes (id INTEGER PRIMARY KEY, text TEXT)", false},
      {"a table that bears the record's name",
       "CREATE TABLE synced_files (path TEXT); INSERT INTO synced_files VALUES ('x')", false},
      {"its last writes in its log",
       "PRAGMA journal_mode = WAL; CREATE TABLE notes (text TEXT); INSERT INTO notes VALUES ('y')",
       true},
  };
  WriteSample(src / "a.eml", MessageFile("A1"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    testing::TempDevice other;
    const fs::path record = SyncStatePath(other.folder());
    const fs::path log = record.string() + "-wal";
    fs::create_directories(record.parent_path());
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(record.c_str(), &db), SQLITE_OK);
    ASSERT_EQ(sqlite3_exec(db, c.sql, nullptr, nullptr, nullptr), SQLITE_OK);
    // The other program ends without folding its log into the file, as one killed would.
    sqlite3_db_config(db, SQLITE_DBCONFIG_NO_CKPT_ON_CLOSE, 1, nullptr);
    sqlite3_close(db);
    ASSERT_EQ(fs::exists(log), c.logLeft);
    const std::string before = testing::ReadHostBytes(record);
    const std::string logBefore = c.logLeft ? testing::ReadHostBytes(log) : "";

    SyncTotals totals;
    std::string error;
    EXPECT_FALSE(SyncDevice(other.folder(), {Source(src)}, observer, totals, error));
    EXPECT_NE(error.find(record.string() + ": not a sync record"), std::string::npos) << error;
    EXPECT_TRUE(testing::ReadHostBytes(record) == before) << "the file changed";
    ASSERT_EQ(fs::exists(log), c.logLeft) << "the log is the other program's";
    if (c.logLeft) {
      EXPECT_TRUE(testing::ReadHostBytes(log) == logBefore) << "the log changed";
    }
    EXPECT_EQ(totals.filesRead, 0u);
  }
}

// Regression: a Maildir copied without its empty new/ was no Maildir, its nested folders were
// passed over, and "new/.noindex" was read as a message, so every sync of it exited 1.
TEST_F(DeviceSyncTest, MaildirAsCopiedAndNestedSyncsWhole) {
  WriteSample(src / "Maildir" / "cur" / "1.x:2,S", MessageFile("C1"));
  WriteSample(src / "Maildir" / "Sent" / "cur" / "2.x:2,S", MessageFile("C2"));
  WriteSample(src / "Maildir" / "Archive" / "2013" / "cur" / "3.x:2,S", MessageFile("C3"));
  WriteSample(src / "Maildir" / "Archive" / "2013" / "new" / ".noindex", "");
  WriteSample(src / "Maildir" / "cur" / ".DS_Store", std::string("\0\0\0\1Bud1", 8));
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round == 0 ? "first sync" : "second sync");
    const SyncTotals totals = Sync({Source(src)});
    EXPECT_TRUE(observer.failed.empty());
    EXPECT_TRUE(observer.notes.empty()) << observer.notes.front();
    EXPECT_EQ(totals.unitsRefused, 0u);
    EXPECT_EQ(totals.items.skipped, 0u);
  }
  EXPECT_EQ(MessagesBySubjectLetter(device.folder()), (std::map<char, int>{{'C', 3}}));
}

// Appends bytes to a file in place: the same file, grown.
void AppendSample(const fs::path& file, std::string_view bytes) {
  std::ofstream(file, std::ios::binary | std::ios::app)
      .write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
}

// An mbox that only grew is read from where the last sync stopped; one whose old bytes changed,
// or that is another file now, or whose new bytes do not begin a message there, is read whole.
TEST_F(DeviceSyncTest, AnMboxThatOnlyGrewIsReadFromWhereTheLastSyncStopped) {
  struct Case {
    const char* why;
    std::function<void(const fs::path& mbox)> change;
    const char* summary;
    int appended;  // messages "B..." stored after it
  };
  const Case cases[] = {
      {"one message appended", [](const fs::path& mbox) { AppendSample(mbox, MboxMessage("B1")); },
       "1 message imported", 1},
      {"two appended",
       [](const fs::path& mbox) {
         AppendSample(mbox, MboxMessage("B1"));
         AppendSample(mbox, MboxMessage("B2"));
       },
       "2 messages imported", 2},
      {"rewritten in place: a message before the old end changed, then grown",
       [](const fs::path& mbox) {
         WriteSample(mbox, MboxMessage("A1") + MboxMessage("C2") + MboxMessage("B1"));
       },
       "2 messages imported, 1 unchanged", 1},
      {"replaced by another file that begins the same",
       [](const fs::path& mbox) {
         const fs::path next = mbox.string() + ".new";
         WriteSample(next, MboxMessage("A1") + MboxMessage("A2") + MboxMessage("B1"));
         fs::rename(next, mbox);
       },
       "1 message imported, 2 unchanged", 1},
      {"what follows the old end is no new message: the last one went on",
       [](const fs::path& mbox) { AppendSample(mbox, "more of the body of A2\n\n"); },
       "1 message imported, 1 unchanged", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(src);
    fs::remove_all(device.storesFolder());
    const fs::path mbox = src / "Inbox";
    WriteSample(mbox, MboxMessage("A1") + MboxMessage("A2"));
    Sync({Source(src)});
    LetTheFileClockTick();
    c.change(mbox);
    const SyncTotals totals = Sync({Source(src)});
    ASSERT_EQ(observer.done.size(), 1u);
    EXPECT_EQ(import::Summary(observer.done[0].second), c.summary);
    EXPECT_EQ(totals.filesRead, 1u);
    // Nothing doubled, nothing lost.
    EXPECT_EQ(MessagesBySubjectLetter(device.folder())['B'], c.appended);
  }
}

// Regression: an mbox that a mail program appended to while the sync read it was read past the
// size the sync had stamped, to wherever the writer had got: its last message was stored cut off
// there and the rest never came, since the message was stored already under its Message-ID.
TEST_F(DeviceSyncTest, AMessageBeingAppendedWhileTheSyncReadsIsStoredWholeNextTime) {
  const fs::path mbox = src / "Inbox";
  const std::string b1 =
      "From a@b Mon Jan  1 09:00:00 2024\nFrom: a@b\nSubject: B1\n"
      "Message-ID: <b1@b>\n\nthe first half of B1, ";
  // The writer goes on as the sync reads the file: the half it had written when the sync
  // stamped the file is no message yet, and what it writes after the stamp waits for next time.
  WriteSample(mbox, MboxMessage("A1") + MboxMessage("A2") + b1);
  const auto finishB1 = [&](const fs::path&) {
    AppendSample(mbox, "and the second half of B1\n\n" + MboxMessage("B2"));
  };
  SyncTotals totals = Sync({Source(src)}, finishB1);
  EXPECT_EQ(totals.unitsRefused, 0u);
  EXPECT_EQ(MessagesBySubjectLetter(device.folder()), (std::map<char, int>{{'A', 2}}));
  ASSERT_EQ(observer.done.size(), 1u);
  EXPECT_EQ(observer.done[0].second.notes,
            std::vector<std::string>{mbox.string() +
                                     ": message 3: the file changed while it was read; this "
                                     "message is read at the next sync"});

  totals = Sync({Source(src)});
  ASSERT_EQ(observer.done.size(), 1u);
  // Read from the held-back message on, not the whole file again.
  EXPECT_EQ(import::Summary(observer.done[0].second), "2 messages imported");
  EXPECT_EQ(MessagesBySubjectLetter(device.folder()), (std::map<char, int>{{'A', 2}, {'B', 2}}));
  const std::vector<std::string> texts = StoredRawTexts(device.folder());
  ASSERT_EQ(texts.size(), 4u);
  EXPECT_NE(texts[2].find("the first half of B1, and the second half of B1"), std::string::npos)
      << texts[2];
}

// Regression: the record was keyed by the path as the source was named, so that after
// "sync dev", "sync ./dev" or a link to the source read every file again and sync.db grew.
TEST_F(DeviceSyncTest, TheSameSourceNamedAnotherWayIsTheSameRecord) {
  WriteSample(src / "a.eml", MessageFile("A1"));
  WriteSample(src / "Maildir" / "cur" / "1.x:2,S", MessageFile("A2"));
  fs::create_directories(src / "Maildir" / "new");
  fs::create_symlink(src, device.folder() / "linked");
  Sync({Source(src)});
  struct Case {
    const char* why;
    fs::path named;
  };
  const Case cases[] = {
      {"through a link to it", device.folder() / "linked"},
      {"with . and .. in the path", device.folder() / "." / "stores" / ".." / "src"},
      {"relative to the working folder", fs::relative(src)},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    const SyncTotals totals = Sync({SyncSource{c.named.string(), c.named, ""}});
    EXPECT_EQ(totals.filesRead, 0u);
    EXPECT_EQ(totals.filesUnchanged, 2u);
  }
  EXPECT_EQ(MessagesBySubjectLetter(device.folder()), (std::map<char, int>{{'A', 2}}));
}

// A record of layout 2, kept under the path as the source was named (here through a link), is
// brought to the resolved paths: its files are still known, none read again.
TEST_F(DeviceSyncTest, ARecordKeyedTheOldWayIsKeptUnderTheResolvedPaths) {
  const fs::path eml = src / "a.eml";
  WriteSample(eml, MessageFile("A1"));
  const fs::path linked = device.folder() / "linked";
  fs::create_symlink(src, linked);
  FileStamp stamp;
  ASSERT_TRUE(StampOf(eml, stamp));
  fs::create_directories(device.storesFolder());
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(SyncStatePath(device.folder()).c_str(), &db), SQLITE_OK);
  const std::string layout2 =
      "CREATE TABLE synced_files (path BLOB PRIMARY KEY, size INTEGER NOT NULL,"
      " modified_ns INTEGER NOT NULL, device INTEGER NOT NULL, inode INTEGER NOT NULL,"
      " changed_ns INTEGER NOT NULL DEFAULT -1) WITHOUT ROWID;"
      " CREATE TABLE synced_folders (path BLOB PRIMARY KEY, size INTEGER NOT NULL,"
      " modified_ns INTEGER NOT NULL, changed_ns INTEGER NOT NULL, device INTEGER NOT NULL,"
      " inode INTEGER NOT NULL) WITHOUT ROWID; PRAGMA user_version = 2;"
      " INSERT INTO synced_files VALUES (CAST('" +
      (linked / "a.eml").string() + "' AS BLOB), " + std::to_string(stamp.size) + ", " +
      std::to_string(stamp.modifiedNanoseconds) + ", " + std::to_string(stamp.device) + ", " +
      std::to_string(stamp.inode) + ", " + std::to_string(stamp.changedNanoseconds) + ")";
  ASSERT_EQ(sqlite3_exec(db, layout2.c_str(), nullptr, nullptr, nullptr), SQLITE_OK);
  sqlite3_close(db);

  const SyncTotals totals = Sync({Source(src)});
  EXPECT_EQ(totals.filesRead, 0u);
  EXPECT_EQ(totals.filesUnchanged, 1u);
  ASSERT_EQ(sqlite3_open(SyncStatePath(device.folder()).c_str(), &db), SQLITE_OK);
  sqlite3_stmt* rows = nullptr;
  sqlite3_prepare_v2(db, "SELECT CAST(path AS TEXT) FROM synced_files", -1, &rows, nullptr);
  std::vector<std::string> paths;
  while (sqlite3_step(rows) == SQLITE_ROW)
    paths.emplace_back(reinterpret_cast<const char*>(sqlite3_column_text(rows, 0)));
  sqlite3_finalize(rows);
  sqlite3_close(db);
  EXPECT_EQ(paths, std::vector<std::string>{fs::canonical(eml).string()});
}

// Regression: a Maildir whose cur/ was a link to another folder was synced from that folder.
TEST_F(DeviceSyncTest, LinkedFoldersOfAMaildirAreNamedAndNothingIsReadThroughThem) {
  const fs::path maildir = src / "Maildir";
  WriteSample(maildir / "new" / "1.x", MessageFile("A1"));
  fs::create_directories(maildir / "cur");
  fs::create_directories(maildir / ".Sent" / "new");
  WriteSample(device.folder() / "private" / "cur" / "2.x:2,S", MessageFile("P2"));
  WriteSample(device.folder() / "private" / "3.x:2,S", MessageFile("P3"));
  fs::create_directories(device.folder() / "private" / "new");
  fs::create_symlink(device.folder() / "private", maildir / ".Sent" / "cur");
  fs::create_symlink(device.folder() / "private", maildir / ".Archive");
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("sync " + std::to_string(round));
    Sync({Source(src)});
    EXPECT_EQ(MessagesBySubjectLetter(device.folder()), (std::map<char, int>{{'A', 1}}));
    const std::vector<std::string> notes = {
        (maildir / ".Sent" / "cur").string() + ": a symbolic link: passed over",
        (maildir / ".Archive").string() + ": a symbolic link: passed over"};
    EXPECT_EQ(observer.notes, notes);
  }
}

// Calls `swap` when the first unit of the sync is about to be read: after every folder was
// listed, before any file is opened.
class SwappingObserver : public RecordingObserver {
 public:
  explicit SwappingObserver(std::function<void()> swap) : swap_(std::move(swap)) {}
  void UnitStarted(const fs::path&, std::uint64_t) override {
    if (swap_)
      std::exchange(swap_, nullptr)();
  }

 private:
  std::function<void()> swap_;
};

// Regression: the files below a source were opened by their paths after the listing, so a
// symbolic link put in a file's place (or in its folder's) in between was followed and what it
// pointed to was stored.
TEST_F(DeviceSyncTest, AFileReplacedAfterTheListingIsPassedOverAndNothingOutsideIsRead) {
  const fs::path outside = device.folder() / "private";
  struct Case {
    const char* why;
    fs::path file;    // listed as a regular file, then replaced
    fs::path folder;  // when set, the folder replaced by a link to `outside` instead
    const char* reason;
  };
  const Case cases[] = {
      {"a message file replaced by a link", src / "exports" / "a.eml", {}, import::kLinkPassedOver},
      {"a message file's folder replaced by a link", src / "exports" / "a.eml", src / "exports",
       "replaced since its folder was listed: passed over"},
      {"a card file replaced by a link", src / "cards" / "a.vcf", {}, import::kLinkPassedOver},
      {"an mbox replaced by a link", src / "Mail" / "Inbox.mbox", {}, import::kLinkPassedOver},
      {"a Maildir message replaced by a link",
       src / "Maildir" / "cur" / "1.x:2,S",
       {},
       import::kLinkPassedOver},
      {"a Maildir's cur replaced by a link", src / "Maildir" / "cur" / "1.x:2,S",
       src / "Maildir" / "cur", "replaced since its folder was listed: passed over"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    fs::remove_all(src);
    fs::remove_all(outside);
    const bool card = c.file.extension() == ".vcf";
    const bool mbox = c.file.extension() == ".mbox";
    const auto content = [&](std::string_view subject) {
      return card ? "BEGIN:VCARD\nVERSION:3.0\nUID:" + std::string(subject) +
                        "\nFN:" + std::string(subject) + "\nEND:VCARD\n"
             : mbox ? MboxMessage(subject)
                    : MessageFile(subject);
    };
    WriteSample(c.file, content("A1"));
    if (c.file.parent_path().filename() == "cur")
      fs::create_directories(src / "Maildir" / "new");
    // The private file bears the same name, so that a folder swapped for a link leads to it.
    const fs::path secret = outside / c.file.filename();
    WriteSample(secret, content("P1"));
    SwappingObserver swapping([&] {
      if (c.folder.empty()) {
        fs::remove(c.file);
        fs::create_symlink(secret, c.file);
      } else {
        fs::rename(c.folder, c.folder.string() + ".old");
        fs::create_symlink(outside, c.folder);
      }
    });
    SyncTotals totals;
    std::string error;
    ASSERT_TRUE(SyncDevice(device.folder(), {Source(src)}, swapping, totals, error)) << error;
    EXPECT_EQ(MessagesBySubjectLetter(device.folder()), (std::map<char, int>{}));
    EXPECT_EQ(totals.items.imported, 0u);
    const bool reasonNamed =
        std::any_of(swapping.done.begin(), swapping.done.end(), [&](const auto& done) {
          const import::ImportResult& result = done.second;
          return result.reason == c.reason ||
                 std::any_of(result.notes.begin(), result.notes.end(),
                             [&](const std::string& note) {
                               return note.find(c.reason) != std::string::npos;
                             });
        });
    EXPECT_TRUE(reasonNamed) << c.reason;
  }
}

// Regression: the store told a repeat of an item by the rows put since its transaction began,
// so once files were batched, a card that a second file of the same batch also held was taken
// for a repeat inside that file: not counted, and noted as "the same item as one before it".
TEST_F(DeviceSyncTest, TheSameCardInTwoFilesOfOneBatchIsCountedInEach) {
  const std::string card = "BEGIN:VCARD\nVERSION:3.0\nUID:ann\nFN:Ann\nEND:VCARD\n";
  WriteSample(src / "a.vcf", card);
  WriteSample(src / "b.vcf", card);
  Sync({Source(src)});
  ASSERT_EQ(observer.done.size(), 2u);
  EXPECT_EQ(import::Summary(observer.done[0].second), "1 contact imported");
  EXPECT_EQ(import::Summary(observer.done[1].second), "0 contacts imported, 1 unchanged");
  EXPECT_TRUE(observer.done[1].second.notes.empty()) << observer.done[1].second.notes.front();
}

// Many small files go many to a transaction, each still whole or not at all: a file refused in
// the middle of a batch takes back its own items only, in either store.
TEST_F(DeviceSyncTest, AFileRefusedInsideABatchTakesBackItsOwnItemsOnly) {
  WriteSample(src / "a.eml", MessageFile("A1"));
  // Named an mbox, but no "From " line begins it: the whole file is refused.
  WriteSample(src / "b.mbox", "Subject: B1\n\nnot yet an mbox\n");
  WriteSample(src / "c.eml", MessageFile("C1"));
  WriteSample(src / "d.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:Ann\nEND:VCARD\n");
  // Its first card reads, its second has no end.
  WriteSample(src / "e.vcf",
              "BEGIN:VCARD\nVERSION:3.0\nFN:Bob\nEND:VCARD\nBEGIN:VCARD\nVERSION:3.0\nFN:Cy\n");
  WriteSample(src / "f.vcf", "BEGIN:VCARD\nVERSION:3.0\nFN:Dee\nEND:VCARD\n");
  const SyncTotals totals = Sync({Source(src)});
  EXPECT_EQ(totals.unitsImported, 4u);
  EXPECT_EQ(totals.unitsRefused, 2u);
  EXPECT_EQ(MessagesBySubjectLetter(device.folder()), (std::map<char, int>{{'A', 1}, {'C', 1}}));
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(pim::PimDatabasePath(device.folder()).c_str(), &db), SQLITE_OK);
  sqlite3_stmt* rows = nullptr;
  const std::string names = std::string("SELECT group_concat(first_name, ',') FROM ") +
                            pim::PimTableName(kPimFolderContacts);
  sqlite3_prepare_v2(db, names.c_str(), -1, &rows, nullptr);
  ASSERT_EQ(sqlite3_step(rows), SQLITE_ROW) << sqlite3_errmsg(db);
  const auto* text = sqlite3_column_text(rows, 0);
  EXPECT_EQ(std::string(text == nullptr ? "" : reinterpret_cast<const char*>(text)), "Ann,Dee");
  sqlite3_finalize(rows);
  sqlite3_close(db);
}

// Regression: what a file read never counted towards the batch's 64 MiB, so a batch was bound by
// its files and its two seconds alone, and a sync killed after a large mbox lost all of it.
TEST_F(DeviceSyncTest, AFileOfMoreThanABatchsBytesIsCommittedBeforeTheNextFileIsRead) {
  constexpr int kLargeMessages = 17;  // of 4 MiB each: more than a batch of 64 MiB
  const std::string body(4 << 20, 'x');
  std::string mbox;
  for (int i = 0; i < kLargeMessages; ++i)
    mbox += MboxMessage("A" + std::to_string(i)) + body + "\n\n";
  WriteSample(src / "a.mbox", mbox);
  WriteSample(src / "b.eml", MessageFile("B1"));
  std::map<char, int> storedBeforeTheNextFile;
  Sync({Source(src)}, [&](const fs::path& unit) {
    if (unit.filename() == "b.eml")
      storedBeforeTheNextFile = MessagesBySubjectLetter(device.folder());
  });
  EXPECT_EQ(storedBeforeTheNextFile, (std::map<char, int>{{'A', kLargeMessages}}));
  EXPECT_EQ(MessagesBySubjectLetter(device.folder()),
            (std::map<char, int>{{'A', kLargeMessages}, {'B', 1}}));
}

// A refusal that comes from the store (here a source sent to the text-message store) is no
// fault of the file: it is not remembered as the file's, and each sync tries again.
TEST_F(DeviceSyncTest, AFileRefusedByItsStoreIsTriedAgainEachTime) {
  WriteSample(src / "a.eml", MessageFile("A1"));
  for (int round = 1; round <= 2; ++round) {
    SCOPED_TRACE("sync " + std::to_string(round));
    const SyncTotals totals = Sync({SyncSource{src.string(), src, "SMS"}});
    EXPECT_EQ(totals.unitsRefused, 1u);
    EXPECT_EQ(totals.filesStillRefused, 0u);
  }
}

// What a timer sees: a refusal fails the run once; the same file unchanged is named as still
// refused with the day of its refusal, and the run succeeds until something new fails.
TEST(SyncCommandTest, AFileStillRefusedIsNamedAndOnlyANewFailureFailsTheRun) {
  testing::TempDevice device("[[source]]\npath = \"src\"\n");
  const fs::path src = fs::canonical(device.folder()) / "src";
  // Named an mbox, but no "From " line begins it: refused whole.
  const std::string cut = "Subject: not yet\n";
  WriteSample(src / "a.mbox", cut);
  WriteSample(src / "b.eml", MessageFile("B1"));
  struct Round {
    const char* why;
    std::function<void()> change;
    int exitStatus;
    bool stillRefusedNamed;
  };
  const Round rounds[] = {
      {"the first refusal fails the run", [] {}, 1, false},
      {"the same file unchanged: named, the run succeeds", [] {}, 0, true},
      {"another file refused: a new failure", [&] { WriteSample(src / "c.mbox", cut); }, 1, true},
      {"both unchanged since", [] {}, 0, true},
  };
  for (const Round& round : rounds) {
    SCOPED_TRACE(round.why);
    round.change();
    const testing::CommandRun run =
        testing::RunKovraDevice({"sync", device.folder().string()}, device.folder());
    EXPECT_EQ(run.exitStatus, round.exitStatus) << run.out << run.err;
    const bool named =
        run.out.find((src / "a.mbox").string() + ": still refused, as on ") != std::string::npos;
    EXPECT_EQ(named, round.stillRefusedNamed) << run.out;
  }
}

}  // namespace
}  // namespace kovra::sync
