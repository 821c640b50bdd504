#pragma once
// The device shell as the page handlers see them: full-screen pages with the title-bar OK
// button, the soft-key menu bar at the bottom of a page, the on-screen input panel, the
// top-level windows of the device (found by title or class and brought forward) and the
// start of device programs. Texts are zero-terminated UTF-16.

#include <cstddef>
#include <cstdint>

#include "platform/window_services.h"

namespace kovra {

struct MenuBar;    // the soft-key bar of one page
struct Menu;       // a popup menu
struct TopWindow;  // a top-level window of the device, possibly of another program

// Build the bar from the menu resource itself: each top-level item becomes a button.
inline constexpr std::uint32_t kMenuBarFromMenu = 0x1;

// What the shell needs to create a page's menu bar.
struct MenuBarInfo {
  Page* parent;
  std::uint16_t resourceId;  // a menu bar data resource, or a menu with kMenuBarFromMenu
  std::uint32_t flags;
  std::uint16_t bitmapId;  // 0: the buttons carry texts only
};

class Shell {
 public:
  virtual ~Shell() = default;

  // Makes the page fill the screen, with the OK button in its title strip (command 1), and
  // lowers the input panel.
  virtual void InitFullScreenPage(Page& page) = 0;

  // Null when the bar cannot be built from the resources.
  virtual MenuBar* CreateMenuBar(const MenuBarInfo& info) = 0;
  // The popup that a bar button opens; null when the button has none.
  virtual Menu* GetButtonMenu(MenuBar* bar, std::int32_t buttonId) = 0;
  // False when no item carries that command.
  virtual bool RemoveMenuItem(Menu* menu, std::int32_t command) = 0;
  virtual bool InsertMenuItem(Menu* menu, int position, std::int32_t command, const char16_t* text,
                              bool grayed) = 0;
  // Enables a bar button, or disables and grays it.
  virtual void SetButtonEnabled(MenuBar* bar, std::int32_t command, bool enabled) = 0;

  // Lowers the on-screen input panel.
  virtual void LowerInputPanel() = 0;

  // A top-level window whose title (or class) is exactly the text given; null when none.
  virtual TopWindow* FindWindowByTitle(const char16_t* title) = 0;
  virtual TopWindow* FindWindowByClass(const char16_t* className) = 0;
  // Shows the window and brings it and the windows it owns to the foreground.
  virtual void BringForward(TopWindow* window) = 0;

  // Starts a device program ("\windows\iexplore.exe") with a whole command line (a device
  // path), without waiting for it. False when no process could be created; LastError then
  // tells why.
  virtual bool StartProgram(const char16_t* program, const char16_t* commandLine) = 0;
  virtual std::uint32_t LastError() = 0;
};

Shell& InstalledShell();
void InstallShell(Shell* shell);

}  // namespace kovra
