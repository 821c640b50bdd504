// A sync killed at any moment leaves every store as it was before the file it was on: each
// source file is in the stores whole or not at all, and the next sync completes the rest
// without doubling anything.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>

#include <chrono>
#include <string>
#include <thread>

#include "tests/support/temp_device.h"
#include "tests/tools/import/sample_file.h"
#include "tests/tools/kovra_device_run.h"
#include "tests/tools/sync/stored_messages.h"

namespace kovra::sync {
namespace {

namespace fs = std::filesystem;

constexpr int kMessagesPerFile = 2000;
constexpr char kLetters[] = {'A', 'B', 'C', 'D'};

// An mbox whose every subject begins with its letter.
std::string LetterMbox(char letter) {
  std::string mbox;
  for (int i = 0; i < kMessagesPerFile; ++i) {
    mbox += "From a@b Mon Jan  1 09:00:00 2024\nFrom: a@b\nSubject: ";
    mbox += letter;
    mbox += std::to_string(i) + "\n\nbody " + std::to_string(i) + "\n\n";
  }
  return mbox;
}

TEST(InterruptedSyncTest, AKilledSyncLeavesEveryFileWholeOrAbsentAndTheNextCompletes) {
  // Killed at once, early in the first file, and later, between and inside files.
  for (const int killAfterMs : {0, 30, 150, 400}) {
    SCOPED_TRACE("killed after " + std::to_string(killAfterMs) + " ms");
    testing::TempDevice device("[[source]]\npath = \"src\"\n");
    for (const char letter : kLetters)
      import::WriteSample(device.folder() / "src" / (std::string(1, letter) + ".mbox"),
                          LetterMbox(letter));

    const pid_t child =
        testing::StartKovraDevice({"sync", device.folder().string()}, device.folder());
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    for (const auto& [letter, count] : MessagesBySubjectLetter(device.folder())) {
      SCOPED_TRACE(std::string(1, letter));
      EXPECT_EQ(count, kMessagesPerFile);
    }

    const testing::CommandRun run =
        testing::RunKovraDevice({"sync", device.folder().string()}, device.folder());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    const std::map<char, int> whole = {{'A', kMessagesPerFile},
                                       {'B', kMessagesPerFile},
                                       {'C', kMessagesPerFile},
                                       {'D', kMessagesPerFile}};
    EXPECT_EQ(MessagesBySubjectLetter(device.folder()), whole);
  }
}

// Small files go many to a transaction: a kill loses at most the files of the batch it was
// in, never part of one, and the next sync takes them without doubling any.
TEST(InterruptedSyncTest, AKilledSyncOfManySmallFilesLosesAtMostItsBatch) {
  constexpr int kFiles = 3000;
  for (const int killAfterMs : {100, 600}) {
    SCOPED_TRACE("killed after " + std::to_string(killAfterMs) + " ms");
    testing::TempDevice device("[[source]]\npath = \"src\"\n");
    for (int i = 0; i < kFiles; ++i) {
      const std::string name = std::to_string(10000 + i);
      import::WriteSample(device.folder() / "src" / (name + ".eml"),
                          "From: a@b\nSubject: A" + name + "\n\nbody " + name + "\n");
    }
    const pid_t child =
        testing::StartKovraDevice({"sync", device.folder().string()}, device.folder());
    ASSERT_GT(child, 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(killAfterMs));
    kill(child, SIGKILL);
    int status = 0;
    waitpid(child, &status, 0);

    const testing::CommandRun run =
        testing::RunKovraDevice({"sync", device.folder().string()}, device.folder());
    EXPECT_EQ(run.exitStatus, 0) << run.err;
    EXPECT_EQ(MessagesBySubjectLetter(device.folder()), (std::map<char, int>{{'A', kFiles}}));
  }
}

}  // namespace
}  // namespace kovra::sync
