#pragma once
// The 2.1 encodings of vCard values, decoded before the vCard parser sees them: a
// QUOTED-PRINTABLE value with its soft line breaks ("that=" at a line end) joined, and a value
// in the CHARSET its parameter names, each turned into a plain UTF-8 value.

#include <string>
#include <string_view>
#include <vector>

namespace kovra::import {

// Rewrites the properties of one card whose values are QUOTED-PRINTABLE or carry a CHARSET as
// plain UTF-8 properties (line breaks in a value escaped as "\n"), leaving every other line as
// it is. False, with out untouched, when no property needs it. A CHARSET that is not known, or
// 8-bit text without one that is not UTF-8, is read as windows-1252, and noted in problems.
bool DecodeCardValues(std::string_view card, std::string& out, std::vector<std::string>& problems);

}  // namespace kovra::import
