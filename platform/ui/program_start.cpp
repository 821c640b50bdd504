#include "platform/ui/program_start.h"

#include <cerrno>

#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

extern char** environ;

namespace kovra {

int StartDetachedProcess(const std::string& program, const std::vector<std::string>& arguments,
                         ProgramWatch* watch) {
  if (program.empty())
    return ENOENT;
  // Everything the child needs is prepared before fork: after it only async-signal-safe
  // calls are made.
  std::vector<char*> argv;
  argv.push_back(const_cast<char*>(program.c_str()));
  for (const std::string& argument : arguments)
    argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);

  int report[2];
  if (pipe2(report, O_CLOEXEC) != 0)
    return errno;
  pid_t middle = fork();
  if (middle < 0) {
    int error = errno;
    close(report[0]);
    close(report[1]);
    return error;
  }
  if (middle == 0) {
    // The middle process starts the program and leaves, so the program is adopted by init and
    // never becomes our zombie. posix_spawnp reports a failed exec itself. A watched program's
    // middle process waits for it first and reports its status; should we have gone, the
    // report is lost and the program runs on.
    setsid();
    pid_t child = 0;
    int error = posix_spawnp(&child, program.c_str(), nullptr, nullptr, argv.data(), environ);
    ssize_t ignored = write(report[1], &error, sizeof error);
    if (watch != nullptr && error == 0) {
      struct sigaction quiet {};
      quiet.sa_handler = SIG_IGN;
      sigaction(SIGPIPE, &quiet, nullptr);
      int status = 0;
      while (waitpid(child, &status, 0) < 0 && errno == EINTR) {
      }
      ignored = write(report[1], &status, sizeof status);
    }
    (void)ignored;
    _exit(0);
  }
  close(report[1]);
  int error = EIO;
  ssize_t got = 0;
  do {
    got = read(report[0], &error, sizeof error);
  } while (got < 0 && errno == EINTR);
  if (got != static_cast<ssize_t>(sizeof error))
    error = EIO;
  if (watch != nullptr && error == 0) {
    watch->report = report[0];
    watch->watcher = middle;
    return 0;
  }
  close(report[0]);
  int status = 0;
  while (waitpid(middle, &status, 0) < 0 && errno == EINTR) {
  }
  return error;
}

int ReadEndOfProgram(ProgramWatch& watch) {
  int status = 0;
  ssize_t got = 0;
  do {
    got = read(watch.report, &status, sizeof status);
  } while (got < 0 && errno == EINTR);
  close(watch.report);
  watch.report = -1;
  int ignored = 0;
  while (watch.watcher > 0 && waitpid(watch.watcher, &ignored, 0) < 0 && errno == EINTR) {
  }
  watch.watcher = -1;
  if (got != static_cast<ssize_t>(sizeof status) || !WIFEXITED(status))
    return -1;
  return WEXITSTATUS(status);
}

}  // namespace kovra
