#pragma once
// The Email search: messages of every store but the "SMS" one whose sender, recipients, subject
// or content hold the query, optionally limited to a delivery day before or after a chosen day.

#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

#include "platform/message_store.h"
#include "search/messaging/entry_id.h"

namespace kovra {

inline constexpr std::int32_t kEmailResultCapacity = 200;

// A message's raw text is tested on its first this many bytes, one character per byte.
inline constexpr std::size_t kEmailRawTextUnits = 10240;
// The recipients taken from the raw text, terminator included.
inline constexpr std::size_t kRecipientsUnits = 500;

struct EmailResult {
  char16_t subject[80];      // as read, case kept
  char16_t sender[80];       // the sender's e-mail address, as read
  char16_t detailText[100];  // composed for display: the Attribute column
  EntryId entryId;
};

extern EmailResult emailResults[kEmailResultCapacity];
extern std::int32_t emailResultCount;

// Walks every e-mail store and fills emailResults with the hits, in store and folder order,
// until the table is full. Always gives 1. With match case off `queryText` is left
// upper-cased.
int SearchEmail(char16_t* queryText);

// Searches one folder of a store; adds hits while the table has room. `queryText` must already
// be folded as the case policy asks.
void SearchEmailFolder(MessageStoreHandle& store, std::span<const std::uint8_t> folderEntryId,
                       const char16_t* queryText);

// The recipients of a raw text: from just after its first "To:" (which may end a longer name,
// such as "Reply-To:") through the first ">" after it, so usually a blank, a name and the first
// address in angle brackets. With no ">" after it, the rest of that line; with no "To:" at all,
// nothing. Cut to outUnits - 1 characters. Gives 0 and leaves out alone for an empty raw text,
// else 1.
// The raw text is kept as its bytes (search/messaging/raw_text.h); out gets the units they
// stand for.
int ExtractRecipients(std::string_view rawText, char16_t* out, std::size_t outUnits);

// The bytes ExtractRecipients copies out, uncut: a view into rawText, empty with no "To:".
std::string_view RecipientsOf(std::string_view rawText);

// The content of a raw text: what follows its header block (lines with a ":" or starting with a
// blank or a tab; lines end at LF or CR LF) and the empty line that ends it, or from the first
// line that is neither. Empty when the text ends inside the header block or its last line has
// no line break. Ends no later than the raw text's 10239th character. A view into rawText, kept
// as its bytes.
std::string_view SkipHeaderBlock(std::string_view rawText);

}  // namespace kovra
