/*
 * Drives the Qt front end through its window services and shell while pages run, then checks what
 * reaches the page handlers and what the widgets show. In most tests a UiFixture comes first,
 * RunPage opens a page for a RecordingPage, and a lambda works on that page while it is open.
 * Input is made with QTest or by clicking widgets, and the handler keeps the notifications,
 * commands and size or close messages it was sent. The tests of quit requests depend on the event
 * loop instead: zero-delay timers place each step inside a chosen modal run.
 */
#include <gtest/gtest.h>

#include <cerrno>
#include <filesystem>
#include <fstream>

#include <QAbstractButton>
#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "layout/menu_bar.h"
#include "resources/resource_ids.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/ui_names.h"

namespace kovra {
namespace {

using testing::RecordingPage;
using testing::RunPage;
using testing::UiFixture;

// Searches the whole record, so a hit only says that the notification came at some time since the
// handler was made. A check that something was not sent must therefore stand before the step that
// sends it. The key has to match too: with the default 0, a key-down notification that carries a
// key is not found.
bool Delivered(const RecordingPage& page, std::int32_t id, NotifyCode code, std::int32_t key = 0) {
  for (const Notification& n : page.notifications) {
    if (n.id == id && n.code == code && n.key == key)
      return true;
  }
  return false;
}

// The search covers all descendants of the page's widget and needs both the object name and the
// widget class to match. The result is null when there is no such widget, which callers use to ask
// whether a button exists.
template <typename Widget>
Widget* Find(QtFrontEnd& ui, Page& page, const QString& name) {
  return ui.windowServices().PageWidget(page)->findChild<Widget*>(name);
}

TEST(WindowServicesTest, APageFromItsTemplateReportsWhatItsControlsDo) {
  UiFixture fixture;
  RecordingPage handler;
  RunPage(MAIN_PAGE_PORTRAIT, handler, [&](Page& page) {
    QtFrontEnd& ui = fixture.ui();
    for (std::int32_t id :
         {FIND_LABEL, FIND_EDIT, TYPE_LABEL, TYPE_LIST, MATCH_CASE_CHECK, RESULT_LIST}) {
      EXPECT_NE(ui.windowServices().GetControl(page, id), nullptr) << id;
    }
    // An id that the template does not hold gives null.
    EXPECT_EQ(ui.windowServices().GetControl(page, 4242), nullptr);
    char16_t text[32];
    ui.windowServices().GetText(page, FIND_LABEL, text, 32);
    EXPECT_EQ(std::u16string(text), u"Find");

    QTest::keyClicks(qobject_cast<QLineEdit*>(ui.windowServices().ControlWidget(page, FIND_EDIT)),
                     "ab");
    // The returned length leaves out the terminator: "ab" gives 2.
    EXPECT_EQ(ui.windowServices().GetText(page, FIND_EDIT, text, 32), 2u);
    EXPECT_TRUE(Delivered(handler, FIND_EDIT, NotifyCode::kEditUpdate));

    // click() toggles the box and emits its signals before it returns, so both checks can follow
    // without running the event loop.
    qobject_cast<QCheckBox*>(ui.windowServices().ControlWidget(page, MATCH_CASE_CHECK))->click();
    EXPECT_TRUE(Delivered(handler, MATCH_CASE_CHECK, NotifyCode::kClicked));
    EXPECT_TRUE(ui.windowServices().IsChecked(page, MATCH_CASE_CHECK));

    ui.windowServices().InsertListEntry(page, TYPE_LIST, 0, u"All Items");
    ui.windowServices().InsertListEntry(page, TYPE_LIST, 1, u"File Name");
    EXPECT_EQ(ui.windowServices().GetListSelection(page, TYPE_LIST),
              -1);  // inserting selects nothing
    // Selecting from code must stay silent. This has to be checked before the key press below,
    // which leaves a selection change in the record for good.
    ui.windowServices().SetListSelection(page, TYPE_LIST, 0);
    EXPECT_FALSE(Delivered(handler, TYPE_LIST, NotifyCode::kSelectionChange));
    // Down moves from entry 0, selected above, to entry 1. The user made this change, so it is
    // reported.
    QTest::keyClick(ui.windowServices().ControlWidget(page, TYPE_LIST), Qt::Key_Down);
    EXPECT_EQ(ui.windowServices().GetListSelection(page, TYPE_LIST), 1);
    EXPECT_TRUE(Delivered(handler, TYPE_LIST, NotifyCode::kSelectionChange));

    ui.windowServices().InsertColumn(page, RESULT_LIST, 0, u"Subject", 100);
    ui.windowServices().InsertColumn(page, RESULT_LIST, 1, u"Attribute", 500);
    ui.windowServices().SetFullRowSelect(page, RESULT_LIST);
    EXPECT_EQ(ui.windowServices().InsertRow(page, RESULT_LIST, 0, u"a.doc", u"Word"), 0);
    EXPECT_EQ(ui.windowServices().InsertRow(page, RESULT_LIST, 1, u"b.doc", u"Word"), 1);
    // Adding rows sets no mark: it stays -1 until a row is clicked.
    EXPECT_EQ(ui.windowServices().GetSelectionMark(page, RESULT_LIST), -1);
    auto* list = qobject_cast<QTreeWidget*>(ui.windowServices().ControlWidget(page, RESULT_LIST));
    InstalledWindowServices().Repaint(page);
    // visualItemRect gives viewport coordinates, and item views take their mouse events on the
    // viewport, so the click goes there and not to the tree itself. The height is the middle of
    // the second row, which makes the expected mark 1.
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(10, list->visualItemRect(list->topLevelItem(1)).center().y()));
    EXPECT_TRUE(Delivered(handler, RESULT_LIST, NotifyCode::kListClick));
    EXPECT_EQ(ui.windowServices().GetSelectionMark(page, RESULT_LIST), 1);
    QTest::keyClick(list, Qt::Key_Up);
    EXPECT_TRUE(Delivered(handler, RESULT_LIST, NotifyCode::kListKeyDown, kKeyUp));
    QTest::keyClick(list, Qt::Key_Return);
    EXPECT_TRUE(Delivered(handler, RESULT_LIST, NotifyCode::kListKeyDown, kKeyEnter));
    // Emptying the list must also drop the mark, or it would go on naming row 1 of a list with no
    // rows.
    ui.windowServices().DeleteAllRows(page, RESULT_LIST);
    EXPECT_EQ(ui.windowServices().RowCount(page, RESULT_LIST), 0);
    EXPECT_EQ(ui.windowServices().GetSelectionMark(page, RESULT_LIST), -1);
  });
}

TEST(WindowServicesTest, MenuBarsAreBuiltFromTheirResources) {
  UiFixture fixture;
  struct Case {
    std::uint16_t bar;
    std::vector<std::pair<std::int32_t, QString>> buttons;
  };
  // Each bar gets a page and a handler of its own, so the commands recorded for one bar cannot
  // show up in the check of another.
  for (const Case& c : {Case{MAIN_MENU_BAR, {{GO_COMMAND, "Go"}, {MENU_BUTTON, "Menu"}}},
                        Case{RESET_MENU_BAR, {{YES_COMMAND, "YES"}, {NO_COMMAND, "NO"}}},
                        Case{DONE_MENU_BAR, {{DONE_COMMAND, "Done"}}}}) {
    SCOPED_TRACE("bar " + std::to_string(c.bar));
    RecordingPage handler;
    RunPage(TASK_OPTION_PAGE_PORTRAIT, handler, [&](Page& page) {
      // A failed ASSERT returns from the lambda only: the loop still goes on to the next bar.
      ASSERT_NE(CreateMenuBar(page, c.bar), nullptr);
      for (const auto& [command, text] : c.buttons) {
        auto* button = Find<QToolButton>(fixture.ui(), page, testing::ButtonName(command));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->text(), text);
      }
      // Only one bar in the table lists a YES button, so null is the normal answer for the others.
      // If the button were missing from its own bar, the loop above would already have stopped the
      // lambda.
      auto* yes = Find<QToolButton>(fixture.ui(), page, testing::ButtonName(YES_COMMAND));
      if (yes != nullptr) {
        yes->click();
        EXPECT_EQ(handler.commands, std::vector<std::int32_t>{YES_COMMAND});
      }
    });
  }
}

TEST(WindowServicesTest, TheMenuPopupsFirstItemCanBeRemovedInsertedAndGrayed) {
  UiFixture fixture;
  RecordingPage handler;
  RunPage(MAIN_PAGE_SQUARE, handler, [&](Page& page) {
    MenuBar* bar = CreateMenuBar(page, MAIN_MENU_BAR);
    ASSERT_NE(bar, nullptr);
    Shell& shell = InstalledShell();
    Menu* popup = shell.GetButtonMenu(bar, MENU_BUTTON);
    ASSERT_NE(popup, nullptr);
    // A button that exists but has no popup gives null, not an empty menu.
    EXPECT_EQ(shell.GetButtonMenu(bar, GO_COMMAND), nullptr);
    auto* menu = Find<QMenu>(fixture.ui(), page, testing::MenuName(MENU_BUTTON));
    ASSERT_NE(menu, nullptr);
    ASSERT_EQ(menu->actions().size(), 5);
    EXPECT_FALSE(menu->actions()[0]->isEnabled());

    // Items are removed by command, so the second call finds nothing left to remove and reports
    // false.
    EXPECT_TRUE(shell.RemoveMenuItem(popup, NO_OPTIONS_COMMAND));
    EXPECT_FALSE(shell.RemoveMenuItem(popup, NO_OPTIONS_COMMAND));
    // The popup goes from five items to four and back to five. Position 0 puts the new item ahead
    // of "Default options", which is then at index 1, and the last item stays at index 4. The
    // final false leaves the item enabled.
    EXPECT_TRUE(shell.InsertMenuItem(popup, 0, FILE_OPTION_COMMAND, u"File Option", false));
    ASSERT_EQ(menu->actions().size(), 5);
    EXPECT_EQ(menu->actions()[0]->text(), "File Option");
    EXPECT_TRUE(menu->actions()[0]->isEnabled());
    EXPECT_EQ(menu->actions()[1]->text(), "Default options");
    menu->actions()[0]->trigger();
    menu->actions()[4]->trigger();
    EXPECT_EQ(handler.commands,
              (std::vector<std::int32_t>{FILE_OPTION_COMMAND, USER_MANUAL_COMMAND}));

    auto* go = Find<QToolButton>(fixture.ui(), page, testing::ButtonName(GO_COMMAND));
    shell.SetButtonEnabled(bar, GO_COMMAND, false);
    EXPECT_FALSE(go->isEnabled());
    // QAbstractButton::click does nothing on a disabled button, so the button must be enabled
    // again before its command can arrive.
    shell.SetButtonEnabled(bar, GO_COMMAND, true);
    go->click();
    // The handler still holds the two menu commands from above, so only the last entry is
    // compared.
    EXPECT_EQ(handler.commands.back(), GO_COMMAND);
  });
}

TEST(WindowServicesTest, MessageBoxesShowCaptionTextAndIconAndAreAnswered) {
  UiFixture fixture;
  RecordingPage handler;
  RunPage(MAIN_PAGE_SQUARE, handler, [&](Page& page) {
    QString caption;
    QString text;
    // No QMessageBox icon has the value -1, so the check below fails if no box was ever seen.
    int icon = -1;
    // The answer must be arranged before ShowMessage: the call comes back only after the box is
    // answered, so later code could not do it.
    testing::AnswerNextMessageBox(&caption, &text, &icon);
    InstalledWindowServices().ShowMessage(&page, u"Can't open the file!\nError 2!", u"Error",
                                          MessageIcon::kError);
    EXPECT_EQ(caption, "Error");
    EXPECT_EQ(text, "Can't open the file!\nError 2!");
    EXPECT_EQ(icon, QMessageBox::Critical);
  });
}

TEST(WindowServicesTest, TitleBarOkIsCommandOneAndAnUnansweredCloseActsAsIt) {
  UiFixture fixture;
  RecordingPage handler;
  RunPage(ABOUT_PAGE_PORTRAIT, handler, [&](Page& page) {
    auto* ok = Find<QToolButton>(fixture.ui(), page, "okButton");
    ASSERT_NE(ok, nullptr);
    InstalledShell().InitFullScreenPage(page);
    // isHidden asks about the button's own hidden flag and does not depend on whether its parents
    // are on screen.
    EXPECT_FALSE(ok->isHidden());
    ok->click();
    EXPECT_EQ(handler.commands, std::vector<std::int32_t>{OK_COMMAND});
    // The handler is told of the close once and does not answer it, so the close turns into a
    // second OK_COMMAND after the one from the click.
    fixture.ui().windowServices().PageWidget(page)->close();
    EXPECT_EQ(handler.closeMessages, 1);
    EXPECT_EQ(handler.commands, (std::vector<std::int32_t>{OK_COMMAND, OK_COMMAND}));
  });
}

TEST(WindowServicesTest, TurningTheScreenResizesEveryOpenPageAndSendsEachItsSizeMessage) {
  UiFixture fixture(240, 320);
  RecordingPage mainPage;
  RecordingPage optionPage;
  RunPage(MAIN_PAGE_PORTRAIT, mainPage, [&](Page& main) {
    // The option page runs inside the main page's lambda, so both pages are open when the screen
    // turns.
    RunPage(
        TASK_OPTION_PAGE_PORTRAIT, optionPage,
        [&](Page& option) {
          // Ctrl+R turns the screen from 240x320 to 320x240. The key goes to the option page
          // alone, yet both pages must be resized and each must get exactly one size message.
          QTest::keyClick(fixture.ui().windowServices().PageWidget(option), Qt::Key_R,
                          Qt::ControlModifier);
          int width = 0;
          int height = 0;
          InstalledWindowServices().GetScreenSize(width, height);
          EXPECT_EQ(width, 320);
          EXPECT_EQ(height, 240);
          EXPECT_EQ(fixture.ui().windowServices().PageWidget(main)->size(), QSize(320, 240));
          EXPECT_EQ(fixture.ui().windowServices().PageWidget(option)->size(), QSize(320, 240));
          EXPECT_EQ(mainPage.sizeMessages, 1);
          EXPECT_EQ(optionPage.sizeMessages, 1);

          // Resizing one page's window changes the screen size itself, so the other open page
          // follows to 300x300 and gets its second size message.
          fixture.ui().windowServices().PageWidget(main)->resize(
              300, 300);  // the user resizes the window
          InstalledWindowServices().GetScreenSize(width, height);
          EXPECT_EQ(width, 300);
          EXPECT_EQ(height, 300);
          EXPECT_EQ(fixture.ui().windowServices().PageWidget(option)->size(), QSize(300, 300));
          EXPECT_EQ(optionPage.sizeMessages, 2);
        },
        0, &main);
  });
}

TEST(WindowServicesTest, AQuitRequestEndsEveryModalRun) {
  UiFixture fixture;
  RecordingPage outer;
  RecordingPage inner;
  std::intptr_t innerResult = 0;
  outer.onInit = [&](Page& page) {
    // A zero timer fires once an event loop runs, so the inner page opens from within the outer
    // page's loop and the two runs are nested. The page's address is copied into the lambda
    // because onInit has returned by then.
    QTimer::singleShot(0, [&, pagePointer = &page] {
      inner.onInit = [](Page&) {
        // Fires in the inner page's loop. The one request with 5 first ends the inner run, which
        // stores innerResult, and then the outer run, which returns the same 5.
        QTimer::singleShot(0, [] { InstalledWindowServices().PostQuit(5); });
      };
      innerResult =
          InstalledWindowServices().RunModalPage(TASK_OPTION_PAGE_PORTRAIT, pagePointer, inner);
    });
  };
  EXPECT_EQ(InstalledWindowServices().RunModalPage(MAIN_PAGE_PORTRAIT, nullptr, outer), 5);
  EXPECT_EQ(innerResult, 5);
  EXPECT_EQ(InstalledWindowServices().RunModalPage(9999, nullptr, outer), -1);  // no such template
}

// Guards against a quit request outliving its run: a page ended with a result and then asked
// to quit left the request queued, and it closed the next page that opened.
TEST(WindowServicesTest, AQuitRequestOfAnEndedRunDoesNotEndTheNextRun) {
  UiFixture fixture;
  RecordingPage first;
  first.onInit = [](Page& page) {
    QTimer::singleShot(0, [pagePointer = &page] {
      // The page ends with 1 before the quit with 0 is posted, so the run must return 1 and the
      // quit finds no run of its own to end.
      InstalledWindowServices().EndPage(*pagePointer, 1);
      InstalledWindowServices().PostQuit(0);
    });
  };
  EXPECT_EQ(InstalledWindowServices().RunModalPage(MAIN_PAGE_PORTRAIT, nullptr, first), 1);
  RecordingPage second;
  bool stillOpen = false;
  RunPage(MAIN_PAGE_PORTRAIT, second, [&](Page& page) {
    QTest::qWait(50);  // lets the stale request run, if there is one
    // Read while the run is still going, and checked after it. The flag starts as false, so the
    // test also fails if this line is never reached.
    stillOpen = fixture.ui().windowServices().PageWidget(page)->isVisible();
  });
  EXPECT_TRUE(stillOpen);
}

// Guards against a quit request outliving the window services that posted it: the queued
// call reached into services already destroyed (seen by the sanitizer build).
TEST(WindowServicesTest, AQuitRequestDiesWithTheServicesThatPostedIt) {
  bool pageClosedBeforeTheQuit = false;
  {
    // The inner block destroys the fixture, and its window services with it, before events are
    // processed again below.
    UiFixture fixture;
    RecordingPage page;
    RunPage(MAIN_PAGE_PORTRAIT, page, [&](Page& open) {
      InstalledWindowServices().EndPage(open, 1);
      InstalledWindowServices().PostQuit(0);
      // Shows that EndPage hides the page at once, so the quit really was posted after the page
      // had ended.
      pageClosedBeforeTheQuit = !fixture.ui().windowServices().PageWidget(open)->isVisible();
    });
  }
  QCoreApplication::processEvents();  // the request must not run now
  EXPECT_TRUE(pageClosedBeforeTheQuit);
}

TEST(WindowServicesTest, DeviceProgramsStartTheirHostProgramsWithoutAShell) {
  // Declared before the fixture and so destroyed after it: hostPath below refers to this folder.
  testing::TempDir folder;
  UiFixture fixture;
  HostPrograms programs;
  // touch creates the file named by its argument, so the file's name shows what the program was
  // given. The key is in lower case while the calls below use mixed case: device paths match
  // whatever their case.
  programs.programs[u"\\windows\\fexplore.exe"] = "touch";
  programs.programs[u"\\windows\\iexplore.exe"] = (folder.path() / "no-such-program").string();
  // Maps a single device path and gives nothing for others, which is how a start with a path
  // outside the device comes to be refused.
  programs.hostPath = [&](const std::u16string& devicePath) -> std::optional<std::string> {
    if (devicePath != u"\\a;b $(x).txt")
      return std::nullopt;
    return (folder.path() / "a;b $(x).txt").string();
  };
  fixture.ui().shell().SetHostPrograms(programs);
  Shell& shell = InstalledShell();

  // Three ways to fail: the host program does not exist, which leaves ENOENT as the last error;
  // the device program has no entry in the map; and the document path has no host path.
  EXPECT_FALSE(shell.StartProgram(u"\\windows\\iexplore.exe", u"\\a;b $(x).txt"));
  EXPECT_EQ(shell.LastError(), static_cast<std::uint32_t>(ENOENT));
  EXPECT_FALSE(shell.StartProgram(u"\\windows\\calc.exe", u"\\a;b $(x).txt"));
  EXPECT_FALSE(shell.StartProgram(u"\\Windows\\FExplore.exe", u"\\..\\outside"));

  // The path reaches the program as one argument, metacharacters and all.
  ASSERT_TRUE(shell.StartProgram(u"\\Windows\\FExplore.exe", u"\\a;b $(x).txt"));
  std::filesystem::path made = folder.path() / "a;b $(x).txt";
  // StartProgram does not wait for the program to do its work, so the file is polled for every 10
  // ms, for about ten seconds at most.
  for (int wait = 0; wait < 1000 && !std::filesystem::exists(made); ++wait)
    QTest::qWait(10);
  EXPECT_TRUE(std::filesystem::exists(made));
}

}  // namespace
}  // namespace kovra
