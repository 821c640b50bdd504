/*
 * Keeps a pointer to the installed telephony service without owning it, so the service must
 * outlive its use; asking before an install aborts.
 */
#include "platform/telephony.h"

#include <cstdio>
#include <cstdlib>

namespace kovra {
namespace {
TelephonyService* installedTelephony = nullptr;
}

TelephonyService& InstalledTelephonyService() {
  if (installedTelephony == nullptr) {
    std::fputs("kovra: telephony used before a device was installed\n", stderr);
    std::abort();
  }
  return *installedTelephony;
}

void InstallTelephonyService(TelephonyService* service) {
  installedTelephony = service;
}

}  // namespace kovra
