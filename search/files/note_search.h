#pragma once
// The Note search: note files (".pwi") anywhere on the device whose name holds the query.

#include <cstdint>

namespace kovra {

inline constexpr std::int32_t kNoteResultCapacity = 200;

struct NoteResult {
  char16_t name[100];  // as listed, case kept
  char16_t path[260];
  bool pathCut;  // the path was longer than its field: the cut path names no file of its own
  char16_t timeText[20];    // composed for display
  char16_t detailText[30];  // composed for display: "Note  " and the time
};

extern NoteResult noteResults[kNoteResultCapacity];
extern std::int32_t noteResultCount;

// Walks `rootFolder` and adds the hits after the `noteResultCount` records already there. With
// match case off `queryText` is left upper-cased. Names only: a note's content is never read.
void SearchNotes(const char16_t* rootFolder, char16_t* queryText);

}  // namespace kovra
