/*
 * Fills one reusable window with a message: its fields first, then a single text made of the
 * decoded headers, the body and the attachment names. The raw mail passes through
 * MakeMailReadable, and the helpers here only arrange its result. A closed window leaves window_
 * null, and the next message builds a new one.
 */
#include "platform/ui/viewers/message_viewer.h"

#include <QStringList>

#include "platform/ui/qt_shell.h"
#include "platform/ui/viewers/readable_mail.h"

namespace kovra {
namespace {

QString FromUtf16(const std::u16string& text) {
  return QString::fromStdU16String(text);
}

// Avoids showing the same text twice: "ann" with the address "ann" gives just "ann", while "Ann"
// with "ann" gives "Ann <ann>".
QString SenderText(const DisplayedMessage& message) {
  const QString name = FromUtf16(message.senderName);
  const QString address = FromUtf16(message.senderAddress);
  if (name.isEmpty() || name == address)
    return address;
  if (address.isEmpty())
    return name;
  return QStringLiteral("%1 <%2>").arg(name, address);
}

QString DeliveryText(const DisplayedMessage& message) {
  // The unsent flag is tested first, so it wins even when the message carries a delivery time.
  if ((message.flags & MSGFLAG_UNSENT) != 0)
    return QStringLiteral("Not sent");
  if (!message.hasDeliveryTime)
    return QString();
  return LocalTimeText(message.deliveryTime);
}

QString ReadableText(const std::vector<std::uint8_t>& rawText) {
  const ReadableMail mail = MakeMailReadable(rawText);
  QString text;
  for (const auto& [name, value] : mail.headers) {
    text += QString::fromStdString(name) + QStringLiteral(": ") + QString::fromStdString(value) +
            QLatin1Char('\n');
  }
  if (!mail.headers.empty())
    text += QLatin1Char('\n');
  text += QString::fromStdString(mail.body);
  if (!mail.attachments.empty()) {
    QStringList names;
    for (const std::string& name : mail.attachments)
      names << QString::fromStdString(name);
    // Ends an unfinished last line, so that the line feed below makes an empty line: the body "Hi"
    // becomes "Hi", an empty line, then the attachments.
    if (!text.endsWith(QLatin1Char('\n')))
      text += QLatin1Char('\n');
    text +=
        QStringLiteral("\nAttachments: ") + names.join(QStringLiteral(", ")) + QLatin1Char('\n');
  }
  return text;
}

}  // namespace

QtMessageViewer::~QtMessageViewer() {
  delete window_.data();
}

void QtMessageViewer::ShowMessage(const DisplayedMessage& message) {
  if (!window_) {
    window_ = new ViewerWindow();
    window_->setObjectName(QStringLiteral("messageViewer"));
  }
  // The window may still hold the previous message, and its fields would otherwise stay beside the
  // new ones.
  window_->Clear();
  window_->AddField(QStringLiteral("Store"), FromUtf16(message.storeName));
  window_->AddField(QStringLiteral("Folder"), FromUtf16(message.folderName));
  window_->AddField(QStringLiteral("Subject"), FromUtf16(message.subject));
  window_->AddField(QStringLiteral("From"), SenderText(message));
  window_->AddField(QStringLiteral("Received"), DeliveryText(message));
  window_->SetText(ReadableText(message.rawText));
  ShowAbovePage(shell_.screen(), *window_, QStringLiteral("Messaging"));
}

}  // namespace kovra
