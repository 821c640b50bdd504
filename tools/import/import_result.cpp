/*
 * Builds refused results, adds up counts and words them as one line, where Summary has Counted put
 * the result's own noun in the singular or plural.
 */
#include "tools/import/import_result.h"

namespace kovra::import {

ImportCounts& ImportCounts::operator+=(const ImportCounts& other) {
  imported += other.imported;
  updated += other.updated;
  unchanged += other.unchanged;
  skipped += other.skipped;
  return *this;
}

ImportResult ImportResult::Refused(std::string why) {
  ImportResult result;
  result.ok = false;
  result.reason = std::move(why);
  return result;
}

ImportResult ImportResult::StoreFailed(std::string why) {
  ImportResult result = Refused(std::move(why));
  result.storeFailed = true;
  return result;
}

std::string Counted(std::size_t count, std::string_view singular) {
  std::string text = std::to_string(count) + ' ' + std::string(singular);
  // Zero takes the plural too, as in "0 contacts"; the text ends with the noun, so its last letter
  // decides the ending.
  if (count != 1) {
    // "entry" → "entries"; every other noun the importers count takes an "s".
    if (text.size() > 1 && text.back() == 'y')
      text.replace(text.size() - 1, 1, "ies");
    else
      text += 's';
  }
  return text;
}

std::string Summary(const ImportResult& result) {
  const ImportCounts& counts = result.counts;
  std::string text = Counted(counts.imported, result.item) + " imported";
  // Appends a part only when its count is not zero: 0 imported and 5 unchanged give "0 contacts
  // imported, 5 unchanged".
  const auto part = [&text](std::size_t count, std::string_view what) {
    if (count != 0)
      text += ", " + std::to_string(count) + ' ' + std::string(what);
  };
  part(counts.updated, "updated");
  part(counts.unchanged, "unchanged");
  part(counts.skipped, "skipped");
  return text;
}

}  // namespace kovra::import
