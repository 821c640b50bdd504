/*
 * Picks the searches a request needs and starts each one with a hit count of 0 and its own copy of
 * the query.
 */
#include "app/search_dispatch.h"

#include "app/all_items.h"
#include "app/type_search.h"
#include "core/search_request.h"
#include "core/text.h"

namespace kovra {
namespace {

void RunOne(const TypeSearch& search, const char16_t* queryText) {
  char16_t workingCopy[kQueryUnits];
  CopyText(workingCopy, queryText);
  *search.hitCount = 0;
  search.run(workingCopy);
}

bool NeedsPhoneLine(SearchType type) {
  return type == SearchType::kSms || type == SearchType::kPhoneCall;
}

}  // namespace

SearchOutcome RunSearch(SearchType type, const char16_t* queryText, bool hasPhone) {
  if (type == SearchType::kAllItems) {
    for (const TypeSearch* search : CombinedBlocksOf(hasPhone)) {
      if (search != nullptr)
        RunOne(*search, queryText);
    }
    return SearchOutcome::kDone;
  }
  // Checked before the lookup, so a phone-bound type on a device without a line gives kNoPhoneLine
  // whether or not its search is available.
  if (NeedsPhoneLine(type) && !hasPhone)
    return SearchOutcome::kNoPhoneLine;
  const TypeSearch* search = TypeSearchOf(type);
  if (search == nullptr)
    return SearchOutcome::kNotAvailable;
  RunOne(*search, queryText);
  return SearchOutcome::kDone;
}

}  // namespace kovra
