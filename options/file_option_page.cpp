#include "options/file_option_page.h"

#include <iterator>
#include <span>

#include "core/text.h"
#include "resources/resource_ids.h"

namespace kovra {
namespace {

// The seven flags, one of which must be on; the first five are the kinds of files.
constexpr CheckBinding kFileChecks[] = {
    {FILE_WORD_CHECK, &SearchOptions::fileWord},
    {FILE_EXCEL_CHECK, &SearchOptions::fileExcel},
    {FILE_POWERPOINT_CHECK, &SearchOptions::filePowerPoint},
    {FILE_PHOTO_CHECK, &SearchOptions::filePhoto},
    {FILE_VIDEO_MUSIC_CHECK, &SearchOptions::fileVideoMusic},
    {FILE_ALL_FILES_CHECK, &SearchOptions::fileAllFiles},
    {FILE_CUSTOM_TYPE_CHECK, &SearchOptions::fileCustomType},
};
constexpr std::span<const CheckBinding> kKindChecks = std::span(kFileChecks).first(5);

// "All Files" switches every other choice off; the type box switches the ending box. The
// check states stay as they are.
void EnableChoices(Page& page) {
  bool allFiles = InstalledWindowServices().IsChecked(page, FILE_ALL_FILES_CHECK);
  for (const CheckBinding& kind : kKindChecks)
    InstalledWindowServices().EnableControl(page, kind.id, !allFiles);
  InstalledWindowServices().EnableControl(page, FILE_CUSTOM_TYPE_CHECK, !allFiles);
  InstalledWindowServices().EnableControl(
      page, FILE_CUSTOM_TYPE_EDIT,
      !allFiles && InstalledWindowServices().IsChecked(page, FILE_CUSTOM_TYPE_CHECK));
}

// Holds typing and pasting to the box's characters, with the caret at the end.
void LimitEnding(Page& page) {
  char16_t text[kFileEndingBoxCharacters + 2];
  std::size_t length =
      InstalledWindowServices().GetText(page, FILE_CUSTOM_TYPE_EDIT, text, std::size(text));
  if (length <= kFileEndingBoxCharacters)
    return;
  text[kFileEndingBoxCharacters] = u'\0';
  InstalledWindowServices().SetText(page, FILE_CUSTOM_TYPE_EDIT, text);
  InstalledWindowServices().SetEditSelection(page, FILE_CUSTOM_TYPE_EDIT, kFileEndingBoxCharacters,
                                             kFileEndingBoxCharacters);
}

}  // namespace

FileOptionPage::FileOptionPage()
    : OptionPage({FILE_OPTION_PAGE_SQUARE, FILE_OPTION_PAGE_PORTRAIT, FILE_OPTION_PAGE_LANDSCAPE},
                 DONE_MENU_BAR) {}

void FileOptionPage::ShowOptions(Page& page) {
  ShowChecks(page, kFileChecks);
  char16_t ending[kFileCustomTypeTextUnits];
  CopyFileCustomTypeText(ending);
  InstalledWindowServices().SetText(page, FILE_CUSTOM_TYPE_EDIT, ending);
  EnableChoices(page);
}

bool FileOptionPage::OnNotify(Page& page, const Notification& notification) {
  switch (notification.id) {
    case FILE_ALL_FILES_CHECK:
    case FILE_CUSTOM_TYPE_CHECK:
      EnableChoices(page);
      return true;
    case FILE_CUSTOM_TYPE_EDIT:
      if (notification.code == NotifyCode::kEditUpdate)
        LimitEnding(page);
      return true;
    default:
      return false;
  }
}

bool FileOptionPage::StoreOptions(Page& page) {
  StoreChecks(page, kFileChecks);
  if (searchOptions.fileCustomType != 0) {
    // The record's field keeps the first 9 characters of the box.
    char16_t ending[kFileCustomTypeTextUnits];
    InstalledWindowServices().GetText(page, FILE_CUSTOM_TYPE_EDIT, ending, std::size(ending));
    CopyText(searchOptions.fileCustomTypeText, ending);
    if (ending[0] == u'\0') {
      ShowPrompt(page, u"Please input file type.", MessageIcon::kInformation);
      return false;
    }
  }
  if (!AnyFlagSet(kFileChecks)) {
    ShowPrompt(page, kInvalidChoiceText, MessageIcon::kInformation);
    return false;
  }
  return true;
}

}  // namespace kovra
