/*
 * Runs SearchNotes over notes written to the fixture's device and compares the paths it leaves in
 * the global noteResults table. The count in noteResultCount outlives a run, so it is zeroed
 * before each one.
 */
#include "search/files/note_search.h"

#include "tests/search/files/file_search_fixture.h"

namespace kovra {
namespace {

class NoteSearchTest : public testing::FileSearchFixture {
 protected:
  NoteSearchTest() { noteResultCount = 0; }
  std::vector<std::string> Paths() const {
    return Texts(noteResults, noteResultCount, &NoteResult::path);
  }
};

TEST_F(NoteSearchTest, FindsNotesByNameUnderTheCasePolicy) {
  device_.WriteFile(u"\\My Documents\\Meeting.PWI", "");
  device_.WriteFile(u"\\My Documents\\meeting.pwi.bak", "");
  device_.WriteFile(u"\\My Documents\\meeting.txt", "");
  struct Case {
    bool matchCase;
    const char16_t* query;
    std::vector<std::string> paths;
  };
  const Case cases[] = {
      {false, u"meet", {"\\My Documents\\Meeting.PWI"}},
      {false, u"MEETING.P", {"\\My Documents\\Meeting.PWI"}},
      {true, u"Meet", {}},  // ".PWI" is no note ending with match case on
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.query) + (c.matchCase ? " match case" : ""));
    SetMatchCase(c.matchCase);
    noteResultCount = 0;
    Run(SearchNotes, c.query);
    EXPECT_EQ(Paths(), c.paths);
  }
  // The last case finds nothing, so this reads the record the second case left in slot 0: setting
  // the count to 0 clears no record.
  EXPECT_EQ(std::u16string(noteResults[0].name), u"Meeting.PWI");
}

TEST_F(NoteSearchTest, LooksAtTheNoteNameOnly) {
  // Folder and content hold the query here, the name does not.
  device_.WriteFile(u"\\budget\\plan.pwi", "budget budget");
  device_.WriteFile(u"\\budget\\budget.pwi", "");
  Run(SearchNotes, u"budget");
  EXPECT_EQ(Paths(), std::vector<std::string>{"\\budget\\budget.pwi"});
}

}  // namespace
}  // namespace kovra
