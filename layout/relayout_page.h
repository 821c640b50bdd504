#pragma once
// Moving an open page's controls to the rectangles of another of its templates, when the
// screen turns. Every page answers its size message with this and its template for the
// current shape.

#include <cstdint>

#include "platform/window_services.h"

namespace kovra {

// True when every control was moved: the template was found, each of its items had a
// control on the page, at most one item had the id 0xFFFF and the moves were applied. On
// failure the controls not moved keep their positions. A page keeps the texts of the
// template it was opened from: only positions, sizes, static styles and images are renewed.
bool RelayoutPage(Page& page, std::uint16_t templateId);

}  // namespace kovra
