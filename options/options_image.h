#pragma once
// The byte image of SearchOptions that option.dat holds: 188 bytes, no header, every field
// little-endian and right after the one before it, in the record's field order. The image is
// built field by field, so the file does not depend on the host's struct layout or byte order.

#include <array>
#include <cstddef>
#include <cstdint>

#include "options/search_options.h"

namespace kovra {

inline constexpr std::size_t kOptionsImageBytes = 188;

using OptionsImage = std::array<std::uint8_t, kOptionsImageBytes>;

OptionsImage EncodeOptions(const SearchOptions& options);

// Takes every byte as it is: no field is checked or corrected, so a record read from a file
// may hold flags other than 0 and 1 and a file ending without a terminator.
SearchOptions DecodeOptions(const OptionsImage& image);

}  // namespace kovra
