#pragma once
// The last block of an mbox the device took, to tell an mbox that only grew (its old bytes
// where they were, new messages after them) from one rewritten: only the first is read from
// where the last sync stopped.

#include <cstdint>
#include <filesystem>
#include <string>

#include "tools/sync/sync_state.h"

namespace kovra::sync {

// How much of an mbox's end is compared: more than a mail program rewrites of a message's
// flags in place, little to read.
inline constexpr std::int64_t kMboxTailBytes = 64 * 1024;

// The digest (SHA-256) of the file's bytes [end - kMboxTailBytes, end), or fewer at its start.
// False when they cannot be read whole.
bool ReadMboxTail(const std::filesystem::path& file, std::int64_t end, MboxTail& tail);

// Where to go on reading an mbox whose taken stamp and tail are given and which now has the
// stamp `now`: the end of the last read when the file only grew, 0 (read it whole) otherwise.
std::int64_t AppendedFrom(const std::filesystem::path& file, const FileStamp& taken,
                          const MboxTail& tail, const FileStamp& now);

}  // namespace kovra::sync
