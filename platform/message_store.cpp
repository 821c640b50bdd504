#include "platform/message_store.h"

namespace kovra {
namespace {
MessageStoreService* installedStore = nullptr;
MessageViewer* installedViewer = nullptr;
}  // namespace

MessageStoreService* MessageStore() {
  return installedStore;
}
void InstallMessageStore(MessageStoreService* service) {
  installedStore = service;
}
void InstallMessageViewer(MessageViewer* viewer) {
  installedViewer = viewer;
}

bool GetOneProp(PropertyHolder& holder, PropertyTag tag, PropertyValue& value) {
  std::vector<PropertyValue> values;
  if (!holder.GetProps(std::span(&tag, 1), values) || values.size() != 1 || values[0].tag != tag) {
    return false;
  }
  value = std::move(values[0]);
  return true;
}

bool MailDisplayMessage(const std::uint8_t* entryId, std::uint32_t byteCount) {
  if (installedViewer == nullptr || installedStore == nullptr || entryId == nullptr)
    return false;
  std::unique_ptr<MessageSession> session = installedStore->Logon();
  if (!session)
    return false;
  std::unique_ptr<Message> message = session->OpenMessage(std::span(entryId, byteCount));
  if (!message)
    return false;

  static constexpr PropertyTag kShown[] = {PR_SUBJECT_W, PR_SENDER_NAME_W,
                                           PR_SENDER_EMAIL_ADDRESS_W, PR_MESSAGE_DELIVERY_TIME,
                                           PR_MESSAGE_FLAGS};
  std::vector<PropertyValue> values;
  if (!message->GetProps(kShown, values) || values.size() != std::size(kShown))
    return false;

  DisplayedMessage shown;
  if (values[0].tag == PR_SUBJECT_W)
    shown.subject = std::move(values[0].text);
  if (values[1].tag == PR_SENDER_NAME_W)
    shown.senderName = std::move(values[1].text);
  if (values[2].tag == PR_SENDER_EMAIL_ADDRESS_W)
    shown.senderAddress = std::move(values[2].text);
  if (values[3].tag == PR_MESSAGE_DELIVERY_TIME) {
    shown.hasDeliveryTime = true;
    shown.deliveryTime = values[3].time;
  }
  if (values[4].tag == PR_MESSAGE_FLAGS)
    shown.flags = values[4].number;

  // The viewer shows the whole message, so the raw text is read to its end here.
  if (std::unique_ptr<RawTextStream> stream = message->OpenRawText()) {
    std::uint8_t chunk[kRawTextReadBytes];
    for (;;) {
      const std::int64_t got = stream->Read(chunk, sizeof chunk);
      if (got <= 0)
        break;
      shown.rawText.insert(shown.rawText.end(), chunk, chunk + got);
    }
  }
  installedViewer->ShowMessage(shown);
  return true;
}

}  // namespace kovra
