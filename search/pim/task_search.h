#pragma once
// The task search: the tasks of the store whose subject, or notes when the task options say
// so, hold the query.

#include <cstddef>
#include <cstdint>

#include "core/time_text.h"  // FormatTaskDates, the form of datesText

namespace kovra {

struct TaskResult {
  char16_t subject[50];     // the Subject column
  char16_t datesText[50];   // FormatTaskDates of the start and the due date
  char16_t detailText[60];  // the Attribute column, composed by the result list
  std::int32_t itemIndex;   // 1-based position in the tasks folder
};

inline constexpr std::size_t kTaskResultCapacity = 100;
extern TaskResult taskResults[kTaskResultCapacity];
extern std::int32_t taskResultCount;

// Fills taskResults from 0 with the matching tasks in store order, at most 100. Folds
// queryText in place when the case is not matched.
void SearchTasks(char16_t* queryText);

}  // namespace kovra
