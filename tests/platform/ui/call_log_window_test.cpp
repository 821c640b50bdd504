/*
 * Checks that calls stored in a device's call log come out as rows of text in the call log window.
 * The fixture fixes the time zone, writes calls through the real writer into a temporary device of
 * its own, and reads the rows back from the list widget of a DeviceViewers built on the fixture's
 * shell. Calls have to be committed before Open, because Open is what reads the log. The window is
 * also driven by a key press and by the shell's search by class, while the duration text is tested
 * without a window.
 */
#include "platform/ui/viewers/call_log_window.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include <QApplication>
#include <QTest>
#include <QTreeWidget>

#include "platform/calls/call_log_store.h"
#include "platform/calls/call_log_writer.h"
#include "platform/ui/viewers/device_viewers.h"
#include "platform/ui/viewers/viewer_window.h"
#include "resources/resource_ids.h"
#include "tests/support/temp_device.h"
#include "tests/support/ui_fixture.h"

namespace kovra {
namespace {

// 3 April 2026 07:05:07 UTC.
constexpr std::int64_t kStartUnix = 1775199907;

FileTime At(std::int64_t unixSeconds) {
  return FileTimeFromUnixSeconds(unixSeconds);
}

// Seconds take two digits, and minutes do so only once hours are shown: 65 is 1 minute and 5
// seconds, "1:05", while 3662 is 1 hour, 1 minute and 2 seconds, "1:01:02". 3599 is the last
// length without hours, and a negative length reads as zero.
TEST(CallDurationTextTest, MinutesAndSecondsOrHoursToo) {
  const struct {
    std::int64_t seconds;
    const char* text;
  } cases[] = {{0, "0:00"},     {9, "0:09"},       {65, "1:05"},
               {3599, "59:59"}, {3662, "1:01:02"}, {-30, "0:00"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.seconds);
    EXPECT_EQ(CallDurationText(c.seconds), QString::fromLatin1(c.text));
  }
}

class CallLogWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // A POSIX zone string gives what is added to local time to reach UTC, so "EET-2" lies two
    // hours east and 07:05:07 UTC shows as 09:05:07. It names no summer time, so the expected
    // texts hold in any season and on a machine in any zone.
    setenv("TZ", "EET-2", 1);
    tzset();
  }

  // All calls go in under one transaction, and the writer is closed on return, before a window
  // reads the file. A failed assertion leaves only this helper; the calling test goes on.
  void AddCalls(std::initializer_list<calls::CallRecord> calls) {
    std::string error;
    auto writer = calls::CallLogWriter::Open(calls::CallLogDatabasePath(device_.folder()), error);
    ASSERT_TRUE(writer && writer->Begin(error)) << error;
    for (const calls::CallRecord& call : calls)
      ASSERT_EQ(writer->Add(call, error), sqlite::WriteOutcome::kAdded) << error;
    ASSERT_TRUE(writer->Commit(error)) << error;
  }

  static QStringList Row(QTreeWidget* list, int row) {
    QStringList texts;
    QTreeWidgetItem* item = list->topLevelItem(row);
    // A row that does not exist gives an empty list, so the comparison fails with a message
    // instead of reading through null.
    for (int column = 0; item != nullptr && column < item->columnCount(); ++column)
      texts << item->text(column);
    return texts;
  }

  testing::TempDevice device_;
  testing::UiFixture fixture_;
};

// The calls are added oldest first and expected newest first. The third starts 7200 seconds after
// 09:05:07 local time, so at 11:05:07, and its 3725 seconds read "1:02:05". The letter stored with
// a number follows it after a space, a missing name leaves its column empty, and the note "about
// the offer" has no column.
TEST_F(CallLogWindowTest, ListsEveryCallInLogOrderInLocalTime) {
  AddCalls({
      {At(kStartUnix), At(kStartUnix + 83), kCallIncoming, u"+41 79 555 01 02", u"Anna Berg", u"m",
       std::nullopt},
      {At(kStartUnix + 3600), At(kStartUnix + 3600), kCallMissed, u"0800 123 456", std::nullopt,
       std::nullopt, std::nullopt},
      {At(kStartUnix + 7200), At(kStartUnix + 7200 + 3725), kCallOutgoing, u"(044) 555-0100",
       u"Bob", u"w", u"about the offer"},
  });
  DeviceViewers viewers(fixture_.ui().shell());
  viewers.callLog().Open();
  QTreeWidget* list = viewers.callLog().list();
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->topLevelItemCount(), 3);

  // The log gives the most recent call first.
  const QStringList expected[] = {
      {"Outgoing", "Bob", "(044) 555-0100 w", "2026-04-03 11:05:07", "1:02:05"},
      {"Missed", "", "0800 123 456", "2026-04-03 10:05:07", "0:00"},
      {"Incoming", "Anna Berg", "+41 79 555 01 02 m", "2026-04-03 09:05:07", "1:23"},
  };
  for (int row = 0; row < 3; ++row) {
    SCOPED_TRACE(row);
    EXPECT_EQ(Row(list, row), expected[row]);
  }
}

TEST_F(CallLogWindowTest, ShellKeyOpensItAndTheShellFindsItByClassOnlyWhileOpen) {
  AddCalls({{At(kStartUnix), At(kStartUnix + 5), kCallIncoming, u"555", std::nullopt, std::nullopt,
             std::nullopt}});
  DeviceViewers viewers(fixture_.ui().shell());
  Shell& shell = fixture_.ui().shell();
  EXPECT_EQ(shell.FindWindowByClass(kCallLogWindowClass), nullptr) << "not open yet";

  // The page has to be running for the key press, which is sent to the page's own widget and not
  // to a viewer.
  testing::RecordingPage handler;
  testing::RunPage(MAIN_PAGE_PORTRAIT, handler, [&](Page& page) {
    QTest::keyClick(fixture_.ui().windowServices().PageWidget(page), Qt::Key_L,
                    Qt::ControlModifier);
    ViewerWindow* window = viewers.callLog().window();
    ASSERT_NE(window, nullptr);
    EXPECT_TRUE(window->isVisible());
    EXPECT_EQ(viewers.callLog().list()->topLevelItemCount(), 1);

    // Hidden behind the page, it is shown again when the shell brings it forward.
    window->hide();
    TopWindow* found = shell.FindWindowByClass(u"msclog");
    ASSERT_NE(found, nullptr);
    shell.BringForward(found);
    EXPECT_TRUE(window->isVisible());

    window->close();
    // Closing leaves the window to be deleted later, and that waits for an event loop. Sending the
    // deferred deletions here makes the window really gone before the next two checks.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(viewers.callLog().window(), nullptr);
    EXPECT_EQ(shell.FindWindowByClass(kCallLogWindowClass), nullptr) << "closed";
  });
}

TEST_F(CallLogWindowTest, ReopeningReadsTheLogAgain) {
  DeviceViewers viewers(fixture_.ui().shell());
  viewers.callLog().Open();
  EXPECT_EQ(viewers.callLog().list()->topLevelItemCount(), 0) << "an empty device has no calls";
  AddCalls({{At(kStartUnix), At(kStartUnix + 5), kCallOutgoing, u"555", std::nullopt, std::nullopt,
             std::nullopt}});
  // The first window is still open here, so this covers a second Open that has to fill the list
  // anew and not merely raise what is there.
  viewers.callLog().Open();
  EXPECT_EQ(viewers.callLog().list()->topLevelItemCount(), 1);
}

}  // namespace
}  // namespace kovra
