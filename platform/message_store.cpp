/*
 * Holds the process-wide message store and viewer, and turns a message's entry id into a filled
 * DisplayedMessage for the viewer. MailDisplayMessage logs on, opens the message, reads its
 * properties, has NameStoreAndFolder add where it lives, appends the raw text and hands over the
 * result. Both services must be installed first. Each read expects one value per requested tag, in
 * the same order, and takes a value with a different tag as a property that is not there.
 */
#include "platform/message_store.h"

namespace kovra {
namespace {
// Neither object is owned here: whoever installs one must keep it alive until it is replaced or
// cleared with null.
MessageStoreService* installedStore = nullptr;
MessageViewer* installedViewer = nullptr;
}  // namespace

MessageStoreService* InstalledMessageStore() {
  return installedStore;
}
void InstallMessageStore(MessageStoreService* service) {
  installedStore = service;
}
void InstallMessageViewer(MessageViewer* viewer) {
  installedViewer = viewer;
}

bool GetOneProp(PropertyHolder& holder, PropertyTag tag, PropertyValue& value) {
  return holder.GetOne(tag, value);
}

// Asks the list version for a single tag. A value that comes back under another tag counts as
// missing, and the caller's value is then left as it was.
bool PropertyHolder::GetOne(PropertyTag tag, PropertyValue& value) {
  std::vector<PropertyValue> values;
  if (!GetProps(std::span(&tag, 1), values) || values.size() != 1 || values[0].tag != tag) {
    return false;
  }
  value = std::move(values[0]);
  return true;
}

namespace {

// Names the store and the folder a message lives in, from the entry ids the message gives of
// them; what cannot be found stays empty.
void NameStoreAndFolder(MessageSession& session, Message& message, DisplayedMessage& shown) {
  static constexpr PropertyTag kWhere[] = {PR_STORE_ENTRYID, PR_PARENT_ENTRYID};
  std::vector<PropertyValue> where;
  // Only the store id is required at this point; without the parent id the store can still be
  // named.
  if (!message.GetProps(kWhere, where) || where.size() != std::size(kWhere) ||
      where[0].tag != PR_STORE_ENTRYID) {
    return;
  }
  std::unique_ptr<MessageStoreHandle> store = session.OpenStore(where[0].bytes);
  if (!store)
    return;
  // The display name comes first, so kFolderNames[i] belongs to kStoreTags[i + 1]: "Sent Items" is
  // name 3 and its entry id is tag 4. A folder added to one list needs the same place in the
  // other.
  static constexpr PropertyTag kStoreTags[] = {PR_DISPLAY_NAME_W,       kInboxEntryIdTag,
                                               PR_IPM_OUTBOX_ENTRYID,   kDraftsEntryIdTag,
                                               PR_IPM_SENTMAIL_ENTRYID, PR_IPM_WASTEBASKET_ENTRYID};
  static constexpr const char16_t* kFolderNames[] = {u"Inbox", u"Outbox", u"Drafts", u"Sent Items",
                                                     u"Deleted Items"};
  std::vector<PropertyValue> values;
  if (!store->GetProps(kStoreTags, values) || values.size() != std::size(kStoreTags))
    return;
  if (values[0].tag == PR_DISPLAY_NAME_W)
    shown.storeName = std::move(values[0].text);
  if (where[1].tag != PR_PARENT_ENTRYID)
    return;
  for (std::size_t folder = 0; folder < std::size(kFolderNames); ++folder) {
    // The tag is tested first, so that a folder the store does not report cannot match by its
    // bytes. A message in any other folder keeps an empty folder name.
    if (values[folder + 1].tag == kStoreTags[folder + 1] &&
        values[folder + 1].bytes == where[1].bytes) {
      shown.folderName = kFolderNames[folder];
    }
  }
}

}  // namespace

bool MailDisplayMessage(const std::uint8_t* entryId, std::uint32_t byteCount) {
  if (installedViewer == nullptr || installedStore == nullptr || entryId == nullptr)
    return false;
  std::unique_ptr<MessageSession> session = installedStore->Logon();
  if (!session)
    return false;
  std::unique_ptr<Message> message = session->OpenMessage(std::span(entryId, byteCount));
  if (!message)
    return false;

  // The indexes 0 to 4 below follow this order, so a new tag belongs at the end.
  static constexpr PropertyTag kShown[] = {PR_SUBJECT_W, PR_SENDER_NAME_W,
                                           PR_SENDER_EMAIL_ADDRESS_W, PR_MESSAGE_DELIVERY_TIME,
                                           PR_MESSAGE_FLAGS};
  std::vector<PropertyValue> values;
  if (!message->GetProps(kShown, values) || values.size() != std::size(kShown))
    return false;

  // A missing property does not stop the display; its field keeps its initial value.
  // hasDeliveryTime tells a missing time from a real one.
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

  // Gives no result to test: when the store cannot be opened, the message is shown without these
  // names.
  NameStoreAndFolder(*session, *message, shown);

  // The viewer shows the whole message, so the raw text is read to its end here.
  if (std::unique_ptr<RawTextStream> stream = message->OpenRawText()) {
    std::uint8_t chunk[kRawTextReadBytes];
    for (;;) {
      const std::int64_t got = stream->Read(chunk, sizeof chunk);
      // Zero ends the text and a negative count is a failed read; either way what was read so far
      // is shown.
      if (got <= 0)
        break;
      shown.rawText.insert(shown.rawText.end(), chunk, chunk + got);
    }
  }
  // shown lives only until this function returns, so a viewer that needs it longer has to copy it.
  installedViewer->ShowMessage(shown);
  return true;
}

}  // namespace kovra
