#pragma once
// Opening a hit of the result list in the application that owns it.

#include "platform/window_services.h"

namespace kovra {

inline constexpr char16_t kExplorerProgram[] = u"\\windows\\fexplore.exe";
inline constexpr char16_t kBrowserProgram[] = u"\\windows\\iexplore.exe";
inline constexpr char16_t kCallLogClass[] = u"MSClog";

// Opens the hit of the list's selection mark by the type that was searched (shownType).
void OpenResult(Page& mainPage);

// Starts a device program with a path as its whole command line; when no process can be
// created, shows "Can't open the file!\nError %d!" with the platform's last error code.
void StartDeviceProgram(Page& owner, const char16_t* program, const char16_t* path);
// The "Error" box of a file that cannot be opened, with that error code.
void ShowOpenError(Page& owner, std::uint32_t error);

}  // namespace kovra
