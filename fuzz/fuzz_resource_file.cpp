// Fuzz target: the compiled resource file (.res) reader and its string tables.

#include "fuzz/fuzz_input.h"
#include "platform/ui/resource_file.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  const kovra::ResourceFile resources(input);
  // Dialogs, menus, string tables, icons, icon groups and the menu bar data.
  constexpr std::uint16_t kTypes[] = {1, 3, 4, 5, 6, 10, 14};
  for (const std::uint16_t type : kTypes) {
    for (std::uint16_t id = 0; id < 8; ++id) {
      const std::span<const std::uint8_t> found = resources.Find(type, id);
      kovra::fuzz::Require(found.empty() || (found.data() >= input.data() &&
                                             found.data() + found.size() <= input.data() + size),
                           "resource data inside the file");
    }
  }
  std::u16string text;
  for (std::uint16_t id = 0; id < 64; ++id)
    resources.FindString(id, text);
  return 0;
}
