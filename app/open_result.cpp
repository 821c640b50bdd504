#include "app/open_result.h"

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

constexpr std::size_t kErrorTextUnits = 100;

// Opening a hit runs inside a session of the personal-information store, which shows the
// task, appointment and contact hits.
class PimSessionScope {
 public:
  PimSessionScope() { OpenPimSession(); }
  ~PimSessionScope() { ClosePimSession(); }
  PimSessionScope(const PimSessionScope&) = delete;
  PimSessionScope& operator=(const PimSessionScope&) = delete;
};

void BringCallLogForward() {
  Shell& shell = TheShell();
  if (TopWindow* callLog = shell.FindWindowByClass(kCallLogClass))
    shell.BringForward(callLog);
}

void DisplayMessage(const EntryId& entryId) {
  MailDisplayMessage(entryId.bytes, entryId.byteCount);
}

void OpenCombinedRow(Page& mainPage, std::int32_t row) {
  CombinedHit hit{};
  if (!FindCombinedHit(row, CombinedBlocksOf(mainPageState.hasPhone), hit))
    return;
  switch (hit.block) {
    case CombinedBlock::kDocuments:
      StartDeviceProgram(mainPage, kExplorerProgram, combinedResults[row].detailText);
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

void StartDeviceProgram(Page& owner, const char16_t* program, const char16_t* path) {
  Shell& shell = TheShell();
  if (shell.StartProgram(program, path))
    return;
  char16_t message[kErrorTextUnits];
  CopyText(message, u"Can't open the file!\nError ");
  AppendDecimal(message, shell.LastError());
  AppendText(message, u"!");
  Ui().ShowMessage(&owner, message, u"Error", MessageIcon::kError);
}

void OpenResult(Page& mainPage) {
  PimSessionScope session;
  std::int32_t row = Ui().GetSelectionMark(mainPage, RESULT_LIST);
  if (row < 0 || mainPageState.shownType == kNoShownType)
    return;
  switch (static_cast<SearchType>(mainPageState.shownType)) {
    case SearchType::kFileName:
      if (row < fileResultCount)
        StartDeviceProgram(mainPage, kExplorerProgram, fileResults[row].path);
      break;
    case SearchType::kHelp:
      if (row < helpResultCount)
        StartDeviceProgram(mainPage, kBrowserProgram, helpResults[row].path);
      break;
    case SearchType::kNote:
      if (row < noteResultCount)
        StartDeviceProgram(mainPage, kExplorerProgram, noteResults[row].path);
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
