#include "layout/menu_bar.h"

#include "resources/resource_ids.h"

namespace kovra {

MenuBar* CreateMenuBar(Page& page, std::uint16_t resourceId) {
  MenuBarInfo info{};
  info.parent = &page;
  info.resourceId = resourceId;
  info.bitmapId = 0;
  // Bar 102 is described by its menu bar data; the others are built from their menus.
  if (resourceId == RESET_MENU_BAR || resourceId == DONE_MENU_BAR)
    info.flags = kMenuBarFromMenu;
  return InstalledShell().CreateMenuBar(info);
}

}  // namespace kovra
