#pragma once
// The fixed table of hits that the file searches fill, with paths cut and marked safely.

#include <cstdint>
#include <iterator>

#include "core/text.h"

namespace kovra {

// A search's static table of hits: records holding at least a `name` and a `path`, filled from
// index `count` upwards until the table is full.
template <typename Record, std::int32_t Capacity>
class HitTable {
 public:
  HitTable(Record (&records)[Capacity], std::int32_t& count) : records_(records), count_(count) {}

  bool Full() const { return count_ >= Capacity; }

  // Takes the next record for a hit, with its name and path; the texts composed for display
  // start empty. A path too long for its field is cut and marked: cut, it may name another
  // file, so nothing is read or opened by it. The table must not be full.
  Record& Add(const char16_t* name, const char16_t* path) {
    Record& hit = records_[count_++];
    hit = {};
    CopyText(hit.name, name);
    CopyText(hit.path, path);
    hit.pathCut = TextLengthWithin(path, std::size(hit.path)) >= std::size(hit.path);
    return hit;
  }

 private:
  Record (&records_)[Capacity];
  std::int32_t& count_;
};

}  // namespace kovra
