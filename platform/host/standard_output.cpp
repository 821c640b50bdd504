#include "platform/host/standard_output.h"

#include <cerrno>
#include <cstdio>
#include <iostream>

namespace kovra {
namespace {

int firstFailure = 0;

}  // namespace

void NoteStandardOutputFailure() {
  if (!std::cout && firstFailure == 0)
    firstFailure = errno != 0 ? errno : EIO;
}

int FinishStandardOutput() {
  // A stream that failed did so in a write noted then, or else in its last write, whose errno
  // is still in place.
  int error = !std::cout ? (firstFailure != 0 ? firstFailure : errno) : 0;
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

}  // namespace kovra
