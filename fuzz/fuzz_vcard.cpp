// Fuzz target: vCard files read into contacts, card by card as a stream.

#include "fuzz/fuzz_input.h"
#include "tools/import/pim/vcard_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kovra::import::PimItemsRead contacts;
  std::string error;
  const bool read = kovra::import::ReadVCards(kovra::fuzz::AsText(data, size), contacts, error);
  kovra::fuzz::Require(read || contacts.items.empty(), "a refused file adds no contact");
  kovra::fuzz::Require(read || !error.empty(), "a refused file says why");
  for (const kovra::import::ReadPimItem& contact : contacts.items) {
    // A NUL byte would cut the identity short in the store and merge two cards.
    kovra::fuzz::Require(contact.values.identity.find('\0') == std::string::npos,
                         "no identity holds a NUL byte");
  }
  return 0;
}
