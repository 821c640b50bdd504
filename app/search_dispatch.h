#pragma once
// Go's run of a search: the search of one type, or the several searches of All Items.

#include "core/search_type.h"

namespace kovra {

enum class SearchOutcome {
  kDone,
  kNotAvailable,  // the type's search is not part of this build
  kNoPhoneLine,   // SMS and Phone Call exist only on a device with a phone line
};

// Runs the search(es) of `type` for `queryText` (its first 29 characters) as Go does, with the
// match-case flag already set in `searchRequest`. Each search gets its own working copy of the
// query, since a search folds the text it is given. An All Items run takes the document step
// and then every available search of its blocks, in block order.
SearchOutcome RunSearch(SearchType type, const char16_t* queryText, bool hasPhone);

}  // namespace kovra
