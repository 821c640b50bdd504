// The progress line of import and sync: on a terminal one updating line, else nothing of it.
#include <gtest/gtest.h>
#include <pty.h>
#include <sys/wait.h>
#include <unistd.h>

#include <optional>
#include <string>

#include "tests/support/temp_device.h"
#include "tests/tools/import/sample_file.h"
#include "tests/tools/kovra_device_run.h"

namespace kovra::sync {
namespace {

namespace fs = std::filesystem;

// Runs kovra-device with a terminal for all its output; what the terminal showed. Nothing when
// the machine gives no terminal.
std::optional<std::string> RunOnTerminal(const std::vector<std::string>& arguments) {
  int terminal = -1;
  const pid_t child = forkpty(&terminal, nullptr, nullptr, nullptr);
  if (child < 0)
    return std::nullopt;
  if (child == 0) {
    std::vector<char*> argv = {const_cast<char*>(KOVRA_DEVICE_PROGRAM)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(argv[0], argv.data());
    _exit(127);
  }
  std::string shown;
  char buffer[4096];
  for (ssize_t got; (got = read(terminal, buffer, sizeof buffer)) > 0;)
    shown.append(buffer, static_cast<std::size_t>(got));
  close(terminal);
  int status = 0;
  waitpid(child, &status, 0);
  return shown;
}

TEST(ProgressTest, ImportAndSyncShowOneUpdatingLineOnATerminalAndNothingElsewhere) {
  testing::TempDevice device("[[source]]\npath = \"src\"\n");
  import::WriteSample(device.folder() / "src" / "a.mbox",
                      "From a@b Mon Jan  1 09:00:00 2024\nFrom: a@b\nSubject: one\n\nx\n");
  const std::string folder = device.folder().string();
  const std::string source = (device.folder() / "src").string();
  for (const std::vector<std::string>& arguments :
       {std::vector<std::string>{"import", folder, source},
        std::vector<std::string>{"sync", folder}}) {
    SCOPED_TRACE(arguments[0]);
    const std::optional<std::string> terminal = RunOnTerminal(arguments);
    if (!terminal)
      GTEST_SKIP() << "no pseudo-terminal on this machine";
    const std::string& shown = *terminal;
    EXPECT_NE(shown.find("\r\033[K1 file, "), std::string::npos) << shown;
    EXPECT_NE(shown.find(" MB/s"), std::string::npos) << shown;
    // The line is taken away before the report and at the end.
    EXPECT_NE(shown.find("\r\033[K" + source), std::string::npos) << shown;

    const testing::CommandRun run = testing::RunKovraDevice(arguments, device.folder());
    EXPECT_EQ(run.err.find('\r'), std::string::npos) << run.err;
    EXPECT_EQ(run.out.find('\r'), std::string::npos) << run.out;
  }
}

}  // namespace
}  // namespace kovra::sync
