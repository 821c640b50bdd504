#include "search/files/file_search.h"

#include <iterator>

#include "core/text.h"
#include "match/case_policy.h"
#include "match/text_match.h"
#include "options/search_options.h"
#include "search/files/file_extension.h"
#include "search/files/folder_walk.h"
#include "search/files/hit_table.h"
#include "search/files/name_compare.h"

namespace kovra {

FileResult fileResults[kFileResultCapacity];
std::int32_t fileResultCount = 0;

namespace {

// One row of the kind table: the endings of one kind, as written with match case on and off.
struct FileKind {
  std::int32_t SearchOptions::*option;
  const char16_t* label;
  const char16_t* lowerEndings[4];
  const char16_t* upperEndings[4];
};

// Tested in this order; the first kind that accepts a file decides its label.
constexpr FileKind kFileKinds[] = {
    {&SearchOptions::fileWord, u"Word", {u".doc", u".psw"}, {u".DOC", u".PSW"}},
    {&SearchOptions::fileExcel, u"Excel", {u".xls", u".pxl"}, {u".XLS", u".PXL"}},
    {&SearchOptions::filePowerPoint, u"Power Point", {u".ppt"}, {u".PPT"}},
    {&SearchOptions::filePhoto,
     u"Photo",
     {u".bmp", u".jpg", u".gif", u".png"},
     {u".BMP", u".JPG", u".GIF", u".PNG"}},
    {&SearchOptions::fileVideoMusic, u"Video", {u".avi", u".mpeg"}, {u".AVI", u".MPEG"}},
    {&SearchOptions::fileVideoMusic,
     u"Music",
     {u".mp3", u".wma", u".wav"},
     {u".MP3", u".WMA", u".WAV"}},
};

class FileNameSearch final : public FileVisitor {
 public:
  explicit FileNameSearch(char16_t* queryText) : compare_(queryText) {
    // The ending typed by the user keeps its case in the options; the search folds a copy.
    CopyFileCustomTypeText(customEnding_);
    FoldForComparison(customEnding_);
    for (std::size_t k = 0; k < std::size(kFileKinds); ++k) {
      for (std::size_t i = 0; i < 4 && kFileKinds[k].lowerEndings[i] != nullptr; ++i) {
        asciiEndings_[k][i] = compare_.PrepareAsciiEnding(kFileKinds[k].lowerEndings[i],
                                                          kFileKinds[k].upperEndings[i]);
      }
    }
  }

  bool TableFull() const override { return table_.Full(); }

  void VisitFile(const char16_t* name, const char16_t* path, FolderListing&) override {
    if (TableFull())
      return;
    const char16_t* compared = compare_.Compared(name);
    if (!compare_.HoldsQuery(compared))
      return;
    const char16_t* label = KindLabel(compared, path);
    if (label == nullptr)
      return;
    CopyText(table_.Add(name, path).kindLabel, label);
  }

  bool MayTakeAsciiName(const char* name, std::size_t length) const override {
    if (!compare_.AsciiNameHoldsQuery(name, length))
      return false;
    // "All Files" and a typed ending take names the kind table does not: those are left to
    // the tests on units.
    if (searchOptions.fileAllFiles != 0 || searchOptions.fileCustomType != 0)
      return true;
    for (std::size_t k = 0; k < std::size(kFileKinds); ++k) {
      if (searchOptions.*kFileKinds[k].option == 0)
        continue;
      for (std::size_t i = 0; i < 4 && kFileKinds[k].lowerEndings[i] != nullptr; ++i) {
        if (compare_.AsciiNameEndsWith(name, length, asciiEndings_[k][i]))
          return true;
      }
    }
    return false;
  }

 private:
  // The label of the first enabled kind that accepts the file, or null.
  const char16_t* KindLabel(const char16_t* compared, const char16_t* path) const {
    for (const FileKind& kind : kFileKinds) {
      if (searchOptions.*kind.option == 0)
        continue;
      for (std::size_t i = 0; i < 4 && kind.lowerEndings[i] != nullptr; ++i) {
        if (compare_.EndsWith(compared, kind.lowerEndings[i], kind.upperEndings[i])) {
          return kind.label;
        }
      }
    }
    if (searchOptions.fileAllFiles != 0)
      return FileExtensionOf(path);
    if (searchOptions.fileCustomType != 0 && MatchSuffix(compared, customEnding_) == 1) {
      return FileExtensionOf(path);
    }
    return nullptr;
  }

  HitTable<FileResult, kFileResultCapacity> table_{fileResults, fileResultCount};
  NameCompare compare_;
  char16_t customEnding_[kFileCustomTypeTextUnits];
  // The kind table's endings, row for row, for the test on ASCII names.
  NameCompare::AsciiEnding asciiEndings_[std::size(kFileKinds)][4] = {};
};

}  // namespace

void SearchFiles(const char16_t* rootFolder, char16_t* queryText) {
  if (searchOptions.fileAllFiles != 0) {
    searchOptions.fileWord = 0;
    searchOptions.fileExcel = 0;
    searchOptions.filePowerPoint = 0;
    searchOptions.filePhoto = 0;
    searchOptions.fileVideoMusic = 0;
    searchOptions.fileCustomType = 0;
  }
  FileNameSearch search(queryText);
  FolderWalk(rootFolder, search);
}

}  // namespace kovra
