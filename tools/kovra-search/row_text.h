#pragma once

#include <string>

namespace kovra::tool {

// A row text as printed: UTF-8, with a host byte that no UTF-8 could spell (the units
// U+DC80..U+DCFF of the device's names) written back as that raw byte, any other lone surrogate
// as U+FFFD, and tabs and line breaks as blanks so that a row stays one line with one tab.
std::string RowTextForOutput(const char16_t* text);

}  // namespace kovra::tool
