/*
 * Walks the tasks folder once and copies each task whose subject, or notes if switched on, holds
 * the query into a fixed global table. SearchTasks resets the count and folds the query before the
 * walk, since the visitor compares every item with that same buffer.
 */
#include "search/pim/task_search.h"

#include "core/text.h"
#include "match/case_policy.h"
#include "options/search_options.h"
#include "search/pim/pim_dates.h"
#include "search/pim/pim_folder_walk.h"

namespace kovra {

TaskResult taskResults[kTaskResultCapacity];
std::int32_t taskResultCount = 0;

namespace {

using P = PimProperty;

class TaskSearch final : public PimItemVisitor {
 public:
  explicit TaskSearch(const char16_t* query) : query_(query) {}

  bool WantsMore() override {
    return taskResultCount < static_cast<std::int32_t>(kTaskResultCapacity);
  }

  void Visit(PimItem& item, std::int32_t position) override {
    bool holdsQuery =
        tester_.Contains(item.Text(P::kSubject), query_) ||
        (searchOptions.taskText != 0 && tester_.Contains(item.Text(P::kBody), query_));
    if (!holdsQuery)
      return;
    TaskResult& record = taskResults[taskResultCount++];
    // Empties the slot of an earlier search's texts, detailText among them.
    record = TaskResult{};
    CopyText(record.subject, item.Text(P::kSubject).data());
    FormatTaskDates(PimDate(item, P::kStartDate), PimDate(item, P::kDueDate), record.datesText);
    record.itemIndex = position;
  }

 private:
  const char16_t* query_;
  PimTextTester tester_;
};

}  // namespace

void SearchTasks(char16_t* queryText) {
  taskResultCount = 0;
  FoldForComparison(queryText);
  TaskSearch search(queryText);
  // The notes are walked only when they are searched.
  constexpr PimProperty kWalked[] = {P::kSubject, P::kStartDate, P::kDueDate, P::kBody};
  // The notes must remain the last entry: when they are off, first(3) of the 4 leaves out kBody
  // alone.
  std::span<const PimProperty> walked = kWalked;
  WalkPimFolder(kPimFolderTasks,
                searchOptions.taskText != 0 ? walked : walked.first(walked.size() - 1), search);
}

}  // namespace kovra
