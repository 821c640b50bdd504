#include "search/files/help_search.h"

#include "core/text.h"
#include "search/files/folder_walk.h"
#include "search/files/hit_table.h"
#include "search/files/name_compare.h"
#include "search/files/text_in_file.h"

namespace kovra {

HelpResult helpResults[kHelpResultCapacity];
std::int32_t helpResultCount = 0;

namespace {

class HelpSearch final : public FileVisitor {
 public:
  explicit HelpSearch(char16_t* queryText)
      : compare_(queryText), asciiEnding_(compare_.PrepareAsciiEnding(u".htm", u".HTM")) {}

  bool TableFull() const override { return table_.Full(); }

  void VisitFile(const char16_t* name, const char16_t* path, FolderListing& folder) override {
    if (TableFull())
      return;
    if (!compare_.NameEndsWith(name, u".htm", u".HTM"))
      return;
    // The content is read only when the name lacks the query; a result of 0 means the text was
    // found.
    if (!compare_.HoldsQuery(compare_.Compared(name)) &&
        FindTextInListedFile(folder, path, compare_.typedQuery()) != 0) {
      return;
    }
    table_.Add(name, path);
  }

  bool MayTakeAsciiName(const char* name, std::size_t length) const override {
    return compare_.AsciiNameEndsWith(name, length, asciiEnding_);
  }

 private:
  HitTable<HelpResult, kHelpResultCapacity> table_{helpResults, helpResultCount};
  NameCompare compare_;
  NameCompare::AsciiEnding asciiEnding_;
};

}  // namespace

void SearchHelp(const char16_t* rootFolder, char16_t* queryText) {
  HelpSearch search(queryText);
  FolderWalk(rootFolder, search);
}

}  // namespace kovra
