#pragma once
// How a folder knows a message it already holds. Phone backups repeat every older message and
// people import the same mail files again; what a folder already holds is kept once.

#include <string>
#include <string_view>

#include "platform/messaging/messaging_store_writer.h"

namespace kovra::messaging {

// What must be equal, besides the key, for a stored message to be the same as a new one. The
// writer's lookup statement knows these numbers.
enum class IdentityCheck {
  kKeyAlone = 0,      // the key is the identity itself
  kRawText = 1,       // the key is a digest of the raw text: the raw text must be equal
  kTextAndParty = 2,  // the key holds the time and number: the text must be equal too
};

// A short key, indexed per folder, and what confirms a match of it.
struct MessageIdentity {
  std::string key;
  IdentityCheck check = IdentityCheck::kKeyAlone;
};

// E-mail is known by its Message-ID ("id:" and the id): the same message keeps it whichever
// file or mailbox it was taken from. E-mail without one is known by its raw text, byte for
// byte. A text message has no id: it is known by its number, delivery time and text.
MessageIdentity IdentityOf(bool textMessage, const NewMessage& message);

// The id of the first Message-ID header of the raw text's header block, without its angle
// brackets and folding; empty when there is none.
std::string MessageIdOf(std::string_view rawText);

}  // namespace kovra::messaging
