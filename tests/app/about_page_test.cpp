/*
 * Drives the whole program through its widgets to check the About page and the manual command.
 * RunProgram holds the test until the main page closes, so the steps are queued on zero timers
 * beforehand and run from the event loop. Each run has to end with SendClose on the main page,
 * which lets RunProgram return.
 */
#include "app/about_page.h"

#include <gtest/gtest.h>

#include <filesystem>

#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include "app/main_page.h"
#include "app/program.h"
#include "resources/resource_ids.h"
#include "tests/support/temp_device.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/ui_names.h"
#include "tools/kovra-find/front_end.h"

namespace kovra {
namespace {

class AboutPageTest : public ::testing::Test {
 protected:
  AboutPageTest() {
    // This state is global, so it is reset to keep one test from starting with what another left.
    mainPageState = {};
    // The manual test needs this folder on the host: touch creates a file but not the folders
    // above it.
    device_.MakeFolder(u"\\Program Files\\Finder");
    ui_.ui().shell().SetHostPrograms(HostProgramsFor(device_.device()));
  }

  // Runs the program; `onAbout` runs inside the About page once it is open.
  void RunAbout(const std::function<void(Page& about)>& onAbout) {
    QTimer::singleShot(0, [&] {
      Page& main = *ui_.ui().screen().TopPage();
      QWidget* window = ui_.ui().windowServices().PageWidget(main);
      // A marker text, read again after the About page has closed to show that the main page kept
      // its contents.
      testing::ControlOf<QLineEdit>(ui_.ui(), main, FIND_EDIT)->setText("kept");
      // Queued before the menu action, because the lines after the trigger run only once the About
      // page has closed.
      QTimer::singleShot(0, [&] {
        Page* about = ui_.ui().screen().TopPage();
        ASSERT_NE(about, &main);
        onAbout(*about);
      });
      QMenu* menu = window->findChild<QMenu*>(testing::MenuName(MENU_BUTTON));
      // The entry is picked by position, so a change in the menu's order has to be followed here.
      menu->actions()[3]->trigger();  // "About"
      EXPECT_EQ(testing::ControlOf<QLineEdit>(ui_.ui(), main, FIND_EDIT)->text(), "kept");
      EXPECT_EQ(ui_.ui().screen().TopPage(), &main);
      InstalledWindowServices().SendClose(main);
    });
    RunProgram();
  }

  testing::TempDevice device_{"module_path = '\\Program Files\\Finder\\Kovra Find.exe'\n"};
  testing::UiFixture ui_{240, 320};
};

TEST_F(AboutPageTest, OpensFromItsTemplateFollowsATurnAndClosesWithDoneOrOk) {
  for (const QString& closer : {testing::ButtonName(DONE_COMMAND), QStringLiteral("okButton")}) {
    SCOPED_TRACE(closer.toStdString());
    // The round before ended in landscape, so the second one needs portrait set again.
    ui_.ui().screen().SetSize(240, 320);
    RunAbout([&](Page& about) {
      QWidget* window = ui_.ui().windowServices().PageWidget(about);
      EXPECT_EQ(window->objectName(), testing::PageName(ABOUT_PAGE_PORTRAIT));
      auto* name = testing::ControlOf<QLabel>(ui_.ui(), about, ABOUT_NAME);
      ASSERT_NE(name, nullptr);
      EXPECT_EQ(name->text(), "Kovra Find For PPC");
      // Taken before the turn; the same control is looked up again afterwards, and only a changed
      // position passes.
      int portraitX = ui_.ui().windowServices().ControlWidget(about, ABOUT_BUILD)->x();
      QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
      EXPECT_NE(ui_.ui().windowServices().ControlWidget(about, ABOUT_BUILD)->x(),
                portraitX);  // landscape 118
      window->findChild<QToolButton*>(closer)->click();
    });
  }
}

TEST_F(AboutPageTest, TheManualOpensInTheBrowserFromTheProgramFolder) {
  HostPrograms programs = HostProgramsFor(device_.device());
  programs.programs[u"\\windows\\iexplore.exe"] = "touch";
  ui_.ui().shell().SetHostPrograms(programs);
  QTimer::singleShot(0, [&] {
    Page& main = *ui_.ui().screen().TopPage();
    ui_.ui()
        .windowServices()
        .PageWidget(main)
        ->findChild<QMenu*>(testing::MenuName(MENU_BUTTON))
        ->actions()[4]
        ->trigger();
    InstalledWindowServices().SendClose(main);
  });
  RunProgram();
  // The browser stand-in touches the path it was given.
  std::filesystem::path manual =
      device_.HostPath(u"\\Program Files\\Finder\\Kovra Find For PPC_user_manual.htm");
  for (int wait = 0; wait < 1000 && !std::filesystem::exists(manual); ++wait)
    QTest::qWait(10);
  EXPECT_TRUE(std::filesystem::exists(manual));
}

}  // namespace
}  // namespace kovra
