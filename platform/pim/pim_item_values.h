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
  // The source's own mark of how recent this copy is (a card's REV, an event's SEQUENCE and
  // LAST-MODIFIED), written so that a later copy sorts after an earlier one; empty when the
  // source gives none.
  std::string revision;
  std::array<std::u16string, kPimPropertyCount> texts;
  std::array<double, kPimPropertyCount> dates;
};

// True when a copy of the revision is older than a stored copy of the other: both are known and
// it sorts before. A copy without a revision is never older, so the later one read wins.
bool IsOlderRevision(const std::string& revision, const std::string& storedRevision);

// "digest:" and 16 hex digits of a hash of the values of the item's folder: the identity of an
// item whose source names it not. Equal values give equal digests; a digest alone proves no
// equality (compare with SameValues).
std::string ValuesDigest(const PimItemValues& item);

// The identity the store keeps for the item: its own, else its values' digest.
std::string StoredIdentityOf(const PimItemValues& item);

}  // namespace kovra::pim
