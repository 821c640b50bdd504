/*
 * Brackets one pass over a default folder with a store session, handing readable items to a
 * visitor by position, and passes text tests on to a matcher.
 */
#include "search/pim/pim_folder_walk.h"

#include "search/pim/pim_session.h"

namespace kovra {

void WalkPimFolder(PimFolderKind kind, std::span<const PimProperty> walked,
                   PimItemVisitor& visitor) {
  if (OpenPimSession() == 0)
    return;
  {
    std::unique_ptr<PimFolder> folder = OpenDefaultFolder(kind);
    std::unique_ptr<PimItemCollection> items = folder ? folder->Items(walked) : nullptr;
    if (items) {
      std::int32_t count = items->Count();
      for (std::int32_t position = 1; position <= count && visitor.WantsMore(); ++position) {
        if (PimItem* item = items->Item(position))
          visitor.Visit(*item, position);
      }
    }
  }
  // The inner block has ended, so the collection and then the folder are gone before the store may
  // be logged off.
  ClosePimSession();
}

bool PimTextTester::Contains(std::u16string_view text, const char16_t* query) {
  return matcher_.Contains(text.data(), query);
}

bool PimTextTester::ContainsInPhoneNumber(std::u16string_view text, const char16_t* query) {
  return matcher_.ContainsInPhoneNumber(text.data(), query);
}

}  // namespace kovra
