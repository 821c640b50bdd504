#pragma once
// How deep a TOML text nests before a parser sees it: table headers, dotted keys, inline
// tables and arrays each add levels, and a parser that recurses per level must be kept from
// texts that nest without bound.

#include <cstddef>
#include <string_view>

namespace kovra {

// The offset of the first byte at which the text nests deeper than `deepest` levels; npos when
// it never does. Strings and comments add nothing. A text that is not TOML is scanned as far
// as it looks like TOML; its parser reports the rest.
std::size_t FindNestingDeeperThan(std::string_view text, std::size_t deepest);

// The line and column (both from 1, the column in characters) of a byte offset.
struct TextPlace {
  std::size_t line = 1;
  std::size_t column = 1;
};
TextPlace PlaceOfOffset(std::string_view text, std::size_t offset);

}  // namespace kovra
