/*
 * Turns menu or menu bar resources into a flat list of planned keys. PlanMenuBar takes one of two
 * paths: a menu's own top-level items, or a button table joined with string texts and the popups
 * of a second resource. A missing piece gives nullopt, so the caller gets no half-made bar.
 */
#include "platform/ui/menu_bar_plan.h"

#include "platform/ui/resource_file.h"
#include "platform/window_services.h"

namespace kovra {
namespace {

std::optional<std::vector<MenuItemData>> MenuOf(const ResourceFile& resources, std::uint16_t id) {
  return ParseMenu(resources.Find(static_cast<std::uint16_t>(ResourceType::kMenu), id));
}

}  // namespace

std::optional<std::vector<PlannedKey>> PlanMenuBar(const ResourceFile& resources,
                                                   std::uint16_t resourceId, bool fromMenu) {
  std::vector<PlannedKey> keys;
  if (fromMenu) {
    std::optional<std::vector<MenuItemData>> menu = MenuOf(resources, resourceId);
    if (!menu)
      return std::nullopt;
    for (MenuItemData& item : *menu) {
      if (item.separator)
        continue;
      PlannedKey key{item.command, std::move(item.text), !item.grayed, std::nullopt};
      if (item.isPopup)
        key.popup = std::move(item.items);
      keys.push_back(std::move(key));
    }
    return keys;
  }
  std::optional<MenuBarData> data =
      ParseMenuBarData(resources.Find(static_cast<std::uint16_t>(ResourceType::kData), resourceId));
  if (!data)
    return std::nullopt;
  std::optional<std::vector<MenuItemData>> menu = MenuOf(resources, data->menuId);
  if (!menu)
    return std::nullopt;
  for (const MenuBarButtonData& button : data->buttons) {
    PlannedKey key{button.command, {}, button.enabled, std::nullopt};
    if (!resources.FindString(button.textId, key.text))
      return std::nullopt;
    if (button.dropDown) {
      // The index counts the menu's top-level items from 0, separators included: with three items,
      // 3 is refused, and so is an item that is not a popup.
      if (button.popupIndex >= menu->size() || !(*menu)[button.popupIndex].isPopup)
        return std::nullopt;
      // Copied, not moved, because a later button may name the same popup.
      key.popup = (*menu)[button.popupIndex].items;
    }
    keys.push_back(std::move(key));
  }
  return keys;
}

}  // namespace kovra
