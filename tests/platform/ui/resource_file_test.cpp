/*
 * Parses the program's embedded resource data and compares it with tables written out by hand.
 * EveryTemplate builds the table of dialog pages, which serves both as the expected content of the
 * whole data and as the list of entries to look up in a shortened copy. HasKind bridges the two
 * sides by turning a parsed class, style and title into one of the kinds named in the table. The
 * lookups go through ResourceFile by type and id, and the bytes found are then handed to the
 * parser for that type. The last two tests cut the input short, to show that whole entries survive
 * and that a partial template is refused.
 */
#include "platform/ui/resource_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "core/utf.h"
#include "platform/dialog_template/dialog_template.h"
#include "platform/ui/menu_resource.h"
#include "platform/window_services.h"
#include "resources/embedded_resources.h"
#include "resources/resource_ids.h"
#include "resources/styles.h"

namespace kovra {
namespace {

// The kinds are finer than window classes: an icon is a static control too, told apart by its
// style and its numeric title, and a check box is one style of button.
enum class Kind { kStatic, kEdit, kCheckBox, kDropDown, kListView, kDatePicker, kIcon };

// One control as the template must hold it. The id is signed because several labels in the table
// carry -1.
struct ExpectedControl {
  std::int32_t id;
  Kind kind;
  std::u16string text;
};

// The controls are in template order, since the test pairs them with the parsed items by index.
struct ExpectedTemplate {
  std::uint16_t id;
  std::vector<ExpectedControl> controls;
};

// Compares two names without regard to the case of ASCII letters. Testing the lengths first keeps
// b[i] in range in the loop below.
bool SameName(const std::u16string& a, const std::u16string& b) {
  if (a.size() != b.size())
    return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    // Letters outside a to z pass unchanged. For example u's' is 115 and becomes 83, which is
    // u'S'.
    auto upper = [](char16_t c) { return c >= u'a' && c <= u'z' ? char16_t(c - 32) : c; };
    if (upper(a[i]) != upper(b[i]))
      return false;
  }
  return true;
}

// A template stores a class either as a number or as a name, so each case looks at isNumber before
// it trusts the number or the text.
bool HasKind(const TemplateItem& item, Kind kind) {
  const TemplateField& cls = item.className;
  switch (kind) {
    case Kind::kStatic:
      return cls.isNumber && cls.number == CLASS_STATIC;
    case Kind::kIcon:
      // The mask leaves just the bits that select the kind of static, so other style bits cannot
      // upset the comparison. The title must be the number of the program icon rather than text. A
      // control that passes here would pass as kStatic as well, which is why the table names the
      // icon separately.
      return cls.isNumber && cls.number == CLASS_STATIC &&
             (item.style & STATIC_KIND_MASK) == STATIC_ICON && item.title.isNumber &&
             item.title.number == PROGRAM_ICON;
    case Kind::kEdit:
      return cls.isNumber && cls.number == CLASS_EDIT;
    case Kind::kCheckBox:
      // The kind of button is a value within the masked bits, not a flag of its own, so it is
      // compared for equality after masking.
      return cls.isNumber && cls.number == CLASS_BUTTON &&
             (item.style & BUTTON_KIND_MASK) == BUTTON_AUTO_CHECK_BOX;
    case Kind::kDropDown:
      // All the bits of the constant have to be set. A test for nonzero would also accept a style
      // that shares just some of them.
      return cls.isNumber && cls.number == CLASS_COMBO_BOX &&
             (item.style & COMBO_DROP_DOWN_LIST) == COMBO_DROP_DOWN_LIST;
    case Kind::kListView:
      // The common controls are registered by name, not by number, and Windows matches class names
      // without regard to case.
      return !cls.isNumber && SameName(cls.text, u"SysListView32");
    case Kind::kDatePicker:
      return !cls.isNumber && SameName(cls.text, u"SysDateTimePick32");
  }
  // Reached just for a value outside the enumerators, as each case above returns.
  return false;
}

// The same controls in the square, portrait and landscape templates of a page.
void AddPage(std::vector<ExpectedTemplate>& table, std::uint16_t square, std::uint16_t portrait,
             std::uint16_t landscape, const std::vector<ExpectedControl>& controls) {
  // Each id gets its own copy of the controls, so a page adds three entries to the table.
  for (std::uint16_t id : {square, portrait, landscape})
    table.push_back({id, controls});
}

// Builds the full table anew on each call. The order of controls within a page is part of what is
// checked: moving a line here makes the id comparison fail.
std::vector<ExpectedTemplate> EveryTemplate() {
  std::vector<ExpectedTemplate> table;
  // The edit at index 1 and the type list at index 3 are also picked out by position in the main
  // page size test, so a change of order here has to be carried over there.
  AddPage(table, MAIN_PAGE_SQUARE, MAIN_PAGE_PORTRAIT, MAIN_PAGE_LANDSCAPE,
          {{1005, Kind::kStatic, u"Find"},
           {1041, Kind::kEdit, u""},
           {1007, Kind::kStatic, u"Type"},
           {1062, Kind::kDropDown, u""},
           {1017, Kind::kCheckBox, u"Match Case"},
           {1051, Kind::kListView, u""}});
  AddPage(table, RESET_CONFIRM_PAGE_SQUARE, RESET_CONFIRM_PAGE_PORTRAIT,
          RESET_CONFIRM_PAGE_LANDSCAPE,
          {{1042, Kind::kStatic, u" Confirm !!"},
           {1043, Kind::kStatic, u"Reset options for all item types to default ?? "}});
  // The label has the id -1, which other labels share, so such controls are identified by their
  // place and text.
  AddPage(table, TASK_OPTION_PAGE_SQUARE, TASK_OPTION_PAGE_PORTRAIT, TASK_OPTION_PAGE_LANDSCAPE,
          {{-1, Kind::kStatic, u"Include in search:"}, {1040, Kind::kCheckBox, u"Text"}});
  // The contact page can't go through AddPage because three captions differ between the shapes.
  // The ids and the other captions are fixed here, and the caller supplies those three.
  auto contact = [](std::u16string personal, std::u16string home, std::u16string work) {
    return std::vector<ExpectedControl>{{1044, Kind::kStatic, u"Include in search:"},
                                        {1045, Kind::kCheckBox, personal},
                                        {1046, Kind::kCheckBox, home},
                                        {1020, Kind::kCheckBox, work},
                                        {1021, Kind::kCheckBox, u"Email and web page"},
                                        {1022, Kind::kCheckBox, u"Notes"},
                                        {1023, Kind::kCheckBox, u"Categories"}};
  };
  // The portrait captions break the line after the heading, where the square and landscape ones
  // run on. The texts are compared exactly, so spacing and punctuation count.
  table.push_back({CONTACT_OPTION_PAGE_PORTRAIT,
                   contact(u"Personal information\nFirstname, Lastname, title, spouse, children...",
                           u"Home information\nHome and other address",
                           u"Work information\nCompany, work address, assistant...")});
  table.push_back({CONTACT_OPTION_PAGE_SQUARE,
                   contact(u"Personal information: Firstname, Lastname, title, spouse, children...",
                           u"Home information: Home and other address",
                           u"Work information Company,work address,assistant.......")});
  table.push_back({CONTACT_OPTION_PAGE_LANDSCAPE,
                   contact(u"Personal information  Firstname, Lastname, title, spouse, children...",
                           u"Home information  Home and other address",
                           u"Work information  Company, work address, assistant...")});
  // Only the incoming and outgoing captions vary by shape, so they are the parameters.
  auto calls = [](std::u16string incoming, std::u16string outgoing) {
    return std::vector<ExpectedControl>{{1004, Kind::kStatic, u"Searching include:"},
                                        {1005, Kind::kCheckBox, u"Missed calls"},
                                        {1006, Kind::kCheckBox, incoming},
                                        {1007, Kind::kCheckBox, outgoing}};
  };
  table.push_back({CALL_OPTION_PAGE_PORTRAIT, calls(u"Incoming calls", u"Outgoing calls")});
  table.push_back({CALL_OPTION_PAGE_LANDSCAPE, calls(u"Incoming calls", u"Outgoing calls")});
  // The square template words these two captions differently from the other shapes and so has an
  // entry of its own.
  table.push_back({CALL_OPTION_PAGE_SQUARE, calls(u"Coming calls", u"Outing calls")});
  // Control ids have meaning only within a page: 1004 is the sender check box here and the Word
  // check box on the file page.
  AddPage(table, EMAIL_OPTION_PAGE_SQUARE, EMAIL_OPTION_PAGE_PORTRAIT, EMAIL_OPTION_PAGE_LANDSCAPE,
          {{-1, Kind::kStatic, u"Include in search:"},
           {1004, Kind::kCheckBox, u"Sender"},
           {1052, Kind::kCheckBox, u"Recipients"},
           {1053, Kind::kCheckBox, u"Subject"},
           {1054, Kind::kCheckBox, u"Message content"},
           {1055, Kind::kCheckBox, u"Message Delivered:"},
           {1082, Kind::kDropDown, u""},
           {1137, Kind::kDatePicker, u""}});
  AddPage(table, SMS_OPTION_PAGE_SQUARE, SMS_OPTION_PAGE_PORTRAIT, SMS_OPTION_PAGE_LANDSCAPE,
          {{1048, Kind::kStatic, u"Include in search:"},
           {1004, Kind::kCheckBox, u"Sender (Name and Phone Number)"},
           {1049, Kind::kCheckBox, u"SMS content"},
           {1050, Kind::kCheckBox, u"SMS delivered"},
           {1070, Kind::kDropDown, u""},
           {1086, Kind::kDatePicker, u""}});
  AddPage(table, APPOINTMENT_OPTION_PAGE_SQUARE, APPOINTMENT_OPTION_PAGE_PORTRAIT,
          APPOINTMENT_OPTION_PAGE_LANDSCAPE,
          {{1047, Kind::kStatic, u"Include in search:"},
           {1004, Kind::kCheckBox, u"Text"},
           {1018, Kind::kCheckBox, u"Appointments in date:"},
           {1081, Kind::kDropDown, u""},
           {1136, Kind::kDatePicker, u""}});
  AddPage(table, FILE_OPTION_PAGE_SQUARE, FILE_OPTION_PAGE_PORTRAIT, FILE_OPTION_PAGE_LANDSCAPE,
          {{-1, Kind::kStatic, u"Include in search:"},
           {1133, Kind::kCheckBox, u"All Files"},
           {1004, Kind::kCheckBox, u"Word"},
           {1064, Kind::kCheckBox, u"Excel"},
           {1065, Kind::kCheckBox, u"PowerPoint"},
           {1066, Kind::kCheckBox, u"Photo(.bmp .JPEG .GIF)"},
           {1067, Kind::kCheckBox, u"Video/Music"},
           {1134, Kind::kCheckBox, u"Enter file type(.doc, .bmp):"},
           {1006, Kind::kEdit, u""}});
  // The empty text of the icon is a filler. Its title is a number, which HasKind checks, and the
  // text comparison is skipped for it.
  AddPage(table, ABOUT_PAGE_SQUARE, ABOUT_PAGE_PORTRAIT, ABOUT_PAGE_LANDSCAPE,
          {{-1, Kind::kIcon, u""},
           {1006, Kind::kStatic, u"Kovra Find For PPC"},
           {1007, Kind::kStatic, u"Version 1.2"},
           {1008, Kind::kStatic, u"Build 1.2.0.2008"},
           {1009, Kind::kStatic, u"Welcome to use Kovra Find for PPC!"},
           {1010, Kind::kStatic,
            u"Kovra Find for PPC is a search tool for Windows Mobile-based PPC devices, it is "
            u"possible to easily locate any kinds of files, contacts, appointments, tasks, "
            u"note, email, SMS, Phone call from callHistory, and other information stored in "
            u"the phone."}});
  return table;
}

// GoogleTest makes a new fixture object for each test, so each starts with its own ResourceFile
// over the embedded data.
class ResourcesTest : public ::testing::Test {
 protected:
  ResourceFile resources_{EmbeddedResources()};
};

TEST_F(ResourcesTest, EveryPageTemplateHoldsItsControlsWithTheirTexts) {
  for (const ExpectedTemplate& expected : EveryTemplate()) {
    SCOPED_TRACE("template " + std::to_string(expected.id));
    // A template that isn't found comes back as an empty span, which the parser refuses, so a
    // missing page stops at the assertion below.
    std::optional<DialogTemplate> page = ParseDialogTemplate(
        resources_.Find(static_cast<std::uint16_t>(ResourceType::kDialog), expected.id));
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->title.text, u"Kovra Find");
    EXPECT_NE(page->style & kTemplateFontFlag, 0u);
    // This has to be an assertion and not an expectation, because the loop indexes page->items up
    // to the expected count.
    ASSERT_EQ(page->items.size(), expected.controls.size());
    for (std::size_t i = 0; i < expected.controls.size(); ++i) {
      const ExpectedControl& control = expected.controls[i];
      const TemplateItem& item = page->items[i];
      SCOPED_TRACE("control " + std::to_string(control.id));
      EXPECT_EQ(item.id, control.id);
      EXPECT_TRUE(HasKind(item, control.kind));
      if (control.kind != Kind::kIcon) {
        // Both sides are converted to UTF-8 so that a mismatch is printed as readable text.
        EXPECT_EQ(Utf16ToUtf8(item.title.text), Utf16ToUtf8(control.text));
      }
    }
  }
}

TEST_F(ResourcesTest, MainPageTemplatesHaveTheirSizesAndTheLandscapeOneTheTypeListBesideTheEdit) {
  struct Case {
    std::uint16_t id;
    int width;
    int height;
    // True where the type list stands to the right of the edit, on the same line.
    bool typeListBesideEdit;
  };
  for (const Case& c :
       {Case{MAIN_PAGE_SQUARE, 141, 111, false}, Case{MAIN_PAGE_PORTRAIT, 137, 153, false},
        Case{MAIN_PAGE_LANDSCAPE, 183, 108, true}}) {
    SCOPED_TRACE("template " + std::to_string(c.id));
    auto page = ParseDialogTemplate(
        resources_.Find(static_cast<std::uint16_t>(ResourceType::kDialog), c.id));
    ASSERT_TRUE(page.has_value());
    EXPECT_EQ(page->rect.width, c.width);
    EXPECT_EQ(page->rect.height, c.height);
    // Indexes 1 and 3 are the controls 1041 and 1062 in the main page entry of EveryTemplate.
    const PageRect& edit = page->items[1].rect;
    const PageRect& typeList = page->items[3].rect;
    // Beside means the same top and a left edge strictly past the edit's right edge: with an edit
    // at x 10 and width 50, the list must start at 61 or more. Comparing with the flag also makes
    // the square and portrait pages fail if their list stands there.
    EXPECT_EQ(typeList.y == edit.y && typeList.x > edit.x + edit.width, c.typeListBesideEdit);
  }
}

TEST_F(ResourcesTest, StringsMenusAndMenuBarDataAreThere) {
  std::u16string text;
  ASSERT_TRUE(resources_.FindString(GO_STRING, text));
  EXPECT_EQ(text, u"Go");
  ASSERT_TRUE(resources_.FindString(MENU_STRING, text));
  EXPECT_EQ(text, u"Menu");
  // An id without a string must be reported as absent through the return value.
  EXPECT_FALSE(resources_.FindString(105, text));

  auto bar = ParseMenuBarData(
      resources_.Find(static_cast<std::uint16_t>(ResourceType::kData), MAIN_MENU_BAR));
  ASSERT_TRUE(bar.has_value());
  EXPECT_EQ(bar->menuId, MAIN_MENU_BAR);
  // The count is asserted first because both buttons are indexed below.
  ASSERT_EQ(bar->buttons.size(), 2u);
  EXPECT_EQ(bar->buttons[0].command, GO_COMMAND);
  EXPECT_EQ(bar->buttons[0].textId, GO_STRING);
  EXPECT_FALSE(bar->buttons[0].dropDown);
  EXPECT_EQ(bar->buttons[1].command, MENU_BUTTON);
  EXPECT_EQ(bar->buttons[1].textId, MENU_STRING);
  EXPECT_TRUE(bar->buttons[1].dropDown);
  EXPECT_EQ(bar->buttons[1].popupIndex, 0);

  auto menu = ParseMenu(resources_.Find(static_cast<std::uint16_t>(ResourceType::kMenu), 102));
  ASSERT_TRUE(menu.has_value());
  ASSERT_EQ(menu->size(), 1u);
  // The bar menu has a single top-level entry, and the commands are inside its popup.
  ASSERT_TRUE((*menu)[0].isPopup);
  const auto& popup = (*menu)[0].items;
  ASSERT_EQ(popup.size(), 5u);
  EXPECT_EQ(popup[0].command, NO_OPTIONS_COMMAND);
  EXPECT_EQ(popup[0].text, u"Options");
  EXPECT_TRUE(popup[0].grayed);
  EXPECT_EQ(popup[1].command, DEFAULT_OPTIONS_COMMAND);
  EXPECT_EQ(popup[1].text, u"Default options");
  // The separator takes a place of its own, so the five entries hold four commands and About is at
  // index 3.
  EXPECT_TRUE(popup[2].separator);
  EXPECT_EQ(popup[3].command, ABOUT_COMMAND);
  EXPECT_EQ(popup[3].text, u"About");
  EXPECT_EQ(popup[4].command, USER_MANUAL_COMMAND);
  EXPECT_EQ(popup[4].text, u"User Manual");

  // These menus hold their commands at the top level, without a popup. Each pair is the command
  // and its text.
  struct BarMenu {
    std::uint16_t id;
    std::vector<std::pair<std::int32_t, std::u16string>> items;
  };
  for (const BarMenu& expected :
       {BarMenu{RESET_MENU_BAR, {{YES_COMMAND, u"YES"}, {NO_COMMAND, u"NO"}}},
        BarMenu{DONE_MENU_BAR, {{DONE_COMMAND, u"Done"}}}}) {
    SCOPED_TRACE("menu " + std::to_string(expected.id));
    auto items =
        ParseMenu(resources_.Find(static_cast<std::uint16_t>(ResourceType::kMenu), expected.id));
    ASSERT_TRUE(items.has_value());
    ASSERT_EQ(items->size(), expected.items.size());
    for (std::size_t i = 0; i < items->size(); ++i) {
      EXPECT_EQ((*items)[i].command, expected.items[i].first);
      EXPECT_EQ((*items)[i].text, expected.items[i].second);
    }
  }
  // Just the presence of the icon group is checked; its bytes are not parsed.
  EXPECT_FALSE(
      resources_.Find(static_cast<std::uint16_t>(ResourceType::kIconGroup), PROGRAM_ICON).empty());
}

TEST(ResourceFileTest, ACutFileKeepsTheEntriesBeforeTheCut) {
  std::span<const std::uint8_t> whole = EmbeddedResources();
  ResourceFile complete(whole);
  // Both objects are built over the same bytes, the second over the first half, so any entry found
  // in both can be compared directly.
  ResourceFile cut(whole.first(whole.size() / 2));
  EXPECT_GT(cut.size(), 0u);
  EXPECT_LT(cut.size(), complete.size());
  int kept = 0;
  int lost = 0;
  for (const ExpectedTemplate& page : EveryTemplate()) {
    auto type = static_cast<std::uint16_t>(ResourceType::kDialog);
    std::span<const std::uint8_t> found = cut.Find(type, page.id);
    // An empty span is how Find reports an entry that lay past the cut.
    if (found.empty()) {
      ++lost;
      continue;
    }
    ++kept;
    std::span<const std::uint8_t> original = complete.Find(type, page.id);
    // With four iterators std::equal compares the lengths too, so an entry shortened by the cut
    // would fail instead of matching as a prefix.
    EXPECT_TRUE(std::equal(found.begin(), found.end(), original.begin(), original.end()))
        << page.id;
  }
  // Both counts must be above zero: with none kept the loop would have compared nothing, and with
  // none lost the cut would have missed the dialogs.
  EXPECT_GT(kept, 0);
  EXPECT_GT(lost, 0);
  // Starts this short must give an object without entries, including the empty one.
  for (std::size_t size : {std::size_t{0}, std::size_t{3}, std::size_t{31}}) {
    EXPECT_EQ(ResourceFile(whole.first(size)).size(), 0u);
  }
}

TEST(DialogTemplateTest, ACutTemplateIsRefusedAtEveryLength) {
  ResourceFile resources(EmbeddedResources());
  std::span<const std::uint8_t> page =
      resources.Find(static_cast<std::uint16_t>(ResourceType::kDialog), MAIN_PAGE_PORTRAIT);
  // The whole template has to parse first. Otherwise the loop would pass just as well with a
  // missing page or a parser that refuses everything.
  ASSERT_TRUE(ParseDialogTemplate(page).has_value());
  // The addition avoids the wraparound that page.size() - 4 would give for a tiny unsigned size.
  // For a template of 100 bytes the lengths 0 to 95 are tried, and those that drop four bytes or
  // fewer are left out.
  for (std::size_t size = 0; size + 4 < page.size(); ++size) {
    SCOPED_TRACE("length " + std::to_string(size));
    EXPECT_FALSE(ParseDialogTemplate(page.first(size)).has_value());
  }
}

}  // namespace
}  // namespace kovra
