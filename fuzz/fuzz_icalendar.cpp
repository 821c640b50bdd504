// Fuzz target: iCalendar files read into appointments and tasks, component by component as a
// stream.

#include "fuzz/fuzz_input.h"
#include "tools/import/pim/icalendar_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  kovra::import::PimItemsRead items;
  std::string error;
  const bool read = kovra::import::ReadICalendar(kovra::fuzz::AsText(data, size), items, error);
  kovra::fuzz::Require(read || items.items.empty(), "a refused file adds no item");
  kovra::fuzz::Require(read || !error.empty(), "a refused file says why");
  for (const kovra::import::ReadPimItem& item : items.items) {
    // A NUL byte would cut the identity short in the store and merge two events.
    kovra::fuzz::Require(item.values.identity.find('\0') == std::string::npos,
                         "no identity holds a NUL byte");
  }
  return 0;
}
