#pragma once
// The device's front end over Qt 6 Widgets: one compiled resource file and one screen, with the
// window services and the shell that share them.

#include <cstdint>
#include <span>

#include "platform/ui/device_screen.h"
#include "platform/ui/qt_shell.h"
#include "platform/ui/qt_window_services.h"
#include "platform/ui/resource_file.h"

namespace kovra {

class QtFrontEnd {
 public:
  // `resources`: a compiled resource file that outlives this object.
  QtFrontEnd(std::span<const std::uint8_t> resources, int screenWidth, int screenHeight)
      : resources_(resources),
        screen_(screenWidth, screenHeight),
        windowServices_(resources_, screen_),
        shell_(resources_, screen_) {}
  QtFrontEnd(const QtFrontEnd&) = delete;
  QtFrontEnd& operator=(const QtFrontEnd&) = delete;

  DeviceScreen& screen() { return screen_; }
  QtWindowServices& windowServices() { return windowServices_; }
  QtShell& shell() { return shell_; }

 private:
  ResourceFile resources_;
  DeviceScreen screen_;
  QtWindowServices windowServices_;
  QtShell shell_;
};

}  // namespace kovra
