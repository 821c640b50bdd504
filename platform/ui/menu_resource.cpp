/*
 * Reads menu and menu bar resources from raw bytes into plain structures. One cursor advances
 * through the data, so fields have to be read in their stored order, and a failed read makes the
 * whole parse give nullopt. ParseMenu handles the header and leaves the items to ParseLevel, which
 * calls itself for popups; ParseMenuBarData reads a flat table.
 */
#include "platform/ui/menu_resource.h"

#include "platform/dialog_template/dialog_template.h"
#include "resources/styles.h"

namespace kovra {
namespace {

inline constexpr std::uint16_t kMenuGrayed = 0x01;
inline constexpr std::uint16_t kMenuPopup = 0x10;
inline constexpr std::uint16_t kMenuEnd = 0x80;
inline constexpr std::uint16_t kMenuSeparator = 0x800;
inline constexpr int kDeepestMenu = 8;

bool ParseLevel(TemplateCursor& cursor, std::vector<MenuItemData>& items, int depth) {
  // The top level has depth 0, so nine levels pass and a tenth is refused, which bounds the
  // recursion on damaged data.
  if (depth > kDeepestMenu)
    return false;
  for (;;) {
    std::uint16_t flags = 0;
    if (!cursor.ReadU16(flags))
      return false;
    MenuItemData item;
    item.grayed = (flags & kMenuGrayed) != 0;
    item.isPopup = (flags & kMenuPopup) != 0;
    if (!item.isPopup) {
      std::uint16_t command = 0;
      if (!cursor.ReadU16(command))
        return false;
      item.command = command;
    }
    if (!cursor.ReadText(item.text))
      return false;
    // A popup has no command in the data and keeps 0, so it is excluded before the test for
    // command 0 with empty text.
    item.separator = !item.isPopup &&
                     ((flags & kMenuSeparator) != 0 || (item.command == 0 && item.text.empty()));
    if (item.isPopup && !ParseLevel(cursor, item.items, depth + 1))
      return false;
    items.push_back(std::move(item));
    // The flag sits on the last item itself, so it is tested after the item is stored; on a popup
    // it closes this level, not the popup's own.
    if ((flags & kMenuEnd) != 0)
      return true;
  }
}

}  // namespace

std::optional<std::vector<MenuItemData>> ParseMenu(std::span<const std::uint8_t> data) {
  TemplateCursor cursor(data);
  std::uint16_t version = 0;
  std::uint16_t headerBytes = 0;
  if (!cursor.ReadU16(version) || !cursor.ReadU16(headerBytes) || version != 0 ||
      !cursor.Skip(headerBytes)) {
    return std::nullopt;
  }
  std::vector<MenuItemData> items;
  if (!ParseLevel(cursor, items, 0))
    return std::nullopt;
  return items;
}

std::optional<MenuBarData> ParseMenuBarData(std::span<const std::uint8_t> data) {
  TemplateCursor cursor(data);
  MenuBarData bar;
  std::uint16_t count = 0;
  if (!cursor.ReadU16(bar.menuId) || !cursor.ReadU16(count))
    return std::nullopt;
  for (std::uint16_t i = 0; i < count; ++i) {
    std::uint16_t command = 0;
    std::uint16_t state = 0;
    std::uint16_t kind = 0;
    MenuBarButtonData button;
    // Ten bytes per button; a table shorter than its count promises is refused whole.
    if (!cursor.ReadU16(command) || !cursor.ReadU16(state) || !cursor.ReadU16(kind) ||
        !cursor.ReadU16(button.textId) || !cursor.ReadU16(button.popupIndex)) {
      return std::nullopt;
    }
    button.command = command;
    button.enabled = (state & MENU_BAR_ENABLED) != 0;
    button.dropDown = (kind & MENU_BAR_DROP_DOWN) != 0;
    bar.buttons.push_back(button);
  }
  return bar;
}

}  // namespace kovra
