/*
 * Reads the search request's flag on every call, so texts and endings agree only while that flag
 * stays unchanged during a search.
 */
#include "match/case_policy.h"

#include "core/search_request.h"
#include "platform/core_services.h"

namespace kovra {

bool FoldsCase() {
  return searchRequest.matchCase == 0;
}

void FoldForComparison(char16_t* text) {
  if (FoldsCase())
    InstalledCoreServices().UpperCaseInPlace(text);
}

const char16_t* EndingForComparison(const char16_t* lowerCase, const char16_t* upperCase) {
  return FoldsCase() ? upperCase : lowerCase;
}

}  // namespace kovra
