#pragma once
// The pages' soft-key menu bars: 102 (main page: "Go" and "Menu"), 105 (reset confirmation:
// "YES" and "NO") and 118 (option pages and About: "Done").

#include <cstdint>

#include "platform/shell.h"

namespace kovra {

// Creates the bar for the page; null when the shell refuses.
MenuBar* CreateMenuBar(Page& page, std::uint16_t resourceId);

}  // namespace kovra
