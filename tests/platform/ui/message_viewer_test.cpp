/*
 * Checks the window that shows one stored message, from the database to the texts on screen. Each
 * test writes messages into a temporary device, builds a DeviceViewers on the fixture's shell, and
 * asks for a message by entry id through the global MailDisplayMessage. That call works only while
 * a DeviceViewers exists, so the viewers come first and the display second. The fields and text
 * are then read back from the single viewer window.
 */
#include "platform/ui/viewers/message_viewer.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <string>

#include "platform/messaging/messaging_store_writer.h"
#include "platform/ui/viewers/device_viewers.h"
#include "resources/resource_ids.h"
#include "tests/support/temp_device.h"
#include "tests/support/ui_fixture.h"

namespace kovra {
namespace {

using messaging::FolderKind;

// 3 April 2026 07:05:07 UTC: 09:05:07 two hours east of Greenwich.
constexpr std::int64_t kDeliveredUnix = 1775199907;

class MessageViewerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The sign in a POSIX zone string is reversed: "-2" means two hours ahead of UTC, and no
    // summer time is named.
    setenv("TZ", "EET-2", 1);
    tzset();
  }

  // Adds one message and gives its entry id.
  std::vector<std::uint8_t> AddMessage(const char16_t* store, FolderKind folder,
                                       const messaging::NewMessage& message) {
    std::string error;
    auto writer = messaging::MessagingStoreWriter::Open(
        messaging::MessagingDatabasePath(device_.folder()), error);
    EXPECT_NE(writer, nullptr) << error;
    const std::optional<std::int64_t> storeId = writer->OpenOrCreateStore(store, error);
    EXPECT_TRUE(storeId && writer->AddMessage(*storeId, folder, message, error));
    // The id is built from a count and not taken from the writer, so it relies on the database
    // numbering messages from 1 in the order they are added, across all stores: the draft in Work
    // is 1 and the text in SMS after it is 2. Messages added past this helper would put the count
    // out of step.
    return messaging::MakeEntryId(messaging::EntryKind::kMessage, ++messages_);
  }

  bool Display(const std::vector<std::uint8_t>& id) {
    return MailDisplayMessage(id.data(), static_cast<std::uint32_t>(id.size()));
  }

  testing::TempDevice device_;
  testing::UiFixture fixture_;
  std::int64_t messages_ = 0;
};

TEST_F(MessageViewerTest, ShowsWhereTheMessageLivesItsFieldsAndItsDecodedText) {
  // The subject is UTF-8 in an encoded word, where C3 A4 is "ä", and the body is ISO-8859-1 in
  // quoted-printable, where FC DF is "üß". The two character sets differ, so decoding both with
  // one of them would fail a check below.
  const std::string raw =
      "From: Anna Berg <anna@example.org>\r\n"
      "Subject: =?utf-8?q?K=C3=A4se?=\r\n"
      "Content-Type: text/plain; charset=iso-8859-1\r\n"
      "Content-Transfer-Encoding: quoted-printable\r\n\r\n"
      "Bis morgen, gr=FC=DF dich\r\n";
  const std::vector<std::uint8_t> rawBytes(raw.begin(), raw.end());
  messaging::NewMessage message;
  message.subject = u"K\u00e4se";
  message.senderName = u"Anna Berg";
  message.senderAddress = u"anna@example.org";
  message.deliveryTime = FileTimeFromUnixSeconds(kDeliveredUnix);
  // rawText only views the bytes, so rawBytes has to outlive the call that stores the message.
  message.rawText = rawBytes;
  const auto id = AddMessage(u"Work", FolderKind::kInbox, message);

  DeviceViewers viewers(fixture_.ui().shell());
  ASSERT_TRUE(Display(id));
  ViewerWindow* window = viewers.messages().window();
  ASSERT_NE(window, nullptr);
  EXPECT_TRUE(window->isVisible());
  const struct {
    const char* label;
    QString value;
  } fields[] = {
      {"Store", QStringLiteral("Work")},
      {"Folder", QStringLiteral("Inbox")},
      {"Subject", QString::fromUtf8("K\xC3\xA4se")},
      {"From", QStringLiteral("Anna Berg <anna@example.org>")},
      {"Received", QStringLiteral("2026-04-03 09:05:07")},
  };
  for (const auto& field : fields) {
    SCOPED_TRACE(field.label);
    EXPECT_EQ(window->FieldValue(QString::fromLatin1(field.label)), field.value);
  }
  const QString text = window->Text();
  // The text shows the header decoded, with its line end turned from "\r\n" into "\n".
  EXPECT_TRUE(text.contains(QString::fromUtf8("Subject: K\xC3\xA4se\n"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QString::fromUtf8("Bis morgen, gr\xC3\xBC\xC3\x9F dich")))
      << text.toStdString();
}

// Neither message has a delivery time, so the flag alone decides the Received field: "Not sent"
// for the draft marked unsent, empty for the other. With no sender name, From is the bare address,
// without angle brackets.
TEST_F(MessageViewerTest, OneWindowShowsTheMessageOpenedLast) {
  messaging::NewMessage draft;
  draft.subject = u"draft";
  draft.senderAddress = u"me@example.org";
  draft.flags = MSGFLAG_UNSENT;
  messaging::NewMessage text;
  text.subject = u"call me";
  text.senderAddress = u"+41 79 555 01 02";
  const auto draftId = AddMessage(u"Work", FolderKind::kDrafts, draft);
  const auto textId = AddMessage(u"SMS", FolderKind::kSentItems, text);

  DeviceViewers viewers(fixture_.ui().shell());
  ASSERT_TRUE(Display(draftId));
  ViewerWindow* window = viewers.messages().window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->FieldValue(QStringLiteral("Folder")), QStringLiteral("Drafts"));
  EXPECT_EQ(window->FieldValue(QStringLiteral("Received")), QStringLiteral("Not sent"));

  ASSERT_TRUE(Display(textId));
  // The same window object is filled again. Each field checked below must replace what the draft
  // left, and those with nothing to show must become empty.
  EXPECT_EQ(viewers.messages().window(), window);
  EXPECT_EQ(window->FieldValue(QStringLiteral("Store")), QStringLiteral("SMS"));
  EXPECT_EQ(window->FieldValue(QStringLiteral("Folder")), QStringLiteral("Sent Items"));
  EXPECT_EQ(window->FieldValue(QStringLiteral("Subject")), QStringLiteral("call me"));
  EXPECT_EQ(window->FieldValue(QStringLiteral("From")), QStringLiteral("+41 79 555 01 02"));
  EXPECT_EQ(window->FieldValue(QStringLiteral("Received")), QString());
  EXPECT_EQ(window->Text(), QString()) << "a message without raw text has no text to show";
}

TEST_F(MessageViewerTest, OpensAboveTheRunningPageAndIsGoneWithTheViewers) {
  messaging::NewMessage message;
  message.subject = u"hello";
  const auto id = AddMessage(u"Work", FolderKind::kInbox, message);
  // A QPointer turns null when its object is destroyed, so it can be asked after the block below,
  // where a plain pointer would dangle.
  QPointer<ViewerWindow> window;
  {
    DeviceViewers viewers(fixture_.ui().shell());
    testing::RecordingPage handler;
    testing::RunPage(MAIN_PAGE_PORTRAIT, handler, [&](Page& page) {
      ASSERT_TRUE(Display(id));
      window = viewers.messages().window();
      ASSERT_NE(window, nullptr);
      // The page's widget is the parent, which keeps the viewer above it, yet isWindow has to hold
      // as well: a plain child widget would be drawn inside the page.
      EXPECT_EQ(window->parentWidget(), fixture_.ui().windowServices().PageWidget(page));
      EXPECT_TRUE(window->isWindow());
      EXPECT_TRUE(window->isVisible());
    });
  }
  // Both the page run and the viewers have ended here, and neither may leave the window behind.
  // The message is still stored, so the failing display comes from the missing viewer and not from
  // its id.
  EXPECT_TRUE(window.isNull());
  EXPECT_FALSE(Display(id)) << "no viewer is installed any more";
}

}  // namespace
}  // namespace kovra
