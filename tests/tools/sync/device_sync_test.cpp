#include "tools/sync/device_sync.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/temp_device.h"
#include "tests/tools/import/sample_file.h"
#include "tests/tools/sync/stored_messages.h"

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

  std::vector<std::pair<std::string, std::string>> failed;
  std::vector<std::string> notes;
  std::vector<std::pair<fs::path, import::ImportResult>> done;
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
  EXPECT_EQ(import::Summary(observer.done[0].second), "1 message imported, 2 unchanged");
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

TEST_F(DeviceSyncTest, ARefusedFileIsTriedAgainUntilItImports) {
  const fs::path mbox = src / "Inbox.mbox";
  WriteSample(mbox, MboxMessage("A1") + "From c@d Mon Jan  1 09:00:00 2024\nFrom: c@d\nSubj");
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    const SyncTotals totals = Sync({Source(src)});
    ASSERT_EQ(observer.done.size(), 1u);
    EXPECT_FALSE(observer.done[0].second.ok);
    EXPECT_EQ(totals.unitsRefused, 1u);
  }
  WriteSample(mbox, MboxMessage("A1"));
  Sync({Source(src)});
  ASSERT_EQ(observer.done.size(), 1u);
  EXPECT_TRUE(observer.done[0].second.ok);
  EXPECT_EQ(MessagesBySubjectLetter(device.folder()), (std::map<char, int>{{'A', 1}}));
}

// A Maildir file left out (cut) is read again at the next sync; the others are not.
TEST_F(DeviceSyncTest, AMaildirFileLeftOutIsReadAgainTheOthersAreNot) {
  const fs::path maildir = src / "Maildir";
  WriteSample(maildir / "cur" / "1.x:2,S", MessageFile("A1"));
  WriteSample(maildir / "cur" / "2.x,S=4000:2,S", MessageFile("A2"));
  fs::create_directories(maildir / "new");
  SyncTotals totals = Sync({Source(maildir)});
  ASSERT_EQ(observer.done.size(), 1u);
  EXPECT_EQ(import::Summary(observer.done[0].second), "1 message imported, 1 skipped");
  totals = Sync({Source(maildir)});
  EXPECT_EQ(totals.filesRead, 1u);
  EXPECT_EQ(totals.filesUnchanged, 1u);
}

}  // namespace
}  // namespace kovra::sync
