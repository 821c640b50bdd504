#pragma once
// The 2.1 encodings of vCard values, decoded before the vCard parser sees them: a
// QUOTED-PRINTABLE value with its soft line breaks ("that=" at a line end) joined, and a value
// in the CHARSET its parameter names, each turned into a plain UTF-8 value.

#include <string>
#include <string_view>
#include <vector>

#include "tools/import/pim/pim_items_read.h"

namespace kovra::import {

// Rewrites the properties of one card whose values are QUOTED-PRINTABLE, carry a CHARSET, are
// not UTF-8 or hold NUL bytes as plain UTF-8 properties (line breaks in a value escaped as
// "\n"), leaving every other line as it is. False, with out untouched, when no property needs
// it. A CHARSET that is not known is read as windows-1252 and noted in problems; 8-bit text
// without one that is not UTF-8 is read as windows-1252 too, and NUL bytes are dropped (kept
// as U+FFFD in a UID), each counted in repairs under the card's label.
bool DecodeCardValues(std::string_view card, std::string& out, std::vector<std::string>& problems,
                      TextRepairs& repairs, std::string_view label);

}  // namespace kovra::import
