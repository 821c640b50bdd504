/*
 * Spawns the program with both output streams sent to files, so no pipe needs draining while it
 * runs; the blocking form starts it the same way, waits, then reads the files back.
 */
#include "tests/tools/kovra_device_run.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>

#include <fstream>
#include <iterator>

namespace kovra::testing {

// A file that cannot be opened reads as an empty string, just like an empty file.
std::string FileContents(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

pid_t StartKovraDevice(std::vector<std::string> arguments, const std::filesystem::path& scratch,
                       const std::filesystem::path& outFile) {
  // Inserted before any pointer is taken: a later insertion could move the strings and leave argv
  // dangling.
  arguments.insert(arguments.begin(), KOVRA_DEVICE_PROGRAM);
  std::vector<char*> argv;
  for (std::string& argument : arguments)
    argv.push_back(argument.data());
  argv.push_back(nullptr);
  const std::string out = (outFile.empty() ? scratch / "out.txt" : outFile).string();
  const std::string errFile = (scratch / "err.txt").string();
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
  posix_spawn_file_actions_addopen(&actions, 2, errFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                   0600);
  pid_t child = 0;
  const bool started = posix_spawn(&child, argv[0], &actions, nullptr, argv.data(), environ) == 0;
  posix_spawn_file_actions_destroy(&actions);
  return started ? child : -1;
}

CommandRun RunKovraDevice(std::vector<std::string> arguments, const std::filesystem::path& scratch,
                          const std::filesystem::path& outFile) {
  CommandRun run;
  const pid_t child = StartKovraDevice(std::move(arguments), scratch, outFile);
  int status = 0;
  // After a failed start child is -1, and waitpid(-1) would wait for any child of the test. Death
  // by a signal leaves exitStatus at -1.
  if (child > 0 && waitpid(child, &status, 0) == child && WIFEXITED(status))
    run.exitStatus = WEXITSTATUS(status);
  // With outFile given, out stays empty and the caller reads that file.
  run.out = outFile.empty() ? FileContents(scratch / "out.txt") : std::string();
  run.err = FileContents(scratch / "err.txt");
  return run;
}

}  // namespace kovra::testing
