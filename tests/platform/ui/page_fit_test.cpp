// Every page in every screen shape: its controls lie on the screen and show their texts
// whole; pop-ups stay on the screen; the zoom keeps the device's geometry.

#include <gtest/gtest.h>

#include <string>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QComboBox>
#include <QDateTimeEdit>
#include <QLabel>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStyle>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "layout/menu_bar.h"
#include "layout/relayout_page.h"
#include "platform/ui/wrapping_check_box.h"
#include "tests/platform/ui/every_page.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/ui_names.h"

namespace kovra {
namespace {

using testing::ControlOf;
using testing::kEveryPage;
using testing::RecordingPage;
using testing::RunPage;
using testing::UiFixture;

struct Shape {
  const char* name;
  int width;
  int height;
  std::uint16_t PageLayout::*templateOf;
};

constexpr Shape kShapes[] = {
    {"square", 240, 240, &PageLayout::square},
    {"portrait", 240, 320, &PageLayout::portrait},
    {"landscape", 320, 240, &PageLayout::landscape},
};

int LongestWordWidth(const QFontMetrics& metrics, const QString& text) {
  int longest = 0;
  for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+"))))
    longest = std::max(longest, metrics.horizontalAdvance(word));
  return longest;
}

// Why the text of a control is not shown whole in its rectangle; empty when it is.
std::string CutText(QWidget* widget) {
  QFontMetrics metrics = widget->fontMetrics();
  if (auto* wrapping = dynamic_cast<WrappingCheckBox*>(widget)) {
    QStyleOptionButton option;
    option.initFrom(wrapping);
    int indicator =
        wrapping->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, wrapping) +
        wrapping->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, wrapping);
    if (LongestWordWidth(metrics, wrapping->text()) > wrapping->width() - indicator)
      return "a word is wider than the check box";
    if (wrapping->heightForWidth(wrapping->width()) > wrapping->height()) {
      return "the wrapped lines are higher than the check box: " +
             std::to_string(wrapping->heightForWidth(wrapping->width())) + " in " +
             std::to_string(wrapping->height());
    }
    return {};
  }
  if (auto* check = qobject_cast<QCheckBox*>(widget)) {
    if (check->text().isEmpty())
      return {};
    QStyleOptionButton option;
    option.initFrom(check);
    int needed = check->style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, check) +
                 check->style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, check) +
                 metrics.horizontalAdvance(check->text());
    if (needed > check->width()) {
      return "the text is wider than the check box: " + std::to_string(needed) + " in " +
             std::to_string(check->width());
    }
    if (metrics.height() > check->height() + 2)
      return "the line is higher than the check box";
    return {};
  }
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    if (label->text().isEmpty())
      return {};
    if (!label->wordWrap()) {
      return metrics.horizontalAdvance(label->text()) > label->width()
                 ? "the text is wider than the label"
                 : "";
    }
    if (LongestWordWidth(metrics, label->text()) > label->width())
      return "a word is wider than the label";
    if (label->heightForWidth(label->width()) > label->height())
      return "the wrapped lines are higher than the label";
  }
  return {};
}

void ExpectPageFitsAndReadsWhole(QtFrontEnd& ui, Page& page) {
  QWidget* client =
      ui.windowServices().PageWidget(page)->findChild<QWidget*>(QStringLiteral("client"));
  ASSERT_NE(client, nullptr);
  for (QWidget* widget : client->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    if (!widget->isVisibleTo(client))
      continue;
    SCOPED_TRACE(widget->objectName().toStdString());
    EXPECT_TRUE(client->rect().contains(widget->geometry()))
        << "the control reaches beyond the screen: " << widget->x() << "," << widget->y() << " "
        << widget->width() << "x" << widget->height() << " in " << client->width() << "x"
        << client->height();
    EXPECT_EQ(CutText(widget), "");
  }
}

// The contact check boxes were cut off in all three shapes ("...Firstname, Last..."), and the
// square template stood 247 pixels wide on a 240-pixel screen.
TEST(PageFitTest, EveryTemplateFitsItsScreenAndShowsEveryTextWhole) {
  for (const Shape& shape : kShapes) {
    for (double zoom : {1.0, 2.0}) {
      UiFixture fixture(shape.width, shape.height);
      fixture.ui().screen().SetZoom(zoom);
      for (const PageLayout& layout : kEveryPage) {
        std::uint16_t templateId = layout.*shape.templateOf;
        SCOPED_TRACE(std::string(shape.name) + " template " + std::to_string(templateId) + " at " +
                     std::to_string(zoom) + "x");
        RecordingPage handler;
        handler.onInit = [](Page& page) { CreateMenuBar(page, DONE_MENU_BAR); };
        RunPage(templateId, handler, [&](Page& page) {
          QTest::qWait(1);
          ExpectPageFitsAndReadsWhole(fixture.ui(), page);
        });
      }
    }
  }
}

// Pop-ups are windows of their own: the "Prompt" box stood 290 pixels wide and the calendar
// opened to the right of the picker, beyond a 240-pixel screen.
TEST(PageFitTest, MessageBoxesAndTheCalendarStayOnTheScreen) {
  UiFixture fixture(240, 320);
  QtFrontEnd& ui = fixture.ui();
  RecordingPage handler;
  RunPage(EMAIL_OPTION_PAGE_PORTRAIT, handler, [&](Page& page) {
    QRect screen = ui.windowServices().PageWidget(page)->geometry();
    QRect boxRect;
    QString boxText;
    QTimer::singleShot(20, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        boxRect = box->geometry();
        boxText = box->text();
        box->button(QMessageBox::Ok)->click();
      }
    });
    ui.windowServices().ShowMessage(
        &page,
        u"Invalid choice, please choose again. Invalid choice, please choose "
        u"again.",
        u"Prompt", MessageIcon::kInformation);
    EXPECT_FALSE(boxText.isEmpty());
    EXPECT_TRUE(screen.contains(boxRect)) << boxRect.x() << "," << boxRect.width();

    auto* picker = ControlOf<QDateTimeEdit>(ui, page, EMAIL_DATE_PICKER);
    ASSERT_NE(picker, nullptr);
    picker->setEnabled(true);
    QTest::mouseClick(picker, Qt::LeftButton, {},
                      QPoint(picker->width() - 5, picker->height() / 2));
    QWidget* calendar = picker->calendarWidget()->window();
    ASSERT_TRUE(calendar->isVisible());
    EXPECT_TRUE(screen.contains(calendar->geometry()))
        << calendar->x() << "," << calendar->y() << " " << calendar->width() << "x"
        << calendar->height();
    calendar->hide();
  });
}

// A 240x320 window was a stamp on a large monitor: the zoom draws it larger and the page
// keeps the device's geometry, so a layout at 2x is the layout at 1x, twice as large.
TEST(PageFitTest, TheZoomScalesThePageAndKeepsTheDevicesGeometry) {
  UiFixture fixture(240, 320);
  QtFrontEnd& ui = fixture.ui();
  RecordingPage handler;
  handler.onInit = [](Page& page) { CreateMenuBar(page, DONE_MENU_BAR); };
  RunPage(CONTACT_OPTION_PAGE_PORTRAIT, handler, [&](Page& page) {
    QWidget* window = ui.windowServices().PageWidget(page);
    QWidget* check = ui.windowServices().ControlWidget(page, CONTACT_PERSONAL_CHECK);
    QRect atOne = check->geometry();
    window->activateWindow();
    QApplication::setActiveWindow(window);
    QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
    QTest::keyClick(window, Qt::Key_Equal, Qt::ControlModifier);
    EXPECT_EQ(ui.screen().Zoom(), 2.0);
    RelayoutPage(page, CONTACT_OPTION_PAGE_PORTRAIT);
    int width = 0;
    int height = 0;
    ui.windowServices().GetScreenSize(width, height);
    EXPECT_EQ(width, 240);
    EXPECT_EQ(height, 320);
    EXPECT_EQ(GetScreenShape(), kScreenPortrait);
    EXPECT_EQ(window->size(), QSize(480, 640));
    QRect atTwo = check->geometry();
    EXPECT_NEAR(atTwo.x(), 2 * atOne.x(), 2);
    EXPECT_NEAR(atTwo.y(), 2 * atOne.y(), 2);
    EXPECT_NEAR(atTwo.width(), 2 * atOne.width(), 2);
    EXPECT_NEAR(atTwo.height(), 2 * atOne.height(), 2);
    EXPECT_GT(handler.sizeMessages, 0);
    ExpectPageFitsAndReadsWhole(ui, page);
    // Ctrl+R still turns the device, in device pixels.
    QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(GetScreenShape(), kScreenLandscape);
    EXPECT_EQ(window->size(), QSize(640, 480));
    QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
    EXPECT_EQ(ui.screen().Zoom(), 1.0);
    EXPECT_EQ(window->size(), QSize(320, 240));
  });
}

// At zoom 4 a 240x320 screen stood 960x1280 on a 1280x1024 desktop, "ok", Go and Menu beyond
// its edge. The zoom keys stop at the largest zoom that fits and say so; a turn that no longer
// fits takes the zoom down.
TEST(PageFitTest, TheZoomStopsAtTheLargestThatFitsTheDesktop) {
  UiFixture fixture(240, 320);
  QtFrontEnd& ui = fixture.ui();
  RecordingPage handler;
  handler.onInit = [](Page& page) { CreateMenuBar(page, DONE_MENU_BAR); };
  RunPage(ABOUT_PAGE_PORTRAIT, handler, [&](Page& page) {
    QWidget* window = ui.windowServices().PageWidget(page);
    QApplication::setActiveWindow(window);
    for (int press = 0; press < 6; ++press)
      QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
    EXPECT_EQ(ui.screen().Zoom(), 3.0)
        << "1024 / 320 holds 3.2 times the screen, in quarter steps 3";
    EXPECT_EQ(window->size(), QSize(720, 960));
    EXPECT_FALSE(ui.screen().ZoomNote().isEmpty()) << "the refused step is said";
    // Turned, 3 still fits (960x720); turned back, too.
    QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(window->size(), QSize(960, 720));
    QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
    EXPECT_TRUE(ui.screen().ZoomNote().isEmpty());
    EXPECT_EQ(window->size(), QSize(320, 240));
  });
  // A wide screen at the largest landscape zoom is made smaller when it turns upright.
  UiFixture wide(400, 240);
  EXPECT_FALSE(wide.ui().screen().SetZoom(4.0));
  EXPECT_EQ(wide.ui().screen().Zoom(), 3.0) << "1280 / 400 = 3.2";
  wide.ui().screen().Rotate();
  EXPECT_EQ(wide.ui().screen().Zoom(), 2.5) << "1024 / 400 = 2.56";
}

// Ctrl+Plus left parts at 1x: the About icon, the calendar's month header (and the arrows,
// drawn by the zoomed style); the Menu key's arrow stood over its "u".
TEST(PageFitTest, TheZoomGrowsTheIconTheCalendarHeaderAndKeepsTheMenuArrowBesideItsText) {
  QSize iconAt[2];
  int monthFontAt[2] = {0, 0};
  for (int step = 0; step < 2; ++step) {
    const double zoom = step == 0 ? 1.0 : 2.0;
    SCOPED_TRACE(std::to_string(zoom) + "x");
    UiFixture fixture(240, 320);
    QtFrontEnd& ui = fixture.ui();
    ui.screen().SetZoom(zoom);
    RecordingPage about;
    about.onInit = [](Page& page) { CreateMenuBar(page, DONE_MENU_BAR); };
    RunPage(ABOUT_PAGE_PORTRAIT, about, [&](Page& page) {
      for (auto* label : ui.windowServices().PageWidget(page)->findChildren<QLabel*>()) {
        if (!label->pixmap().isNull())
          iconAt[step] = label->pixmap().size();
      }
    });
    RecordingPage email;
    RunPage(EMAIL_OPTION_PAGE_PORTRAIT, email, [&](Page& page) {
      auto* picker = ControlOf<QDateTimeEdit>(ui, page, EMAIL_DATE_PICKER);
      ASSERT_NE(picker, nullptr);
      auto* month = picker->calendarWidget()->findChild<QToolButton*>(
          QStringLiteral("qt_calendar_monthbutton"));
      ASSERT_NE(month, nullptr);
      monthFontAt[step] = QFontMetrics(month->font()).height();
    });
    RecordingPage main;
    main.onInit = [](Page& page) { CreateMenuBar(page, MAIN_MENU_BAR); };
    RunPage(MAIN_PAGE_PORTRAIT, main, [&](Page& page) {
      auto* menuKey = ui.windowServices().PageWidget(page)->findChild<QToolButton*>(
          testing::ButtonName(MENU_BUTTON));
      ASSERT_NE(menuKey, nullptr);
      QTest::qWait(1);
      const int arrow =
          menuKey->style()->pixelMetric(QStyle::PM_MenuButtonIndicator, nullptr, menuKey);
      const int textEnd =
          (menuKey->width() + menuKey->fontMetrics().horizontalAdvance(menuKey->text())) / 2;
      EXPECT_LE(textEnd, menuKey->width() - arrow) << "the arrow's corner is free of the text";
    });
  }
  EXPECT_EQ(iconAt[1], iconAt[0] * 2);
  EXPECT_GE(monthFontAt[1], monthFontAt[0] * 2 - 2);
}

// Under a desktop's own style (Adwaita-Dark) the type list read "File Nam", stood taller than
// its slot over the list's header, and "Match Case" was cut: the pages keep one style of their
// own, whatever the rest of the program follows.
TEST(PageFitTest, EveryPageFitsUnderEveryInstalledDesktopStyle) {
  const QString before = QApplication::style()->name();
  for (const char* style : {"Fusion", "Windows", "Adwaita", "Adwaita-Dark"}) {
    SCOPED_TRACE(style);
    ASSERT_TRUE(QStyleFactory::keys().contains(QString::fromLatin1(style), Qt::CaseInsensitive))
        << "scripts/install-deps.sh installs adwaita-qt6";
    QApplication::setStyle(QString::fromLatin1(style));
    for (double zoom : {1.0, 2.0}) {
      UiFixture fixture(240, 320);
      fixture.ui().screen().SetZoom(zoom);
      for (const PageLayout& layout : kEveryPage) {
        SCOPED_TRACE("template " + std::to_string(layout.portrait) + " at " + std::to_string(zoom) +
                     "x");
        RecordingPage handler;
        handler.onInit = [](Page& page) { CreateMenuBar(page, DONE_MENU_BAR); };
        RunPage(layout.portrait, handler, [&](Page& page) {
          QTest::qWait(1);
          ExpectPageFitsAndReadsWhole(fixture.ui(), page);
          if (auto* types = ControlOf<QComboBox>(fixture.ui(), page, TYPE_LIST)) {
            auto* list = fixture.ui().windowServices().ControlWidget(page, RESULT_LIST);
            ASSERT_NE(list, nullptr);
            EXPECT_LE(types->geometry().bottom(), list->geometry().top())
                << "the type list stands above the result list";
            EXPECT_GE(types->width(), types->sizeHint().width()) << "its entries read whole";
          }
        });
      }
    }
  }
  QApplication::setStyle(before);
}

}  // namespace
}  // namespace kovra
