/*
 * Stores contacts, appointments and tasks on a temporary device and checks the viewer window that
 * opens when one of them is displayed. Add writes through PimStoreWriter while Display reads
 * through the installed store, so the two meet only in the database under the folder of device_.
 * Display succeeds only while a DeviceViewers object is alive, and the tests take the window from
 * that same object. The splitting of property names into labels is tested apart, without a device.
 */
#include "platform/ui/viewers/pim_item_viewer.h"

#include <gtest/gtest.h>

#include <map>

#include "platform/pim/pim_store_writer.h"
#include "platform/ui/viewers/device_viewers.h"
#include "tests/support/temp_device.h"
#include "tests/support/ui_fixture.h"

namespace kovra {
namespace {

using pim::PimItemValues;

// A failed conversion is reported with EXPECT because ASSERT needs a function that returns void.
double OleDate(std::uint16_t year, std::uint16_t month, std::uint16_t day, std::uint16_t hour = 0,
               std::uint16_t minute = 0) {
  double date = 0;
  EXPECT_TRUE(SystemTimeToOleDate(SystemTime{year, month, 0, day, hour, minute, 0, 0}, date));
  return date;
}

TEST(PropertyLabelTest, SplitsWordsAndNumbers) {
  // A number counts as a word of its own: Home2TelephoneNumber is split on both sides of the 2,
  // while Body has nothing to split.
  const struct {
    const char* name;
    const char* label;
  } cases[] = {{"FirstName", "First Name"},
               {"Home2TelephoneNumber", "Home 2 Telephone Number"},
               {"Email1Address", "Email 1 Address"},
               {"Body", "Body"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(PropertyLabel(c.name), QString::fromLatin1(c.label));
  }
}

class PimItemViewerTest : public ::testing::Test {
 protected:
  // The ASSERT lines leave only Add, not the test that called it: a failed write is recorded and
  // the test runs on.
  void Add(const PimItemValues& item) {
    std::string error;
    auto writer = pim::PimStoreWriter::Open(pim::PimDatabasePath(device_.folder()), error);
    ASSERT_NE(writer, nullptr) << error;
    ASSERT_TRUE(writer->Add(item, error)) << error;
  }

  // Displays the item at a position of a folder, as opening a hit does.
  bool Display(PimFolderKind kind, std::int32_t position) {
    PimStore* store = InstalledPimStore();
    if (store == nullptr || !store->Logon())
      return false;
    bool shown = false;
    // The folder and its items are released at the end of these blocks, before Logoff; the item is
    // a plain pointer, used only while its collection lives.
    if (std::unique_ptr<PimFolder> folder = store->GetDefaultFolder(kind)) {
      if (std::unique_ptr<PimItemCollection> items = folder->Items()) {
        // Positions count from 1: with one task stored, 1 displays it and 2 fails.
        if (PimItem* item = items->Item(position))
          shown = item->Display();
      }
    }
    store->Logoff();
    return shown;
  }

  // Built before fixture_ and destroyed after it, so the device is there for the whole life of the
  // user interface.
  testing::TempDevice device_;
  testing::UiFixture fixture_;
};

TEST_F(PimItemViewerTest, ShowsEveryPropertyWithAValueOfEachKindOfItem) {
  PimItemValues contact(kPimFolderContacts);
  contact.SetText(PimProperty::kFirstName, u"Anna");
  contact.SetText(PimProperty::kLastName, u"Berg");
  contact.SetText(PimProperty::kMobileTelephoneNumber, u"+41 79 555 01 02");
  contact.SetText(PimProperty::kEmail2Address, u"anna@example.org");
  contact.SetText(PimProperty::kBody, u"met at the fair");
  PimItemValues appointment(kPimFolderCalendar);
  appointment.SetText(PimProperty::kSubject, u"Dentist");
  appointment.SetText(PimProperty::kLocation, u"Bahnhofstrasse 1");
  appointment.SetDate(PimProperty::kStart, OleDate(2026, 4, 3, 9, 30));
  appointment.SetDate(PimProperty::kEnd, OleDate(2026, 4, 3, 10, 15));
  PimItemValues task(kPimFolderTasks);
  task.SetText(PimProperty::kSubject, u"Tax return");
  task.SetDate(PimProperty::kDueDate, OleDate(2026, 5, 31));
  for (const PimItemValues* item : {&contact, &appointment, &task})
    Add(*item);

  using Fields = std::map<QString, QString>;
  const struct {
    PimFolderKind kind;
    const char* caption;
    Fields fields;
    const char* text;
  } cases[] = {
      {kPimFolderContacts,
       "Contacts",
       {{"First Name", "Anna"},
        {"Last Name", "Berg"},
        {"Mobile Telephone Number", "+41 79 555 01 02"},
        {"Email 2 Address", "anna@example.org"}},
       "met at the fair"},
      {kPimFolderCalendar,
       "Calendar",
       {{"Subject", "Dentist"},
        {"Location", "Bahnhofstrasse 1"},
        {"Start", "2026-04-03 09:30"},
        {"End", "2026-04-03 10:15"}},
       ""},
      // The start date the task does not have is left out.
      {kPimFolderTasks, "Tasks", {{"Subject", "Tax return"}, {"Due Date", "2026-05-31"}}, ""},
  };
  DeviceViewers viewers(fixture_.ui().shell());
  for (const auto& c : cases) {
    SCOPED_TRACE(c.caption);
    // Each item went to the folder of its own kind, so all three stand at position 1.
    ASSERT_TRUE(Display(c.kind, 1));
    ViewerWindow* window = viewers.items().window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(window->windowTitle(), QString::fromLatin1(c.caption));
    Fields shown;
    for (const QString& label : window->FieldLabels())
      shown[label] = window->FieldValue(label);
    // Whole maps are compared, so a field too many fails as well as a missing one; the contact's
    // body must appear in Text, not among the fields.
    EXPECT_EQ(shown, c.fields);
    EXPECT_EQ(window->Text(), QString::fromLatin1(c.text));
  }
}

TEST_F(PimItemViewerTest, NothingIsShownWithoutTheViewers) {
  PimItemValues task(kPimFolderTasks);
  task.SetText(PimProperty::kSubject, u"alone");
  Add(task);
  EXPECT_FALSE(Display(kPimFolderTasks, 1));
  DeviceViewers viewers(fixture_.ui().shell());
  EXPECT_TRUE(Display(kPimFolderTasks, 1));
  EXPECT_FALSE(Display(kPimFolderTasks, 2)) << "no second task";
}

}  // namespace
}  // namespace kovra
