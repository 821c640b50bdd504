#pragma once
// Menus (the classic menu resource: a 4-byte header, then items; a popup item carries its
// flags and text and is followed by its own items, any other item its flags, command and
// text; the end flag closes a level) and the menu bar data of resources/styles.h.

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kovra {

struct MenuItemData {
  std::int32_t command = 0;
  std::u16string text;
  bool grayed = false;
  bool separator = false;
  bool isPopup = false;
  std::vector<MenuItemData> items;  // of a popup

  bool operator==(const MenuItemData&) const = default;
};

// The top-level items; nullopt when the resource is cut short or nests too deeply.
std::optional<std::vector<MenuItemData>> ParseMenu(std::span<const std::uint8_t> data);

struct MenuBarButtonData {
  std::int32_t command = 0;  // or the button id of a button that opens a popup
  bool enabled = true;
  bool dropDown = false;
  std::uint16_t textId = 0;      // a string number
  std::uint16_t popupIndex = 0;  // 0xFFFF: no popup
};

struct MenuBarData {
  std::uint16_t menuId = 0;  // the menu whose popups the buttons open
  std::vector<MenuBarButtonData> buttons;
};

std::optional<MenuBarData> ParseMenuBarData(std::span<const std::uint8_t> data);

}  // namespace kovra
