/*
 * Scans the path backwards and stops at a backslash, so a dot in a folder name never counts.
 */
#include "search/files/file_extension.h"

#include "core/text.h"

namespace kovra {

const char16_t* FileExtensionOf(const char16_t* path) {
  for (std::size_t i = TextLength(path); i > 0; --i) {
    const char16_t unit = path[i - 1];
    if (unit == u'.')
      return path + i;
    if (unit == u'\\')
      break;
  }
  return u"";
}

}  // namespace kovra
