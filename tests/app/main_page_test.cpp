#include "app/main_page.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QProcess>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "app/program.h"
#include "core/search_request.h"
#include "core/utf.h"
#include "options/search_options.h"
#include "resources/resource_ids.h"
#include "tests/support/forwarding_core.h"
#include "tests/support/temp_device.h"
#include "tests/support/temp_dir.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/ui_names.h"
#include "tools/kovra-find/front_end.h"

namespace kovra {
namespace {

using testing::TempDevice;
using testing::UiFixture;

constexpr const char* kNoPhoneLine = "[[line]]\nname = \"Cellular Line\"\nopens = false\n";
constexpr const char* kPhoneLine = "[[line]]\nname = \"Cellular Line\"\n";

// The device's real core services, with a look at what the program asks of them.
class WatchedCore final : public testing::ForwardingCore {
 public:
  using ForwardingCore::ForwardingCore;

  std::function<void(const std::u16string& pattern)> onFindFirst;
  int optionWrites = 0;
  int attachmentListings = 0;

  std::unique_ptr<FolderListing> FindFirst(const char16_t* pattern, FindEntry& first) override {
    std::u16string text(pattern);
    if (text == std::u16string(kMailAttachmentsFolder) + u"*")
      ++attachmentListings;
    if (onFindFirst)
      onFindFirst(text);
    return real().FindFirst(pattern, first);
  }
  bool ReplaceFile(const char16_t* from, const char16_t* to) override {
    if (std::u16string_view(to).ends_with(u"\\option.dat"))
      ++optionWrites;
    return real().ReplaceFile(from, to);
  }
};

// The program on a temporary device, driven through its real widgets.
class MainPageTest : public ::testing::Test {
 protected:
  explicit MainPageTest(const char* deviceToml = kPhoneLine, int width = 240, int height = 320)
      : device_(deviceToml), ui_(width, height) {
    mainPageState = {};
    searchRequest = {};
    ui_.ui().shell().SetHostPrograms(HostProgramsFor(device_.device()));
    device_.MakeFolder(u"\\Program Files\\Kovra Find");  // where the program is installed
  }

  // Runs the program; `body` runs once the main page is open. Unless the body closed it,
  // the page is then closed through its close message. Gives the program's exit code.
  int Run(std::function<void()> body) {
    QTimer::singleShot(0, [this, body] {
      body();
      Page* page = ui_.ui().screen().TopPage();
      if (page != nullptr && ui_.ui().windowServices().PageWidget(*page)->isVisible())
        InstalledWindowServices().SendClose(*page);
    });
    return RunProgram();
  }

  Page& page() { return *mainPageState.page; }
  QWidget* Widget(const QString& name) {
    return ui_.ui().windowServices().PageWidget(page())->findChild<QWidget*>(name);
  }
  QLineEdit* FindEdit() { return testing::ControlOf<QLineEdit>(ui_.ui(), page(), FIND_EDIT); }
  QComboBox* TypeList() { return testing::ControlOf<QComboBox>(ui_.ui(), page(), TYPE_LIST); }
  QTreeWidget* ResultList() {
    return testing::ControlOf<QTreeWidget>(ui_.ui(), page(), RESULT_LIST);
  }
  QToolButton* GoButton() {
    return qobject_cast<QToolButton*>(Widget(testing::ButtonName(GO_COMMAND)));
  }
  QMenu* Popup() {
    return ui_.ui().windowServices().PageWidget(page())->findChild<QMenu*>(
        testing::MenuName(MENU_BUTTON));
  }

  void ChooseType(int position) {
    TypeList()->setCurrentIndex(position);
    emit TypeList()->activated(position);
  }
  void Type(const QString& text) { QTest::keyClicks(FindEdit(), text); }
  void Go() { GoButton()->click(); }
  std::vector<std::pair<QString, QString>> Rows() {
    std::vector<std::pair<QString, QString>> rows;
    for (int i = 0; i < ResultList()->topLevelItemCount(); ++i) {
      rows.emplace_back(ResultList()->topLevelItem(i)->text(0),
                        ResultList()->topLevelItem(i)->text(1));
    }
    return rows;
  }
  void ClickRow(int row) {
    QTreeWidget* list = ResultList();
    InstalledWindowServices().Repaint(page());
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(10, list->visualItemRect(list->topLevelItem(row)).center().y()));
  }

  TempDevice device_;
  UiFixture ui_;
};

class MainPageWithoutPhoneTest : public MainPageTest {
 protected:
  MainPageWithoutPhoneTest() : MainPageTest(kNoPhoneLine) {}
};

struct TypeRow {
  const char* text;
  int command;
  const char* item;
  bool grayed;
};

void ExpectTypeTable(MainPageTest& test, QComboBox* list, QMenu* popup, QToolButton* go,
                     const std::vector<TypeRow>& table, const std::function<void(int)>& choose) {
  ASSERT_EQ(list->count(), static_cast<int>(table.size()));
  for (int position = static_cast<int>(table.size()) - 1; position >= 0; --position) {
    const TypeRow& row = table[position];
    SCOPED_TRACE(row.text);
    EXPECT_EQ(list->itemText(position), row.text);
    choose(position);
    QAction* first = popup->actions().first();
    EXPECT_EQ(first->text(), row.item);
    EXPECT_EQ(first->data().toInt(), row.command);
    EXPECT_EQ(first->isEnabled(), !row.grayed);
    EXPECT_EQ(popup->actions().size(), 5);
    EXPECT_FALSE(go->isEnabled());  // the find text is empty
  }
  (void)test;
}

TEST_F(MainPageTest, WithAPhoneLineTheTypeListHasTenEntriesEachWithItsOptionsCommand) {
  Run([&] {
    ExpectTypeTable(*this, TypeList(), Popup(), GoButton(),
                    {{"All Items", NO_OPTIONS_COMMAND, "Options", true},
                     {"File Name", FILE_OPTION_COMMAND, "File Option", false},
                     {"SMS", SMS_OPTION_COMMAND, "SMS Option", false},
                     {"Tasks", TASK_OPTION_COMMAND, "Tasks Option", false},
                     {"Appointment", APPOINTMENT_OPTION_COMMAND, "Appointment Option", false},
                     {"Contact", CONTACT_OPTION_COMMAND, "Contact Option", false},
                     {"Help", NO_OPTIONS_COMMAND, "Options", true},
                     {"Email", EMAIL_OPTION_COMMAND, "Email Option", false},
                     {"Note", NO_OPTIONS_COMMAND, "Options", true},
                     {"Phone Call", CALL_OPTION_COMMAND, "Phone Call Option", false}},
                    [&](int position) { ChooseType(position); });
  });
}

TEST_F(MainPageWithoutPhoneTest, WithoutAPhoneLineTheTypeListHasEightEntries) {
  Run([&] {
    ExpectTypeTable(*this, TypeList(), Popup(), GoButton(),
                    {{"All Items", NO_OPTIONS_COMMAND, "Options", true},
                     {"File Name", FILE_OPTION_COMMAND, "File Option", false},
                     {"Tasks", TASK_OPTION_COMMAND, "Tasks Option", false},
                     {"Appointment", APPOINTMENT_OPTION_COMMAND, "Appointment Option", false},
                     {"Contact", CONTACT_OPTION_COMMAND, "Contact Option", false},
                     {"Help", NO_OPTIONS_COMMAND, "Options", true},
                     {"Email", EMAIL_OPTION_COMMAND, "Email Option", false},
                     {"Note", NO_OPTIONS_COMMAND, "Options", true}},
                    [&](int position) { ChooseType(position); });
  });
}

TEST_F(MainPageTest, GoFollowsTheFindTextAndTheTypeAndIsOffAfterEverySearch) {
  Run([&] {
    EXPECT_FALSE(GoButton()->isEnabled());
    Type("q");
    EXPECT_TRUE(GoButton()->isEnabled());
    QTest::keyClick(FindEdit(), Qt::Key_Backspace);
    EXPECT_FALSE(GoButton()->isEnabled());
    Type("q");
    Go();
    EXPECT_FALSE(GoButton()->isEnabled());
    ChooseType(1);  // another type with a find text enables Go, also right after a search
    EXPECT_TRUE(GoButton()->isEnabled());
    Go();
    ChooseType(1);  // the same type again changes nothing
    EXPECT_FALSE(GoButton()->isEnabled());
    FindEdit()->clear();
    ChooseType(2);
    EXPECT_FALSE(GoButton()->isEnabled());
  });
}

TEST_F(MainPageTest, TheEditKeepsThirtyCharactersAndGoSearchesTwentyNine) {
  Run([&] {
    Type("abcdefghijklmnopqrstuvwxyz01234");  // 31 characters
    EXPECT_EQ(FindEdit()->text(), "abcdefghijklmnopqrstuvwxyz0123");
    EXPECT_EQ(FindEdit()->cursorPosition(), 30);
    Go();
    EXPECT_EQ(std::u16string(searchRequest.queryText), u"abcdefghijklmnopqrstuvwxyz012");
  });
}

// Typing 29 letters and then an emoji cut the text inside the emoji's surrogate pair and left
// half of it ("\uFFFD") in the edit. The counts stay: the edit keeps 30 units and Go reads
// 29, but neither keeps half a pair.
TEST_F(MainPageTest, NeitherTheEditNorTheQueryKeepsHalfAnEmoji) {
  const QString emoji = QString::fromUtf8("\xF0\x9F\x98\x80");
  const struct {
    int letters;
    QString edit;   // what the edit keeps
    QString query;  // what Go searches
    const char* why;
  } cases[] = {
      {29, QString(29, u'a'), QString(29, u'a'), "the pair would have been units 30 and 31"},
      {28, QString(28, u'a') + emoji, QString(28, u'a'),
       "the edit holds the whole pair; the query's 29th unit would be its first half"},
      {27, QString(27, u'a') + emoji, QString(27, u'a') + emoji, "both hold the pair"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    mainPageState = {};
    Run([&] {
      Type(QString(c.letters, u'a'));
      FindEdit()->insert(emoji);  // as an input method commits it: one change
      EXPECT_EQ(FindEdit()->text(), c.edit);
      EXPECT_EQ(FindEdit()->cursorPosition(), c.edit.size());
      Go();
      EXPECT_EQ(QString::fromStdU16String(searchRequest.queryText), c.query);
    });
  }
}

// A search blocks the page; the clicks and keys the user made meanwhile were played when it
// ended (the type list popped open after the search). They are dropped.
TEST_F(MainPageTest, InputMadeDuringASearchIsDroppedNotPlayedAfterwards) {
  device_.WriteFile(u"\\My Documents\\alpha.doc", "x");
  WatchedCore core(device_.device().core());
  core.onFindFirst = [&](const std::u16string& pattern) {
    if (pattern != u"\\*" || mainPageState.page == nullptr)
      return;
    auto* check = testing::ControlOf<QCheckBox>(ui_.ui(), page(), MATCH_CASE_CHECK);
    const QPointF at(5, check->height() / 2.0);
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
      QCoreApplication::postEvent(check, new QMouseEvent(type, at, check->mapToGlobal(at),
                                                         Qt::LeftButton, Qt::LeftButton, {}));
    }
    QCoreApplication::postEvent(
        FindEdit(), new QKeyEvent(QEvent::KeyPress, Qt::Key_X, {}, QStringLiteral("x")));
  };
  Run([&] {
    ChooseType(1);
    Type("alpha");
    Go();
    QCoreApplication::processEvents();
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_FALSE(testing::ControlOf<QCheckBox>(ui_.ui(), page(), MATCH_CASE_CHECK)->isChecked());
    EXPECT_EQ(FindEdit()->text(), "alpha");
  });
}

// Enter in the find text did nothing, and after a search the focus stood on "Match Case", so
// that the next Space ticked it. Enter runs Go when Go can run; after a search with hits the
// focus is on the list, after one without on the find text.
TEST_F(MainPageTest, EnterInTheFindTextRunsGoAndTheFocusGoesToTheHits) {
  device_.WriteFile(u"\\My Documents\\alpha.doc", "x");
  Run([&] {
    QApplication::setActiveWindow(ui_.ui().windowServices().PageWidget(page()));
    ChooseType(1);
    FindEdit()->setFocus();
    Type("alpha");
    QTest::keyClick(FindEdit(), Qt::Key_Return);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(QApplication::focusWidget(), ResultList());
    EXPECT_EQ(ResultList()->selectedItems().size(), 0) << "the focus alone selects no row";
    FindEdit()->setFocus();
    QTest::keyClick(FindEdit(), Qt::Key_Return);
    EXPECT_EQ(Rows().size(), 1u) << "Go is off after a search: Enter does not search again";
    Type("x");
    QTest::keyClick(FindEdit(), Qt::Key_Enter);
    EXPECT_TRUE(Rows().empty());
    EXPECT_EQ(QApplication::focusWidget(), FindEdit());
  });
}

TEST_F(MainPageTest, TheFindingRowShowsWhileTheSearchRunsWithTheControlsDisabled) {
  device_.WriteFile(u"\\My Documents\\alpha.doc", "x");
  WatchedCore core(device_.device().core());
  std::vector<std::pair<QString, QString>> rowsDuringSearch;
  bool editEnabled = true;
  bool listEnabled = true;
  core.onFindFirst = [&](const std::u16string& pattern) {
    if (pattern != u"\\*" || mainPageState.page == nullptr)
      return;
    rowsDuringSearch = Rows();
    editEnabled = FindEdit()->isEnabled();
    listEnabled = TypeList()->isEnabled();
  };
  Run([&] {
    ChooseType(1);
    Type("ALPHA");
    Go();
    EXPECT_EQ(rowsDuringSearch, (std::vector<std::pair<QString, QString>>{{"Finding...", ""}}));
    EXPECT_FALSE(editEnabled);
    EXPECT_FALSE(listEnabled);
    ASSERT_EQ(Rows().size(), 1u);
    EXPECT_EQ(Rows()[0].first, "alpha.doc");
    EXPECT_TRUE(FindEdit()->isEnabled());
    EXPECT_TRUE(TypeList()->isEnabled());
    EXPECT_EQ(searchRequest.matchCase, 0);
  });
}

// Which device program a tap started shows in the error code of its box: the explorer is
// missing (ENOENT, 2), the browser is a file that cannot be run (EACCES, 13).
class OpeningTest : public MainPageTest {
 protected:
  OpeningTest()
      : MainPageTest(
            "[[line]]\nname = \"Cellular Line\"\n[programs]\n"
            "'\\windows\\fexplore.exe' = '/nonexistent/explorer'\n"
            "'\\windows\\iexplore.exe' = 'BROWSER'\n") {
    std::filesystem::path browser = device_.folder() / "browser";
    std::ofstream(browser) << "not a program\n";
    HostPrograms programs = HostProgramsFor(device_.device());
    programs.programs[u"\\windows\\iexplore.exe"] = browser.string();
    ui_.ui().shell().SetHostPrograms(programs);
  }

  QString TapRowAndReadTheBox(int row) {
    QString text;
    testing::AnswerNextMessageBox(nullptr, &text, nullptr);
    ClickRow(row);
    return text;
  }
};

TEST_F(OpeningTest, AHitOpensByTheTypeThatWasSearchedNotTheOneNowSelected) {
  device_.WriteFile(u"\\Windows\\Help\\guide.htm", "<p>searchable words</p>");
  device_.WriteFile(u"\\My Documents\\guide.doc", "x");
  Run([&] {
    ChooseType(6);  // Help
    Type("searchable");
    Go();
    ASSERT_EQ(Rows().size(), 1u);
    ChooseType(7);                 // Email
    EXPECT_EQ(Rows().size(), 1u);  // the list keeps the hits of Help
    EXPECT_EQ(TapRowAndReadTheBox(0), "Can't open the file!\nError 13!");
    ChooseType(1);
    FindEdit()->clear();
    Type("guide");
    Go();
    EXPECT_EQ(TapRowAndReadTheBox(0), "Can't open the file!\nError 2!");
  });
}

// A path cut to its field can name another file: such a hit is never opened by its cut path.
TEST_F(OpeningTest, AHitWhosePathWasCutIsNotOpened) {
  const std::u16string path =
      u"\\" + std::u16string(200, u'f') + u"\\" + std::u16string(50, u'g') + u"\\" + u"abc.doc";
  ASSERT_EQ(path.size(), 260u);
  device_.WriteFile(path, "x");
  device_.WriteFile(path.substr(0, 259), "another file");
  Run([&] {
    for (int type : {1, 0}) {  // File Name, All Items
      SCOPED_TRACE(type);
      ChooseType(type);
      FindEdit()->clear();
      Type("abc.doc");
      Go();
      ASSERT_EQ(Rows().size(), 1u);
      EXPECT_EQ(TapRowAndReadTheBox(0), "Can't open the file!\nError 36!");  // ENAMETOOLONG
    }
  });
}

// xdg-open started, found no program for the file and ended with status 3: nothing showed.
// A device program that ends in failure says why, once it has ended; one that succeeds says
// nothing.
TEST_F(MainPageTest, AProgramThatCannotOpenTheHitSaysWhyWhenItEnds) {
  device_.WriteFile(u"\\My Documents\\alpha.doc", "x");
  const struct {
    int status;
    const char* says;  // empty: no box
    const char* why;
  } cases[] = {
      {3, "(no program on this computer opens this kind of file).", "xdg-open's own reason"},
      {0, "", "the file opened"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::filesystem::path opener = device_.folder() / "bin" / "xdg-open";
    std::filesystem::create_directories(opener.parent_path());
    std::ofstream(opener) << "#!/bin/sh\nexit " << c.status << "\n";
    std::filesystem::permissions(opener, std::filesystem::perms::owner_all);
    HostPrograms programs = HostProgramsFor(device_.device());
    programs.programs[u"\\windows\\fexplore.exe"] = opener.string();
    ui_.ui().shell().SetHostPrograms(programs);
    mainPageState = {};
    QString text;
    QString caption;
    // Answers the box, should one come, and stops with this case.
    QTimer answer;
    QObject::connect(&answer, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        caption = box->windowTitle();
        text = box->text();
        box->button(QMessageBox::Ok)->click();
      }
    });
    answer.start(10);
    Run([&] {
      ChooseType(1);
      Type("alpha");
      Go();
      ClickRow(0);
      (void)QTest::qWaitFor([&] { return !text.isEmpty(); }, *c.says == '\0' ? 500 : 5000);
    });
    if (*c.says == '\0') {
      EXPECT_TRUE(text.isEmpty()) << text.toStdString();
      continue;
    }
    EXPECT_EQ(caption, "Error");
    EXPECT_TRUE(text.startsWith("xdg-open could not open\n")) << text.toStdString();
    EXPECT_TRUE(text.contains("alpha.doc")) << text.toStdString();
    EXPECT_TRUE(text.endsWith(c.says)) << text.toStdString();
  }
}

TEST_F(MainPageTest, AllItemsRowsOpenTheirOwnDocuments) {
  HostPrograms programs = HostProgramsFor(device_.device());
  programs.programs[u"\\windows\\fexplore.exe"] = "touch";
  ui_.ui().shell().SetHostPrograms(programs);
  const FileTime old = FileTimeFromUnixSeconds(1'000'000'000);
  const std::u16string names[] = {u"\\My Documents\\report1.txt", u"\\My Documents\\report2.txt",
                                  u"\\My Documents\\report3.txt"};
  for (const std::u16string& name : names) {
    device_.WriteFile(name, "x");
    device_.SetLastWriteTime(name, old);
  }
  std::u16string opened;
  Run([&] {
    Type("report");
    Go();
    ASSERT_EQ(Rows().size(), 3u);
    opened = Rows()[1].second.toStdU16String();  // a document row's Attribute is its path
    ClickRow(1);
  });
  // The explorer stand-in touches the path it is given: the second row's file alone.
  std::filesystem::path openedHost = device_.HostPath(opened);
  auto initial =
      std::filesystem::last_write_time(device_.HostPath(opened == names[0] ? names[1] : names[0]));
  for (int wait = 0; wait < 1000 && std::filesystem::last_write_time(openedHost) == initial;
       ++wait) {
    QTest::qWait(10);
  }
  for (const std::u16string& name : names) {
    SCOPED_TRACE(Utf16ToUtf8(name));
    EXPECT_EQ(std::filesystem::last_write_time(device_.HostPath(name)) != initial, name == opened);
  }
}

TEST_F(MainPageTest, LeavingThroughOkWritesTheOptionsTwiceAndEmptiesTheAttachmentsFolder) {
  device_.WriteFile(u"\\Program Files\\Connections\\Mail Attachments\\a.txt", "a");
  device_.MakeFolder(u"\\Program Files\\Connections\\Mail Attachments\\inner");
  device_.WriteFile(u"\\Program Files\\Connections\\Mail Attachments\\z.txt", "z");
  WatchedCore core(device_.device().core());
  int writesAtStart = -1;
  int code = Run([&] {
    writesAtStart = core.optionWrites;
    qobject_cast<QToolButton*>(Widget("okButton"))->click();
  });
  EXPECT_EQ(code, OK_COMMAND);
  EXPECT_EQ(writesAtStart, 1);
  EXPECT_EQ(core.optionWrites, 3);
  EXPECT_EQ(core.attachmentListings, 2);
  EXPECT_TRUE(
      std::filesystem::exists(device_.HostPath(u"\\Program Files\\Kovra Find\\option.dat")));
  EXPECT_FALSE(std::filesystem::exists(
      device_.HostPath(u"\\Program Files\\Connections\\Mail Attachments\\a.txt")));
  EXPECT_FALSE(std::filesystem::exists(
      device_.HostPath(u"\\Program Files\\Connections\\Mail Attachments\\z.txt")));
  EXPECT_TRUE(std::filesystem::is_directory(
      device_.HostPath(u"\\Program Files\\Connections\\Mail Attachments\\inner")));
}

TEST_F(MainPageTest, LeavingThroughTheCloseMessageWritesTheOptionsOnce) {
  WatchedCore core(device_.device().core());
  int code = Run([] {});
  EXPECT_EQ(code, 0);
  EXPECT_EQ(core.optionWrites, 2);
  EXPECT_EQ(core.attachmentListings, 1);
}

// Escape used to end the program from the main page and lose the result list: only the close
// message and the title strip's "ok" end it.
TEST_F(MainPageTest, EscapeKeepsThePageAndItsListAndTheCloseButtonStillEndsIt) {
  device_.WriteFile(u"\\My Documents\\alpha.doc", "x");
  bool openAfterEscape = false;
  std::size_t rowsAfterEscape = 0;
  int code = Run([&] {
    ChooseType(1);
    Type("alpha");
    Go();
    for (QWidget* focus : {static_cast<QWidget*>(ResultList()), static_cast<QWidget*>(FindEdit()),
                           ui_.ui().windowServices().PageWidget(page())}) {
      focus->setFocus();
      QTest::keyClick(focus, Qt::Key_Escape);
    }
    QTest::qWait(20);  // a quit request would be handled here
    openAfterEscape = ui_.ui().screen().TopPage() == &page();
    rowsAfterEscape = Rows().size();
    ui_.ui().windowServices().PageWidget(page())->close();  // the window's close button
  });
  EXPECT_TRUE(openAfterEscape);
  EXPECT_EQ(rowsAfterEscape, 1u);
  EXPECT_EQ(code, 0);  // the close button ended the program through its close message
}

// Enter or Up used to open row 0 when no row was selected: Qt's current row is not the
// list's selection mark.
TEST_F(OpeningTest, EnterAndUpOpenOnlyTheSelectedRow) {
  device_.WriteFile(u"\\My Documents\\guide.doc", "x");
  device_.WriteFile(u"\\My Documents\\guide2.doc", "x");
  Run([&] {
    ChooseType(1);
    Type("guide");
    Go();
    ASSERT_EQ(Rows().size(), 2u);
    QTreeWidget* list = ResultList();
    list->setFocus();  // focus makes a row current without selecting it
    int boxes = 0;
    auto* watch = new QTimer(list);
    QObject::connect(watch, &QTimer::timeout, [&] {
      if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
        ++boxes;
        box->button(QMessageBox::Ok)->click();
      }
    });
    watch->start(10);
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Up, Qt::Key_Enter}) {
      QTest::keyClick(list, key);
      QTest::qWait(30);
    }
    EXPECT_EQ(boxes, 0);
    ClickRow(1);  // selects row 1 and opens it: the explorer is missing
    QTest::qWait(30);
    EXPECT_EQ(boxes, 1);
    QTest::keyClick(list, Qt::Key_Return);
    QTest::qWait(30);
    EXPECT_EQ(boxes, 2);
    watch->stop();
  });
}

TEST_F(MainPageTest, ASecondStartBringsTheFirstForwardAndTouchesNothing) {
  std::filesystem::path options = device_.HostPath(u"\\Program Files\\Kovra Find\\option.dat");
  int exitCode = -1;
  Run([&] {
    ASSERT_TRUE(std::filesystem::exists(options));
    std::ofstream(options, std::ios::binary | std::ios::trunc) << "untouched";
    QProcess second;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    second.setProcessEnvironment(environment);
    second.start(KOVRA_FIND_BINARY,
                 {"--device", QString::fromStdString(device_.folder().string())});
    ASSERT_TRUE(second.waitForStarted());
    while (second.state() != QProcess::NotRunning)
      QTest::qWait(20);
    exitCode = second.exitCode();
    std::ifstream in(options, std::ios::binary);
    std::string content((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_EQ(content, "untouched");
  });
  EXPECT_EQ(exitCode, 0);
}

TEST_F(MainPageTest, ATurnRelaysTheMainPageOutAndKeepsTheSelectedType) {
  Run([&] {
    ChooseType(5);
    EXPECT_EQ(ui_.ui().windowServices().PageWidget(page())->objectName(),
              testing::PageName(MAIN_PAGE_PORTRAIT));
    // Ctrl+R is a key of the whole window: it used to do nothing while the type list had the
    // focus.
    TypeList()->setFocus();
    QTest::keyClick(TypeList(), Qt::Key_R, Qt::ControlModifier);
    EXPECT_EQ(GetScreenShape(), kScreenLandscape);
    EXPECT_EQ(TypeList()->currentIndex(), 5);
    // In the landscape template the type list stands beside the find edit.
    EXPECT_EQ(TypeList()->y(), FindEdit()->y());
    EXPECT_GT(TypeList()->x(), FindEdit()->x() + FindEdit()->width());
  });
}

// The help said nothing of what a device folder may run, though its [programs] table may
// name any host program, even a shell.
// On the first start with a device of one's own, made by that start, a person learns how to
// fill it; a device named or already there says nothing.
TEST(KovraFindHelpTest, OnlyTheStartThatMakesTheOwnDeviceTellsHowToFillIt) {
  testing::TempDir data;
  std::filesystem::create_directories(data.path() / "made" / "kovra-find" / "device");
  const struct {
    std::optional<std::filesystem::path> named;
    const char* kovraDevice;
    std::filesystem::path dataHome;
    bool tells;
    const char* why;
  } cases[] = {
      {std::nullopt, nullptr, data.path() / "new", true, "the own device is made now"},
      {std::nullopt, nullptr, data.path() / "made", false, "the own device was made before"},
      {data.path() / "new", nullptr, data.path() / "new", false, "a device is named"},
      {std::nullopt, "/somewhere", data.path() / "new", false, "KOVRA_DEVICE names one"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.why);
    const std::string dataHome = c.dataHome.string();
    EXPECT_EQ(MakesOwnDevice(c.named,
                             [&](const char* name) -> const char* {
                               if (std::string_view(name) == "XDG_DATA_HOME")
                                 return dataHome.c_str();
                               if (std::string_view(name) == "KOVRA_DEVICE")
                                 return c.kovraDevice;
                               return nullptr;
                             }),
              c.tells);
  }
  EXPECT_NE(std::u16string_view(kFillYourDevice).find(u"kovra-device import"),
            std::u16string_view::npos);
  EXPECT_NE(std::u16string_view(kFillYourDevice).find(u"kovra-device sync"),
            std::u16string_view::npos);
}

// --version, by the GNU convention: the program's name, the package's in brackets, the version,
// on standard output, status 0.
TEST(KovraFindHelpTest, EveryProgramTellsItsVersion) {
  for (const char* program : {KOVRA_FIND_BINARY, KOVRA_SEARCH_BINARY, KOVRA_DEVICE_BINARY}) {
    SCOPED_TRACE(program);
    QProcess version;
    version.start(program, {"--version"});
    ASSERT_TRUE(version.waitForFinished());
    EXPECT_EQ(version.exitCode(), 0);
    const QString name = QFileInfo(QString::fromUtf8(program)).fileName();
    EXPECT_EQ(QString::fromUtf8(version.readAllStandardOutput()),
              name + " (Kovra Find) " KOVRA_VERSION "\n");
  }
}

TEST(KovraFindHelpTest, SaysThatADeviceFolderIsAsTrustedAsAProgram) {
  QProcess help;
  help.start(KOVRA_FIND_BINARY, {"--help"});
  ASSERT_TRUE(help.waitForFinished());
  EXPECT_EQ(help.exitCode(), 0);
  const std::string text =
      QString::fromUtf8(help.readAllStandardOutput()).simplified().toStdString();
  EXPECT_NE(text.find("A device folder is as trusted as a program you run"), std::string::npos)
      << text;
  EXPECT_NE(text.find("may name any program, even a shell"), std::string::npos) << text;
}

}  // namespace
}  // namespace kovra
