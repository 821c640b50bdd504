// Every viewer window (contact, appointment, task, e-mail, SMS, call log) in every screen shape
// at 1x and 2x: it covers the page it opens over and no more than the screen, and every label
// and value shows whole, wrapped and scrolled rather than cut.

#include <gtest/gtest.h>

#include <functional>
#include <string>

#include <QApplication>
#include <QHeaderView>
#include <QLabel>
#include <QLayout>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QTreeWidget>

#include "platform/messaging/messaging_schema.h"
#include "platform/messaging/messaging_store_writer.h"
#include "platform/pim/pim_store_writer.h"
#include "platform/ui/viewers/call_log_window.h"
#include "platform/ui/viewers/device_viewers.h"
#include "platform/ui/viewers/message_viewer.h"
#include "platform/ui/viewers/pim_item_viewer.h"
#include "platform/ui/viewers/viewer_window.h"
#include "platform/ui/viewers/wrapped_text.h"
#include "resources/resource_ids.h"
#include "tests/support/call_log_fill.h"
#include "tests/support/temp_device.h"
#include "tests/support/ui_fixture.h"

namespace kovra {
namespace {

using testing::RecordingPage;
using testing::RunPage;
using testing::UiFixture;

// There is no whitespace in it, so wrapping between words cannot make it fit a narrow window. It
// serves as the contact's e-mail address and as the sender's address of the mail.
constexpr char16_t kLongAddress[] =
    u"victor.alexandre.de.la.fontaine-montgomery@research-department.example-company.org";

// Splits at runs of whitespace and measures each piece in the given font. An empty text yields one
// empty piece and so a width of 0.
int LongestWordWidth(const QFontMetrics& metrics, const QString& text) {
  int longest = 0;
  for (const QString& word : text.split(QRegularExpression(QStringLiteral("\\s+"))))
    longest = std::max(longest, metrics.horizontalAdvance(word));
  return longest;
}

// Why a label or a value of the window is not shown whole; empty when it is.
std::string CutText(QWidget* widget, int visibleWidth) {
  // The position is taken relative to the window, so that nested parents and the scroll area are
  // accounted for.
  const QPoint at = widget->mapTo(widget->window(), QPoint(0, 0));
  // Just the horizontal extent is tested, since content may run on below and be scrolled to. At x
  // 200 with a width of 60, a visible width of 240 is exceeded by 20.
  if (at.x() < 0 || at.x() + widget->width() > visibleWidth) {
    return "it stands beyond the window's width: " + std::to_string(at.x()) + "+" +
           std::to_string(widget->width()) + " in " + std::to_string(visibleWidth);
  }
  if (auto* label = qobject_cast<QLabel*>(widget)) {
    // Word wrap breaks between words, so a single word wider than the label is cut whether
    // wrapping is on or not.
    if (LongestWordWidth(label->fontMetrics(), label->text()) > label->width())
      return "a word is wider than the label";
    if (!label->wordWrap() &&
        label->fontMetrics().horizontalAdvance(label->text()) > label->width())
      return "the text is wider than the label";
    // heightForWidth gives the height that the wrapped text needs at the present width; a label
    // lower than that hides its last lines.
    if (label->wordWrap() && label->heightForWidth(label->width()) > label->height())
      return "the wrapped lines are higher than the label";
    // Catches a label squeezed below the height of one line, which the width tests above cannot
    // see.
    if (label->fontMetrics().height() > label->height())
      return "the line is higher than the label";
  }
  // A wrapped value is not tested for wide words, just for whether its needed height at this width
  // fits the height it has.
  if (auto* text = dynamic_cast<WrappedText*>(widget)) {
    if (text->heightForWidth(text->width()) > text->height()) {
      return "the wrapped lines are higher than the value: " +
             std::to_string(text->heightForWidth(text->width())) + " in " +
             std::to_string(text->height());
    }
  }
  return {};
}

// Checks one open window after its layout has settled. A failed assertion returns from this
// function alone, so the caller goes on with its next statement.
void ExpectWindowReadsWhole(QtFrontEnd& ui, QWidget* window) {
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(window->size(), ui.screen().ScreenPixels()) << "the window covers the screen, no more";
  // A fixed upper bound beside the comparison with the screen. The largest shapes used here are
  // 640 by 480 and 480 by 640 pixels at 2x, so both fit.
  EXPECT_TRUE(QRect(0, 0, 1280, 1024).contains(QRect(QPoint(0, 0), window->size())));
  // A value laid out anew posts a layout request to its parents in turn: let every round of
  // them run, however slowly the machine gets to them (a timed wait missed some under load).
  for (int round = 0; round < 10; ++round) {
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents();
  }
  auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("scroll"));
  ASSERT_NE(scroll, nullptr);
  // The whole width counts unless the scroll area is shown, in which case the limit is narrowed
  // below.
  int visibleWidth = window->width();
  if (scroll->isVisible()) {
    // The right edge of the viewport, in window coordinates, leaves out a vertical scroll bar that
    // takes up room beside it. With a viewport that starts at 0 and is 228 wide, a label reaching
    // to 230 counts as cut even in a window of 240.
    visibleWidth = scroll->viewport()->mapTo(window, QPoint(scroll->viewport()->width(), 0)).x();
    EXPECT_LE(scroll->widget()->width(), scroll->viewport()->width()) << "nothing reads sideways";
  }
  int shown = 0;
  for (QWidget* widget : window->findChildren<QWidget*>()) {
    // isVisibleTo tells whether a widget is hidden, not whether it is scrolled out of sight, so
    // the labels further down a long item are checked too.
    if (!widget->isVisibleTo(window) ||
        (qobject_cast<QLabel*>(widget) == nullptr && dynamic_cast<WrappedText*>(widget) == nullptr))
      continue;
    SCOPED_TRACE(widget->objectName().toStdString());
    EXPECT_EQ(CutText(widget, visibleWidth), "");
    ++shown;
  }
  // A list is checked through its header: each column must be at least as wide as its title. The
  // cells may be narrower than their text.
  if (auto* list = window->findChild<QTreeWidget*>()) {
    for (int column = 0; column < list->columnCount(); ++column) {
      const QString title = list->headerItem()->text(column);
      EXPECT_GE(list->header()->sectionSize(column),
                list->header()->fontMetrics().horizontalAdvance(title))
          << "the column title " << title.toStdString() << " is cut";
    }
    ++shown;
  }
  // Without this a window with no label, value or list would pass, since the loops would have had
  // nothing to check.
  EXPECT_GT(shown, 0);
}

// Fills a temporary device with one contact, one appointment, one task, two messages and two
// calls. The helpers below open them by position or row, so the number and order of the items
// added are part of the contract.
class ViewerFitTest : public ::testing::Test {
 protected:
  // A fatal failure here makes GoogleTest skip the test body, so no viewer is tried on a store
  // that is only partly filled.
  void SetUp() override {
    std::string error;
    {
      // The writer lives in a block of its own and is destroyed at its end, before the messages
      // are written and before any viewer reads the store.
      auto writer = pim::PimStoreWriter::Open(pim::PimDatabasePath(device_.folder()), error);
      ASSERT_NE(writer, nullptr) << error;
      pim::PimItemValues contact(kPimFolderContacts);
      contact.SetText(PimProperty::kFirstName, u"V\u00edctor");
      contact.SetText(PimProperty::kLastName, u"de la Fontaine-Montgomery");
      contact.SetText(PimProperty::kBusinessTelephoneNumber, u"+34 91 555 01 02");
      contact.SetText(PimProperty::kBusinessAddressStreet,
                      u"Calle de Alcal\u00e1 123, Escalera B, Piso 4, Puerta Izquierda");
      contact.SetText(PimProperty::kAssistantTelephoneNumber, u"+34 91 555 01 03");
      contact.SetText(PimProperty::kEmail1Address, kLongAddress);
      contact.SetText(PimProperty::kWebPage,
                      u"https://www.example-company.org/people/victor-de-la-fontaine/index.html");
      std::u16string notes;
      // Sixty repeats of 57 characters make 3420, enough to run past each of the tested screens,
      // which the contact's scrolls flag relies on.
      for (int i = 0; i < 60; ++i)
        notes += u"Met at the fair in Madrid; prefers calls in the morning. ";
      contact.SetText(PimProperty::kBody, notes);
      pim::PimItemValues appointment(kPimFolderCalendar);
      appointment.SetText(PimProperty::kSubject, u"Quarterly planning with the whole team");
      appointment.SetText(PimProperty::kLocation, u"Conference room Sonnenblume, 4th floor");
      // The fraction is the part of the day: .375 of 24 hours is 9:00, and .5 in the end time is
      // noon.
      appointment.SetDate(PimProperty::kStart, 46115.375);
      appointment.SetDate(PimProperty::kEnd, 46115.5);
      pim::PimItemValues task(kPimFolderTasks);
      task.SetText(PimProperty::kSubject, u"Send the signed contract back to the notary");
      task.SetDate(PimProperty::kDueDate, 46120);
      // The loop goes over pointers so that the items are not copied into the list.
      for (const auto* item : {&contact, &appointment, &task})
        ASSERT_TRUE(writer->Add(*item, error)) << error;
    }
    {
      auto writer = messaging::MessagingStoreWriter::Open(
          messaging::MessagingDatabasePath(device_.folder()), error);
      ASSERT_NE(writer, nullptr) << error;
      // The headers end at the empty line made by the doubled \r\n; what follows is the body.
      std::string raw =
          "From: Victor <victor@example.org>\r\nSubject: Contract\r\n\r\n"
          "Please find the signed contract attached.\r\n";
      // Eighty more lines make the mail longer than any of the screens, as its scrolls flag
      // expects.
      for (int i = 0; i < 80; ++i)
        raw +=
            "A line of the message that goes on for a while, line " + std::to_string(i) + ".\r\n";
      raw_.assign(raw.begin(), raw.end());
      messaging::NewMessage mail;
      mail.subject = u"Contract for the new office in the old harbour building";
      mail.senderName = u"V\u00edctor de la Fontaine-Montgomery";
      mail.senderAddress = kLongAddress;
      mail.deliveryTime = FileTimeFromUnixSeconds(1775199907);
      mail.rawText = raw_;
      messaging::NewMessage sms;
      sms.subject = u"Running late, see you at 10 at the station under the big clock";
      sms.senderAddress = u"+34 600 555 010";
      const std::optional<std::int64_t> work = writer->OpenOrCreateStore(u"Work", error);
      const std::optional<std::int64_t> texts = writer->OpenOrCreateStore(u"SMS", error);
      ASSERT_TRUE(work && texts);
      // The order matters: ShowMessage is later called with row 1 for this mail and row 2 for the
      // SMS.
      ASSERT_TRUE(writer->AddMessage(*work, messaging::FolderKind::kInbox, mail, error));
      ASSERT_TRUE(writer->AddMessage(*texts, messaging::FolderKind::kInbox, sms, error));
    }
    // The second call is 3600 seconds, one hour, after the first and has no name, so the log is
    // shown with both a named and a nameless caller.
    testing::AddCalls(
        device_.folder(),
        {testing::MakeCall(FileTimeFromUnixSeconds(1775199907), kCallIncoming, u"+34 91 555 01 02",
                           u"V\u00edctor de la Fontaine", u"w"),
         testing::MakeCall(FileTimeFromUnixSeconds(1775203507), kCallMissed, u"+34 600 555 010")});
  }

  // Opens the item of a default folder through the installed store, as a program on the device
  // would. A missing store, folder or item gives false.
  static bool ShowItem(PimFolderKind kind) {
    PimStore* store = InstalledPimStore();
    // A failed logon returns before the logoff below, which therefore pairs only with a logon that
    // succeeded.
    if (store == nullptr || !store->Logon())
      return false;
    bool shown = false;
    if (std::unique_ptr<PimFolder> folder = store->GetDefaultFolder(kind)) {
      if (std::unique_ptr<PimItemCollection> items = folder->Items()) {
        // SetUp adds one item to each of the three folders, so position 1 is that item. The
        // pointer is used just while the collection that gave it is alive.
        if (PimItem* item = items->Item(1))
          shown = item->Display();
      }
    }
    // The result is kept in a variable so that the logoff runs on each path after a logon. By now
    // the folder and the collection have been destroyed, as they are scoped to the if statements.
    store->Logoff();
    return shown;
  }

  // Turns the database row into the entry id that the messaging function takes, passed as bytes
  // and length.
  static bool ShowMessage(std::int64_t row) {
    const auto id = messaging::MakeEntryId(messaging::EntryKind::kMessage, row);
    return MailDisplayMessage(id.data(), static_cast<std::uint32_t>(id.size()));
  }

  testing::TempDevice device_;
  // A member rather than a local of SetUp, so the bytes outlive the block in which rawText is set
  // from them.
  std::vector<std::uint8_t> raw_;
};

// Ties together how a viewer is opened and where its window is found. The window is asked for
// after opening, since the contact, appointment and task entries all look in items().
struct Viewer {
  const char* name;
  std::function<bool(DeviceViewers&)> open;
  std::function<QWidget*(DeviceViewers&)> window;
  // False makes no claim: the test then doesn't check the scroll bar's range.
  bool scrolls;  // the item is longer than any of the screens
};

// The Contacts window stood 240x390 on a 240x320 screen, its labels and values over each
// other and cut in half; at 2x the Messaging window kept 240 pixels for the 2x font.
TEST_F(ViewerFitTest, EveryViewerCoversThePageAndShowsEveryTextWholeInEveryShapeAndZoom) {
  // The item and message entries ignore the argument of open because they go through the device's
  // own functions; the window is then looked up in DeviceViewers, which shows that the request
  // arrived there.
  const Viewer viewers[] = {
      {"contact", [](DeviceViewers&) { return ShowItem(kPimFolderContacts); },
       [](DeviceViewers& v) -> QWidget* { return v.items().window(); }, true},
      {"appointment", [](DeviceViewers&) { return ShowItem(kPimFolderCalendar); },
       [](DeviceViewers& v) -> QWidget* { return v.items().window(); }, false},
      {"task", [](DeviceViewers&) { return ShowItem(kPimFolderTasks); },
       [](DeviceViewers& v) -> QWidget* { return v.items().window(); }, false},
      {"e-mail", [](DeviceViewers&) { return ShowMessage(1); },
       [](DeviceViewers& v) -> QWidget* { return v.messages().window(); }, true},
      {"sms", [](DeviceViewers&) { return ShowMessage(2); },
       [](DeviceViewers& v) -> QWidget* { return v.messages().window(); }, false},
      {"call log",
       [](DeviceViewers& v) {
         v.callLog().Open();
         // The result of opening isn't known here, so true lets the test go on to the check that
         // the window exists.
         return true;
       },
       [](DeviceViewers& v) -> QWidget* { return v.callLog().window(); }, false},
  };
  // Each shape is paired with the main page template made for it, so the page under the viewer has
  // matching proportions.
  const struct {
    const char* name;
    int width;
    int height;
    std::uint16_t mainPage;
  } shapes[] = {{"square", 240, 240, MAIN_PAGE_SQUARE},
                {"portrait", 240, 320, MAIN_PAGE_PORTRAIT},
                {"landscape", 320, 240, MAIN_PAGE_LANDSCAPE}};
  for (const auto& shape : shapes) {
    for (double zoom : {1.0, 2.0}) {
      // Each of the six pairs of shape and zoom gets a new fixture, so no zoom or window carries
      // over. The viewers are declared after it and are destroyed before it.
      UiFixture fixture(shape.width, shape.height);
      QtFrontEnd& ui = fixture.ui();
      ASSERT_TRUE(ui.screen().SetZoom(zoom));
      DeviceViewers devices(ui.shell());
      RecordingPage handler;
      // The checks run in the callback, where the page is open. A fatal failure leaves the
      // callback and skips the remaining viewers of this shape and zoom, but the loops go on with
      // the next pair.
      RunPage(shape.mainPage, handler, [&](Page& page) {
        QWidget* pageWindow = ui.windowServices().PageWidget(page);
        for (const Viewer& viewer : viewers) {
          SCOPED_TRACE(std::string(viewer.name) + " " + shape.name + " at " + std::to_string(zoom) +
                       "x");
          ASSERT_TRUE(viewer.open(devices));
          QWidget* window = viewer.window(devices);
          ASSERT_NE(window, nullptr);
          EXPECT_EQ(window->parentWidget(), pageWindow) << "it opens over the page";
          // The same origin together with the size check in ExpectWindowReadsWhole means that the
          // viewer hides the page completely.
          EXPECT_EQ(window->pos(), pageWindow->pos());
          EXPECT_DOUBLE_EQ(window->font().pointSizeF(), QApplication::font().pointSizeF())
              << "it is drawn with the zoomed font";
          ExpectWindowReadsWhole(ui, window);
          if (viewer.scrolls) {
            auto* scroll = window->findChild<QScrollArea*>(QStringLiteral("scroll"));
            // A maximum of 0 would mean that the whole item fits and there is nothing to scroll.
            EXPECT_GT(scroll->verticalScrollBar()->maximum(), 0) << "the long item scrolls";
          }
        }
      });
    }
  }
}

// An open viewer follows the device: it turns and zooms with the page, and Escape and Ctrl+W
// close it.
TEST_F(ViewerFitTest, AViewerFollowsTheZoomAndTheTurnAndClosesWithEscapeOrCtrlW) {
  UiFixture fixture(240, 320);
  QtFrontEnd& ui = fixture.ui();
  DeviceViewers devices(ui.shell());
  RecordingPage handler;
  RunPage(MAIN_PAGE_PORTRAIT, handler, [&](Page&) {
    const QKeyCombination closeKeys[] = {QKeyCombination(Qt::Key_Escape),
                                         QKeyCombination(Qt::ControlModifier, Qt::Key_W)};
    // Each key gets a newly opened window, because the previous pass has closed its own.
    for (const QKeyCombination key : closeKeys) {
      SCOPED_TRACE(QKeySequence(key).toString().toStdString());
      ASSERT_TRUE(ShowItem(kPimFolderContacts));
      // QPointer turns null when the widget is destroyed, which is what the last check of the loop
      // reads; a plain pointer would dangle.
      QPointer<QWidget> window = devices.items().window();
      ASSERT_NE(window, nullptr);
      QApplication::setActiveWindow(window);
      QTest::keyClick(window, Qt::Key_Plus, Qt::ControlModifier);
      // One step up from 1x is 1.5x, so 240 by 320 becomes 360 by 480.
      EXPECT_EQ(ui.screen().Zoom(), 1.5);
      EXPECT_EQ(window->size(), QSize(360, 480));
      QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
      // The turn swaps width and height and keeps the zoom.
      EXPECT_EQ(window->size(), QSize(480, 360));
      ExpectWindowReadsWhole(ui, window);
      // Returns to 1x and turns back to portrait. The next pass relies on this, as it expects one
      // step to reach 1.5x and 360 by 480 again.
      QTest::keyClick(window, Qt::Key_0, Qt::ControlModifier);
      QTest::keyClick(window, Qt::Key_R, Qt::ControlModifier);
      EXPECT_EQ(window->size(), QSize(240, 320));
      QTest::keyClick(window, key.key(), key.keyboardModifiers());
      // A widget closed through deleteLater is destroyed by a deferred event, which ordinary event
      // processing inside this callback may hold back. Sending that event explicitly makes the
      // deletion happen before the check.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
      EXPECT_TRUE(window.isNull()) << "the key closes the window";
    }
  });
}

}  // namespace
}  // namespace kovra
