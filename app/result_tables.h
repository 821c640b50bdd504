#pragma once
// Every search's table of hits, and the rows of the All Items list. Each search owns its
// records and its table; this header gathers them for the dispatch and the result list.

#include <cstdint>

#include "search/calls/call_search.h"
#include "search/files/document_search.h"
#include "search/files/file_search.h"
#include "search/files/help_search.h"
#include "search/files/note_search.h"
#include "search/messaging/email_search.h"
#include "search/messaging/sms_search.h"
#include "search/pim/appointment_search.h"
#include "search/pim/contact_search.h"
#include "search/pim/task_search.h"

namespace kovra {

inline constexpr std::int32_t kCombinedResultCapacity = 300;

// One row of the All Items list.
struct CombinedResult {
  char16_t subjectText[80];
  char16_t detailText[260];  // for a document row also the path that opening uses
};

extern CombinedResult combinedResults[kCombinedResultCapacity];
extern std::int32_t combinedResultCount;

// Empties every table, as at program start.
void ClearResultTables();

}  // namespace kovra
