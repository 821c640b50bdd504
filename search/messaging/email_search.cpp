#include "search/messaging/email_search.h"

#include <optional>

#include "core/text.h"
#include "match/case_policy.h"
#include "match/folding_matcher.h"
#include "options/search_options.h"
#include "search/messaging/message_walk.h"
#include "search/messaging/raw_text.h"

namespace kovra {

EmailResult emailResults[kEmailResultCapacity];
std::int32_t emailResultCount = 0;

namespace {

constexpr std::size_t kContentEnd = kEmailRawTextUnits - 1;

// Working texts of the message under test; the search runs on one thread.
char rawTextBytes[kEmailRawTextUnits];
RawTextQuery rawTextQuery;
// The sender and the subject keep their case in the record: they are compared folded unit by
// unit as they stand, with no folded copy.
std::optional<FoldingMatcher> fieldMatcher;
// The sender's address as read, kept from message to message so that a read reuses its memory.
std::vector<PropertyValue> senderValues;
PropertyValue senderValue;

// The sender's address: a second, separate read when the first read fails outright.
void ReadSenderAddress(Message& message, char16_t* out, std::size_t outUnits) {
  const PropertyTag tag = PR_SENDER_EMAIL_ADDRESS_W;
  const PropertyValue* found = nullptr;
  if (message.GetProps(std::span(&tag, 1), senderValues)) {
    if (senderValues.size() == 1 && senderValues[0].tag == tag)
      found = &senderValues[0];
  } else if (GetOneProp(message, tag, senderValue)) {
    found = &senderValue;
  }
  if (found != nullptr) {
    CopyTextUnits(out, outUnits, found->text.data(), found->text.size());
  } else {
    out[0] = 0;
  }
}

void TestEmail(Message& message, std::span<const std::uint8_t> rowEntryId,
               const char16_t* queryText) {
  // Read straight into the next free record; it only counts once the message is a hit.
  EmailResult& record = emailResults[emailResultCount];
  ReadTextProperty(message, PR_SUBJECT_W, record.subject, std::size(record.subject));
  ReadSenderAddress(message, record.sender, std::size(record.sender));

  // The raw text is read only when a test needs it, and then once.
  bool rawRead = false;
  std::size_t rawLength = 0;
  auto raw = [&]() -> std::string_view {
    if (!rawRead) {
      rawLength = ReadRawText(message, rawTextBytes, kEmailRawTextUnits);
      rawRead = true;
    }
    return std::string_view(rawTextBytes, rawLength);
  };

  bool matched = false;
  if (searchOptions.emailSender == 1)
    matched = fieldMatcher->Contains(record.sender, queryText);
  // The recipients are tested in their bytes, as far as ExtractRecipients would copy them.
  if (!matched && searchOptions.emailRecipients == 1)
    matched = rawTextQuery.FoundIn(RecipientsOf(raw()).substr(0, kRecipientsUnits - 1));
  if (!matched && searchOptions.emailSubject == 1)
    matched = fieldMatcher->Contains(record.subject, queryText);
  if (!matched && searchOptions.emailContent == 1)
    matched = rawTextQuery.FoundIn(SkipHeaderBlock(raw()));
  if (!matched)
    return;

  // An unsent message was never delivered, so it has no day.
  SystemTime day{};
  bool hasDay = false;
  PropertyValue flags;
  if (!GetOneProp(message, PR_MESSAGE_FLAGS, flags) || (flags.number & MSGFLAG_UNSENT) == 0) {
    hasDay = ReadDeliveryDay(message, day);
  }
  if (!PassesDateLimit(hasDay, day, searchOptions.emailDateLimit, searchOptions.emailDateMode,
                       searchOptions.emailDate)) {
    return;
  }
  ReadEntryId(message, rowEntryId, record.entryId);
  record.detailText[0] = 0;
  ++emailResultCount;
}

}  // namespace

int SearchEmail(char16_t* queryText) {
  emailResultCount = 0;
  FoldForComparison(queryText);
  WalkMessageStores(StoreChoice::kEmailStores,
                    [queryText](MessageStoreHandle& store, std::span<const std::uint8_t> folder) {
                      SearchEmailFolder(store, folder, queryText);
                    });
  return 1;
}

void SearchEmailFolder(MessageStoreHandle& store, std::span<const std::uint8_t> folderEntryId,
                       const char16_t* queryText) {
  rawTextQuery.Prepare(queryText);
  fieldMatcher.emplace();
  WalkFolderMessages(
      store, folderEntryId, [] { return emailResultCount >= kEmailResultCapacity; },
      [queryText](Message& message, std::span<const std::uint8_t> rowEntryId) {
        TestEmail(message, rowEntryId, queryText);
      });
}

std::string_view RecipientsOf(std::string_view rawText) {
  const std::size_t to = rawText.find("To:");
  if (to == std::string_view::npos)
    return {};
  const std::size_t begin = to + 3;
  std::size_t end = rawText.find('>', to + 1);
  if (end != std::string_view::npos) {
    ++end;
  } else {
    end = rawText.find_first_of("\r\n", begin);
    if (end == std::string_view::npos)
      end = rawText.size();
  }
  return rawText.substr(begin, end - begin);
}

int ExtractRecipients(std::string_view rawText, char16_t* out, std::size_t outUnits) {
  if (rawText.empty())
    return 0;
  CopyRawTextUnits(out, outUnits, RecipientsOf(rawText));
  return 1;
}

// A line is found by its LF and its colon looked for in it, by memchr, many bytes at a time.
std::string_view SkipHeaderBlock(std::string_view rawText) {
  std::size_t lineStart = 0;
  for (;;) {
    const std::size_t lineFeed = rawText.find('\n', lineStart);
    // A last line without a line break is never judged.
    if (lineFeed == std::string_view::npos)
      return {};
    // A line ends at LF or at the pair CR LF; a CR alone is part of the line.
    const bool crLf = lineFeed > lineStart && rawText[lineFeed - 1] == '\r';
    const std::string_view line =
        rawText.substr(lineStart, (crLf ? lineFeed - 1 : lineFeed) - lineStart);
    const bool continued = !line.empty() && (line[0] == ' ' || line[0] == '\t');
    if (!continued && line.find(':') == std::string_view::npos) {
      // The first line that is no header line: an empty one is dropped, any other one is
      // already content.
      const std::size_t start = line.empty() ? lineFeed + 1 : lineStart;
      const std::size_t end = rawText.size() < kContentEnd ? rawText.size() : kContentEnd;
      return start < end ? rawText.substr(start, end - start) : std::string_view();
    }
    lineStart = lineFeed + 1;
  }
}

}  // namespace kovra
