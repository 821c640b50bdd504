#include "search/messaging/message_walk.h"

#include <iterator>

#include "core/text.h"
#include "match/date_time.h"
#include "platform/core_services.h"

namespace kovra {
namespace {

// A store's folder properties, in the order the searches walk the folders.
constexpr PropertyTag kFolderTags[] = {kInboxEntryIdTag, PR_IPM_OUTBOX_ENTRYID, kDraftsEntryIdTag,
                                       PR_IPM_SENTMAIL_ENTRYID, PR_IPM_WASTEBASKET_ENTRYID};

// The value a message's property is read into, reused from read to read so that reading a
// text reuses the memory of the last one; the search runs on one thread.
PropertyValue readValue;

bool IsSmsStore(const PropertyValue& displayName) {
  return displayName.tag == PR_DISPLAY_NAME_W && displayName.text == kSmsStoreName;
}

}  // namespace

void WalkMessageStores(StoreChoice choice, const FolderVisitor& visitFolder) {
  MessageStoreService* service = InstalledMessageStore();
  if (service == nullptr)
    return;
  std::unique_ptr<MessageSession> session = service->Logon();
  if (!session)
    return;
  std::unique_ptr<MessageTable> stores = session->GetStoresTable();
  if (!stores)
    return;

  TableRow row;
  std::vector<PropertyValue> values;
  while (stores->QueryRow(row)) {
    if (row.columns.empty() || row.columns[0].tag != PR_ENTRYID)
      continue;
    std::unique_ptr<MessageStoreHandle> store = session->OpenStore(row.columns[0].bytes);
    if (!store)
      continue;

    // Each folder property is read together with the store's name.
    std::vector<std::vector<std::uint8_t>> folders;
    bool isSms = false;
    for (PropertyTag folderTag : kFolderTags) {
      const PropertyTag asked[] = {folderTag, PR_DISPLAY_NAME_W};
      if (!store->GetProps(asked, values) || values.size() != std::size(asked)) {
        folders.emplace_back();
        continue;
      }
      isSms = IsSmsStore(values[1]);
      folders.push_back(values[0].tag == folderTag ? std::move(values[0].bytes)
                                                   : std::vector<std::uint8_t>{});
    }
    if (isSms != (choice == StoreChoice::kSmsStore))
      continue;
    for (const std::vector<std::uint8_t>& folder : folders) {
      if (!folder.empty())
        visitFolder(*store, folder);
    }
  }
}

void WalkFolderMessages(
    MessageStoreHandle& store, std::span<const std::uint8_t> folderEntryId,
    const std::function<bool()>& isFull,
    const std::function<void(Message& message, std::span<const std::uint8_t> rowEntryId)>&
        visitMessage) {
  std::unique_ptr<MessageFolder> folder = store.OpenFolder(folderEntryId);
  if (!folder)
    return;
  std::unique_ptr<MessageTable> contents = folder->GetContentsTable();
  if (!contents)
    return;
  // Messages are opened through a logon of the folder's own, ended when the folder is done.
  MessageStoreService* service = InstalledMessageStore();
  std::unique_ptr<MessageSession> session = service != nullptr ? service->Logon() : nullptr;
  if (!session)
    return;

  TableRow row;
  while (!isFull() && contents->QueryRow(row)) {
    if (row.columns.empty() || row.columns[0].tag != PR_ENTRYID)
      break;
    std::unique_ptr<Message> message = session->OpenMessage(row.columns[0].bytes);
    if (message)
      visitMessage(*message, row.columns[0].bytes);
  }
}

void ReadEntryId(Message& message, std::span<const std::uint8_t> rowEntryId, EntryId& out) {
  if (GetOneProp(message, PR_ENTRYID, readValue)) {
    CopyEntryId(out, readValue.bytes);
  } else {
    CopyEntryId(out, rowEntryId);
  }
}

void ReadTextProperty(Message& message, PropertyTag tag, char16_t* out, std::size_t outUnits) {
  if (GetOneProp(message, tag, readValue)) {
    CopyTextUnits(out, outUnits, readValue.text.data(), readValue.text.size());
  } else if (outUnits > 0) {
    out[0] = 0;
  }
}

bool ReadDeliveryDay(Message& message, SystemTime& day) {
  if (!GetOneProp(message, PR_MESSAGE_DELIVERY_TIME, readValue))
    return false;
  // The store keeps universal time; the user's days and clock are local.
  return FileTimeToSystemTime(InstalledCoreServices().UniversalToLocal(readValue.time), day);
}

bool PassesDateLimit(bool hasDay, const SystemTime& day, std::int32_t dateLimit,
                     std::int32_t dateMode, const SystemTime& limitDay) {
  if (dateLimit == 0)
    return true;
  if (dateLimit != 1 || !hasDay)
    return false;
  if (dateMode == kDateLimitBefore)
    return IsLaterDay(day, limitDay) == 0;
  if (dateMode == kDateLimitAfter)
    return IsLaterDay(day, limitDay) == 1;
  return false;
}

}  // namespace kovra
