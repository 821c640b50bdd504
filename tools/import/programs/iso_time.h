#pragma once
// The ISO 8601 times that GLib programs keep as text ("2026-12-17T13:30:45.850026Z").

#include <string_view>

#include "core/file_time.h"

namespace kovra::import {

// Reads YYYY-MM-DDTHH:MM:SS, an optional fraction of a second, and a zone: "Z" or an offset
// (+HH:MM, +HHMM, +HH). False for anything else, a time without a zone included: such a time
// names no moment.
bool ParseIsoTime(std::string_view text, FileTime& out);

}  // namespace kovra::import
