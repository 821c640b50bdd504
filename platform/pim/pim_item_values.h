#pragma once
// One item on its way into the personal-information store, and how the store knows it again.

#include <array>
#include <string>

#include "platform/pim_store.h"

namespace kovra::pim {

// The values of one item; properties left unset are stored empty (texts) or as kNoDateOle
// (dates).
struct PimItemValues {
  explicit PimItemValues(PimFolderKind folder) : kind(folder) { dates.fill(kNoDateOle); }

  void SetText(PimProperty property, std::u16string text) {
    texts[static_cast<std::size_t>(property)] = std::move(text);
  }
  void SetDate(PimProperty property, double oleDate) {
    dates[static_cast<std::size_t>(property)] = oleDate;
  }
  const std::u16string& Text(PimProperty property) const {
    return texts[static_cast<std::size_t>(property)];
  }
  double Date(PimProperty property) const { return dates[static_cast<std::size_t>(property)]; }

  // True when every property of the item's folder holds the same value in both.
  bool SameValues(const PimItemValues& other) const;

  PimFolderKind kind;
  // The name its source gives the item ("uid:" and the vCard or iCalendar UID, ...); empty
  // when the source gives none, and the item is then known by its values alone.
  std::string identity;
  std::array<std::u16string, kPimPropertyCount> texts;
  std::array<double, kPimPropertyCount> dates;
};

// "digest:" and 16 hex digits of a hash of the values of the item's folder: the identity of an
// item whose source names it not. Equal values give equal digests; a digest alone proves no
// equality (compare with SameValues).
std::string ValuesDigest(const PimItemValues& item);

// The identity the store keeps for the item: its own, else its values' digest.
std::string StoredIdentityOf(const PimItemValues& item);

}  // namespace kovra::pim
