/*
 * Starts the program on a device folder: the command line and the environment choose the folder,
 * and the folder and the display are checked before any Qt object is made. The device's settings
 * then shape the Qt front end, whose window services and shell are installed for RunProgram to
 * work with. They are taken out again before the front end is destroyed.
 */
#include "tools/kovra-find/front_end.h"

#include <cstring>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>

#include <QApplication>
#include <QIcon>
#include <QTimer>

#include "app/program.h"
#include "platform/host/default_device.h"
#include "platform/ui/qt_front_end.h"
#include "platform/ui/viewers/device_viewers.h"
#include "resources/embedded_resources.h"
#include "resources/resource_ids.h"

namespace kovra {
namespace {

constexpr const char* kUsage =
    "usage: kovra-find [--device DIR] | --help | --version\n"
    "Opens Kovra Find on a device folder: DIR, else $KOVRA_DEVICE, else your own device in\n"
    "$XDG_DATA_HOME/kovra-find/device (made empty on first use). Ctrl+R turns the device's\n"
    "screen; Ctrl+L opens the call log; Ctrl+Plus, Ctrl+Minus and Ctrl+0 zoom the screen.\n"
    "\n"
    "A device folder is as trusted as a program you run: the [programs] table of its\n"
    "device.toml names the host programs that open hits, and may name any program, even a\n"
    "shell that then runs a device file's contents. Read the device.toml of a device\n"
    "folder from someone else before you open it (see docs/device.md).\n";

// Asked before QApplication is made, since Qt ends the whole process when it cannot reach a
// display. It tells only that a variable is set, not that a display answers; QT_QPA_PLATFORM alone
// is enough, as with "offscreen".
bool DisplayAvailable() {
  return !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM") ||
         !qEnvironmentVariableIsEmpty("DISPLAY") || !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY");
}

}  // namespace

HostPrograms HostProgramsFor(HostDevice& device) {
  HostPrograms programs;
  for (const ProgramMapping& mapping : device.config().programs) {
    programs.programs[mapping.deviceProgram] = mapping.hostProgram;
  }
  // The function below keeps this pointer, so the device must outlive the HostPrograms returned
  // and every copy of it.
  DeviceFolder* core = &device.core();
  programs.hostPath = [core](const std::u16string& devicePath) -> std::optional<std::string> {
    std::optional<std::filesystem::path> host = core->HostPathOf(devicePath);
    if (!host)
      return std::nullopt;
    return host->string();
  };
  return programs;
}

bool MakesOwnDevice(const std::optional<std::filesystem::path>& named,
                    const EnvironmentLookup& environment) {
  if (named)
    return false;
  const std::optional<DefaultDevice> device = DefaultDeviceOf(environment);
  std::error_code error;
  // exists() gives false both for a missing folder and for one it could not look up; only the
  // second sets the error. Testing the error last keeps an unreadable place from passing as a
  // device still to be made.
  return device && device->usersOwn && !std::filesystem::exists(device->folder, error) && !error;
}

int RunKovraFind(int argc, char** argv) {
  std::optional<std::filesystem::path> named;
  for (int i = 1; i < argc; ++i) {
    std::string argument = argv[i];
    if (argument == "--help" || argument == "-h") {
      std::cout << kUsage;
      return 0;
    }
    if (argument == "--version") {
      std::cout << "kovra-find (Kovra Find) " KOVRA_VERSION "\n";
      return 0;
    }
    // A final "--device" without a value fails this test and ends as an unknown argument. When the
    // option is given more than once, the last one counts.
    if (argument == "--device" && i + 1 < argc) {
      named = argv[++i];
    } else if (argument.rfind("--device=", 0) == 0) {
      named = argument.substr(std::strlen("--device="));
    } else {
      std::cerr << "kovra-find: unknown argument '" << argument << "'\n" << kUsage;
      return 2;
    }
  }
  // Must come before ChooseDevice: the answer rests on the folder still being missing, and after
  // the folder is made it would be false.
  const bool madeNow = MakesOwnDevice(named);
  const std::optional<std::filesystem::path> chosen = ChooseDevice(named, std::cerr);
  if (!chosen)
    return 2;
  const std::filesystem::path& folder = *chosen;
  std::error_code error;
  if (!std::filesystem::is_directory(folder, error)) {
    std::cerr << "kovra-find: no device folder at " << folder.string()
              << " (kovra-device create DIR makes one)\n";
    return 2;
  }
  if (!DisplayAvailable()) {
    std::cerr << "kovra-find: no display available: neither DISPLAY nor WAYLAND_DISPLAY is set "
                 "(run it in a desktop session, or set QT_QPA_PLATFORM)\n";
    return 1;
  }

  // Declared before the front end and so destroyed after it: the shell is given a path function
  // that points into this device.
  HostDevice device(folder);
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Kovra Find"));
  QtFrontEnd ui(EmbeddedResources(), device.config().screenWidth, device.config().screenHeight);
  QtWindowServices& windows = ui.windowServices();
  ui.screen().SetZoom(device.config().screenZoom);
  if (Icon* icon = windows.LoadIcon(PROGRAM_ICON)) {
    QApplication::setWindowIcon(QIcon(QtWindowServices::IconPixmap(icon)));
    windows.DestroyIcon(icon);
  }
  ui.shell().SetHostPrograms(HostProgramsFor(device));
  DeviceViewers viewers(ui.shell());
  InstallWindowServices(&windows);
  InstallShell(&ui.shell());
  // The timer fires only when an event loop runs, which is inside RunProgram. The captured window
  // services belong to ui, which lives until this function returns.
  if (madeNow) {
    // Over the main page once it is open; the pages' own texts stay as they are.
    QTimer::singleShot(0, [&windows] {
      windows.ShowMessage(nullptr, kFillYourDevice, u"Kovra Find", MessageIcon::kInformation);
    });
  }
  int code = RunProgram();
  // Both point into ui, so they are withdrawn, in the reverse order of their installing, while it
  // still exists.
  InstallShell(nullptr);
  InstallWindowServices(nullptr);
  return code;
}

}  // namespace kovra
