/*
 * Checks that the extension is the text after the last dot of the last path component: the dot in
 * \x.y\readme belongs to a folder, so that path gives an empty text.
 */
#include "search/files/file_extension.h"

#include <gtest/gtest.h>

#include "core/utf.h"

namespace kovra {
namespace {

TEST(FileExtensionOfTest, GivesTheTextAfterTheLastDotOfTheLastName) {
  const struct {
    const char16_t* path;
    const char16_t* extension;
  } cases[] = {
      {u"\\My Documents\\a.b.txt", u"txt"},
      {u"\\Temp\\readme", u""},
      {u"\\x.y\\readme", u""},
      {u"\\a.", u""},
      {u"\\.profile", u"profile"},
      {u"a.doc", u"doc"},
      {u"", u""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(Utf16ToUtf8(c.path));
    EXPECT_EQ(std::u16string(FileExtensionOf(c.path)), c.extension);
  }
}

}  // namespace
}  // namespace kovra
