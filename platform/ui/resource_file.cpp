/*
 * Walks a compiled resource file once, at construction, and records where the data of each
 * numbered entry lies; lookups then search that index in file order. The index holds views into
 * the caller's bytes, so those bytes must outlive the object and the spans it hands out. String
 * lookup builds on entry lookup: it finds the block, then reads through it.
 */
#include "platform/ui/resource_file.h"

#include "platform/dialog_template/dialog_template.h"

namespace kovra {
namespace {

inline constexpr std::uint16_t kStringType = 6;

std::uint32_t ReadU32At(std::span<const std::uint8_t> data, std::size_t at) {
  return static_cast<std::uint32_t>(data[at]) | (static_cast<std::uint32_t>(data[at + 1]) << 8) |
         (static_cast<std::uint32_t>(data[at + 2]) << 16) |
         (static_cast<std::uint32_t>(data[at + 3]) << 24);
}

std::size_t Padded(std::size_t size) {
  return (size + 3) & ~static_cast<std::size_t>(3);
}

}  // namespace

ResourceFile::ResourceFile(std::span<const std::uint8_t> data) {
  std::size_t at = 0;
  while (data.size() - at >= 8) {
    std::uint32_t dataSize = ReadU32At(data, at);
    std::uint32_t headerSize = ReadU32At(data, at + 4);
    // Comparing with what is left, instead of adding the two sizes, keeps huge values from
    // wrapping; the minimum of 8 does the same for headerSize - 8 below.
    if (headerSize < 8 || headerSize > data.size() - at ||
        dataSize > data.size() - at - headerSize) {
      break;
    }
    TemplateCursor header(data.subspan(at + 8, headerSize - 8));
    bool typeIsNumber = false;
    bool nameIsNumber = false;
    std::uint16_t type = 0;
    std::uint16_t id = 0;
    std::u16string ignoredText;
    if (!header.ReadField(typeIsNumber, type, ignoredText) ||
        !header.ReadField(nameIsNumber, id, ignoredText)) {
      break;
    }
    // The first entry of a .res file is an empty marker of type 0.
    if (typeIsNumber && nameIsNumber && type != 0) {
      entries_.push_back({type, id, data.subspan(at + headerSize, dataSize)});
    }
    // A 32-byte header with 5 bytes of data at offset 0 ends at 37, so the next entry starts at
    // 40. This entry is already indexed, so a last one without padding still counts.
    std::size_t next = Padded(at + headerSize + dataSize);
    if (next <= at || next > data.size())
      break;
    at = next;
  }
}

std::span<const std::uint8_t> ResourceFile::Find(std::uint16_t type, std::uint16_t id) const {
  for (const Entry& entry : entries_) {
    if (entry.type == type && entry.id == id)
      return entry.data;
  }
  return {};
}

bool ResourceFile::FindString(std::uint16_t id, std::u16string& text) const {
  std::span<const std::uint8_t> block = Find(kStringType, static_cast<std::uint16_t>(id / 16 + 1));
  if (block.empty())
    return false;
  TemplateCursor cursor(block);
  // Strings vary in length, so those before the wanted one must be read too: id 37 is in block 3
  // at index 5, reached after five others. An empty slot counts as missing.
  for (int index = 0; index <= id % 16; ++index) {
    std::uint16_t length = 0;
    if (!cursor.ReadU16(length))
      return false;
    text.clear();
    for (std::uint16_t unit = 0; unit < length; ++unit) {
      std::uint16_t value = 0;
      if (!cursor.ReadU16(value))
        return false;
      text.push_back(static_cast<char16_t>(value));
    }
  }
  return !text.empty();
}

}  // namespace kovra
