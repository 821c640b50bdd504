#pragma once
// The Phone Call search: calls of the phone's call log whose caller name or number holds the
// query, among the kinds of call the options select.

#include <cstddef>
#include <cstdint>

#include "core/time_text.h"  // FormatCallPeriod, the form of timeText

namespace kovra {

inline constexpr std::int32_t kCallResultCapacity = 100;

// A name or a number is shown with at most this many characters.
inline constexpr std::size_t kCallTextUnits = 20;

struct CallResult {
  // The caller's name as the log has it, case kept, at most kCallTextUnits - 1 characters;
  // empty when none.
  char16_t name[100];
  char16_t number[kCallTextUnits];
  char16_t timeText[40];  // FormatCallPeriod of the call, in local time
  char16_t nameType[2];   // which of the contact's numbers was used; empty when the log says none
  char16_t detailText[100];  // composed for display: the Attribute column
};

extern CallResult callResults[kCallResultCapacity];
extern std::int32_t callResultCount;

// Walks the call log from its first entry and fills callResults with the hits, in log order,
// until the table is full. With match case off `queryText` is left upper-cased.
void SearchCallHistory(char16_t* queryText);

}  // namespace kovra
