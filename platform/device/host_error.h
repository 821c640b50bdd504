#pragma once
// The host error of the last failed core service call on this thread, as a handheld keeps its
// "last error": the number a user sees in an error box is the host's errno.

#include <cstdint>

namespace kovra {

void RecordHostError(int error);
std::uint32_t LastHostError();

}  // namespace kovra
