/*
 * Keeps one process-wide pointer to the call log service, which is never deleted here; asking for
 * the service while the pointer is null aborts the program.
 */
#include "platform/call_log.h"

#include <cstdio>
#include <cstdlib>

namespace kovra {
namespace {
CallLogService* installedCallLog = nullptr;
}

CallLogService& InstalledCallLogService() {
  if (installedCallLog == nullptr) {
    std::fputs("kovra: call log used before a device was installed\n", stderr);
    std::abort();
  }
  return *installedCallLog;
}

void InstallCallLogService(CallLogService* service) {
  installedCallLog = service;
}

}  // namespace kovra
