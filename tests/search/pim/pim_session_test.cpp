/*
 * Checks that an open session governs access to the personal-information store: the tests get a
 * default folder, or display an item, only between OpenPimSession and ClosePimSession. A hit is
 * followed from the search to the viewer: the search leaves its hits in contactResults, and a
 * hit's itemIndex is what DisplayPimItem needs to hand that item to the installed viewer.
 */
#include "search/pim/pim_session.h"

#include "platform/pim_viewer.h"
#include "search/pim/contact_search.h"
#include "tests/search/pim/pim_search_fixture.h"

namespace kovra::testing {
namespace {

// Shows nothing: records what it was handed, as the GUI's viewer reads it.
class RecordingViewer final : public PimViewer {
 public:
  // The viewer is installed for this object's lifetime only, and the destructor leaves none
  // installed rather than bringing an earlier one back.
  RecordingViewer() { InstallPimViewer(this); }
  ~RecordingViewer() override { InstallPimViewer(nullptr); }
  bool Show(PimFolderKind kind, PimItem& item) override {
    shown.emplace_back(kind, std::u16string(item.Text(PimProperty::kLastName)));
    return true;
  }
  std::vector<std::pair<PimFolderKind, std::u16string>> shown;
};

using PimSessionTest = PimSearchTest;

TEST_F(PimSessionTest, ClosingWithoutAnOpenSessionDoesNothing) {
  Write({Contact(u"Ann", u"Lee")});
  ClosePimSession();
  EXPECT_EQ(OpenDefaultFolder(kPimFolderContacts), nullptr);
  ASSERT_EQ(OpenPimSession(), 1);
  ClosePimSession();
  // The second close finds no session and must do no harm.
  ClosePimSession();
  EXPECT_EQ(OpenDefaultFolder(kPimFolderContacts), nullptr);
}

TEST_F(PimSessionTest, ASearchInsideAnOpenSessionLeavesItOpen) {
  Write({Contact(u"Ann", u"Lee")});
  ASSERT_EQ(OpenPimSession(), 1);
  // A search also works with no session open, as in AHitOpensTheItemTheSearchFound; here it finds
  // one open and must not close it when it ends.
  Run(SearchContacts, u"ann");
  EXPECT_EQ(contactResultCount, 1);
  EXPECT_NE(OpenDefaultFolder(kPimFolderContacts), nullptr);
  ClosePimSession();
  EXPECT_EQ(OpenDefaultFolder(kPimFolderContacts), nullptr);
}

TEST_F(PimSessionTest, WithoutAStoreFileNoSessionOpens) {
  EXPECT_EQ(OpenPimSession(), 0);
  EXPECT_EQ(OpenDefaultFolder(kPimFolderTasks), nullptr);
  ClosePimSession();
}

TEST_F(PimSessionTest, AHitOpensTheItemTheSearchFound) {
  Write({Contact(u"Ann", u"Lee"), Contact(u"Bob", u"Ray"), Contact(u"Bea", u"Orr")});
  Run(SearchContacts, u"b");
  ASSERT_EQ(contactResultCount, 2);
  RecordingViewer viewer;
  // Walking the hits backwards gives Orr (position 3) before Ray (position 2), so a display that
  // ignored the index would not pass.
  for (std::int32_t i = contactResultCount - 1; i >= 0; --i) {
    ASSERT_EQ(OpenPimSession(), 1);
    EXPECT_TRUE(DisplayPimItem(kPimFolderContacts, contactResults[i].itemIndex));
    ClosePimSession();
  }
  const std::vector<std::pair<PimFolderKind, std::u16string>> expected = {
      {kPimFolderContacts, u"Orr"}, {kPimFolderContacts, u"Ray"}};
  EXPECT_EQ(viewer.shown, expected);
  // Without a session, at a position the folder lacks, or without a viewer: nothing shows.
  EXPECT_FALSE(DisplayPimItem(kPimFolderContacts, 1));
  ASSERT_EQ(OpenPimSession(), 1);
  // Positions count from 1 and three contacts were written, so 4 is one past the end; no task was
  // written, so that folder lacks even position 1.
  EXPECT_FALSE(DisplayPimItem(kPimFolderContacts, 4));
  EXPECT_FALSE(DisplayPimItem(kPimFolderTasks, 1));
  ClosePimSession();
}

}  // namespace
}  // namespace kovra::testing
