/*
 * Decides whether two items hold the same values, and which name an item is stored under. An item
 * without an identity of its own is named by a digest of its folder's properties, taken in the
 * order PimFolderProperties lists them. That order and the byte layout therefore shape identities
 * already kept in store files, and changing either would stop stored items from being found.
 */
#include "platform/pim/pim_item_values.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

namespace kovra::pim {
namespace {

// FNV-1a, 64 bits.
class Digest {
 public:
  // Little-endian, whatever the host: the digests are kept in the store file.
  void Add(std::uint64_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) {
      // Lowest byte first: Add(0x0102, 2) takes in 0x02, then 0x01.
      hash_ ^= (value >> (8 * i)) & 0xFF;
      hash_ *= 1099511628211ull;
    }
  }
  std::uint64_t Value() const { return hash_; }

 private:
  std::uint64_t hash_ = 14695981039346656037ull;
};

}  // namespace

bool PimItemValues::SameValues(const PimItemValues& other) const {
  if (kind != other.kind)
    return false;
  for (const PimPropertyInfo& info : PimFolderProperties(kind)) {
    if (info.isDate ? Date(info.property) != other.Date(info.property)
                    : Text(info.property) != other.Text(info.property)) {
      return false;
    }
  }
  return true;
}

std::string ValuesDigest(const PimItemValues& item) {
  Digest digest;
  for (const PimPropertyInfo& info : PimFolderProperties(item.kind)) {
    if (info.isDate) {
      const double date = item.Date(info.property);
      std::uint64_t bits = 0;
      std::memcpy(&bits, &date, sizeof bits);
      digest.Add(bits, 8);
    } else {
      const std::u16string& text = item.Text(info.property);
      // The length first, so that moving a character between two fields changes the digest.
      digest.Add(text.size(), 8);
      for (char16_t unit : text)
        digest.Add(unit, 2);
    }
  }
  char hex[17];
  std::snprintf(hex, sizeof hex, "%016llx", static_cast<unsigned long long>(digest.Value()));
  return std::string("digest:") + hex;
}

// The comparison is by characters, not by number: "10" sorts before "9", so numbers in a revision
// need equal width.
bool IsOlderRevision(const std::string& revision, const std::string& storedRevision) {
  return !revision.empty() && !storedRevision.empty() && revision < storedRevision;
}

std::string StoredIdentityOf(const PimItemValues& item) {
  return item.identity.empty() ? ValuesDigest(item) : item.identity;
}

}  // namespace kovra::pim
