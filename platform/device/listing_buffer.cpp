#include "platform/device/listing_buffer.h"

#include <utility>
#include <vector>

namespace kovra {
namespace {

// Never more than a walk's deepest level plus the listings open beside it; each thread keeps
// its own, so no lock is taken.
std::vector<std::unique_ptr<char[]>>& KeptBuffers() {
  thread_local std::vector<std::unique_ptr<char[]>> kept;
  return kept;
}

}  // namespace

ListingBuffer::ListingBuffer() {
  auto& kept = KeptBuffers();
  if (kept.empty()) {
    bytes_ = std::make_unique<char[]>(kListingBufferBytes + kListingBufferSlack);
  } else {
    bytes_ = std::move(kept.back());
    kept.pop_back();
  }
}

ListingBuffer::~ListingBuffer() {
  try {
    KeptBuffers().push_back(std::move(bytes_));
  } catch (...) {
    // No room to keep it: the buffer is freed instead.
  }
}

}  // namespace kovra
