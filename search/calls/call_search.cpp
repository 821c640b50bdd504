/*
 * Fills a global table from the call log in a single pass. Each entry is read by position, dropped
 * when the options exclude its direction, then matched by name and, failing that, by number; a hit
 * is copied into the next record with its times turned into text. The query is folded in place
 * once before the loop, so the caller's buffer must be writable.
 */
#include "search/calls/call_search.h"

#include <iterator>

#include "core/file_time.h"
#include "core/search_request.h"
#include "core/text.h"
#include "match/case_policy.h"
#include "match/folding_matcher.h"
#include "match/text_match.h"
#include "options/search_options.h"
#include "platform/call_log.h"
#include "platform/core_services.h"

namespace kovra {

CallResult callResults[kCallResultCapacity];
std::int32_t callResultCount = 0;

namespace {

// An option counts as on only when it is exactly 1, and an entry of any other direction is dropped
// whatever the options say.
bool DirectionSelected(std::uint32_t direction) {
  switch (direction) {
    case kCallMissed:
      return searchOptions.callMissed == 1;
    case kCallIncoming:
      return searchOptions.callIncoming == 1;
    case kCallOutgoing:
      return searchOptions.callOutgoing == 1;
    default:
      return false;
  }
}

// The calendar fields of a universal time in local time; all zero for a time the calendar
// cannot hold.
SystemTime LocalTimeOf(FileTime universal) {
  SystemTime local{};
  if (!FileTimeToSystemTime(InstalledCoreServices().UniversalToLocal(universal), local))
    local = SystemTime{};
  return local;
}

}  // namespace

void SearchCallHistory(char16_t* queryText) {
  // Cleared before the log is opened, so a log that cannot be opened leaves no hits of an earlier
  // search.
  callResultCount = 0;
  std::unique_ptr<OpenCallLog> log = InstalledCallLogService().Open();
  if (log == nullptr)
    return;

  FoldForComparison(queryText);
  // The name is folded as it is compared: the log's text is not ours to change.
  FoldingMatcher matcher;
  for (std::uint32_t position = 0; callResultCount < kCallResultCapacity; ++position) {
    if (!log->SeekFromBeginning(position))
      break;
    CallLogEntry entry{};
    entry.size = sizeof entry;
    if (!log->Read(entry))
      break;
    if (!DirectionSelected(entry.direction))
      continue;

    bool matches = false;
    if (entry.name != nullptr)
      matches = matcher.Contains(entry.name, queryText);
    if (!matches)
      matches = FindInPhoneNumber(entry.number, queryText) == 0;
    if (!matches)
      continue;

    CallResult& hit = callResults[callResultCount++];
    CopyText(hit.name, kCallTextUnits, entry.name != nullptr ? entry.name : u"");
    CopyText(hit.number, kCallTextUnits, entry.number);
    CopyText(hit.nameType, std::size(hit.nameType),
             entry.nameType != nullptr ? entry.nameType : u"");
    FormatCallPeriod(LocalTimeOf(entry.startTime), LocalTimeOf(entry.endTime), hit.timeText);
    // Records are reused from search to search, so text composed for an earlier hit in this slot
    // is emptied.
    hit.detailText[0] = 0;
  }
}

}  // namespace kovra
