/*
 * Hashes the block of an mbox that ends where the last read stopped and, once the stamps allow for
 * plain growth, compares it with the kept digest to choose between resuming there and starting
 * over.
 */
#include "tools/sync/mbox_tail.h"

#include <fcntl.h>
#include <glib.h>
#include <unistd.h>

#include <algorithm>
#include <memory>
#include <vector>

namespace kovra::sync {

bool ReadMboxTail(const std::filesystem::path& file, std::int64_t end, MboxTail& tail) {
  if (end <= 0)
    return false;
  const int fd = open(file.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
  if (fd < 0)
    return false;
  // An end of 100,000 gives a block from 34,464; an end of 5,000 gives one from 0.
  const std::int64_t begin = std::max<std::int64_t>(0, end - kMboxTailBytes);
  std::vector<unsigned char> block(static_cast<std::size_t>(end - begin));
  std::size_t got = 0;
  while (got < block.size()) {
    const ssize_t n = pread(fd, block.data() + got, block.size() - got,
                            static_cast<off_t>(begin + static_cast<std::int64_t>(got)));
    // An error or a file now shorter than `end` leaves the block unfilled, which the size check
    // below turns into false.
    if (n <= 0)
      break;
    got += static_cast<std::size_t>(n);
  }
  close(fd);
  if (got != block.size())
    return false;
  std::unique_ptr<GChecksum, decltype(&g_checksum_free)> checksum(g_checksum_new(G_CHECKSUM_SHA256),
                                                                  &g_checksum_free);
  g_checksum_update(checksum.get(), block.data(), static_cast<gssize>(block.size()));
  tail.end = end;
  tail.digest = g_checksum_get_string(checksum.get());
  return true;
}

std::int64_t AppendedFrom(const std::filesystem::path& file, const FileStamp& taken,
                          const MboxTail& tail, const FileStamp& now) {
  // The same file, grown past what was read, written no earlier than then.
  if (tail.end != taken.size || now.device != taken.device || now.inode != taken.inode ||
      now.size <= taken.size || now.modifiedNanoseconds < taken.modifiedNanoseconds)
    return 0;
  // Hashed at the old end, not the new one, so appended bytes cannot alter the digest; a failed
  // read also gives 0.
  MboxTail found;
  return ReadMboxTail(file, tail.end, found) && found.digest == tail.digest ? tail.end : 0;
}

}  // namespace kovra::sync
