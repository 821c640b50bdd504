#pragma once
// The appointment search: the appointments of the store whose texts hold the query and whose
// start day passes the appointment options' date limit.

#include <cstddef>
#include <cstdint>

#include "core/time_text.h"  // FormatAppointmentTimes, the form of whenText

namespace kovra {

struct AppointmentResult {
  char16_t subject[30];  // the Subject column
  char16_t location[30];
  char16_t whenText[50];  // FormatAppointmentTimes of the start and the end
  char16_t categories[30];
  char16_t detailText[120];  // the Attribute column, composed by the result list
  std::int32_t itemIndex;    // 1-based position in the calendar folder
};

inline constexpr std::size_t kAppointmentResultCapacity = 100;
extern AppointmentResult appointmentResults[kAppointmentResultCapacity];
extern std::int32_t appointmentResultCount;

// Fills appointmentResults from 0 with the matching appointments in store order, at most 100.
// Folds queryText in place when the case is not matched.
void SearchAppointments(char16_t* queryText);

}  // namespace kovra
