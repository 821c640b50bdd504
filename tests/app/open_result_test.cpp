/*
 * Taps result rows in the running program and checks which viewer window opens and what it shows.
 * The fixture fills the messaging, call log and personal-information stores before the program
 * starts. Search then queues a callback on the event loop, starts the program, and from inside
 * that loop picks a type, searches for "kiwi", hands the result list to the test and closes the
 * page. Viewers are found among the application's top-level widgets by object name. They outlast a
 * tap, so tests hide them before checking that a later tap shows them again.
 */
#include "app/open_result.h"

#include <gtest/gtest.h>

#include <string>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include "app/main_page.h"
#include "app/program.h"
#include "core/utf.h"
#include "platform/calls/call_log_writer.h"
#include "platform/messaging/messaging_store_writer.h"
#include "platform/pim/pim_store_writer.h"
#include "platform/ui/viewers/device_viewers.h"
#include "platform/ui/viewers/viewer_window.h"
#include "resources/resource_ids.h"
#include "tests/support/temp_device.h"
#include "tests/support/ui_fixture.h"
#include "tests/support/ui_names.h"
#include "tools/kovra-find/front_end.h"

namespace kovra {
namespace {

// The value a viewer window shows for a field; empty when it shows no such field.
QString FieldOf(QWidget* viewer, const char* label) {
  // A null widget, or one of another class, makes the cast give null, and the result is then an
  // empty string instead of a crash.
  auto* window = dynamic_cast<ViewerWindow*>(viewer);
  return window == nullptr ? QString() : window->FieldValue(QString::fromUtf8(label));
}

// Hits of the stores open in the device's own viewers: a message in the messaging viewer, a
// call by bringing the call log window forward when it is open.
class OpenStoreHitTest : public ::testing::Test {
 protected:
  OpenStoreHitTest() {
    // This state is global, so whatever an earlier test in the same process left in it is reset
    // before the program starts.
    mainPageState = {};
    ui_.ui().shell().SetHostPrograms(HostProgramsFor(device_.device()));

    std::string error;
    auto writer =
        messaging::MessagingStoreWriter::Open(device_.storesFolder() / "messaging.db", error);
    EXPECT_NE(writer, nullptr) << error;
    std::optional<std::int64_t> mail = writer->OpenOrCreateStore(u"Mail", error);
    std::optional<std::int64_t> sms = writer->OpenOrCreateStore(u"SMS", error);
    const std::string raw =
        "From: Ann <ann@example.org>\r\nTo: me@example.org\r\n\r\nThe kiwi plan";
    std::span<const std::uint8_t> rawBytes(reinterpret_cast<const std::uint8_t*>(raw.data()),
                                           raw.size());
    messaging::NewMessage email{
        u"Kiwi budget", u"Ann", u"ann@example.org", FileTimeFromUnixSeconds(1'200'000'000), 0,
        rawBytes};
    EXPECT_TRUE(writer->AddMessage(*mail, messaging::FolderKind::kInbox, email, error));
    // The subject is empty, so the match on "kiwi" can come from the sender's name. The raw text
    // is the same as the e-mail's and names Ann as sender, which lets a test tell whether the
    // viewer took "Kiwi Bob" from the stored fields.
    messaging::NewMessage text{
        u"", u"Kiwi Bob", u"+4712345678", FileTimeFromUnixSeconds(1'200'000'000), 0, rawBytes};
    EXPECT_TRUE(writer->AddMessage(*sms, messaging::FolderKind::kInbox, text, error));

    auto calls = calls::CallLogWriter::Open(device_.storesFolder() / "calllog.db", error);
    EXPECT_TRUE(calls && calls->Begin(error)) << error;
    calls::CallRecord call;
    call.startTime = FileTimeFromUnixSeconds(1'200'000'000);
    call.endTime = FileTimeFromUnixSeconds(1'200'000'060);
    call.number = u"+4798765432";
    call.name = u"Kiwi Carla";
    EXPECT_EQ(calls->Add(call, error), sqlite::WriteOutcome::kAdded) << error;
    EXPECT_TRUE(calls->Commit(error)) << error;

    auto pimStore = pim::PimStoreWriter::Open(device_.storesFolder() / "pim.db", error);
    EXPECT_NE(pimStore, nullptr) << error;
    EXPECT_TRUE(pimStore->Begin(error)) << error;
    // Only the second contact matches "kiwi". Its row in the list is 0 while it was added second,
    // so opening an item by row number instead of by hit would show Ann.
    for (const char16_t* first : {u"Ann", u"Kiwi"}) {
      pim::PimItemValues contact(kPimFolderContacts);
      contact.SetText(PimProperty::kFirstName, first);
      contact.SetText(PimProperty::kLastName, u"Dalton");
      EXPECT_TRUE(pimStore->Add(contact, error)) << error;
    }
    EXPECT_TRUE(pimStore->Commit(error)) << error;
  }

  // Runs the program: searches `type` (a position in the ten-entry type list) for "kiwi",
  // then runs `afterSearch`.
  void Search(int type, const std::function<void(QWidget* page, QTreeWidget* list)>& afterSearch) {
    // Queued before RunProgram, whose event loop runs it. Capturing by reference works because
    // RunProgram returns only after the page is closed, while type and afterSearch are still in
    // scope.
    QTimer::singleShot(0, [&] {
      Page& page = *ui_.ui().screen().TopPage();
      QWidget* window = ui_.ui().windowServices().PageWidget(page);
      auto* types = testing::ControlOf<QComboBox>(ui_.ui(), page, TYPE_LIST);
      types->setCurrentIndex(type);
      // Qt emits activated only when a user picks an entry, not on setCurrentIndex, so the signal
      // is sent by hand to make the page react to the new type.
      emit types->activated(type);
      testing::ControlOf<QLineEdit>(ui_.ui(), page, FIND_EDIT)->setText("kiwi");
      window->findChild<QToolButton*>(testing::ButtonName(GO_COMMAND))->click();
      afterSearch(window, testing::ControlOf<QTreeWidget>(ui_.ui(), page, RESULT_LIST));
      // Ends the program. An ASSERT that fails in afterSearch returns only from that callback, so
      // this close is still sent and the test does not hang.
      InstalledWindowServices().SendClose(page);
    });
    RunProgram();
  }

  static void Tap(QTreeWidget* list, int row) {
    // Item rectangles are valid only after layout, and rows just added may still be waiting for
    // it; without this call the click could land on the wrong place.
    list->doItemsLayout();
    QTest::mouseClick(list->viewport(), Qt::LeftButton, {},
                      QPoint(10, list->visualItemRect(list->topLevelItem(row)).center().y()));
  }

  // Returns null when no such window exists, which tests use to check that nothing was opened.
  static QWidget* TopLevel(const char* name) {
    for (QWidget* widget : QApplication::topLevelWidgets()) {
      if (widget->objectName() == name)
        return widget;
    }
    return nullptr;
  }

  // The order of these members matters: viewers_ is built from the shell inside ui_, so it comes
  // after ui_ and is destroyed before it.
  testing::TempDevice device_;
  testing::UiFixture ui_;
  DeviceViewers viewers_{ui_.ui().shell()};
};

TEST_F(OpenStoreHitTest, MessagesOpenInTheMessagingViewer) {
  struct Case {
    int type;
    const char* from;
  };
  // Type 7 is e-mail and type 2 is SMS in the list with a phone line. In both cases the viewer
  // shows name and address joined as "name <address>", for the SMS with the phone number as
  // address.
  for (const Case& c : {Case{7, "Ann <ann@example.org>"}, Case{2, "Kiwi Bob <+4712345678>"}}) {
    SCOPED_TRACE(c.from);
    Search(c.type, [&](QWidget*, QTreeWidget* list) {
      ASSERT_EQ(list->topLevelItemCount(), 1);
      Tap(list, 0);
      QWidget* viewer = TopLevel("messageViewer");
      ASSERT_NE(viewer, nullptr);
      EXPECT_TRUE(viewer->isVisible());
      EXPECT_EQ(FieldOf(viewer, "From"), c.from);
      // The second case opens a viewer of the same object name, so hiding this one keeps the
      // visibility check from passing on a leftover window.
      viewer->hide();
    });
  }
}

TEST_F(OpenStoreHitTest, AContactOpensInThePersonalInformationViewer) {
  Search(5, [&](QWidget*, QTreeWidget* list) {
    ASSERT_EQ(list->topLevelItemCount(), 1);
    Tap(list, 0);
    QWidget* viewer = TopLevel("pimViewer");
    ASSERT_NE(viewer, nullptr);
    EXPECT_TRUE(viewer->isVisible());
    EXPECT_EQ(FieldOf(viewer, "First Name"),
              "Kiwi");  // the second contact
  });
}

TEST_F(OpenStoreHitTest, ACallBringsTheCallLogForwardOnlyWhenItIsOpen) {
  Search(9, [&](QWidget* page, QTreeWidget* list) {
    ASSERT_EQ(list->topLevelItemCount(), 1);
    Tap(list, 0);  // no call log window: nothing happens
    EXPECT_EQ(TopLevel("callLogViewer"), nullptr);

    QTest::keyClick(page, Qt::Key_L, Qt::ControlModifier);  // the shell's call log key
    QWidget* callLog = TopLevel("callLogViewer");
    ASSERT_NE(callLog, nullptr);
    EXPECT_EQ(callLog->findChild<QTreeWidget*>("calls")->topLevelItemCount(), 1);
    // Hidden but not destroyed, the call log still counts as open, and a tap on the call has to
    // make it visible again.
    callLog->hide();
    Tap(list, 0);
    EXPECT_TRUE(callLog->isVisible());
  });
}

TEST_F(OpenStoreHitTest, AllItemsRowsOpenTheHitOfTheirBlock) {
  device_.WriteFile(u"\\My Documents\\kiwi.doc", "x");
  // The stores hold no tasks or appointments, so those blocks are empty and five rows remain: 0
  // the document, 1 the SMS, 2 the contact, 3 the e-mail, 4 the call.
  Search(0, [&](QWidget* page, QTreeWidget* list) {
    // Blocks with a phone line: documents, SMS, tasks, appointments, contacts, e-mail, calls.
    ASSERT_EQ(list->topLevelItemCount(), 5);
    EXPECT_EQ(list->topLevelItem(0)->text(0), "kiwi.doc");
    struct Case {
      int row;
      const char* from;
    };
    // Each tap has to translate the row in the mixed list into a hit of the right block. Row 3,
    // for example, is the first e-mail, not the fourth.
    for (const Case& c : {Case{1, "Kiwi Bob <+4712345678>"}, Case{3, "Ann <ann@example.org>"}}) {
      SCOPED_TRACE(c.row);
      Tap(list, c.row);
      QWidget* viewer = TopLevel("messageViewer");
      ASSERT_NE(viewer, nullptr);
      EXPECT_EQ(FieldOf(viewer, "From"), c.from);
    }
    Tap(list, 2);
    QWidget* contact = TopLevel("pimViewer");
    ASSERT_NE(contact, nullptr);
    EXPECT_EQ(FieldOf(contact, "First Name"), "Kiwi");
    QTest::keyClick(page, Qt::Key_L, Qt::ControlModifier);
    QWidget* callLog = TopLevel("callLogViewer");
    ASSERT_NE(callLog, nullptr);
    callLog->hide();
    Tap(list, 4);
    EXPECT_TRUE(callLog->isVisible());
  });
}

}  // namespace
}  // namespace kovra
