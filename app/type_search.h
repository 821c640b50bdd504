#pragma once
// One item type as Go and the result list see it. Each searchable type has one such entry,
// defined beside the other types of its store (file_types.cpp, messaging_types.cpp,
// pim_types.cpp, call_types.cpp), and is wired in TypeSearchOf.

#include <cstdint>

#include "core/search_type.h"

namespace kovra {

struct TypeSearch {
  // Runs the type's search on a working copy of the query, which it may fold. The dispatch
  // sets the hit count to 0 first.
  void (*run)(char16_t* queryText);
  // The count of the type's table: the records in use.
  std::int32_t* hitCount;
  // Writes the composed texts of record `index` (its detailText and the like) into it.
  void (*compose)(std::int32_t index);
  // The Subject and Attribute texts of record `index`, once composed.
  const char16_t* (*subject)(std::int32_t index);
  const char16_t* (*attribute)(std::int32_t index);
};

// The entries, one per searchable type.
extern const TypeSearch kFileNameSearch;
extern const TypeSearch kHelpSearch;
extern const TypeSearch kNoteSearch;
extern const TypeSearch kSmsSearch;
extern const TypeSearch kTaskSearch;
extern const TypeSearch kAppointmentSearch;
extern const TypeSearch kContactSearch;
extern const TypeSearch kEmailSearch;
extern const TypeSearch kCallSearch;

// The document step of All Items, shaped like a type: its rows are the name and the path.
extern const TypeSearch kDocumentSearch;

// The entry of a type, or null when the type's search is not available (All Items has none:
// it runs several).
const TypeSearch* TypeSearchOf(SearchType type);

}  // namespace kovra
