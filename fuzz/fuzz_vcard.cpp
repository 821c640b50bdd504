// Fuzz target: vCard files read into contacts.

#include "fuzz/fuzz_input.h"
#include "tools/import/pim/vcard_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<kovra::pim::PimItemValues> contacts;
  std::string error;
  const bool read = kovra::import::ReadVCards(kovra::fuzz::AsText(data, size), contacts, error);
  kovra::fuzz::Require(read || contacts.empty(), "a refused file adds no contact");
  return 0;
}
