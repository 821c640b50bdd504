/*
 * Opens the marked row of the result list in the program or store that can show it. OpenResult
 * picks the result table by shownType and checks the row against that table's count; an All Items
 * row is first traced back to its block and record by FindCombinedHit. Files then go to a device
 * program, messages and personal items are displayed by their stored identity, and for calls the
 * call log window is brought forward. A file that cannot be opened ends in ShowOpenError.
 */
#include "app/open_result.h"

#include <cerrno>

#include "app/all_items.h"
#include "app/main_page.h"
#include "app/result_rows.h"
#include "app/result_tables.h"
#include "core/text.h"
#include "platform/message_store.h"
#include "platform/shell.h"
#include "search/pim/pim_session.h"

namespace kovra {
namespace {

// Ample for the longest message: 27 units of fixed text, up to 10 digits, the "!" and the null
// make 39.
constexpr std::size_t kErrorTextUnits = 100;

// Opening a hit runs inside a session of the personal-information store, which shows the
// task, appointment and contact hits.
class PimSessionScope {
 public:
  // The destructor ends the session on every return path of OpenResult, the early ones included.
  // Copying is deleted because a copy would end the session a second time.
  PimSessionScope() { OpenPimSession(); }
  ~PimSessionScope() { ClosePimSession(); }
  PimSessionScope(const PimSessionScope&) = delete;
  PimSessionScope& operator=(const PimSessionScope&) = delete;
};

// Does nothing when no call log window is found.
void BringCallLogForward() {
  Shell& shell = InstalledShell();
  if (TopWindow* callLog = shell.FindWindowByClass(kCallLogClass))
    shell.BringForward(callLog);
}

void DisplayMessage(const EntryId& entryId) {
  MailDisplayMessage(entryId.bytes, entryId.byteCount);
}

// Opens a file hit in a device program. A path cut to its field may name another file: it is
// never opened, and the box tells that the file cannot be.
void OpenFileHit(Page& mainPage, const char16_t* program, const char16_t* path, bool pathCut) {
  if (pathCut) {
    // No start was tried, so there is no platform error to report; the errno constant stands in
    // the box instead.
    ShowOpenError(mainPage, ENAMETOOLONG);
    return;
  }
  StartDeviceProgram(mainPage, program, path);
}

// The row counts through all blocks together, while recordIndex counts within the one block's own
// table. The blocks are rebuilt from the same hasPhone that OnGo searched with, so that rows and
// records match.
void OpenCombinedRow(Page& mainPage, std::int32_t row) {
  CombinedHit hit{};
  if (!FindCombinedHit(row, CombinedBlocksOf(mainPageState.hasPhone), hit))
    return;
  switch (hit.block) {
    case CombinedBlock::kDocuments:
      OpenFileHit(mainPage, kExplorerProgram, combinedResults[row].detailText,
                  documentResults[hit.recordIndex].pathCut);
      break;
    case CombinedBlock::kSms:
      DisplayMessage(smsResults[hit.recordIndex].entryId);
      break;
    case CombinedBlock::kEmails:
      DisplayMessage(emailResults[hit.recordIndex].entryId);
      break;
    case CombinedBlock::kCalls:
      BringCallLogForward();
      break;
    case CombinedBlock::kTasks:
      DisplayPimItem(kPimFolderTasks, taskResults[hit.recordIndex].itemIndex);
      break;
    case CombinedBlock::kAppointments:
      DisplayPimItem(kPimFolderCalendar, appointmentResults[hit.recordIndex].itemIndex);
      break;
    case CombinedBlock::kContacts:
      DisplayPimItem(kPimFolderContacts, contactResults[hit.recordIndex].itemIndex);
      break;
  }
}

}  // namespace

void ShowOpenError(Page& owner, std::uint32_t error) {
  char16_t message[kErrorTextUnits];
  CopyText(message, u"Can't open the file!\nError ");
  AppendDecimal(message, error);
  AppendText(message, u"!");
  InstalledWindowServices().ShowMessage(&owner, message, u"Error", MessageIcon::kError);
}

void StartDeviceProgram(Page& owner, const char16_t* program, const char16_t* path) {
  Shell& shell = InstalledShell();
  if (shell.StartProgram(program, path))
    return;
  // LastError is read straight after the failed start, before another platform call can replace
  // it.
  ShowOpenError(owner, shell.LastError());
}

void OpenResult(Page& mainPage) {
  PimSessionScope session;
  std::int32_t row = InstalledWindowServices().GetSelectionMark(mainPage, RESULT_LIST);
  // A negative row means that nothing is marked, and before the first Go there is no table to look
  // in.
  if (row < 0 || mainPageState.shownType == kNoShownType)
    return;
  // shownType and not selectedType: the user may have picked another type while the old hits are
  // still listed.
  switch (static_cast<SearchType>(mainPageState.shownType)) {
    case SearchType::kFileName:
      if (row < fileResultCount)
        OpenFileHit(mainPage, kExplorerProgram, fileResults[row].path, fileResults[row].pathCut);
      break;
    case SearchType::kHelp:
      if (row < helpResultCount)
        OpenFileHit(mainPage, kBrowserProgram, helpResults[row].path, helpResults[row].pathCut);
      break;
    case SearchType::kNote:
      if (row < noteResultCount)
        OpenFileHit(mainPage, kExplorerProgram, noteResults[row].path, noteResults[row].pathCut);
      break;
    case SearchType::kEmail:
      if (row < emailResultCount)
        DisplayMessage(emailResults[row].entryId);
      break;
    case SearchType::kSms:
      if (row < smsResultCount)
        DisplayMessage(smsResults[row].entryId);
      break;
    case SearchType::kPhoneCall:
      // Needs no row check, since no call record is read.
      BringCallLogForward();
      break;
    case SearchType::kAllItems:
      if (row < combinedResultCount)
        OpenCombinedRow(mainPage, row);
      break;
    case SearchType::kTasks:
      if (row < taskResultCount)
        DisplayPimItem(kPimFolderTasks, taskResults[row].itemIndex);
      break;
    case SearchType::kAppointment:
      if (row < appointmentResultCount)
        DisplayPimItem(kPimFolderCalendar, appointmentResults[row].itemIndex);
      break;
    case SearchType::kContact:
      if (row < contactResultCount)
        DisplayPimItem(kPimFolderContacts, contactResults[row].itemIndex);
      break;
  }
}

}  // namespace kovra
