#pragma once
// The compiled resource file (kovra.res) that is linked into the program.

#include <cstdint>
#include <span>

namespace kovra {

std::span<const std::uint8_t> EmbeddedResources();

}  // namespace kovra
