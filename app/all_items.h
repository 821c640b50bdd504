#pragma once
// The blocks of an All Items run: the searches it runs and the order of its rows.

#include <array>
#include <cstdint>

#include "app/type_search.h"

namespace kovra {

enum class CombinedBlock : std::int32_t {
  kDocuments,
  kSms,  // with a phone line only
  kTasks,
  kAppointments,
  kContacts,
  kEmails,
  kCalls,  // with a phone line only
};

inline constexpr int kCombinedBlockCount = 7;

// The search of each block of an All Items run, in block order; null for a block that takes no
// part: SMS and calls without a phone line, and blocks whose search is not available.
using CombinedBlocks = std::array<const TypeSearch*, kCombinedBlockCount>;

CombinedBlocks CombinedBlocksOf(bool hasPhone);

}  // namespace kovra
