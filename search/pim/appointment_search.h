#pragma once
// The appointment search: the appointments of the store whose texts hold the query and whose
// start day passes the appointment options' date limit.

#include <cstddef>
#include <cstdint>

#include "core/system_time.h"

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

// "3/7/2008 9:05  to  3/7/2008  10:30": numbers without leading zeros but for a minute below
// 10; one blank before the start time, two before the end time. Cut to outUnits - 1.
void FormatAppointmentTimes(const SystemTime& start, const SystemTime& end, char16_t* out,
                            std::size_t outUnits);

template <std::size_t N>
void FormatAppointmentTimes(const SystemTime& start, const SystemTime& end, char16_t (&out)[N]) {
  FormatAppointmentTimes(start, end, out, N);
}

}  // namespace kovra
