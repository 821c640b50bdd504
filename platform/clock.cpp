/*
 * Holds the installed clock as a plain pointer, never deleted here; after installing null, the
 * next InstalledClock call aborts.
 */
#include "platform/clock.h"

#include <cstdio>
#include <cstdlib>

namespace kovra {
namespace {
Clock* installedClock = nullptr;
}

Clock& InstalledClock() {
  if (installedClock == nullptr) {
    std::fputs("kovra: clock used before a device was installed\n", stderr);
    std::abort();
  }
  return *installedClock;
}

void InstallClock(Clock* clock) {
  installedClock = clock;
}

}  // namespace kovra
