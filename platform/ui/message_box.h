#pragma once
// The device's message box over the innermost page, for the window services and the shell.

#include "platform/window_services.h"

namespace kovra {

class DeviceScreen;

// Shows the box over `owner`, else over the innermost open page, and waits for its answer.
void ShowMessageBox(DeviceScreen& screen, Page* owner, const char16_t* text,
                    const char16_t* caption, MessageIcon icon);

}  // namespace kovra
