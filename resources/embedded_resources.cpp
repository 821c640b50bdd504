/*
 * Wraps the externally defined resource bytes and their size in a span, without copying them.
 */
#include "resources/embedded_resources.h"

#include <cstddef>

namespace kovra {

extern const std::uint8_t kKovraResData[];
extern const std::size_t kKovraResSize;

std::span<const std::uint8_t> EmbeddedResources() {
  return {kKovraResData, kKovraResSize};
}

}  // namespace kovra
