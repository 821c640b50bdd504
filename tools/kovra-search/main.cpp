// kovra-search: runs one search of Kovra Find on a device and prints its rows.

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <iostream>
#include <span>

#include "tools/kovra-search/search_command.h"

namespace {

constexpr int kCannotWrite = 2;

// Pushes everything printed out to its file and closes it, so that a full disk or a closed
// pipe is noticed here rather than lost at exit. Gives 0 or the errno of the failure.
int FinishStandardOutput() {
  // A stream that failed already did so in its last write, whose errno is still in place.
  int error = !std::cout ? errno : 0;
  if (std::cout) {
    errno = 0;
    if (!std::cout.flush())
      error = errno != 0 ? errno : EIO;
  }
  errno = 0;
  if (std::fclose(stdout) != 0 && error == 0)
    error = errno != 0 ? errno : EIO;
  if (error == 0 && !std::cout)
    error = EIO;
  return error;
}

}  // namespace

int main(int argc, char** argv) {
  const std::span<char* const> arguments(argv, static_cast<std::size_t>(argc));
  const int status = kovra::tool::RunSearchCommand(arguments.subspan(1), std::cout, std::cerr);
  if (const int error = FinishStandardOutput(); error != 0) {
    std::cerr << "kovra-search: cannot write to standard output: " << std::strerror(error) << '\n';
    return kCannotWrite;
  }
  return status;
}
