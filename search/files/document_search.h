#pragma once
// The document step of All Items: files of every kind whose name holds the query, and help
// pages (".htm") whose content holds it. No file option applies.

#include <cstdint>

namespace kovra {

inline constexpr std::int32_t kDocumentResultCapacity = 200;

struct DocumentResult {
  char16_t name[100];  // as listed, case kept
  char16_t path[260];
  bool pathCut;  // the path was longer than its field: the cut path names no file of its own
};

extern DocumentResult documentResults[kDocumentResultCapacity];
extern std::int32_t documentResultCount;

// Walks `rootFolder` and adds the hits after the `documentResultCount` records already there.
// With match case off `queryText` is left upper-cased; the content test always takes the query
// as it was given, case-sensitively.
void SearchDocuments(const char16_t* rootFolder, char16_t* queryText);

}  // namespace kovra
