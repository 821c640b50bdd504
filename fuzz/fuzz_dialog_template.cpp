// Fuzz target: the binary dialog template, menu and menu bar readers.

#include "fuzz/fuzz_input.h"
#include "platform/dialog_template/dialog_template.h"
#include "platform/ui/menu_resource.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::span<const std::uint8_t> input(data, size);
  if (const auto dialog = kovra::ParseDialogTemplate(input))
    kovra::fuzz::Require(dialog->items.size() <= size, "no more controls than bytes");
  kovra::ParseMenu(input);
  kovra::ParseMenuBarData(input);
  return 0;
}
