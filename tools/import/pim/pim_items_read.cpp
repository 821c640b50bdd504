#include "tools/import/pim/pim_items_read.h"

namespace kovra::import {

void PimItemsRead::Keep(ReadPimItem item) {
  if (!item.values.identity.empty()) {
    const std::string key = std::to_string(item.values.kind) + ' ' + item.values.identity;
    const auto [known, added] = positionOf_.emplace(key, items.size());
    if (!added) {
      ReadPimItem& earlier = items[known->second];
      notes.push_back(item.label + ": the same item as the " + earlier.label +
                      "; the later one is kept");
      earlier.values = std::move(item.values);
      return;
    }
  }
  items.push_back(std::move(item));
}

std::string_view WithoutByteOrderMark(std::string_view text) {
  if (text.starts_with("\xEF\xBB\xBF"))
    text.remove_prefix(3);
  return text;
}

}  // namespace kovra::import
