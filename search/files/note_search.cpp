#include "search/files/note_search.h"

#include "core/text.h"
#include "search/files/folder_walk.h"
#include "search/files/hit_table.h"
#include "search/files/name_compare.h"

namespace kovra {

NoteResult noteResults[kNoteResultCapacity];
std::int32_t noteResultCount = 0;

namespace {

class NoteSearch final : public FileVisitor {
 public:
  explicit NoteSearch(char16_t* queryText)
      : compare_(queryText), asciiEnding_(compare_.PrepareAsciiEnding(u".pwi", u".PWI")) {}

  bool TableFull() const override { return table_.Full(); }

  void VisitFile(const char16_t* name, const char16_t* path, FolderListing&) override {
    if (TableFull())
      return;
    if (!compare_.NameEndsWith(name, u".pwi", u".PWI"))
      return;
    if (!compare_.HoldsQuery(compare_.Compared(name)))
      return;
    table_.Add(name, path);
  }

  bool MayTakeAsciiName(const char* name, std::size_t length) const override {
    return compare_.AsciiNameEndsWith(name, length, asciiEnding_) &&
           compare_.AsciiNameHoldsQuery(name, length);
  }

 private:
  HitTable<NoteResult, kNoteResultCapacity> table_{noteResults, noteResultCount};
  NameCompare compare_;
  NameCompare::AsciiEnding asciiEnding_;
};

}  // namespace

void SearchNotes(const char16_t* rootFolder, char16_t* queryText) {
  NoteSearch search(queryText);
  FolderWalk(rootFolder, search);
}

}  // namespace kovra
