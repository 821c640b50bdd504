/*
 * Fills the block table by position, so the entries must stand in CombinedBlock order; without a
 * phone line, SMS and calls are null.
 */
#include "app/all_items.h"

namespace kovra {

CombinedBlocks CombinedBlocksOf(bool hasPhone) {
  return {
      &kDocumentSearch,
      hasPhone ? TypeSearchOf(SearchType::kSms) : nullptr,
      TypeSearchOf(SearchType::kTasks),
      TypeSearchOf(SearchType::kAppointment),
      TypeSearchOf(SearchType::kContact),
      TypeSearchOf(SearchType::kEmail),
      hasPhone ? TypeSearchOf(SearchType::kPhoneCall) : nullptr,
  };
}

}  // namespace kovra
