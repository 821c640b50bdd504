/*
 * Turns the hits of a search into list rows and maps All Items rows back to hits. A single type's
 * rows are read straight from its own records, while All Items rows are copies in a shared table.
 * ComposeRows therefore has to run after a search and before ResultRowAt.
 */
#include "app/result_rows.h"

#include "app/result_tables.h"
#include "app/type_search.h"
#include "core/text.h"

namespace kovra {

std::int32_t CombineRows(const CombinedBlocks& blocks) {
  combinedResultCount = 0;
  for (const TypeSearch* search : blocks) {
    if (search == nullptr)
      continue;
    const std::int32_t count = *search->hitCount;
    for (std::int32_t i = 0; i < count; ++i) {
      // The check comes before composing, so blocks of 200 and 150 hits give 300 rows and the last
      // 50 hits stay uncomposed.
      if (combinedResultCount >= kCombinedResultCapacity)
        return combinedResultCount;
      search->compose(i);
      CombinedResult& row = combinedResults[combinedResultCount++];
      CopyText(row.subjectText, search->subject(i));
      CopyText(row.detailText, search->attribute(i));
    }
  }
  return combinedResultCount;
}

std::int32_t ComposeRows(SearchType shownType, bool hasPhone) {
  if (shownType == SearchType::kAllItems)
    return CombineRows(CombinedBlocksOf(hasPhone));
  const TypeSearch* search = TypeSearchOf(shownType);
  if (search == nullptr)
    return 0;
  const std::int32_t count = *search->hitCount;
  for (std::int32_t i = 0; i < count; ++i)
    search->compose(i);
  return count;
}

ResultRow ResultRowAt(SearchType shownType, std::int32_t row) {
  if (shownType == SearchType::kAllItems) {
    if (row < 0 || row >= combinedResultCount)
      return {u"", u""};
    return {combinedResults[row].subjectText, combinedResults[row].detailText};
  }
  const TypeSearch* search = TypeSearchOf(shownType);
  if (search == nullptr || row < 0 || row >= *search->hitCount)
    return {u"", u""};
  return {search->subject(row), search->attribute(row)};
}

bool FindCombinedHit(std::int32_t row, const CombinedBlocks& blocks, CombinedHit& hit) {
  std::int32_t start = 0;
  for (std::size_t block = 0; block < blocks.size(); ++block) {
    if (blocks[block] == nullptr)
      continue;
    const std::int32_t count = *blocks[block]->hitCount;
    // With counts 3 and 5, row 4 misses the first block, start becomes 3, and the second block
    // gives record 1. A null block adds no rows but still uses up its block number.
    if (row >= start && row < start + count) {
      hit = {static_cast<CombinedBlock>(block), row - start};
      return true;
    }
    start += count;
  }
  return false;
}

}  // namespace kovra
