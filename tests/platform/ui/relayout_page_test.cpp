/*
 * Checks that an open page can move from one dialog template to another. ExpectControlsAt parses
 * the target template itself and compares each control with it, so the expected places do not come
 * from RelayoutPage. The built-in pages show that moves work and keep texts, selection and icon;
 * templates built by TemplateWriter show what happens when a control cannot be found. The last
 * test covers the choice of template by the screen's shape.
 */
#include "layout/relayout_page.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QLabel>
#include <QWidget>

#include "layout/screen_shape.h"
#include "platform/dialog_template/dialog_template.h"
#include "resources/resource_ids.h"
#include "resources/styles.h"
#include "tests/platform/ui/every_page.h"
#include "tests/support/ui_fixture.h"

namespace kovra {
namespace {

using testing::kEveryPage;
using testing::RecordingPage;
using testing::RunPage;
using testing::UiFixture;

// Where each control of a template should stand on the page, in pixels. Drop-down lists
// keep their closed height and icons their own size, so only their origin and width count.
void ExpectControlsAt(QtFrontEnd& ui, Page& page, std::uint16_t templateId) {
  auto layout =
      ParseDialogTemplate(ui.windowServices().LoadResource(ResourceType::kDialog, templateId));
  // Leaves only this helper; the test that called it goes on.
  ASSERT_TRUE(layout.has_value());
  for (const TemplateItem& item : layout->items) {
    SCOPED_TRACE("control " + std::to_string(item.id));
    QWidget* widget = ui.windowServices().ControlWidget(page, item.id);
    ASSERT_NE(widget, nullptr);
    // A copy, because DialogUnitsToPixels converts the rectangle in place.
    PageRect rect = item.rect;
    ASSERT_TRUE(ui.windowServices().DialogUnitsToPixels(page, rect));
    EXPECT_EQ(widget->x(), rect.x);
    EXPECT_EQ(widget->y(), rect.y);
    // A label whose title is a number shows an icon, the number naming its resource.
    bool ownSize = qobject_cast<QLabel*>(widget) != nullptr && item.title.isNumber;
    if (!ownSize) {
      EXPECT_EQ(widget->width(), rect.width);
    }
    if (!ownSize && qobject_cast<QComboBox*>(widget) == nullptr) {
      EXPECT_EQ(widget->height(), rect.height);
    }
  }
}

TEST(RelayoutPageTest, EveryPageMovesFromEachOfItsTemplatesToEachOther) {
  UiFixture fixture;
  for (const PageLayout& layout : kEveryPage) {
    for (std::uint16_t from : {layout.square, layout.portrait, layout.landscape}) {
      RecordingPage handler;
      RunPage(from, handler, [&](Page& page) {
        // The moves are chained on one open page, so the trace names the template it was opened
        // with, not the one it just left. Opened as portrait it goes to square, portrait,
        // landscape and back to portrait; opened as square, its first move is to the template it
        // already has.
        for (std::uint16_t to : {layout.square, layout.portrait, layout.landscape, from}) {
          SCOPED_TRACE("from " + std::to_string(from) + " to " + std::to_string(to));
          EXPECT_TRUE(RelayoutPage(page, to));
          ExpectControlsAt(fixture.ui(), page, to);
        }
      });
    }
  }
}

TEST(RelayoutPageTest, APageKeepsTheTextsAndSelectionItHad) {
  UiFixture fixture;
  RecordingPage handler;
  RunPage(CONTACT_OPTION_PAGE_PORTRAIT, handler, [&](Page& page) {
    ASSERT_TRUE(RelayoutPage(page, CONTACT_OPTION_PAGE_SQUARE));
    char16_t text[100];
    InstalledWindowServices().GetText(page, CONTACT_HOME_CHECK, text, 100);
    EXPECT_EQ(std::u16string(text), u"Home information\nHome and other address");
  });
  RunPage(MAIN_PAGE_PORTRAIT, handler, [&](Page& page) {
    for (int i = 0; i < 5; ++i)
      InstalledWindowServices().InsertListEntry(page, TYPE_LIST, i, u"entry");
    // Indexes count from 0, so 3 is the fourth of the five entries.
    InstalledWindowServices().SetListSelection(page, TYPE_LIST, 3);
    ASSERT_TRUE(RelayoutPage(page, MAIN_PAGE_LANDSCAPE));
    EXPECT_EQ(InstalledWindowServices().GetListSelection(page, TYPE_LIST), 3);
  });
  RunPage(ABOUT_PAGE_PORTRAIT, handler, [&](Page& page) {
    ASSERT_TRUE(RelayoutPage(page, ABOUT_PAGE_LANDSCAPE));
    auto* icon =
        qobject_cast<QLabel*>(fixture.ui().windowServices().ControlWidget(page, UNNAMED_CONTROL));
    ASSERT_NE(icon, nullptr);
    EXPECT_FALSE(icon->pixmap().isNull());
    // The move must not stretch the label to the template's rectangle.
    EXPECT_EQ(icon->size(), icon->pixmap().size());
  });
}

// A resource file of hand-made templates, to show RelayoutPage's failure rules.
class TemplateWriter {
 public:
  // The rectangle is in dialog units, not pixels.
  struct Item {
    std::uint16_t id;
    PageRect rect;
  };

  // Writes a dialog template in the binary layout of Windows: a header, then the items one after
  // another. The order and width of each field matter, as the parser finds a field only by what
  // precedes it.
  void AddDialog(std::uint16_t resourceId, const std::vector<Item>& items) {
    std::vector<std::uint8_t> page;
    // PAGE_HAS_FONT announces the point size and font name written after the title; without the
    // flag they would be taken for the start of the items.
    Put32(page, STYLE_POPUP | PAGE_HAS_FONT);
    Put32(page, 0);
    Put16(page, static_cast<std::uint16_t>(items.size()));
    for (int value : {0, 0, 100, 100})
      Put16(page, static_cast<std::uint16_t>(value));
    Put16(page, 0);                // no menu
    Put16(page, 0);                // standard class
    PutText(page, u"Kovra Find");  // title
    Put16(page, 8);                // point size
    PutText(page, u"DejaVu Sans");
    for (const Item& item : items) {
      // Each item starts at a multiple of 4 bytes from the start of the template. Text of varying
      // length precedes it, so the gap is filled with zeros.
      while (page.size() % 4 != 0)
        page.push_back(0);
      Put32(page, STYLE_CHILD | STYLE_VISIBLE);
      Put32(page, 0);
      for (int value : {item.rect.x, item.rect.y, item.rect.width, item.rect.height}) {
        Put16(page, static_cast<std::uint16_t>(value));
      }
      Put16(page, item.id);
      // 0xFFFF says that the class follows as a number instead of a name.
      Put16(page, 0xFFFF);
      Put16(page, CLASS_STATIC);
      PutText(page, u"text");
      Put16(page, 0);  // no extra data
    }
    AddEntry(static_cast<std::uint16_t>(ResourceType::kDialog), resourceId, page);
  }

  std::vector<std::uint8_t> Build() const {
    std::vector<std::uint8_t> file;
    // A 32-bit resource file opens with an empty entry, which is only a header.
    AppendEntry(file, 0, 0, {});
    for (const auto& [type, id, data] : entries_)
      AppendEntry(file, type, id, data);
    return file;
  }

 private:
  // Low byte first: 0x1234 is written as 34 12. Put32 builds on this by writing the low half
  // first.
  static void Put16(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(static_cast<std::uint8_t>(value & 0xFF));
    out.push_back(static_cast<std::uint8_t>(value >> 8));
  }
  static void Put32(std::vector<std::uint8_t>& out, std::uint32_t value) {
    Put16(out, static_cast<std::uint16_t>(value & 0xFFFF));
    Put16(out, static_cast<std::uint16_t>(value >> 16));
  }
  // The closing zero unit ends the text for the reader, so "text" takes 10 bytes.
  static void PutText(std::vector<std::uint8_t>& out, const std::u16string& text) {
    for (char16_t unit : text)
      Put16(out, unit);
    Put16(out, 0);
  }
  static void AppendEntry(std::vector<std::uint8_t>& file, std::uint16_t type, std::uint16_t id,
                          const std::vector<std::uint8_t>& data) {
    // The size of the data alone, without the padding added at the end.
    Put32(file, static_cast<std::uint32_t>(data.size()));
    // The header's own length: 8 bytes for the two sizes, 8 for type and id, 16 of zeros.
    Put32(file, 32);
    // 0xFFFF before the type and before the id marks each as a number rather than a name.
    for (std::uint16_t value : {std::uint16_t{0xFFFF}, type, std::uint16_t{0xFFFF}, id}) {
      Put16(file, value);
    }
    for (int i = 0; i < 16; ++i)
      file.push_back(0);
    file.insert(file.end(), data.begin(), data.end());
    // The next entry's header must start at a multiple of 4 bytes.
    while (file.size() % 4 != 0)
      file.push_back(0);
  }
  void AddEntry(std::uint16_t type, std::uint16_t id, std::vector<std::uint8_t> data) {
    entries_.push_back({type, id, std::move(data)});
  }

  struct Entry {
    std::uint16_t type;
    std::uint16_t id;
    std::vector<std::uint8_t> data;
  };
  std::vector<Entry> entries_;
};

TEST(RelayoutPageTest, AMissingControlStopsTheMovesAndReportsFailure) {
  TemplateWriter writer;
  writer.AddDialog(1, {{10, {0, 0, 20, 10}}, {11, {0, 20, 20, 10}}});
  // Control 99 does not exist on the page made from template 1; it stands between 10 and 11 to
  // show which moves happen before the gap and which do not.
  writer.AddDialog(2, {{10, {40, 0, 20, 10}}, {99, {40, 20, 20, 10}}, {11, {40, 40, 20, 10}}});
  writer.AddDialog(3, {{0xFFFF, {8, 0, 20, 10}}, {0xFFFF, {8, 20, 20, 10}}});
  writer.AddDialog(4, {{0xFFFF, {0, 0, 20, 10}}, {0xFFFF, {0, 20, 20, 10}}});
  std::vector<std::uint8_t> resources = writer.Build();
  // The fixture reads these resources in place of the program's own, so 1 to 4 are the templates
  // above.
  UiFixture fixture(240, 320, resources);
  RecordingPage handler;
  RunPage(1, handler, [&](Page& page) {
    QtFrontEnd& ui = fixture.ui();
    // Taken before the relayout, to prove afterwards that control 11 stayed put.
    QPoint secondBefore = ui.windowServices().ControlWidget(page, 11)->pos();
    EXPECT_FALSE(RelayoutPage(page, 2));
    PageRect moved{40, 0, 20, 10};
    ui.windowServices().DialogUnitsToPixels(page, moved);
    EXPECT_EQ(ui.windowServices().ControlWidget(page, 10)->pos(),
              QPoint(moved.x, moved.y));  // before the gap
    EXPECT_EQ(ui.windowServices().ControlWidget(page, 11)->pos(),
              secondBefore);               // after it: not moved
    EXPECT_FALSE(RelayoutPage(page, 77));  // no such template
  });
  RunPage(4, handler, [&](Page& page) {
    // Two items with the id 0xFFFF: both moves land on the first such control, and the
    // relayout reports failure.
    EXPECT_FALSE(RelayoutPage(page, 3));
    // The rectangle of the second item: its move came last, so the control ends at y 20 and not at
    // the first item's 0.
    PageRect last{8, 20, 20, 10};
    fixture.ui().windowServices().DialogUnitsToPixels(page, last);
    // As a 16-bit id, -1 is 0xFFFF.
    EXPECT_EQ(fixture.ui().windowServices().ControlWidget(page, -1)->pos(), QPoint(last.x, last.y));
  });
}

TEST(ScreenShapeTest, TheScreensShapeChoosesTheTemplate) {
  struct Case {
    int width;
    int height;
    ScreenShape shape;
    std::uint16_t mainPage;
  };
  // The two larger screens show that the proportion decides and not the size: 480x640 gets the
  // same page as 240x320.
  for (const Case& c : {Case{240, 240, kScreenSquare, 137}, Case{240, 320, kScreenPortrait, 108},
                        Case{320, 240, kScreenLandscape, 127}, Case{480, 640, kScreenPortrait, 108},
                        Case{640, 480, kScreenLandscape, 127}}) {
    SCOPED_TRACE(std::to_string(c.width) + "x" + std::to_string(c.height));
    // GetScreenShape takes no argument and answers for the current screen, so each case needs a
    // fixture of its own.
    UiFixture fixture(c.width, c.height);
    EXPECT_EQ(GetScreenShape(), c.shape);
    EXPECT_EQ(ChooseTemplate({MAIN_PAGE_SQUARE, MAIN_PAGE_PORTRAIT, MAIN_PAGE_LANDSCAPE}),
              c.mainPage);
  }
}

}  // namespace
}  // namespace kovra
