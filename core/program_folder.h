#pragma once
// The folder of the program's own file: where option.dat and the user manual live.

#include <cstddef>

namespace kovra {

// The module path is read with a limit of 255 characters.
inline constexpr std::size_t kModulePathUnits = 256;

// The module path cut at its last backslash (the backslash dropped); a path without any
// backslash stays whole. No trailing backslash.
extern char16_t programFolder[kModulePathUnits];

void DeriveProgramFolder(const char16_t* modulePath);

}  // namespace kovra
