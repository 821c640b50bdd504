#pragma once
// The walk the three searches share: a session, a default folder, its collection, and every
// item at the positions 1 to the count in turn, for as long as the search wants more. Items
// that cannot be read are skipped; a store that cannot be opened gives no items. Everything
// is released and the session closed when the walk ends.

#include <cstdint>
#include <span>
#include <string_view>

#include "match/folding_matcher.h"
#include "platform/pim_store.h"

namespace kovra {

class PimItemVisitor {
 public:
  virtual ~PimItemVisitor() = default;
  // False when the search wants no more items (its table is full).
  virtual bool WantsMore() = 0;
  virtual void Visit(PimItem& item, std::int32_t position) = 0;
};

// `walked` names the properties the visitor reads of every item; it may read any other one.
void WalkPimFolder(PimFolderKind kind, std::span<const PimProperty> walked,
                   PimItemVisitor& visitor);

// Tests a store text against the query under the case policy, folding it as it is compared:
// the store's text is not changed. Made for one search.
class PimTextTester {
 public:
  // True when the query occurs in the text (FindText).
  bool Contains(std::u16string_view text, const char16_t* query);
  // True when the query occurs in the phone number (FindInPhoneNumber).
  bool ContainsInPhoneNumber(std::u16string_view text, const char16_t* query);

 private:
  FoldingMatcher matcher_;
};

}  // namespace kovra
