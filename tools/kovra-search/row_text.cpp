#include "tools/kovra-search/row_text.h"

#include <string_view>

#include "core/utf.h"
#include "platform/device/name_mapping.h"

namespace kovra::tool {

std::string RowTextForOutput(const char16_t* text) {
  std::string out;
  const std::u16string_view units(text);
  std::size_t runStart = 0;
  // Plain runs go through the strict conversion, which also turns lone surrogates into U+FFFD;
  // the units it must not see are written between the runs.
  for (std::size_t i = 0; i <= units.size(); ++i) {
    const char16_t unit = i < units.size() ? units[i] : 0;
    // A low surrogate after a high one is half of a character, never an escaped byte.
    const bool afterHigh = i > 0 && units[i - 1] >= 0xD800 && units[i - 1] <= 0xDBFF;
    const bool hostByte = unit >= 0xDC80 && unit <= 0xDCFF && !afterHigh;
    const bool lineBreaking = unit == u'\t' || unit == u'\n' || unit == u'\r';
    if (i < units.size() && !hostByte && !lineBreaking)
      continue;
    out += Utf16ToUtf8(units.substr(runStart, i - runStart));
    if (hostByte)
      out += static_cast<char>(unit - 0xDC00);
    if (lineBreaking)
      out += ' ';
    runStart = i + 1;
  }
  return out;
}

std::u16string QueryFromArgument(std::string_view bytes) {
  // The name mapping spells a host "\\" and the UTF-8 of its stand-in unit in its own ways; a
  // query holds neither as a name does, so both are taken between the mapped runs.
  constexpr std::string_view kStandIn = "\xEF\x81\x9C";
  std::u16string query;
  std::size_t runStart = 0;
  for (std::size_t i = 0; i <= bytes.size();) {
    const bool end = i == bytes.size();
    const bool backslash = !end && bytes[i] == '\\';
    const bool standIn = !end && bytes.substr(i, kStandIn.size()) == kStandIn;
    if (!end && !backslash && !standIn) {
      ++i;
      continue;
    }
    query += HostNameToDeviceName(bytes.substr(runStart, i - runStart));
    if (end)
      break;
    query += backslash ? u'\\' : kHostBackslashUnit;
    i += backslash ? 1 : kStandIn.size();
    runStart = i;
  }
  return query;
}

}  // namespace kovra::tool
