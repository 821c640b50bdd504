#pragma once
// kovra-find: the program on a device folder, with its pages over Qt.

#include "platform/host/host_device.h"
#include "platform/ui/qt_ui.h"

namespace kovra {

// The device's programs and paths as the shell starts them on the host.
HostPrograms HostProgramsFor(HostDevice& device);

// kovra-find [--device DIR]: gives the program's exit code; 1 when no display is available,
// 2 for a usage error or a missing device folder, each with a one-line message on stderr.
int RunKovraFind(int argc, char** argv);

}  // namespace kovra
