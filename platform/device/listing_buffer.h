#pragma once
// The buffers that folder listings read their entries into. A walk holds one listing open per
// level of depth, so the buffers are kept for reuse when a listing ends: a walk allocates one
// per level of its deepest path, not one per folder.

#include <cstddef>
#include <memory>

namespace kovra {

inline constexpr std::size_t kListingBufferBytes = 32 * 1024;
// Zero bytes after the kListingBufferBytes a listing reads into, so that a name can be read a
// word at a time up to its end, which may lie within the last word of the buffer.
inline constexpr std::size_t kListingBufferSlack = 8;

class ListingBuffer {
 public:
  // Takes a kept buffer of kListingBufferBytes and its slack, or a new one, zeroed.
  ListingBuffer();
  // Gives the buffer back to be kept for the next listing of this thread.
  ~ListingBuffer();
  ListingBuffer(const ListingBuffer&) = delete;
  ListingBuffer& operator=(const ListingBuffer&) = delete;

  char* bytes() { return bytes_.get(); }

 private:
  std::unique_ptr<char[]> bytes_;
};

}  // namespace kovra
