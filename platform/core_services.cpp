/*
 * Hands out the core services installed last; a later install swaps the pointer but leaves
 * references already given out on the earlier object.
 */
#include "platform/core_services.h"

#include <cstdio>
#include <cstdlib>

namespace kovra {
namespace {
CoreServices* installedCore = nullptr;
}

CoreServices& InstalledCoreServices() {
  if (installedCore == nullptr) {
    std::fputs("kovra: core services used before a device was installed\n", stderr);
    std::abort();
  }
  return *installedCore;
}

void InstallCoreServices(CoreServices* services) {
  installedCore = services;
}

}  // namespace kovra
