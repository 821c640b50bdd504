#pragma once
// Builds a page from its dialog template: the page window's title strip (caption and "ok"),
// its client area and the template's controls, connected so that their clicks, edits and
// keys reach the page's handler through the screen.

#include <cstdint>

namespace kovra {

class DeviceScreen;
class ResourceFile;
struct Page;

// False when the resources hold no readable template of that number.
bool BuildPage(Page& page, std::uint16_t templateId, const ResourceFile& resources,
               DeviceScreen& screen);

}  // namespace kovra
