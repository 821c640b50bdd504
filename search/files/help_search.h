#pragma once
// The Help search: help pages (".htm") anywhere on the device whose name, or failing that
// whose content, holds the query.

#include <cstdint>

namespace kovra {

inline constexpr std::int32_t kHelpResultCapacity = 200;

struct HelpResult {
  char16_t name[100];  // as listed, case kept
  char16_t path[260];
  bool pathCut;  // the path was longer than its field: the cut path names no file of its own
  char16_t timeText[20];     // composed for display
  char16_t detailText[300];  // composed for display: the path and the time
};

extern HelpResult helpResults[kHelpResultCapacity];
extern std::int32_t helpResultCount;

// Walks `rootFolder` and adds the hits after the `helpResultCount` records already there. With
// match case off `queryText` is left upper-cased; the content test always takes the query as
// it was given, case-sensitively.
void SearchHelp(const char16_t* rootFolder, char16_t* queryText);

}  // namespace kovra
