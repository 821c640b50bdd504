#pragma once
// A reader of a compiled resource file (.res, as GNU windres writes it): a sequence of
// entries, each a header (data size, header size, type, name, version fields) followed by
// its data, both padded to 4 bytes. Types and names given as numbers are all this program
// uses; entries named by text are skipped.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string>
#include <vector>

namespace kovra {

class ResourceFile {
 public:
  // Indexes the entries; a damaged entry ends the index (entries before it stay usable).
  explicit ResourceFile(std::span<const std::uint8_t> data);

  // The data of a resource; empty when there is none of that type and number.
  std::span<const std::uint8_t> Find(std::uint16_t type, std::uint16_t id) const;

  // A string of the string tables (16 strings per block, block number id / 16 + 1); false
  // when the block or the string is missing.
  bool FindString(std::uint16_t id, std::u16string& text) const;

  std::size_t size() const { return entries_.size(); }

 private:
  struct Entry {
    std::uint16_t type;
    std::uint16_t id;
    std::span<const std::uint8_t> data;
  };
  std::vector<Entry> entries_;
};

}  // namespace kovra
