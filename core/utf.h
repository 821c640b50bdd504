#pragma once
// Strict conversions between UTF-8 and UTF-16 for the front ends and tests. Host file names,
// which need not be valid UTF-8, go through the device's path mapping instead.

#include <string>
#include <string_view>

namespace kovra {

// Invalid sequences become U+FFFD.
std::u16string Utf8ToUtf16(std::string_view text);

// Unpaired surrogates become U+FFFD.
std::string Utf16ToUtf8(std::u16string_view text);

// Appends one code point (at most U+10FFFF, not a surrogate) in UTF-8.
void AppendUtf8(std::string& out, char32_t c);

}  // namespace kovra
