#pragma once
// The File Name search: files anywhere on the device whose name holds the query and whose
// kind the file options enable.

#include <cstddef>
#include <cstdint>

namespace kovra {

inline constexpr std::int32_t kFileResultCapacity = 200;

struct FileResult {
  char16_t name[100];  // as listed, case kept
  char16_t kindLabel[20];
  char16_t path[260];  // the file's device path, the hit that opening uses
  bool pathCut;        // the path was longer than its field: the cut path names no file of its own
  char16_t timeText[20];     // composed for display
  char16_t sizeText[20];     // composed for display
  char16_t detailText[320];  // composed for display: the Attribute column
};

extern FileResult fileResults[kFileResultCapacity];
extern std::int32_t fileResultCount;

// Walks `rootFolder` and adds the hits after the `fileResultCount` records already there. With
// match case off `queryText` is left upper-cased. When "All Files" is on, the other kind
// options are switched off in the options record, for good.
void SearchFiles(const char16_t* rootFolder, char16_t* queryText);

}  // namespace kovra
