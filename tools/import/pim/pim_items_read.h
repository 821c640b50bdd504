#pragma once
// What a vCard or iCalendar reader made of one file: the items to store, each with the name a
// report gives it, and what it passed over.

#include <cstddef>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "platform/pim/pim_item_values.h"

namespace kovra::import {

struct ReadPimItem {
  pim::PimItemValues values;
  // How a report names the item: "VEVENT on line 12 (UID "x")", "card 3 (UID "y")".
  std::string label;
};

struct PimItemsRead {
  std::vector<ReadPimItem> items;
  // A property dropped or read only in part, an item skipped: one line each, naming the item.
  std::vector<std::string> notes;
  // Items that could not be stored at all (each named in the notes).
  std::size_t skipped = 0;

  // Keeps an item; one of the same identity read earlier from the file is replaced by it, in
  // its place, and the replacement noted.
  void Keep(ReadPimItem item);

 private:
  // The position in items of each identity kept, behind its folder kind.
  std::unordered_map<std::string, std::size_t> positionOf_;
};

// The text without a UTF-8 byte-order mark before it.
std::string_view WithoutByteOrderMark(std::string_view text);

}  // namespace kovra::import
