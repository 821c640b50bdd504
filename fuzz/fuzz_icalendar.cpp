// Fuzz target: iCalendar files read into appointments and tasks.

#include "fuzz/fuzz_input.h"
#include "tools/import/pim/icalendar_reader.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  std::vector<kovra::pim::PimItemValues> items;
  std::string error;
  const bool read = kovra::import::ReadICalendar(kovra::fuzz::AsText(data, size), items, error);
  kovra::fuzz::Require(read || items.empty(), "a refused file adds no item");
  return 0;
}
