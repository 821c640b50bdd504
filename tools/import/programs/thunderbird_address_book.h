#pragma once
// Thunderbird's address books: PROFILE/abook.sqlite (the personal address book) and
// abook-N.sqlite (the others), SQLite databases in WAL mode that keep each card as name and
// value pairs, its whole vCard among them. The layout is in docs/program-sources.md.

#include <filesystem>
#include <string>

#include "tools/import/pim/pim_items_read.h"

namespace kovra::import {

// Reads every card with the vCard reader, into read: its vCard as Thunderbird keeps it, or for
// a card kept before vCards were (no "_vCard" value), one made of its named values. Every card
// is known again by its id. False, with the reason, when the file is busy, half-written,
// damaged or not such an address book.
bool ReadThunderbirdAddressBook(const std::filesystem::path& file, PimItemsRead& read,
                                std::string& error);

}  // namespace kovra::import
