/*
 * Runs the program as a single instance and empties the mail attachments folder. A start first
 * looks for a window with the program's title; when there is none, it derives the program folder,
 * clears the result tables and the page state, and only then opens the main page, whose result
 * becomes the exit code.
 */
#include "app/program.h"

#include "app/main_page.h"
#include "app/result_tables.h"
#include "core/program_folder.h"
#include "core/text.h"
#include "platform/core_services.h"
#include "platform/shell.h"
#include "platform/window_services.h"

namespace kovra {

int RunProgram() {
  Shell& shell = InstalledShell();
  if (TopWindow* running = shell.FindWindowByTitle(kProgramTitle)) {
    shell.BringForward(running);
    return 0;
  }
  char16_t modulePath[kModulePathUnits];
  InstalledCoreServices().GetModulePath(modulePath, kModulePathUnits);
  DeriveProgramFolder(modulePath);
  ClearResultTables();
  mainPageState = {};  // the page state of a new run
  MainPage page;
  return static_cast<int>(
      InstalledWindowServices().RunModalPage(ChooseTemplate(kMainPageLayout), nullptr, page));
}

void DeleteMailAttachments() {
  char16_t pattern[kFindNameUnits];
  CopyText(pattern, kMailAttachmentsFolder);
  AppendText(pattern, u"*");
  FindEntry entry;
  std::unique_ptr<FolderListing> listing = InstalledCoreServices().FindFirst(pattern, entry);
  if (listing == nullptr)
    return;
  do {
    // Both skips jump to the loop condition, so Next still moves on to the following entry.
    if ((entry.attributes & kFileAttributeDirectory) != 0)
      continue;
    if (TextEquals(entry.name, u".") || TextEquals(entry.name, u".."))
      continue;
    char16_t path[std::size(kMailAttachmentsFolder) + kFindNameUnits];
    CopyText(path, kMailAttachmentsFolder);
    AppendText(path, entry.name);
    InstalledCoreServices().DeleteFile(path);
  } while (listing->Next(entry));
}

}  // namespace kovra
