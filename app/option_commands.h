#pragma once
// The main page's commands that open the option pages: the OptionsCommand of the selected
// type (12 to 18) and "Default options" (40011).

#include <cstdint>

#include "platform/shell.h"
#include "platform/window_services.h"

namespace kovra {

// Runs the page of `command` modally over the main page, from the template for the screen's
// shape, inside a personal-information store session for the SMS, Appointment and Email pages,
// with the input panel lowered first where the page wants the screen for itself.
// After the page has closed, Go is enabled on `menuBar` when the find text is not empty.
// False when `command` opens no page.
bool RunOptionsCommand(Page& mainPage, MenuBar* menuBar, std::int32_t command);

}  // namespace kovra
