/*
 * Walks the calendar folder once and copies each appointment that passes a text test and then a
 * day test into a fixed global table. SearchAppointments empties the table, folds the query and
 * hands a visitor to WalkPimFolder, which asks WantsMore before each item and then calls Visit.
 * The folding has to come before the walk, because the visitor keeps only a pointer to the query.
 */
#include "search/pim/appointment_search.h"

#include "core/text.h"
#include "match/case_policy.h"
#include "match/date_time.h"
#include "options/search_options.h"
#include "search/pim/pim_dates.h"
#include "search/pim/pim_folder_walk.h"

namespace kovra {

AppointmentResult appointmentResults[kAppointmentResultCapacity];
std::int32_t appointmentResultCount = 0;

namespace {

using P = PimProperty;

// The appointment options' date limit on the calendar day of the start.
bool PassesDateLimit(const SystemTime& start) {
  const SearchOptions& o = searchOptions;
  if (o.appointmentDateLimit == 0)
    return true;
  // The two modes take opposite answers to one question, so no day passes both.
  if (o.appointmentDateLimit == 1 && o.appointmentDateMode == kDateLimitBefore) {
    return IsLaterDay(start, o.appointmentDate) == 0;
  }
  if (o.appointmentDateLimit == 1 && o.appointmentDateMode == kDateLimitAfter) {
    return IsLaterDay(start, o.appointmentDate) == 1;
  }
  return false;  // any other combination of values lets nothing pass
}

class AppointmentSearch final : public PimItemVisitor {
 public:
  explicit AppointmentSearch(const char16_t* query) : query_(query) {}

  bool WantsMore() override {
    // Visit adds at most one record per call, so this check keeps its index at 99 or below.
    return appointmentResultCount < static_cast<std::int32_t>(kAppointmentResultCapacity);
  }

  void Visit(PimItem& item, std::int32_t position) override {
    bool holdsQuery =
        tester_.Contains(item.Text(P::kSubject), query_) ||
        tester_.Contains(item.Text(P::kLocation), query_) ||
        tester_.Contains(item.Text(P::kCategories), query_) ||
        (searchOptions.appointmentText != 0 && tester_.Contains(item.Text(P::kBody), query_));
    if (!holdsQuery)
      return;
    SystemTime start = PimDate(item, P::kStart);
    if (!PassesDateLimit(start))
      return;
    AppointmentResult& record = appointmentResults[appointmentResultCount++];
    // Clears what an earlier search left, including detailText, which is not filled here.
    record = AppointmentResult{};
    CopyText(record.subject, item.Text(P::kSubject).data());
    CopyText(record.location, item.Text(P::kLocation).data());
    CopyText(record.categories, item.Text(P::kCategories).data());
    FormatAppointmentTimes(start, PimDate(item, P::kEnd), record.whenText);
    record.itemIndex = position;
  }

 private:
  const char16_t* query_;
  PimTextTester tester_;
};

}  // namespace

void SearchAppointments(char16_t* queryText) {
  appointmentResultCount = 0;
  FoldForComparison(queryText);
  AppointmentSearch search(queryText);
  // The notes are walked only when they are searched.
  constexpr PimProperty kWalked[] = {P::kSubject, P::kLocation, P::kCategories,
                                     P::kStart,   P::kEnd,      P::kBody};
  // kBody has to stay last in the list: with the notes off, first(5) of the 6 entries drops just
  // that one.
  std::span<const PimProperty> walked = kWalked;
  WalkPimFolder(kPimFolderCalendar,
                searchOptions.appointmentText != 0 ? walked : walked.first(walked.size() - 1),
                search);
}

}  // namespace kovra
