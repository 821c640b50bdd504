/*
 * Drives the "Menu" popup of the main page, where item 0 opens the options page of the chosen type
 * and item 1 asks whether to reset the options. Run queues the test body on the event loop, starts
 * the program and closes the main page afterwards. ChooseMenuItem works the same way one level
 * deeper: it queues a callback for the page about to open and then triggers the menu item. The
 * tests check the effect on the Go button, the global searchOptions, the next search and the
 * option file.
 */
#include "app/option_commands.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>

#include <QAbstractButton>
#include <QAction>
#include <QComboBox>
#include <QLineEdit>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "app/main_page.h"
#include "app/program.h"
#include "core/program_folder.h"
#include "options/options_image.h"
#include "options/search_options.h"
#include "platform/pim/pim_database.h"
#include "platform/pim/pim_store_writer.h"
#include "resources/resource_ids.h"
#include "search/pim/pim_session.h"
#include "tests/support/fixed_clock.h"
#include "tests/support/temp_device.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/ui_names.h"

namespace kovra {
namespace {

// The 0 after the month is the weekday: 15 March 2026 is a Sunday.
constexpr SystemTime kToday = {2026, 3, 0, 15, 10, 20, 30, 0};

// The program on a temporary device with a phone line, driven through its real widgets.
class OptionCommandsTest : public ::testing::Test {
 protected:
  // The configured line gives the program a phone line, so the type list has SMS and calls in it
  // and the positions used below hold.
  OptionCommandsTest() : device_("[[line]]\nname = \"Cellular Line\"\n") {
    mainPageState = {};
    // OptionsPath points into this folder, so it has to exist before the program can write the
    // file there.
    device_.MakeFolder(u"\\Program Files\\Kovra Find");
    std::string error;  // an empty personal-information store, so that a session can begin
    EXPECT_NE(pim::PimStoreWriter::Open(pim::PimDatabasePath(device_.folder()), error), nullptr)
        << error;
  }

  // Runs the program; `body` runs once the main page is open, which is then closed.
  void Run(const std::function<void()>& body) {
    // The body is copied into the callback. What the body itself captures by reference stays
    // valid, because Run does not return before RunProgram does.
    QTimer::singleShot(0, [this, body] {
      body();
      InstalledWindowServices().SendClose(*mainPageState.page);
    });
    RunProgram();
  }

  // Looks the widget up by object name and gives null when the page has none. It needs an open
  // main page, so it can be called only from within a Run body.
  QWidget* MainWidget(const QString& name) {
    return screen_.ui().windowServices().PageWidget(*mainPageState.page)->findChild<QWidget*>(name);
  }
  QToolButton* GoButton() {
    return qobject_cast<QToolButton*>(MainWidget(testing::ButtonName(GO_COMMAND)));
  }
  void ChooseType(int position) {
    auto* list = testing::ControlOf<QComboBox>(screen_.ui(), *mainPageState.page, TYPE_LIST);
    list->setCurrentIndex(position);
    // setCurrentIndex alone does not emit activated, the signal Qt sends for a user's choice, so
    // it is sent here as well.
    emit list->activated(position);
  }
  void SetFindText(const QString& text) {
    auto* edit = testing::ControlOf<QLineEdit>(screen_.ui(), *mainPageState.page, FIND_EDIT);
    // Typed key by key after clearing, so the page gets the same change signals as from a user. An
    // empty text sends no keys and leaves the field empty.
    edit->clear();
    QTest::keyClicks(edit, text);
  }
  // Chooses an item of the "Menu" popup; `onPage` runs on the page it opens, which it must
  // close.
  void ChooseMenuItem(int item, const std::function<void(Page&)>& onPage) {
    // Queued before the trigger, so that the callback runs in the event loop while the new page is
    // open. Queued after it, the callback would come too late to press anything on that page.
    QTimer::singleShot(0, [this, onPage] {
      Page* open = screen_.ui().screen().TopPage();
      ASSERT_NE(open, nullptr);
      // If the menu item opened nothing, the main page is still on top, and onPage must not press
      // buttons on it.
      ASSERT_NE(open, mainPageState.page) << "no page opened";
      onPage(*open);
      // A page that onPage failed to close is reported and then ended here, so that the run is not
      // left waiting on it.
      if (screen_.ui().windowServices().PageWidget(*open)->isVisible()) {
        ADD_FAILURE() << "the page stayed open";
        InstalledWindowServices().EndPage(*open, 0);
      }
    });
    auto* popup = screen_.ui()
                      .windowServices()
                      .PageWidget(*mainPageState.page)
                      ->findChild<QMenu*>(testing::MenuName(MENU_BUTTON));
    popup->actions()[item]->trigger();
  }
  void Press(Page& page, const QString& name) {
    auto* button =
        screen_.ui().windowServices().PageWidget(page)->findChild<QAbstractButton*>(name);
    ASSERT_NE(button, nullptr) << name.toStdString();
    button->click();
  }
  std::u16string OptionsPath() { return std::u16string(programFolder) + u"\\option.dat"; }

  testing::TempDevice device_;
  testing::UiFixture screen_;
  testing::FixedClock clock_{kToday};
};

TEST_F(OptionCommandsTest, EachTypeOpensItsPageInItsStoreSessionAndGoComesBackOnlyWithAFindText) {
  struct Case {
    int position;  // in the type list with a phone line
    std::uint16_t portraitTemplate;
    QString close;  // the button that closes the page untouched
    bool storeSession;
  };
  // The SMS, appointment and e-mail pages open inside a store session, the others do not. The
  // e-mail page alone is closed with the okButton instead of the Done command.
  const Case cases[] = {
      {1, FILE_OPTION_PAGE_PORTRAIT, testing::ButtonName(DONE_COMMAND), false},
      {2, SMS_OPTION_PAGE_PORTRAIT, testing::ButtonName(DONE_COMMAND), true},
      {3, TASK_OPTION_PAGE_PORTRAIT, testing::ButtonName(DONE_COMMAND), false},
      {4, APPOINTMENT_OPTION_PAGE_PORTRAIT, testing::ButtonName(DONE_COMMAND), true},
      {5, CONTACT_OPTION_PAGE_PORTRAIT, testing::ButtonName(DONE_COMMAND), false},
      {7, EMAIL_OPTION_PAGE_PORTRAIT, QStringLiteral("okButton"), true},
      {9, CALL_OPTION_PAGE_PORTRAIT, testing::ButtonName(DONE_COMMAND), false},
  };
  Run([&] {
    for (const Case& c : cases) {
      for (bool withText : {true, false}) {
        SCOPED_TRACE("type " + std::to_string(c.position) +
                     (withText ? " with a find text" : " without"));
        ChooseType(c.position);
        SetFindText(withText ? "q" : "");
        // Go has to be off before the page opens; otherwise the check after closing could not tell
        // that it was switched back on.
        GoButton()->click();  // leaves Go off
        ASSERT_FALSE(GoButton()->isEnabled());
        ChooseMenuItem(0, [&](Page& open) {
          EXPECT_EQ(screen_.ui().windowServices().PageWidget(open)->objectName(),
                    QString("page%1").arg(c.portraitTemplate));
          // A store folder can be had only inside a session.
          EXPECT_EQ(OpenDefaultFolder(kPimFolderContacts) != nullptr, c.storeSession);
          Press(open, c.close);
        });
        EXPECT_EQ(GoButton()->isEnabled(), withText);
        // Holds for each type: a page that began a session has ended it by the time it closes, and
        // the other pages have left none behind.
        EXPECT_EQ(OpenDefaultFolder(kPimFolderContacts), nullptr) << "the session ended";
      }
    }
  });
}

TEST_F(OptionCommandsTest, ResetAfterYesWritesTheDefaultsAndNoKeepsTheOptions) {
  Run([&] {
    // Both options are on by default, so turning them off makes a reset visible.
    searchOptions.fileWord = 0;
    searchOptions.callMissed = 0;
    ChooseMenuItem(1, [&](Page& open) {
      EXPECT_EQ(screen_.ui().windowServices().PageWidget(open)->objectName(),
                QString("page%1").arg(RESET_CONFIRM_PAGE_PORTRAIT));
      Press(open, testing::ButtonName(NO_COMMAND));
    });
    EXPECT_EQ(searchOptions.fileWord, 0);
    ChooseMenuItem(1, [&](Page& open) { Press(open, testing::ButtonName(YES_COMMAND)); });
    EXPECT_EQ(searchOptions.fileWord, 1);
    EXPECT_EQ(searchOptions.callMissed, 1);
    OptionsImage image = EncodeOptions(searchOptions);
    // Read while the program is still running, so the reset itself has to write the file, without
    // waiting for exit. The bytes must equal the encoded defaults exactly.
    EXPECT_EQ(device_.ReadFile(OptionsPath()),
              std::string(reinterpret_cast<const char*>(image.data()), image.size()));
  });
}

TEST_F(OptionCommandsTest, AnOptionChangedOnItsPageChangesTheNextSearchAndTheFileAtExit) {
  device_.WriteFile(u"\\My Documents\\plan.doc", "x");
  device_.WriteFile(u"\\My Documents\\plan.ppt", "x");
  QStringList found;
  Run([&] {
    ChooseType(1);
    SetFindText("plan");
    ChooseMenuItem(0, [&](Page& open) {
      // Each press flips a check box: Word and Excel go off and PowerPoint, which starts off, goes
      // on. Of the two files only plan.ppt can then be found.
      Press(open, QString("control%1").arg(FILE_WORD_CHECK));
      Press(open, QString("control%1").arg(FILE_EXCEL_CHECK));
      Press(open, QString("control%1").arg(FILE_POWERPOINT_CHECK));
      Press(open, testing::ButtonName(DONE_COMMAND));
    });
    GoButton()->click();
    auto* list = testing::ControlOf<QTreeWidget>(screen_.ui(), *mainPageState.page, RESULT_LIST);
    ASSERT_NE(list, nullptr);
    for (int row = 0; row < list->topLevelItemCount(); ++row)
      found << list->topLevelItem(row)->text(0);
  });
  // The names were collected inside Run, because the list widget belongs to the page and cannot be
  // used once the program has ended.
  EXPECT_EQ(found, QStringList{"plan.ppt"});

  std::string bytes = device_.ReadFile(OptionsPath());
  // Guards the copy below, which would write past the fixed-size image if the file were longer.
  ASSERT_EQ(bytes.size(), kOptionsImageBytes);
  OptionsImage image{};
  std::copy(bytes.begin(), bytes.end(), image.begin());
  SearchOptions saved = DecodeOptions(image);
  EXPECT_EQ(saved.fileWord, 0);
  EXPECT_EQ(saved.fileExcel, 0);
  EXPECT_EQ(saved.filePowerPoint, 1);
}

}  // namespace
}  // namespace kovra
