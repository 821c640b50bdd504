#pragma once
// kovra-find: the program on a device folder, with its pages over Qt.

#include <filesystem>
#include <optional>

#include "platform/host/default_device.h"
#include "platform/host/host_device.h"
#include "platform/ui/qt_shell.h"

namespace kovra {

// The device's programs and paths as the shell starts them on the host.
HostPrograms HostProgramsFor(HostDevice& device);

// What a person learns, once, when this start made their own device, which is empty: how to
// fill it.
inline constexpr char16_t kFillYourDevice[] =
    u"Your device is new and empty: fill it with kovra-device import FILE... (contacts, "
    u"calendars, e-mail, phone backups), or list your folders as [[source]] in its device.toml "
    u"and run kovra-device sync.";

// True when opening the device the command line names (or none) makes the user's own device
// now: none is named, $KOVRA_DEVICE names none, and the user's own device is missing.
bool MakesOwnDevice(const std::optional<std::filesystem::path>& named,
                    const EnvironmentLookup& environment = ProcessEnvironment);

// kovra-find [--device DIR]: gives the program's exit code; 1 when no display is available,
// 2 for a usage error or a missing device folder, each with a one-line message on stderr.
int RunKovraFind(int argc, char** argv);

}  // namespace kovra
