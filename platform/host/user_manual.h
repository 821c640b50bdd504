#pragma once
// The user manual that each new device gets in its program folder, found beside the program.

#include <filesystem>
#include <optional>
#include <ostream>

namespace kovra {

inline constexpr char kUserManualFileName[] = "Kovra Find For PPC_user_manual.htm";

// The host path of the running program.
std::filesystem::path RunningProgram();

// The manual that belongs to a program file: share/kovra-find/ in the program's folder or one
// of the three folders above it, which finds it both in an installation (<prefix>/bin beside
// <prefix>/share) and in the build tree (build/tools/<program>/ below build/share). Nullopt
// when there is none.
std::optional<std::filesystem::path> FindUserManual(const std::filesystem::path& program);

// Copies the manual into the program folder of a device (the folder of its module path),
// replacing an older copy. False, with the reason on errors, when it cannot.
bool PutUserManual(const std::filesystem::path& device, const std::filesystem::path& manual,
                   std::ostream& errors);

// Puts the manual of the running program into a device. A program without a manual says so
// on errors and still succeeds: the device works, only its "User Manual" shows nothing.
bool PutManualOfRunningProgram(const std::filesystem::path& device, std::ostream& errors);

// Makes folder into an empty device, as CreateEmptyDevice does, and puts the manual of the
// running program into it.
bool CreateDeviceWithManual(const std::filesystem::path& folder, std::ostream& errors);

}  // namespace kovra
