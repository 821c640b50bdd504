#pragma once
// A file's last-write time as the result rows show it, in local time.

#include <cstddef>

#include "platform/core_services.h"

namespace kovra {

// Appends the file's last-write time, in local time, as AppendFileTime of core/time_text.h
// writes it ("3\15\2008 9:05"); appends nothing when the time is outside the calendar.
void AppendFileTime(OpenFile& file, char16_t* text, std::size_t textUnits);

template <std::size_t N>
void AppendFileTime(OpenFile& file, char16_t (&text)[N]) {
  AppendFileTime(file, text, N);
}

}  // namespace kovra
