#include "tools/sync/device_sync.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/temp_device.h"
#include "tests/tools/import/sample_file.h"
#include "tests/tools/sync/stored_messages.h"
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
  void FilesChecked(std::size_t count) override { checked += count; }
  void UnitStarted(const fs::path&, std::uint64_t) override {}
  void UnitDone(const fs::path& unit, const import::ImportResult& result) override {
    done.emplace_back(unit, result);
  }
  void StillRefused(const fs::path& file, const RefusedFile& refused) override {
    stillRefused.emplace_back(file, refused.reason);
  }
  void BatchLost(std::size_t, const std::string& why) override { lost.push_back(why); }

  std::vector<std::pair<std::string, std::string>> failed;
  std::vector<std::string> notes;
  std::vector<std::pair<fs::path, import::ImportResult>> done;
  std::vector<std::pair<fs::path, std::string>> stillRefused;
  std::vector<std::string> lost;
  std::size_t checked = 0;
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
  SyncTotals Sync(const std::vector<SyncSource>& sources) {
    observer = RecordingObserver();
    SyncTotals totals;
    std::string error;
    EXPECT_TRUE(SyncDevice(device.folder(), sources, observer, totals, error)) << error;
    return totals;
  }

  static SyncSource Source(const fs::path& path) { return SyncSource{path.string(), path, ""}; }

  testing::TempDevice device;
  fs::path src = device.folder() / "src";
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
  WriteSample(mbox, MboxMessage("A1") + "From c@d Mon Jan  1 09:00:00 2024\nFrom: c@d\nSubj");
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

}  // namespace
}  // namespace kovra::sync
