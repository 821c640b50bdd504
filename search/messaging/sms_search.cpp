#include "search/messaging/sms_search.h"

#include "core/text.h"
#include "core/time_text.h"
#include "match/case_policy.h"
#include "match/text_match.h"
#include "options/search_options.h"
#include "search/messaging/message_walk.h"

namespace kovra {

SmsResult smsResults[kSmsResultCapacity];
std::int32_t smsResultCount = 0;

namespace {

// Working texts of the message under test, each empty until read from this message.
char16_t senderAddress[kSmsAddressUnits];
char16_t messageText[kSmsTextUnits];

void TestSms(Message& message, std::span<const std::uint8_t> rowEntryId,
             const char16_t* queryText) {
  // Read straight into the next free record; it only counts once the message is a hit.
  SmsResult& record = smsResults[smsResultCount];
  ReadTextProperty(message, PR_SENDER_NAME_W, record.name, kSmsNameUnits);
  ReadTextProperty(message, PR_SENDER_EMAIL_ADDRESS_W, senderAddress, std::size(senderAddress));

  // The day is read only for a message that matched: every hit has passed the limit.
  SystemTime day{};
  bool hasDay = false;
  auto passesLimit = [&] {
    hasDay = ReadDeliveryDay(message, day);
    return PassesDateLimit(hasDay, day, searchOptions.smsDateLimit, searchOptions.smsDateMode,
                           searchOptions.smsDate);
  };
  bool hit = false;
  bool decided = false;
  if (searchOptions.smsSender == 1) {
    // The name is folded where it stands, so a hit shows it in capitals.
    FoldForComparison(record.name);
    bool senderMatches = FindText(record.name, queryText) == 0;
    if (!senderMatches) {
      FoldForComparison(senderAddress);
      senderMatches = FindInPhoneNumber(senderAddress, queryText) == 0;
    }
    // A matching sender decides the message: failing the limit, its text is not tried.
    if (senderMatches) {
      decided = true;
      hit = passesLimit();
    }
  }
  if (!decided && searchOptions.smsContent == 1) {
    ReadTextProperty(message, PR_SUBJECT_W, messageText, std::size(messageText));
    FoldForComparison(messageText);
    hit = FindText(messageText, queryText) == 0 && passesLimit();
  }
  if (!hit)
    return;

  ReadEntryId(message, rowEntryId, record.entryId);
  CleanPhoneNumber(senderAddress, record.number, kSmsNumberUnits);
  if (hasDay) {
    FormatDateTime(day, record.timeText);
  } else {
    record.timeText[0] = 0;
  }
  record.detailText[0] = 0;
  ++smsResultCount;
}

}  // namespace

int SearchSms(char16_t* queryText) {
  smsResultCount = 0;
  FoldForComparison(queryText);
  WalkMessageStores(StoreChoice::kSmsStore,
                    [queryText](MessageStoreHandle& store, std::span<const std::uint8_t> folder) {
                      SearchSmsFolder(store, folder, queryText);
                    });
  return 1;
}

void SearchSmsFolder(MessageStoreHandle& store, std::span<const std::uint8_t> folderEntryId,
                     const char16_t* queryText) {
  WalkFolderMessages(
      store, folderEntryId, [] { return smsResultCount >= kSmsResultCapacity; },
      [queryText](Message& message, std::span<const std::uint8_t> rowEntryId) {
        TestSms(message, rowEntryId, queryText);
      });
}

void CleanPhoneNumber(const char16_t* text, char16_t* out, std::size_t outUnits) {
  if (outUnits == 0)
    return;
  std::size_t kept = 0;
  for (; *text != 0 && kept + 1 < outUnits; ++text) {
    const char16_t c = *text;
    if (c == u'+' || c == u'-' || (c >= u'0' && c <= u'9'))
      out[kept++] = c;
  }
  out[kept] = 0;
}

}  // namespace kovra
