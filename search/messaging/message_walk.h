#pragma once
// The walk that the e-mail and SMS searches share: every store of the messaging store, in the
// order of its stores table, its five folders in a fixed order, and each folder's messages
// row by row. What a search does with a message is its own.

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

#include "core/system_time.h"
#include "platform/message_store.h"
#include "search/messaging/entry_id.h"

namespace kovra {

// The display name of the store that holds the text messages, compared unit for unit: it is
// the name the device gives that store, and an e-mail account named "sms" is still e-mail.
inline constexpr char16_t kSmsStoreName[] = u"SMS";

enum class StoreChoice { kEmailStores, kSmsStore };

using FolderVisitor =
    std::function<void(MessageStoreHandle& store, std::span<const std::uint8_t> folderEntryId)>;

// Logs on once and hands every folder of the chosen stores to visitFolder: Inbox, Outbox,
// Drafts, Sent Items, Deleted Items. A store that cannot be opened, or that lacks a folder,
// is passed over; no logon means no folders.
void WalkMessageStores(StoreChoice choice, const FolderVisitor& visitFolder);

// Opens the folder and fetches its rows one at a time, opening each message through a logon
// of its own for this folder, and hands it to visitMessage with the row's entry id. Stops at
// the last row, at a row whose first column is not an entry id, or as soon as isFull() says
// so, which is asked before every fetch.
void WalkFolderMessages(
    MessageStoreHandle& store, std::span<const std::uint8_t> folderEntryId,
    const std::function<bool()>& isFull,
    const std::function<void(Message& message, std::span<const std::uint8_t> rowEntryId)>&
        visitMessage);

// The message's own entry id, or the row's when the message does not give one.
void ReadEntryId(Message& message, std::span<const std::uint8_t> rowEntryId, EntryId& out);

// The text of one property, cut to outUnits - 1 characters; empty when the read fails or the
// value comes back with another tag.
void ReadTextProperty(Message& message, PropertyTag tag, char16_t* out, std::size_t outUnits);

// The local calendar day and time of the message's delivery. False when it has none.
bool ReadDeliveryDay(Message& message, SystemTime& day);

// Whether a message that matched is a hit under a date limit: always with the limit off
// (0); with "Before" when its day is the limit day or earlier; with "After" when its day is
// later. Any other limit or mode value makes no hit, and so does a message without a day
// under an active limit: it cannot be shown to lie on either side of the day.
bool PassesDateLimit(bool hasDay, const SystemTime& day, std::int32_t dateLimit,
                     std::int32_t dateMode, const SystemTime& limitDay);

}  // namespace kovra
