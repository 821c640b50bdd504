/*
 * Keeps the one process-wide pointer to the window services; asking for them before they are
 * installed prints a message and aborts.
 */
#include "platform/window_services.h"

#include <cstdio>
#include <cstdlib>

namespace kovra {
namespace {
WindowServices* installedUi = nullptr;
}

WindowServices& InstalledWindowServices() {
  if (installedUi == nullptr) {
    std::fputs("kovra: window services used before they were installed\n", stderr);
    std::abort();
  }
  return *installedUi;
}

void InstallWindowServices(WindowServices* services) {
  installedUi = services;
}

}  // namespace kovra
