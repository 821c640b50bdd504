#pragma once
// The texts kovra-search prints and the query it reads, both in the bytes of the host.

#include <string>
#include <string_view>

namespace kovra::tool {

// A row text as printed: UTF-8, with a host byte that no UTF-8 could spell (the units
// U+DC80..U+DCFF of the device's names) written back as that raw byte, any other lone surrogate
// as U+FFFD, and tabs and line breaks as blanks so that a row stays one line with one tab.
std::string RowTextForOutput(const char16_t* text);

// The query as the search reads it, from the bytes of the argument: the inverse of the
// printing above, so that a name printed with its own bytes, given back as the query, finds
// that name. Bytes that no UTF-8 spells become the device's escape units for them (the
// device's own lossless name mapping); a "\" stays a "\".
std::u16string QueryFromArgument(std::string_view bytes);

}  // namespace kovra::tool
