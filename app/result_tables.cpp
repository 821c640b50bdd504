/*
 * Holds the All Items rows and resets the hit counts; the records themselves stay, since a count
 * of 0 already hides them.
 */
#include "app/result_tables.h"

#include "app/type_search.h"

namespace kovra {

CombinedResult combinedResults[kCombinedResultCapacity];
std::int32_t combinedResultCount = 0;

void ClearResultTables() {
  for (int type = 0; type < kSearchTypeCount; ++type) {
    if (const TypeSearch* search = TypeSearchOf(static_cast<SearchType>(type))) {
      *search->hitCount = 0;
    }
  }
  *kDocumentSearch.hitCount = 0;
  combinedResultCount = 0;
}

}  // namespace kovra
