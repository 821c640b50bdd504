#pragma once
// Which device a program opens when its command line names none, and the user's own device.

#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>

namespace kovra {

// Reads an environment variable: null when it is not set.
using EnvironmentLookup = std::function<const char*(const char*)>;

// The process's own environment.
const char* ProcessEnvironment(const char* name);

// The user's own device: $XDG_DATA_HOME/kovra-find/device, where XDG_DATA_HOME defaults to
// ~/.local/share (as it does when it is set to a relative path). Nullopt when neither
// XDG_DATA_HOME nor HOME tells a folder and the user has no home in the password database.
std::optional<std::filesystem::path> UsersOwnDevice(const EnvironmentLookup& environment);

// The device that a program opens when its command line names none: $KOVRA_DEVICE when it is
// set and not empty, else the user's own device.
struct DefaultDevice {
  std::filesystem::path folder;
  bool usersOwn = false;
};
std::optional<DefaultDevice> DefaultDeviceOf(const EnvironmentLookup& environment);

// The device to open: the one named on the command line, else $KOVRA_DEVICE when it is set and
// not empty, else the user's own device, which is made (with the user manual) when it is
// missing. Nullopt, with the reason on errors, when the user's own device cannot be had; a
// folder that is named is given as it is, for the program to check.
std::optional<std::filesystem::path> ChooseDevice(
    const std::optional<std::filesystem::path>& fromCommandLine, std::ostream& errors,
    const EnvironmentLookup& environment = ProcessEnvironment);

}  // namespace kovra
