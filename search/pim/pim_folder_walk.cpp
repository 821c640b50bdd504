#include "search/pim/pim_folder_walk.h"

#include "match/case_policy.h"
#include "match/text_match.h"
#include "search/pim/pim_session.h"

namespace kovra {

void WalkPimFolder(PimFolderKind kind, PimItemVisitor& visitor) {
  if (OpenPimSession() == 0)
    return;
  {
    std::unique_ptr<PimFolder> folder = OpenDefaultFolder(kind);
    std::unique_ptr<PimItemCollection> items = folder ? folder->Items() : nullptr;
    if (items) {
      std::int32_t count = items->Count();
      for (std::int32_t position = 1; position <= count && visitor.WantsMore(); ++position) {
        if (PimItem* item = items->Item(position))
          visitor.Visit(*item, position);
      }
    }
  }
  ClosePimSession();
}

const char16_t* PimTextTester::Comparable(std::u16string_view text) {
  // Store texts are zero-terminated views; matched as they are when the case is kept.
  if (!FoldsCase())
    return text.data();
  folded_.assign(text);
  FoldForComparison(folded_.data());
  return folded_.c_str();
}

bool PimTextTester::Contains(std::u16string_view text, const char16_t* query) {
  return FindText(Comparable(text), query) == 0;
}

bool PimTextTester::ContainsInPhoneNumber(std::u16string_view text, const char16_t* query) {
  return FindInPhoneNumber(Comparable(text), query) == 0;
}

}  // namespace kovra
