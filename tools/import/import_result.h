#pragma once
// What one importer made of one source: whether it was taken at all, and if so what became of
// its items. Every importer answers with this, so that import and sync report alike.

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace kovra::import {

// How the items of a source that was taken fared in the store.
struct ImportCounts {
  std::size_t imported = 0;   // new to the store
  std::size_t updated = 0;    // already there under the same identity, changed in place
  std::size_t unchanged = 0;  // already there as they are
  std::size_t skipped = 0;    // could not be stored at all; each is named in the notes

  ImportCounts& operator+=(const ImportCounts& other);
  std::size_t Total() const { return imported + updated + unchanged + skipped; }
};

struct ImportResult {
  // False when the source was refused whole: nothing of it reached a store.
  bool ok = false;
  // Why it was refused, when it was.
  std::string reason;
  // The refusal came from a store that could not be written, not from the file: the same file
  // may well be taken next time.
  bool storeFailed = false;
  // What kind of item the counts count ("contact", "message", ...): the singular noun.
  std::string item = "item";
  ImportCounts counts;
  // One line each: an item skipped (by line or identity, and why), a property dropped, a file
  // passed over. Reported with the source, never fatal.
  std::vector<std::string> notes;
  // An mbox read while a writer was at work on it: where the message it may not have finished
  // begins. What precedes was read; the next read begins there. -1 when the file was read to
  // its end.
  std::int64_t unreadFrom = -1;

  static ImportResult Refused(std::string why);
  // A refusal by a store that could not be written.
  static ImportResult StoreFailed(std::string why);
};

// "1 contact", "2 contacts": a count with its noun in the plural it needs.
std::string Counted(std::size_t count, std::string_view singular);

// The one-line summary of a source taken: "3 contacts imported, 1 updated, 2 unchanged,
// 1 skipped" (the parts that are zero left out, except "0 <items> imported" when all are).
std::string Summary(const ImportResult& result);

}  // namespace kovra::import
