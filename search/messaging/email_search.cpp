#include "search/messaging/email_search.h"

#include "core/text.h"
#include "match/case_policy.h"
#include "match/text_match.h"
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
char16_t recipients[kRecipientsUnits];
char16_t foldedField[80];
RawTextQuery rawTextQuery;

void CopyRecipients(std::u16string_view rawText, std::size_t begin, std::size_t end, char16_t* out,
                    std::size_t outUnits) {
  CopyTextUnits(out, outUnits, rawText.data() + begin, end - begin);
}

void CopyRecipients(std::string_view rawText, std::size_t begin, std::size_t end, char16_t* out,
                    std::size_t outUnits) {
  CopyRawTextUnits(out, outUnits, rawText.substr(begin, end - begin));
}

template <typename Char>
int ExtractRecipientsOf(std::basic_string_view<Char> rawText, char16_t* out, std::size_t outUnits) {
  static constexpr Char kTo[] = {Char('T'), Char('o'), Char(':'), Char(0)};
  static constexpr Char kLineBreaks[] = {Char('\r'), Char('\n'), Char(0)};
  if (rawText.empty())
    return 0;
  const std::size_t to = rawText.find(kTo);
  if (to == std::basic_string_view<Char>::npos) {
    CopyText(out, outUnits, u"");
    return 1;
  }
  const std::size_t begin = to + 3;
  std::size_t end = rawText.find(Char('>'), to + 1);
  if (end != std::basic_string_view<Char>::npos) {
    ++end;
  } else {
    end = rawText.find_first_of(kLineBreaks, begin);
    if (end == std::basic_string_view<Char>::npos)
      end = rawText.size();
  }
  CopyRecipients(rawText, begin, end, out, outUnits);
  return 1;
}

// A raw text is read as units or kept as its bytes; the characters looked for here are the same
// unit or byte in either. A line is found by its LF and its colon looked for in it, for bytes
// by memchr, many at a time.
template <typename Char>
std::basic_string_view<Char> ContentAfterHeaderBlock(std::basic_string_view<Char> rawText) {
  constexpr std::size_t kNone = std::basic_string_view<Char>::npos;
  std::size_t lineStart = 0;
  for (;;) {
    const std::size_t lineFeed = rawText.find(Char('\n'), lineStart);
    // A last line without a line break is never judged.
    if (lineFeed == kNone)
      return {};
    // A line ends at LF or at the pair CR LF; a CR alone is part of the line.
    const bool crLf = lineFeed > lineStart && rawText[lineFeed - 1] == Char('\r');
    const std::basic_string_view<Char> line =
        rawText.substr(lineStart, (crLf ? lineFeed - 1 : lineFeed) - lineStart);
    const bool continued = !line.empty() && (line[0] == Char(' ') || line[0] == Char('\t'));
    if (!continued && line.find(Char(':')) == kNone) {
      // The first line that is no header line: an empty one is dropped, any other one is
      // already content.
      const std::size_t start = line.empty() ? lineFeed + 1 : lineStart;
      const std::size_t end = rawText.size() < kContentEnd ? rawText.size() : kContentEnd;
      return start < end ? rawText.substr(start, end - start) : std::basic_string_view<Char>();
    }
    lineStart = lineFeed + 1;
  }
}

// A field of the record is compared in a folded copy, so the record keeps its case.
template <std::size_t N>
bool FieldMatches(const char16_t (&field)[N], const char16_t* queryText) {
  static_assert(N <= std::size(foldedField));
  if (!FoldsCase())
    return FindText(field, queryText) == 0;
  CopyText(foldedField, field);
  FoldForComparison(foldedField);
  return FindText(foldedField, queryText) == 0;
}

// The sender's address: a second, separate read when the first read fails outright.
void ReadSenderAddress(Message& message, char16_t* out, std::size_t outUnits) {
  const PropertyTag tag = PR_SENDER_EMAIL_ADDRESS_W;
  std::vector<PropertyValue> values;
  PropertyValue value;
  bool found = false;
  if (message.GetProps(std::span(&tag, 1), values)) {
    found = values.size() == 1 && values[0].tag == tag;
    if (found)
      value = std::move(values[0]);
  } else {
    found = GetOneProp(message, tag, value);
  }
  if (found) {
    CopyTextUnits(out, outUnits, value.text.data(), value.text.size());
  } else {
    out[0] = 0;
  }
}

void TestEmail(Message& message, std::span<const std::uint8_t> rowEntryId,
               const char16_t* queryText) {
  // Read straight into the next free record; it only counts once the message is a hit.
  EmailResult& record = emailResults[emailResultCount];
  ReadEntryId(message, rowEntryId, record.entryId);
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
    matched = FieldMatches(record.sender, queryText);
  if (!matched && searchOptions.emailRecipients == 1) {
    recipients[0] = 0;
    ExtractRecipients(raw(), recipients, std::size(recipients));
    FoldForComparison(recipients);
    matched = FindText(recipients, queryText) == 0;
  }
  if (!matched && searchOptions.emailSubject == 1) {
    matched = FieldMatches(record.subject, queryText);
  }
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
  WalkFolderMessages(
      store, folderEntryId, [] { return emailResultCount >= kEmailResultCapacity; },
      [queryText](Message& message, std::span<const std::uint8_t> rowEntryId) {
        TestEmail(message, rowEntryId, queryText);
      });
}

int ExtractRecipients(std::u16string_view rawText, char16_t* out, std::size_t outUnits) {
  return ExtractRecipientsOf(rawText, out, outUnits);
}

int ExtractRecipients(std::string_view rawText, char16_t* out, std::size_t outUnits) {
  return ExtractRecipientsOf(rawText, out, outUnits);
}

std::u16string_view SkipHeaderBlock(std::u16string_view rawText) {
  return ContentAfterHeaderBlock(rawText);
}

std::string_view SkipHeaderBlock(std::string_view rawText) {
  return ContentAfterHeaderBlock(rawText);
}

}  // namespace kovra
