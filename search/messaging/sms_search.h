#pragma once
// The SMS search: text messages (the messages of the store named "SMS") whose sender name,
// sender number or text holds the query, optionally limited to a delivery day before or after
// a chosen day.

#include <cstddef>
#include <cstdint>
#include <span>

#include "platform/message_store.h"
#include "search/messaging/entry_id.h"

namespace kovra {

inline constexpr std::int32_t kSmsResultCapacity = 200;

// Working widths of one message, terminator included: longer values are cut to fit.
inline constexpr std::size_t kSmsNameUnits = 40;
inline constexpr std::size_t kSmsAddressUnits = 40;
inline constexpr std::size_t kSmsTextUnits = 512;
inline constexpr std::size_t kSmsNumberUnits = 20;

struct SmsResult {
  char16_t name[100];        // the sender's name; upper-cased when the sender was compared folded
  char16_t number[30];       // CleanPhoneNumber of the sender's address
  char16_t timeText[40];     // local delivery day and time; empty when the message has none
  char16_t detailText[101];  // composed for display: the Attribute column
  EntryId entryId;
};

extern SmsResult smsResults[kSmsResultCapacity];
extern std::int32_t smsResultCount;

// Walks the store named "SMS" and fills smsResults with the hits, in folder order, until the
// table is full. Always gives 1. With match case off `queryText` is left upper-cased.
int SearchSms(char16_t* queryText);

// Searches one folder of the SMS store; adds hits while the table has room. `queryText` must
// already be folded as the case policy asks.
void SearchSmsFolder(MessageStoreHandle& store, std::span<const std::uint8_t> folderEntryId,
                     const char16_t* queryText);

// Keeps only "+", "-" and the digits "0" to "9" of text, in their order, cut to outUnits - 1
// characters.
void CleanPhoneNumber(const char16_t* text, char16_t* out, std::size_t outUnits);

}  // namespace kovra
