/*
 * Checks that applying the defaults leaves the typed file ending and the three days alone, and
 * that copying the ending out of its fixed field always gives terminated text, even from a damaged
 * field.
 */
#include "options/search_options.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <string>

#include "options/options_image.h"
#include "tests/options/default_options_image.h"

namespace kovra {
namespace {

TEST(SearchOptionsTest, DefaultsSetFlagsAndModesAndKeepTheFileEndingAndDays) {
  OptionsImage filled;
  // A recognizable fill shows which bytes the defaults leave untouched.
  filled.fill(0x5A);
  SearchOptions options = DecodeOptions(filled);
  ApplyDefaultOptions(options);

  // Everything the defaults set comes out as in a fresh file; the kept fields keep their bytes.
  OptionsImage expected = testing::DefaultOptionsImage();
  // Places of the kept fields in the encoded image: the ending, for example, takes bytes 28 to 47,
  // which are ten UTF-16 units.
  struct Kept {
    const char* field;
    std::size_t offset;
    std::size_t bytes;
  };
  const Kept kept[] = {{"fileCustomTypeText", 28, 20},
                       {"emailDate", 76, 16},
                       {"appointmentDate", 104, 16},
                       {"smsDate", 172, 16}};
  for (const Kept& field : kept) {
    for (std::size_t i = 0; i < field.bytes; ++i)
      expected[field.offset + i] = 0x5A;
  }
  const OptionsImage actual = EncodeOptions(options);
  for (std::size_t i = 0; i < actual.size(); ++i) {
    SCOPED_TRACE("byte " + std::to_string(i));
    EXPECT_EQ(actual[i], expected[i]);
  }
}

TEST(SearchOptionsTest, CopyFileCustomTypeTextNeverReadsPastTheField) {
  struct Case {
    const char* name;
    char16_t field[kFileCustomTypeTextUnits];
    std::u16string expected;
  };
  const Case cases[] = {
      {"typed ending", u"pwi", u"pwi"},
      {"nine characters", u"123456789", u"123456789"},
      {"empty", u"", u""},
      {"units after the terminator", {u'l', u'o', u'g', 0, u'x', u'y'}, u"log"},
      {"no terminator (damaged file)",
       {u'a', u'b', u'c', u'd', u'e', u'f', u'g', u'h', u'i', u'j'},
       u""},
  };
  for (const Case& row : cases) {
    SCOPED_TRACE(row.name);
    SearchOptions options{};
    // Copies the whole array, so units after a terminator, or a missing terminator, reach the
    // field as they stand.
    std::copy(std::begin(row.field), std::end(row.field), options.fileCustomTypeText);
    char16_t out[kFileCustomTypeTextUnits];
    CopyFileCustomTypeText(out, options);
    // Building the string reads up to a terminator, so the damaged row also needs one in the
    // output: its ten units give empty text, not the first nine.
    EXPECT_EQ(std::u16string(out), row.expected);
  }
}

}  // namespace
}  // namespace kovra
