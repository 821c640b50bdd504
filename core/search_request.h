#pragma once
// What the Go command fixes for one search, read by every search while it runs.

#include <cstddef>
#include <cstdint>

#include "core/search_type.h"

namespace kovra {

// The find edit keeps up to 30 characters; a search gets at most 29 of them.
inline constexpr std::size_t kQueryUnits = 30;

struct SearchRequest {
  char16_t queryText[kQueryUnits];
  std::int32_t matchCase;  // 1 when "Match Case" was checked at Go
  SearchType searchType;
};

// Process-wide, as every search reads its match-case flag.
extern SearchRequest searchRequest;

}  // namespace kovra
