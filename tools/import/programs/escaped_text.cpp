/*
 * Escapes text byte by byte in one pass: CRLF ends up as \n, and a;b as a\;b.
 */
#include "tools/import/programs/escaped_text.h"

namespace kovra::import {

std::string EscapedText(std::string_view value) {
  std::string out;
  for (const char c : value) {
    if (c == '\\' || c == ',' || c == ';')
      out += '\\';
    if (c == '\n') {
      out += "\\n";
      continue;
    }
    if (c != '\r')
      out += c;
  }
  return out;
}

}  // namespace kovra::import
