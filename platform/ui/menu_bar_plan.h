#pragma once
// What a page's soft-key menu bar holds, read from the resources without making a widget: a
// bar made from a menu has one key per top-level item; a bar made from its own data has the
// keys the data lists, with texts from the string table and popups from the data's menu.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/menu_resource.h"

namespace kovra {

class ResourceFile;

struct PlannedKey {
  std::int32_t command = 0;  // or the button id of a key that opens a popup
  std::u16string text;
  bool enabled = true;
  std::optional<std::vector<MenuItemData>> popup;  // the items of the popup it opens

  bool operator==(const PlannedKey&) const = default;
};

// The keys of the bar in `resourceId` (a menu when `fromMenu`, else menu bar data); nullopt
// when the resources cannot make the bar: a resource missing or damaged, a key's text missing,
// or a key's popup not a popup of the menu.
std::optional<std::vector<PlannedKey>> PlanMenuBar(const ResourceFile& resources,
                                                   std::uint16_t resourceId, bool fromMenu);

}  // namespace kovra
