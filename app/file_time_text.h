#pragma once

#include <cstddef>

#include "platform/core_services.h"

namespace kovra {

// Appends the file's last-write time, in local time, as month\day\year hour:minute
// ("3\15\2008 9:05"): plain decimals, the minute with two digits.
void FormatFileTime(OpenFile& file, char16_t* text, std::size_t textUnits);

template <std::size_t N>
void FormatFileTime(OpenFile& file, char16_t (&text)[N]) {
  FormatFileTime(file, text, N);
}

}  // namespace kovra
