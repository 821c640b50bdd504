// The file-system types: File Name, Help and Note, and the document step of All Items.

#include <iterator>
#include <memory>

#include "app/file_time_text.h"
#include "app/type_search.h"
#include "core/text.h"
#include "platform/core_services.h"
#include "search/files/document_search.h"
#include "search/files/file_search.h"
#include "search/files/help_search.h"
#include "search/files/note_search.h"

namespace kovra {
namespace {

// The root of the device's file system, where every file search starts.
constexpr const char16_t* kRootFolder = u"\\";

// The time and, for a file hit, the size of the hit's file, read at display time. A file that
// can no longer be opened, or whose path was cut to its field, leaves both texts empty; its
// row is still listed.
void ReadFileTexts(const char16_t* path, bool pathCut, char16_t* timeText, std::size_t timeUnits,
                   char16_t* sizeText = nullptr, std::size_t sizeUnits = 0) {
  timeText[0] = 0;
  if (sizeText != nullptr)
    sizeText[0] = 0;
  if (pathCut)
    return;
  std::unique_ptr<OpenFile> file = InstalledCoreServices().Open(path, FileOpenMode::kReadExisting);
  if (!file)
    return;
  if (sizeText != nullptr)
    AppendDecimal(sizeText, sizeUnits, file->Size());
  AppendFileTime(*file, timeText, timeUnits);
}

void RunFiles(char16_t* queryText) {
  SearchFiles(kRootFolder, queryText);
}

void ComposeFile(std::int32_t index) {
  FileResult& hit = fileResults[index];
  ReadFileTexts(hit.path, hit.pathCut, hit.timeText, std::size(hit.timeText), hit.sizeText,
                std::size(hit.sizeText));
  CopyText(hit.detailText, hit.kindLabel);
  AppendText(hit.detailText, u"  ");
  AppendText(hit.detailText, hit.timeText);
  AppendText(hit.detailText, u"  ");
  AppendText(hit.detailText, hit.sizeText);
  AppendText(hit.detailText, u" byte");
  AppendText(hit.detailText, u"  ");
  AppendText(hit.detailText, hit.path);
}

void RunHelp(char16_t* queryText) {
  SearchHelp(kRootFolder, queryText);
}

void ComposeHelp(std::int32_t index) {
  HelpResult& hit = helpResults[index];
  ReadFileTexts(hit.path, hit.pathCut, hit.timeText, std::size(hit.timeText));
  CopyText(hit.detailText, hit.path);
  AppendText(hit.detailText, u"  ");
  AppendText(hit.detailText, hit.timeText);
}

void RunNotes(char16_t* queryText) {
  SearchNotes(kRootFolder, queryText);
}

void ComposeNote(std::int32_t index) {
  NoteResult& hit = noteResults[index];
  ReadFileTexts(hit.path, hit.pathCut, hit.timeText, std::size(hit.timeText));
  CopyText(hit.detailText, u"Note  ");
  AppendText(hit.detailText, hit.timeText);
}

void RunDocuments(char16_t* queryText) {
  SearchDocuments(kRootFolder, queryText);
}

}  // namespace

const TypeSearch kFileNameSearch = {
    RunFiles,
    &fileResultCount,
    ComposeFile,
    [](std::int32_t i) -> const char16_t* { return fileResults[i].name; },
    [](std::int32_t i) -> const char16_t* { return fileResults[i].detailText; },
};

const TypeSearch kHelpSearch = {
    RunHelp,
    &helpResultCount,
    ComposeHelp,
    [](std::int32_t i) -> const char16_t* { return helpResults[i].name; },
    [](std::int32_t i) -> const char16_t* { return helpResults[i].detailText; },
};

const TypeSearch kNoteSearch = {
    RunNotes,
    &noteResultCount,
    ComposeNote,
    [](std::int32_t i) -> const char16_t* { return noteResults[i].name; },
    [](std::int32_t i) -> const char16_t* { return noteResults[i].detailText; },
};

const TypeSearch kDocumentSearch = {
    RunDocuments,
    &documentResultCount,
    [](std::int32_t) {},
    [](std::int32_t i) -> const char16_t* { return documentResults[i].name; },
    [](std::int32_t i) -> const char16_t* { return documentResults[i].path; },
};

}  // namespace kovra
