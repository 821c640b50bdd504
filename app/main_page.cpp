/*
 * Runs the main page, from filling the type list and menu to showing the hits of a search. OnInit
 * stores the page, the menu bar and the phone state in mainPageState, and the later handlers rely
 * on them. A new find text or type enables Go; OnGo copies the controls into searchRequest, runs
 * the blocking search and lets ShowHits turn the results into rows. selectedType follows the type
 * list while shownType stays with the last Go, so a hit is opened by the type that found it.
 */
#include "app/main_page.h"

#include "app/about_page.h"
#include "app/open_result.h"
#include "app/option_commands.h"
#include "app/phone_line.h"
#include "app/program.h"
#include "app/result_rows.h"
#include "app/search_dispatch.h"
#include "core/search_request.h"
#include "core/text.h"
#include "layout/menu_bar.h"
#include "layout/relayout_page.h"
#include "options/options_file.h"
#include "search/pim/pim_session.h"

namespace kovra {

MainPageState mainPageState;

namespace {

// The list position is the index into this table. All Items must stay first, because OnInit
// selects position 0 and sets selectedType to kAllItems.
constexpr SearchType kTypesWithPhone[] = {
    SearchType::kAllItems,    SearchType::kFileName,  SearchType::kSms,  SearchType::kTasks,
    SearchType::kAppointment, SearchType::kContact,   SearchType::kHelp, SearchType::kEmail,
    SearchType::kNote,        SearchType::kPhoneCall,
};

// The same order without SMS and Phone Call, so later positions shift: position 2 is SMS with a
// phone line and Tasks without one.
constexpr SearchType kTypesWithoutPhone[] = {
    SearchType::kAllItems, SearchType::kFileName, SearchType::kTasks, SearchType::kAppointment,
    SearchType::kContact,  SearchType::kHelp,     SearchType::kEmail, SearchType::kNote,
};

constexpr int kResultColumns = 2;
constexpr int kSubjectColumnPixels = 100;
constexpr int kAttributeColumnPixels = 500;

}  // namespace

int TypeListLength(bool hasPhone) {
  return hasPhone ? static_cast<int>(std::size(kTypesWithPhone))
                  : static_cast<int>(std::size(kTypesWithoutPhone));
}

// The position is not checked here; callers keep it from 0 to TypeListLength - 1 for the same
// hasPhone.
SearchType TypeAtPosition(bool hasPhone, int position) {
  return hasPhone ? kTypesWithPhone[position] : kTypesWithoutPhone[position];
}

OptionsCommandEntry OptionsCommandOf(SearchType type) {
  switch (type) {
    case SearchType::kFileName:
      return {FILE_OPTION_COMMAND, u"File Option", false};
    case SearchType::kSms:
      return {SMS_OPTION_COMMAND, u"SMS Option", false};
    case SearchType::kTasks:
      return {TASK_OPTION_COMMAND, u"Tasks Option", false};
    case SearchType::kAppointment:
      return {APPOINTMENT_OPTION_COMMAND, u"Appointment Option", false};
    case SearchType::kContact:
      return {CONTACT_OPTION_COMMAND, u"Contact Option", false};
    case SearchType::kEmail:
      return {EMAIL_OPTION_COMMAND, u"Email Option", false};
    case SearchType::kPhoneCall:
      return {CALL_OPTION_COMMAND, u"Phone Call Option", false};
    // These three types have no option page and share one grayed entry.
    case SearchType::kAllItems:
    case SearchType::kHelp:
    case SearchType::kNote:
      break;
  }
  return {NO_OPTIONS_COMMAND, u"Options", true};
}

int InsertResultRow(Page& page, int row, const char16_t* subject, const char16_t* attribute) {
  WindowServices& ui = InstalledWindowServices();
  int inserted = ui.InsertRow(page, RESULT_LIST, row, subject, attribute);
  ui.SetFullRowSelect(page, RESULT_LIST);
  return inserted;
}

void MainPage::SetGoEnabled(bool enabled) {
  InstalledShell().SetButtonEnabled(mainPageState.menuBar, GO_COMMAND, enabled);
}

// Replaces the popup's first item, the OptionsCommand, with the one of `type`.
void MainPage::PutOptionsCommand(SearchType type) {
  Shell& shell = InstalledShell();
  Menu* popup = shell.GetButtonMenu(mainPageState.menuBar, MENU_BUTTON);
  OptionsCommandEntry entry = OptionsCommandOf(type);
  // The old item is found by the command recorded at the last change, so optionsCommand may be
  // overwritten only after the removal. On the first call it still holds its default,
  // NO_OPTIONS_COMMAND.
  shell.RemoveMenuItem(popup, mainPageState.optionsCommand);
  shell.InsertMenuItem(popup, 0, entry.command, entry.text, entry.grayed);
  mainPageState.optionsCommand = entry.command;
}

void MainPage::OnInit(Page& page) {
  WindowServices& ui = InstalledWindowServices();
  mainPageState.page = &page;
  InstalledShell().InitFullScreenPage(page);
  // The bar has to be stored before PutOptionsCommand and SetGoEnabled run, as both work on
  // mainPageState.menuBar.
  mainPageState.menuBar = CreateMenuBar(page, MAIN_MENU_BAR);
  mainPageState.hasPhone = DeviceHasPhoneLine();
  // Loading comes first; saving before it would write the values in memory over the stored ones.
  LoadOptions();
  SaveOptions();  // so that option.dat exists after the first start

  for (int position = 0; position < TypeListLength(mainPageState.hasPhone); ++position) {
    ui.InsertListEntry(page, TYPE_LIST, position,
                       SearchTypeText(TypeAtPosition(mainPageState.hasPhone, position)));
  }
  ui.SetListSelection(page, TYPE_LIST, 0);
  mainPageState.selectedType = SearchType::kAllItems;

  PutOptionsCommand(SearchType::kAllItems);

  ui.InsertColumn(page, RESULT_LIST, 0, u"Subject", kSubjectColumnPixels);
  ui.InsertColumn(page, RESULT_LIST, kResultColumns - 1, u"Attribute", kAttributeColumnPixels);
  SetGoEnabled(false);
  ui.BringToForeground(page);
}

bool MainPage::OnCommand(Page& page, std::int32_t command) {
  switch (command) {
    case OK_COMMAND:
      SaveOptions();
      DeleteMailAttachments();
      InstalledWindowServices().EndPage(page, OK_COMMAND);
      InstalledWindowServices().SendClose(page);
      return true;
    case GO_COMMAND:
      OnGo(page);
      return true;
    case ABOUT_COMMAND:
      ShowAboutPage(page);
      return true;
    case USER_MANUAL_COMMAND:
      OpenUserManual(page);
      return true;
    default:
      // The option pages; 40012 opens none: it only ever stands grayed.
      return RunOptionsCommand(page, mainPageState.menuBar, command);
  }
}

bool MainPage::OnNotify(Page& page, const Notification& notification) {
  switch (notification.id) {
    case TYPE_LIST:
      OnTypeChange(page);
      return true;
    case FIND_EDIT:
      if (notification.code != NotifyCode::kEditUpdate)
        return false;
      OnFindTextChange(page);
      return true;
    case RESULT_LIST:
      if (notification.code == NotifyCode::kListClick ||
          (notification.code == NotifyCode::kListKeyDown &&
           (notification.key == kKeyEnter || notification.key == kKeyUp))) {
        OpenResult(page);
        return true;
      }
      return false;
    default:
      return false;
  }
}

void MainPage::OnSize(Page& page) {
  RelayoutPage(page, ChooseTemplate(kMainPageLayout));
}

bool MainPage::OnClose(Page&) {
  ClosePimSession();  // ending a session that is not open does no harm
  SaveOptions();
  DeleteMailAttachments();
  InstalledWindowServices().PostQuit(0);
  return true;
}

void MainPage::OnTypeChange(Page& page) {
  WindowServices& ui = InstalledWindowServices();
  int position = ui.GetListSelection(page, TYPE_LIST);
  char16_t findText[kFindEditUnits];
  ui.GetText(page, FIND_EDIT, findText, kFindEditUnits);
  // Keeps TypeAtPosition inside its table when the list reports no usable selection.
  if (position < 0 || position >= TypeListLength(mainPageState.hasPhone))
    return;
  SearchType type = TypeAtPosition(mainPageState.hasPhone, position);
  // Picking the same type again must not enable Go for a search that has already run.
  if (type == mainPageState.selectedType)
    return;
  PutOptionsCommand(type);
  mainPageState.selectedType = type;
  if (findText[0] != u'\0')
    SetGoEnabled(true);
}

void MainPage::OnFindTextChange(Page& page) {
  WindowServices& ui = InstalledWindowServices();
  char16_t findText[kFindEditUnits];
  ui.GetText(page, FIND_EDIT, findText, kFindEditUnits);
  if (findText[0] == u'\0') {
    // Forgetting the last text makes the same word count as a change when it is typed again after
    // clearing.
    mainPageState.lastQueryText[0] = u'\0';
    SetGoEnabled(false);
    return;
  }
  // An unchanged text leaves Go as it is, so it stays off after a search.
  if (TextEquals(findText, mainPageState.lastQueryText))
    return;
  // Stored before the cut. With 35 units, all 35 are stored, then SetText reports the 30-unit
  // text; it differs, is stored in turn and is short enough to end the round.
  CopyText(mainPageState.lastQueryText, findText);
  SetGoEnabled(true);
  if (TextLength(findText) > static_cast<std::size_t>(kFindEditCharacters)) {
    // Writing the cut text back reports a change again, which passes through here once more.
    // A cut inside a surrogate pair (an emoji as the 30th unit) keeps neither half of it.
    int kept = kFindEditCharacters;
    // The last kept unit is findText[29]; a high surrogate there lowers kept from 30 to 29.
    if (findText[kept - 1] >= 0xD800 && findText[kept - 1] <= 0xDBFF)
      --kept;
    findText[kept] = u'\0';
    ui.SetText(page, FIND_EDIT, findText);
    // Puts the caret after the kept text, so that typing goes on at its end.
    ui.SetEditSelection(page, FIND_EDIT, kept, kept);
  }
}

void MainPage::OnGo(Page& page) {
  WindowServices& ui = InstalledWindowServices();
  // Go stays off after the search too, until a new text, another type or a closed option page
  // enables it.
  SetGoEnabled(false);
  // shownType changes together with the removal of the old rows, so no earlier hit can be looked
  // up in the new type's table.
  mainPageState.shownType = static_cast<std::int32_t>(mainPageState.selectedType);
  ui.DeleteAllRows(page, RESULT_LIST);
  ui.GetText(page, FIND_EDIT, searchRequest.queryText, kQueryUnits);
  searchRequest.searchType = mainPageState.selectedType;
  if (searchRequest.queryText[0] == u'\0')
    return;

  // The search blocks the page: show that it runs before it starts.
  InstalledShell().LowerInputPanel();
  InsertResultRow(page, 0, u"Finding...", u"");
  // The text and type stay fixed while the search runs; both controls are enabled again once the
  // hits are listed.
  ui.EnableControl(page, FIND_EDIT, false);
  ui.EnableControl(page, TYPE_LIST, false);
  // Without this the "Finding..." row might not be drawn before RunSearch blocks the page.
  ui.Repaint(page);

  searchRequest.matchCase = ui.IsChecked(page, MATCH_CASE_CHECK) ? 1 : 0;
  RunSearch(searchRequest.searchType, searchRequest.queryText, mainPageState.hasPhone);
  ShowHits(page);

  ui.EnableControl(page, FIND_EDIT, true);
  ui.EnableControl(page, TYPE_LIST, true);
}

void MainPage::ShowHits(Page& page) {
  // This also removes the "Finding..." row.
  InstalledWindowServices().DeleteAllRows(page, RESULT_LIST);
  auto shown = static_cast<SearchType>(mainPageState.shownType);
  std::int32_t rows = ComposeRows(shown, mainPageState.hasPhone);
  for (std::int32_t row = 0; row < rows; ++row) {
    ResultRow texts = ResultRowAt(shown, row);
    // Each row goes in at its own index, because OpenResult uses the list row as the index into
    // the result table.
    InsertResultRow(page, row, texts.subject, texts.attribute);
  }
}

}  // namespace kovra
