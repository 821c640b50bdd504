/*
 * Keeps one error number per thread, so failures on other threads don't overwrite it.
 */
#include "platform/device/host_error.h"

namespace kovra {
namespace {
thread_local std::uint32_t lastError = 0;
}

void RecordHostError(int error) {
  lastError = static_cast<std::uint32_t>(error);
}

std::uint32_t LastHostError() {
  return lastError;
}

}  // namespace kovra
