// What kovra-device import and sync answer, for an hourly timer and for scripts: a run that
// left anything out, or whose report was lost, fails; the device they take is the one named.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/host/device_folder_check.h"
#include "tests/support/as_nobody.h"
#include "tests/support/temp_device.h"
#include "tests/support/temp_dir.h"
#include "tests/tools/import/sample_file.h"
#include "tests/tools/kovra_device_run.h"

namespace kovra {
namespace {

namespace fs = std::filesystem;
using import::WriteSample;
using testing::CommandRun;

constexpr char kMessage[] = "From: a@b\nSubject: hello\n\nbody\n";
constexpr char kContact[] =
    "BEGIN:VCARD\nVERSION:3.0\nFN:Ann Example\nN:Example;Ann;;;\nEND:VCARD\n";

bool Contains(const std::string& text, const std::string& part) {
  return text.find(part) != std::string::npos;
}

// A socket file, as a program that listens on one leaves it.
void MakeSocket(const fs::path& file) {
  sockaddr_un address{};
  address.sun_family = AF_UNIX;
  std::strncpy(address.sun_path, file.c_str(), sizeof address.sun_path - 1);
  const int listener = socket(AF_UNIX, SOCK_STREAM, 0);
  ASSERT_GE(listener, 0);
  ASSERT_EQ(bind(listener, reinterpret_cast<const sockaddr*>(&address), sizeof address), 0);
  close(listener);
}

class KovraDeviceCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The user's own device, which a run that names its device must leave alone.
    unsetenv("KOVRA_DEVICE");
    setenv("XDG_DATA_HOME", (home_.path() / "data").c_str(), 1);
  }

  fs::path UsersOwnDevice() const { return home_.path() / "data" / "kovra-find" / "device"; }

  CommandRun Run(const std::vector<std::string>& arguments, const fs::path& outFile = {}) {
    return testing::RunKovraDevice(arguments, scratch_.path(), outFile);
  }

  testing::TempDir home_;
  testing::TempDir scratch_;
};

// Regression: with standard output on a full disk, import and sync said nothing and exited 0.
TEST_F(KovraDeviceCommandTest, ImportAndSyncFailWhenTheirReportCannotBeWritten) {
  testing::TempDevice device("[[source]]\npath = 'src'\n");
  const fs::path message = device.folder() / "src" / "a.eml";
  WriteSample(message, kMessage);
  const std::string folder = device.folder().string();
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"import", folder, message.string()},
        std::vector<std::string>{"sync", folder}}) {
    SCOPED_TRACE(arguments[0]);
    const CommandRun run = Run(arguments, "/dev/full");
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_EQ(run.err, "kovra-device: cannot write to standard output: No space left on device\n");
  }
}

// Regression: each of these synced the other sources and exited 0, so a timer showed the run
// as one without fault.
TEST_F(KovraDeviceCommandTest, ASyncFailsForASourceItCouldNotTakeAndStillSyncsTheOthers) {
  struct Case {
    const char* why;
    const char* source;  // the [[source]] entry that cannot be taken
    void (*make)(const fs::path& device);
    const char* errPart;
  };
  const Case cases[] = {
      {"a FIFO", "[[source]]\npath = 'pipe'\n",
       [](const fs::path& device) { ASSERT_EQ(mkfifo((device / "pipe").c_str(), 0600), 0); },
       "pipe: not synced: not a kind kovra-device imports"},
      {"a socket", "[[source]]\npath = 'socket'\n",
       [](const fs::path& device) { MakeSocket(device / "socket"); },
       "socket: not synced: not a kind kovra-device imports"},
      {"a device node", "[[source]]\npath = '/dev/null'\n", [](const fs::path&) {},
       "/dev/null: not synced: not a kind kovra-device imports"},
      {"an entry refused for its store", "[[source]]\npath = 'src'\nstore = ''\n",
       [](const fs::path&) {}, "store must name a message store"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    testing::TempDevice device(std::string(c.source) + "[[source]]\npath = 'src'\n");
    WriteSample(device.folder() / "src" / "a.eml", kMessage);
    c.make(device.folder());
    const CommandRun run = Run({"sync", device.folder().string()});
    EXPECT_EQ(run.exitStatus, 1);
    EXPECT_TRUE(Contains(run.err, c.errPart)) << run.err;
    EXPECT_TRUE(Contains(run.out, "a.eml: 1 message imported")) << run.out;
    EXPECT_TRUE(Contains(run.out, "; 1 source not synced\n")) << run.out;
  }
}

// Regression: a folder of a source that could not be listed was only a note on standard
// output, and the run exited 0; an import did so for a Maildir's cur/ whatever else it found,
// and a Maildir++ subfolder this user may not enter was passed over without a word by both.
// Root lists every folder, so the runs are a user's who may not.
TEST_F(KovraDeviceCommandTest, AFolderOfASourceThatCannotBeListedFailsTheRun) {
  struct Case {
    const char* why;
    std::vector<const char*> locked;  // below the source, each left to its owner alone
  };
  const Case cases[] = {
      {"a subfolder and a Maildir's cur/", {"locked", "Maildir/cur"}},
      {"a Maildir's cur/ alone", {"Maildir/cur"}},
      {"the cur/ of a Maildir++ subfolder", {"Maildir/.Sent/cur"}},
      {"a Maildir++ subfolder", {"Maildir/.Sent"}},
      {"a Maildir nested without a dot", {"Maildir/Archive"}},
  };
  testing::GiveToNobody(scratch_.path());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.why);
    testing::TempDir sources;
    const fs::path src = sources.path() / "src";
    WriteSample(src / "b.eml", "From: a@b\nSubject: b\n\nbody\n");
    WriteSample(src / "locked" / "a.eml", kMessage);
    WriteSample(src / "Maildir" / "new" / "1.x", kMessage);
    WriteSample(src / "Maildir" / "cur" / "2.x:2,S", "From: a@b\nSubject: 2\n\nbody\n");
    WriteSample(src / "Maildir" / ".Sent" / "cur" / "3.x:2,S", "From: a@b\nSubject: 3\n\nbody\n");
    WriteSample(src / "Maildir" / "Archive" / "cur" / "4.x:2,S", "From: a@b\nSubject: 4\n\nbody\n");
    testing::LetOthersRead(sources.path());
    for (const char* folder : c.locked)
      fs::permissions(src / folder, fs::perms::owner_all);
    for (const char* command : {"sync", "import"}) {
      SCOPED_TRACE(command);
      testing::TempDevice device("[[source]]\npath = '" + src.string() + "'\n");
      testing::GiveToNobody(device.folder());
      std::vector<std::string> arguments = {command, device.folder().string()};
      if (arguments[0] == "import")
        arguments.push_back(src.string());
      const std::optional<std::string> said = testing::RunAsNobody([&] {
        const CommandRun run = Run(arguments);
        return std::to_string(run.exitStatus) + "\n" + run.err + "--\n" + run.out;
      });
      if (!said)
        GTEST_SKIP() << "the tests cannot run as another user here";
      EXPECT_EQ(said->substr(0, 2), "1\n") << *said;
      // Each on standard error, where a timer's log shows what failed.
      const std::string err = said->substr(0, said->find("--\n"));
      for (const char* folder : c.locked) {
        EXPECT_TRUE(Contains(err, (src / folder).string() + ": cannot be listed")) << *said;
      }
      EXPECT_TRUE(Contains(*said, "b.eml: 1 message imported")) << *said;
      if (arguments[0] == "sync") {
        const std::string folders = c.locked.size() == 1 ? "1 folder" : "2 folders";
        EXPECT_TRUE(Contains(*said, "; " + folders + " could not be listed\n")) << *said;
      }
    }
  }
}

TEST_F(KovraDeviceCommandTest, AnEmptyFolderNamedFirstIsTheDeviceAndAnEmptyNameIsAUsageError) {
  testing::TempDir place;
  const fs::path contact = place.path() / "a.vcf";
  WriteSample(contact, kContact);
  const fs::path empty = place.path() / "device";
  fs::create_directory(empty);

  // Regression: the contact went into the user's own device.
  const CommandRun made = Run({"import", empty.string(), contact.string()});
  EXPECT_EQ(made.exitStatus, 0) << made.err;
  EXPECT_TRUE(IsDeviceFolder(empty));
  EXPECT_TRUE(fs::exists(empty / "stores" / "pim.db"));
  EXPECT_FALSE(fs::exists(UsersOwnDevice()));

  // Regression: "create ''" made the current folder a device, "demo ''" filled the user's own.
  testing::TempDir current;
  const fs::path before = fs::current_path();
  fs::current_path(current.path());
  const std::vector<std::string> usageErrors[] = {
      {"create", ""},
      {"import", "", contact.string()},
      {"import", empty.string(), ""},
      {"sync", ""},
      {"demo", ""},
  };
  for (const std::vector<std::string>& arguments : usageErrors) {
    SCOPED_TRACE(::testing::PrintToString(arguments));
    const CommandRun run = Run(arguments);
    EXPECT_EQ(run.exitStatus, 2);
    EXPECT_TRUE(Contains(run.err, "usage: kovra-device " + arguments[0])) << run.err;
  }
  fs::current_path(before);
  EXPECT_TRUE(fs::is_empty(current.path()));
  EXPECT_FALSE(fs::exists(UsersOwnDevice()));
}

}  // namespace
}  // namespace kovra
