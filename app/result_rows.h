#pragma once
// The rows of the result list: the two column texts of every hit, composed into the records
// (and for All Items into the combined rows) without allocating.

#include <cstdint>

#include "app/all_items.h"
#include "core/search_type.h"

namespace kovra {

struct ResultRow {
  const char16_t* subject;
  const char16_t* attribute;
};

// Composes the rows of the searched type after its search and gives their number.
std::int32_t ComposeRows(SearchType shownType, bool hasPhone);

// Fills the All Items rows: each block's hits in table order, block after block, up to 300 rows;
// a Subject keeps its first 79 characters. Gives the number of rows.
std::int32_t CombineRows(const CombinedBlocks& blocks);

// Row `row` of the list, 0 to the number ComposeRows gave minus 1; empty texts outside.
ResultRow ResultRowAt(SearchType shownType, std::int32_t row);

// Which hit an All Items row shows: its block and the record's index in the block's table.
struct CombinedHit {
  CombinedBlock block;
  std::int32_t recordIndex;
};

// Walks the blocks with the full counts of their tables (the 300-row limit only ever cuts the
// end of the list); false when no block holds the row.
bool FindCombinedHit(std::int32_t row, const CombinedBlocks& blocks, CombinedHit& hit);

}  // namespace kovra
