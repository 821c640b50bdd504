#include "search/files/document_search.h"

#include "core/text.h"
#include "search/files/folder_walk.h"
#include "search/files/hit_table.h"
#include "search/files/name_compare.h"
#include "search/files/text_in_file.h"

namespace kovra {

DocumentResult documentResults[kDocumentResultCapacity];
std::int32_t documentResultCount = 0;

namespace {

class DocumentSearch final : public FileVisitor {
 public:
  explicit DocumentSearch(char16_t* queryText)
      : compare_(queryText), asciiEnding_(compare_.PrepareAsciiEnding(u".htm", u".HTM")) {}

  bool TableFull() const override { return table_.Full(); }

  void VisitFile(const char16_t* name, const char16_t* path, FolderListing& folder) override {
    if (TableFull())
      return;
    const char16_t* compared = compare_.Compared(name);
    if (!compare_.HoldsQuery(compared)) {
      if (!compare_.EndsWith(compared, u".htm", u".HTM"))
        return;
      if (FindTextInListedFile(folder, path, compare_.typedQuery()) != 0)
        return;
    }
    table_.Add(name, path);
  }

  bool MayTakeAsciiName(const char* name, std::size_t length) const override {
    return compare_.AsciiNameHoldsQuery(name, length) ||
           compare_.AsciiNameEndsWith(name, length, asciiEnding_);
  }

 private:
  HitTable<DocumentResult, kDocumentResultCapacity> table_{documentResults, documentResultCount};
  NameCompare compare_;
  NameCompare::AsciiEnding asciiEnding_;
};

}  // namespace

void SearchDocuments(const char16_t* rootFolder, char16_t* queryText) {
  DocumentSearch search(queryText);
  FolderWalk(rootFolder, search);
}

}  // namespace kovra
