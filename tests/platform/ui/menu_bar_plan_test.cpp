/*
 * Checks the plan of a menu bar's keys against resource files built in memory. Small builders lay
 * out menu, bar data and string resources as 16-bit words, ResourceBytes wraps them into one
 * compiled file, and PlanMenuBar reads that file through ResourceFile. A bar can come from a menu
 * alone, or from bar data that points into a menu and the string table. Each case changes only the
 * bar data or the source, so the sample menu and the strings are shared, and their indexes and ids
 * must stay in step with the cases.
 */
#include "platform/ui/menu_bar_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "platform/ui/resource_file.h"
#include "platform/window_services.h"
#include "resources/styles.h"

namespace kovra {
namespace {

// A compiled resource file made in the test: the empty marker entry, then each resource.
class ResourceBytes {
 public:
  ResourceBytes() { Add(0, 0, {}); }

  // Writes one entry: data size, header size, type, id, four zero fields, the data, then padding.
  // The size counts bytes without the padding: three words give 6, and two zero bytes follow so
  // that the next entry starts on a multiple of four.
  ResourceBytes& Add(std::uint16_t type, std::uint16_t id, const std::vector<std::uint16_t>& data) {
    PutU32(static_cast<std::uint32_t>(data.size() * 2));
    // The 32 bytes are the two sizes (8), the four words for type and name (8) and the four zero
    // fields (16). A field added below would have to be counted here.
    PutU32(32);  // the header: sizes, type and name as numbers, version fields
    // 0xFFFF in front of a type or name says that a number follows and not a text.
    for (std::uint16_t unit : {std::uint16_t{0xFFFF}, type, std::uint16_t{0xFFFF}, id})
      PutU16(unit);
    for (int zero = 0; zero < 4; ++zero)
      PutU32(0);
    for (std::uint16_t unit : data)
      PutU16(unit);
    while (bytes_.size() % 4 != 0)
      bytes_.push_back(0);
    return *this;
  }

  const std::vector<std::uint8_t>& bytes() const { return bytes_; }

 private:
  void PutU16(std::uint16_t value) {
    bytes_.push_back(static_cast<std::uint8_t>(value & 0xFF));
    bytes_.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  // The low half goes first, as the low byte does in PutU16, so 32 is stored as 20 00 00 00 in
  // hex.
  void PutU32(std::uint32_t value) {
    PutU16(static_cast<std::uint16_t>(value & 0xFFFF));
    PutU16(static_cast<std::uint16_t>(value >> 16));
  }

  std::vector<std::uint8_t> bytes_;
};

// Each flag is a bit of its own, so they combine: a popup that is also the last of its level
// carries 0x80 | 0x10 = 0x90.
constexpr std::uint16_t kGrayed = 0x01;
constexpr std::uint16_t kPopup = 0x10;
constexpr std::uint16_t kLast = 0x80;
constexpr std::uint16_t kSeparator = 0x800;

void PutText(std::vector<std::uint16_t>& out, const std::u16string& text) {
  out.insert(out.end(), text.begin(), text.end());
  out.push_back(0);
}

// Menu resource items, each added with its flags.
struct MenuWords {
  std::vector<std::uint16_t> words{0, 0};  // version, header size

  MenuWords& Item(std::uint16_t flags, std::uint16_t command, const std::u16string& text) {
    words.push_back(flags);
    words.push_back(command);
    PutText(words, text);
    return *this;
  }
  // A popup has no command word, so its text follows the flags directly. The items added next
  // belong to it until one carries kLast.
  MenuWords& Popup(std::uint16_t flags, const std::u16string& text) {
    words.push_back(static_cast<std::uint16_t>(flags | kPopup));
    PutText(words, text);
    return *this;
  }
};

// A menu: a plain "Go" (100), a separator, a grayed "Stop" (101) and a popup "Menu" with
// "Options" (200) and "About" (201).
std::vector<std::uint16_t> SampleMenu() {
  // kLast ends one level at a time: on "About" it closes the popup, and on "Menu" it marks the
  // last top-level item. Counted with the separator, the top level is Go 0, separator 1, Stop 2,
  // Menu 3, which is why the bar data cases use popup index 3.
  return MenuWords()
      .Item(0, 100, u"Go")
      .Item(kSeparator, 0, u"")
      .Item(kGrayed, 101, u"Stop")
      .Popup(kLast, u"Menu")
      .Item(0, 200, u"Options")
      .Item(kLast, 201, u"About")
      .words;
}

struct BarButton {
  std::uint16_t command;
  bool enabled;
  bool dropDown;
  std::uint16_t textId;
  std::uint16_t popupIndex;
};

// Two words come first, the menu id and the number of buttons, then five words for each button.
// One button makes 7 words, so the case with only 3 words ends inside its first button.
std::vector<std::uint16_t> BarData(std::uint16_t menuId, const std::vector<BarButton>& buttons) {
  std::vector<std::uint16_t> words{menuId, static_cast<std::uint16_t>(buttons.size())};
  for (const BarButton& button : buttons) {
    words.push_back(button.command);
    words.push_back(button.enabled ? MENU_BAR_ENABLED : 0);
    words.push_back(button.dropDown ? MENU_BAR_DROP_DOWN : MENU_BAR_BUTTON);
    words.push_back(button.textId);
    words.push_back(button.popupIndex);
  }
  return words;
}

// The first string block (strings 0 to 15): "Go" as 1, "Menu" as 2, the others empty.
std::vector<std::uint16_t> Strings() {
  std::vector<std::uint16_t> block;
  // A string block holds 16 strings, each a length and then its characters with no ending zero. An
  // empty string still takes its length word; without it the later ids would shift.
  for (std::uint16_t id = 0; id < 16; ++id) {
    const std::u16string text = id == 1 ? u"Go" : id == 2 ? u"Menu" : u"";
    block.push_back(static_cast<std::uint16_t>(text.size()));
    block.insert(block.end(), text.begin(), text.end());
  }
  return block;
}

constexpr auto kMenu = static_cast<std::uint16_t>(ResourceType::kMenu);
constexpr auto kData = static_cast<std::uint16_t>(ResourceType::kData);
constexpr auto kString = static_cast<std::uint16_t>(ResourceType::kString);
constexpr std::uint16_t kBarId = 7;
constexpr std::uint16_t kMenuId = 8;

MenuItemData PlainItem(std::int32_t command, const std::u16string& text) {
  MenuItemData item;
  item.command = command;
  item.text = text;
  return item;
}

const std::vector<MenuItemData> kPopupItems = {PlainItem(200, u"Options"),
                                               PlainItem(201, u"About")};

// With expected left empty, no bar at all may come out, which differs from a bar without keys.
struct PlanCase {
  const char* why;
  std::vector<std::uint16_t> barData;  // empty: no bar data resource
  bool fromMenu;
  std::optional<std::vector<PlannedKey>> expected;
};

// The failing cases each break one link: text 5 is empty in the string block, popup index 4 is one
// past the last item, index 0 is the plain "Go", and menu 9 is never added. A plain key with popup
// index 3 still gets no items, since its style decides and not the index.
TEST(MenuBarPlanTest, KeysFollowTheResources) {
  const PlanCase cases[] = {
      {"a bar from a menu has a key per top-level item but separators, a grayed item disabled "
       "and a popup item opening its items",
       {},
       true,
       std::vector<PlannedKey>{{100, u"Go", true, std::nullopt},
                               {101, u"Stop", false, std::nullopt},
                               {0, u"Menu", true, kPopupItems}}},
      {"a bar from its data has the keys it lists, texts from the string table and the popup "
       "of the menu at the key's index",
       BarData(kMenuId, {{100, true, false, 1, MENU_BAR_NO_POPUP}, {300, true, true, 2, 3}}), false,
       std::vector<PlannedKey>{{100, u"Go", true, std::nullopt},
                               {300, u"Menu", true, kPopupItems}}},
      {"a key the data leaves disabled starts disabled",
       BarData(kMenuId, {{100, false, false, 1, MENU_BAR_NO_POPUP}}), false,
       std::vector<PlannedKey>{{100, u"Go", false, std::nullopt}}},
      {"a plain key ignores the popup index it carries",
       BarData(kMenuId, {{100, true, false, 1, 3}}), false,
       std::vector<PlannedKey>{{100, u"Go", true, std::nullopt}}},
      {"a key whose text the string table lacks makes no bar",
       BarData(kMenuId, {{100, true, false, 5, MENU_BAR_NO_POPUP}}), false, std::nullopt},
      {"a drop-down key whose popup index lies beyond the menu makes no bar",
       BarData(kMenuId, {{300, true, true, 2, 4}}), false, std::nullopt},
      {"a drop-down key whose index names a plain item, not a popup, makes no bar",
       BarData(kMenuId, {{300, true, true, 2, 0}}), false, std::nullopt},
      {"bar data naming a menu that is missing makes no bar",
       BarData(9, {{100, true, false, 1, MENU_BAR_NO_POPUP}}), false, std::nullopt},
      {"a bar whose data is missing makes no bar", {}, false, std::nullopt},
      {"bar data cut short makes no bar", {kMenuId, 1, 100}, false, std::nullopt},
  };
  for (const PlanCase& c : cases) {
    SCOPED_TRACE(c.why);
    ResourceBytes bytes;
    bytes.Add(kString, 1, Strings());
    // A bar made from a menu looks the menu up under the bar's own id, 7. Otherwise the menu lies
    // under 8, where only the bar data can lead to it.
    bytes.Add(kMenu, c.fromMenu ? kBarId : kMenuId, SampleMenu());
    if (!c.barData.empty())
      bytes.Add(kData, kBarId, c.barData);
    const ResourceFile resources(bytes.bytes());
    EXPECT_EQ(PlanMenuBar(resources, kBarId, c.fromMenu), c.expected);
  }
}

}  // namespace
}  // namespace kovra
