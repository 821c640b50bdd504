/*
 * Holds the one shell pointer without owning it; asking before a shell is installed aborts the
 * process instead of returning null.
 */
#include "platform/shell.h"

#include <cstdio>
#include <cstdlib>

namespace kovra {
namespace {
Shell* installedShell = nullptr;
}

Shell& InstalledShell() {
  if (installedShell == nullptr) {
    std::fputs("kovra: shell used before it was installed\n", stderr);
    std::abort();
  }
  return *installedShell;
}

void InstallShell(Shell* shell) {
  installedShell = shell;
}

}  // namespace kovra
