/*
 * Opens real FileOptionPage objects and checks which choices they enable, what they prompt for and
 * what ends up in the global searchOptions. A test sets the record first, hands RunOpen a body
 * that clicks and types in the open page, and reads the record back after RunOpen returns. The
 * record outlives a page, so a test that opens several pages either resets the fields it depends
 * on or relies on what the page before it stored.
 */
#include "options/file_option_page.h"

#include <gtest/gtest.h>

#include <QLineEdit>
#include <QMessageBox>
#include <QTest>

#include "core/text.h"
#include "resources/resource_ids.h"
#include "search/files/file_search.h"
#include "tests/options/option_page_fixture.h"

namespace kovra {
namespace {

using testing::kLeftOpen;

// The kind boxes are expected to be enabled and disabled together, which is why ExpectEnabled
// takes a single flag for all of them.
constexpr std::int32_t kKindBoxes[] = {FILE_WORD_CHECK, FILE_EXCEL_CHECK, FILE_POWERPOINT_CHECK,
                                       FILE_PHOTO_CHECK, FILE_VIDEO_MUSIC_CHECK};

class FileOptionPageTest : public testing::OptionPageTest {
 protected:
  // Gives null when the control is not a QLineEdit; TypeEnding asserts on that before it touches
  // the box.
  QLineEdit* EndingBox(Page& page) {
    return qobject_cast<QLineEdit*>(
        ui().windowServices().ControlWidget(page, FILE_CUSTOM_TYPE_EDIT));
  }
  // Sends key events, so the text meets the box's length limit as a user's typing would. A
  // disabled box would ignore the keys, hence the check. A failed ASSERT leaves only this helper;
  // the body that called it goes on.
  void TypeEnding(Page& page, const char* text) {
    QLineEdit* box = EndingBox(page);
    ASSERT_NE(box, nullptr);
    ASSERT_TRUE(box->isEnabled());
    box->setFocus();
    QTest::keyClicks(box, text);
  }
  // What is enabled besides "All Files": the kind boxes, the type box, the ending box.
  void ExpectEnabled(Page& page, bool kinds, bool typeBox, bool endingBox) {
    for (std::int32_t id : kKindBoxes)
      EXPECT_EQ(Enabled(page, id), kinds) << "kind box " << id;
    EXPECT_EQ(Enabled(page, FILE_CUSTOM_TYPE_CHECK), typeBox);
    EXPECT_EQ(Enabled(page, FILE_CUSTOM_TYPE_EDIT), endingBox);
  }
  // Writes the record, not an open page, so the tests call it before the page opens.
  void SetEnding(const char16_t* ending) { CopyText(searchOptions.fileCustomTypeText, ending); }
};

// All Files outranks the type box: with both on, everything else is disabled, the ending box
// included. The ending box needs All Files off and the type box on. The checks themselves still
// show the record, so Word stays checked in the first row although it is disabled.
TEST_F(FileOptionPageTest, TheSwitchesEnableTheOtherChoicesWhenThePageOpens) {
  struct Case {
    const char* name;
    std::int32_t allFiles;
    std::int32_t customType;
    bool kinds;
    bool typeBox;
    bool endingBox;
  };
  const Case cases[] = {
      {"all files and type box", 1, 1, false, false, false},
      {"type box alone", 0, 1, true, true, true},
      {"neither", 0, 0, true, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The rows share one record, so each row sets both switches again; Word keeps the value the
    // fixture's defaults gave it.
    searchOptions.fileAllFiles = c.allFiles;
    searchOptions.fileCustomType = c.customType;
    searchOptions.filePhoto = 1;
    SetEnding(u".txt");
    FileOptionPage page;
    RunOpen(page, [&](Page& open) {
      EXPECT_EQ(Checked(open, FILE_ALL_FILES_CHECK), c.allFiles == 1);
      EXPECT_EQ(Checked(open, FILE_CUSTOM_TYPE_CHECK), c.customType == 1);
      EXPECT_TRUE(Checked(open, FILE_WORD_CHECK));
      EXPECT_TRUE(Checked(open, FILE_PHOTO_CHECK));
      EXPECT_FALSE(Checked(open, FILE_POWERPOINT_CHECK));
      EXPECT_EQ(Text(open, FILE_CUSTOM_TYPE_EDIT), u".txt");
      ExpectEnabled(open, c.kinds, c.typeBox, c.endingBox);
    });
  }
}

// The ending box must come back as the type box left it: enabled after All Files goes on and off
// while the type box is checked, disabled after the same round with it unchecked.
TEST_F(FileOptionPageTest, AllFilesDisablesTheOtherChoicesAndKeepsTheirChecks) {
  FileOptionPage page;
  RunOpen(page, [&](Page& open) {
    Click(open, FILE_CUSTOM_TYPE_CHECK);
    ExpectEnabled(open, true, true, true);
    Click(open, FILE_ALL_FILES_CHECK);
    ExpectEnabled(open, false, false, false);
    Click(open, FILE_ALL_FILES_CHECK);
    ExpectEnabled(open, true, true, true);
    Click(open, FILE_CUSTOM_TYPE_CHECK);
    ExpectEnabled(open, true, true, false);
    Click(open, FILE_ALL_FILES_CHECK);
    // The second click turns All Files off again; the pair must not enable the ending box while
    // the type box is unchecked.
    Click(open, FILE_ALL_FILES_CHECK);
    ExpectEnabled(open, true, true, false);
    EXPECT_TRUE(Checked(open, FILE_WORD_CHECK));
    EXPECT_TRUE(Checked(open, FILE_EXCEL_CHECK));
  });
}

// The box takes ten characters, but the record's ten units include the terminator, so nine are
// stored: "abcdefghijk" shows as "abcdefghij" and is saved as "abcdefghi".
TEST_F(FileOptionPageTest, TheEndingBoxHoldsTenCharactersAndTheRecordNine) {
  for (bool paste : {false, true}) {
    SCOPED_TRACE(paste ? "pasted" : "typed");
    // Done in the typed round stored a checked type box; without this reset the click in the
    // pasted round would uncheck it.
    searchOptions.fileCustomType = 0;
    SetEnding(u"");
    FileOptionPage page;
    RunOpen(page, [&](Page& open) {
      Click(open, FILE_CUSTOM_TYPE_CHECK);
      if (paste) {
        // QLineEdit::insert cuts the text to the space left, as a paste does, so 26 letters leave
        // ten.
        EndingBox(open)->insert("abcdefghijklmnopqrstuvwxyz");
      } else {
        TypeEnding(open, "abcdefghijk");
      }
      EXPECT_EQ(Text(open, FILE_CUSTOM_TYPE_EDIT), u"abcdefghij");
      EXPECT_EQ(EndingBox(open)->cursorPosition(), 10);
      PressDone(open);
      EXPECT_FALSE(IsOpen(open));
    });
    EXPECT_EQ(std::u16string(searchOptions.fileCustomTypeText), u"abcdefghi");
  }
}

// The missing ending is reported before the choices are looked at: in the last row All Files is
// checked, which would be a valid choice, and the prompt still asks for the file type.
TEST_F(FileOptionPageTest, DonePromptsForTheEndingFirstThenForAnyChoice) {
  struct Case {
    const char* name;
    std::vector<std::int32_t> clicks;  // from Word and Excel checked, an empty ending
    const char* message;
  };
  const Case cases[] = {
      {"type box, empty ending", {FILE_CUSTOM_TYPE_CHECK}, "Please input file type."},
      {"nothing checked",
       {FILE_WORD_CHECK, FILE_EXCEL_CHECK},
       "Invalid choice, please choose again."},
      {"type box, then all files, empty ending",
       {FILE_CUSTOM_TYPE_CHECK, FILE_ALL_FILES_CHECK},
       "Please input file type."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ApplyDefaultOptions();
    SetEnding(u"");
    // The log lives as long as the test, so it is emptied for the count of one message to hold in
    // each row.
    messages_.shown.clear();
    FileOptionPage page;
    EXPECT_EQ(RunOpen(page,
                      [&](Page& open) {
                        for (std::int32_t id : c.clicks)
                          Click(open, id);
                        PressDone(open);
                        // After a prompt the page stays open for another try; RunOpen then ends
                        // it, which gives kLeftOpen.
                        EXPECT_TRUE(IsOpen(open));
                      }),
              kLeftOpen);
    ASSERT_EQ(messages_.shown.size(), 1u);
    EXPECT_EQ(messages_.shown[0].caption, "Prompt");
    EXPECT_EQ(messages_.shown[0].text, c.message);
    EXPECT_EQ(messages_.shown[0].icon, QMessageBox::Information);
  }
}

// Three pages in a row share the record. The first stores ".txt" with the type box as the sole
// choice, the second unchecks the box and must leave the stored ending alone, and the third must
// show that ending in a disabled box.
TEST_F(FileOptionPageTest, ATypedEndingAloneIsStoredAndKeptWhenItsBoxIsUnchecked) {
  FileOptionPage first;
  RunOpen(first, [&](Page& open) {
    Click(open, FILE_WORD_CHECK);
    Click(open, FILE_EXCEL_CHECK);
    Click(open, FILE_CUSTOM_TYPE_CHECK);
    TypeEnding(open, ".txt");
    PressDone(open);
    EXPECT_FALSE(IsOpen(open));
  });
  EXPECT_EQ(searchOptions.fileCustomType, 1);
  EXPECT_EQ(searchOptions.fileWord, 0);
  EXPECT_EQ(std::u16string(searchOptions.fileCustomTypeText), u".txt");

  FileOptionPage second;
  RunOpen(second, [&](Page& open) {
    Click(open, FILE_WORD_CHECK);
    Click(open, FILE_CUSTOM_TYPE_CHECK);
    // Set directly because the box is disabled by now and TypeEnding would fail its check. The new
    // text must not reach the record.
    EndingBox(open)->setText(".doc");
    PressDone(open);
  });
  EXPECT_EQ(searchOptions.fileCustomType, 0);
  EXPECT_EQ(std::u16string(searchOptions.fileCustomTypeText), u".txt");

  FileOptionPage third;
  RunOpen(third, [&](Page& open) {
    EXPECT_EQ(Text(open, FILE_CUSTOM_TYPE_EDIT), u".txt");
    EXPECT_FALSE(Enabled(open, FILE_CUSTOM_TYPE_EDIT));
  });
}

// The search changes the record: with All Files on it clears the other choices but keeps the
// ending. The page shows the flags as they stand, as the first test proves, so the unchecked boxes
// here come from SearchFiles.
TEST_F(FileOptionPageTest, AfterASearchWithAllFilesOnlyAllFilesIsChecked) {
  device_.WriteFile(u"\\Docs\\report.doc", "x");
  searchOptions.fileAllFiles = 1;
  searchOptions.filePhoto = 1;
  searchOptions.fileCustomType = 1;
  SetEnding(u".doc");
  // A global count, so it is set to zero for the result of this search alone.
  fileResultCount = 0;
  char16_t query[] = u"report";
  SearchFiles(u"\\", query);
  EXPECT_EQ(fileResultCount, 1);

  FileOptionPage page;
  RunOpen(page, [&](Page& open) {
    EXPECT_TRUE(Checked(open, FILE_ALL_FILES_CHECK));
    // Covers Photo, set above, as well as Word and Excel, which the defaults check.
    for (std::int32_t id : kKindBoxes)
      EXPECT_FALSE(Checked(open, id)) << "kind box " << id;
    EXPECT_FALSE(Checked(open, FILE_CUSTOM_TYPE_CHECK));
    EXPECT_EQ(Text(open, FILE_CUSTOM_TYPE_EDIT), u".doc");
  });
}

}  // namespace
}  // namespace kovra
