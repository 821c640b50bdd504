#include "match/text_match.h"

#include <gtest/gtest.h>

#include <string>

namespace kovra {
namespace {

struct WideCase {
  std::u16string text;
  std::u16string pattern;
  int expected;
};

std::string Show(const std::u16string& text) {
  std::string shown;
  for (char16_t unit : text) {
    if (unit < 0x80) {
      shown += static_cast<char>(unit);
    } else {
      shown += "\\u" + std::to_string(unit);
    }
  }
  return shown;
}

std::string Show(const WideCase& row) {
  return "text '" + Show(row.text) + "', pattern '" + Show(row.pattern) + "'";
}

using WideMatcher = int (*)(const char16_t*, const char16_t*);

template <std::size_t N>
void ExpectEachRow(WideMatcher matcher, const WideCase (&cases)[N]) {
  for (const WideCase& row : cases) {
    SCOPED_TRACE(Show(row));
    EXPECT_EQ(matcher(row.text.c_str(), row.pattern.c_str()), row.expected);
  }
}

TEST(TextMatchTest, MatchSuffix) {
  const WideCase cases[] = {
      {u"REPORT.DOC", u".DOC", 1},
      {u"report.doc", u".DOC", 0},  // no folding inside the matcher
      {u"doc", u".doc", 0},         // ending longer than the text
      {u".doc", u".doc", 1},        // the whole text is the ending
      {u"", u".doc", 0},
      {u"a.doc", u"", 0},
      {u"", u"", 0},
      {u"a.docx", u".doc", 0},
      {u"a.dac", u".doc", 0},  // differs inside the ending, not at its
                               // ends
      {u"photo.jpeg", u"jpeg", 1},
  };
  ExpectEachRow(MatchSuffix, cases);
}

TEST(TextMatchTest, FindText) {
  const WideCase cases[] = {
      {u"Meeting", u"eet", 0},
      {u"Meeting", u"Meeting room", 1},
      {u"abc", u"bc", 0},  // at the very end
      {u"abc", u"ab", 0},  // at the very start
      {u"abc", u"abc", 0},
      {u"abc", u"bcd", 1},  // would run past the end of the text
      {u"abc", u"", 0},     // an empty pattern occurs everywhere
      {u"", u"", 0},
      {u"", u"a", 1},
      {u"aaab", u"aab", 0},  // a partial match just before the real one
      {u"ababac", u"abac", 0},
      {u"Meeting", u"meeting", 1},  // exact, unit for unit
      {u"caf\u00e9 au lait", u"\u00e9 au", 0},
      {u"x\U0001F600y", u"\U0001F600", 0},  // surrogate pairs are plain units
      {u"x\U0001F600y", u"\U0001F601", 1},
  };
  ExpectEachRow(FindText, cases);
}

// Regression guard: texts of more than 32767 units (e-mail bodies) must be scanned to their end
// and not be cut or wrap around a 16-bit counter.
TEST(TextMatchTest, FindTextScansTextsBeyondSixteenBitLengths) {
  std::u16string text(70000, u'a');
  text += u"needle";
  EXPECT_EQ(FindText(text.c_str(), u"needle"), 0);
  EXPECT_EQ(FindText(text.c_str(), u"needles"), 1);
  EXPECT_EQ(FindText(text.c_str(), u"aaaan"), 0);
}

struct ByteCase {
  std::string bytes;
  std::u16string pattern;
  int expected;
};

TEST(TextMatchTest, FindTextInBytes) {
  const ByteCase cases[] = {
      {"(p)Hello(/p)", u"Hello", 0},
      {"(p)Hello(/p)", u"hello", 1},
      {"(p)Hello(/p)", u"(/p)", 0},
      {"(p)Hello(/p)", u"(/p)x", 1},  // would run past the end of the bytes
      {"abc", u"", 0},
      {"", u"", 0},
      {"", u"a", 1},
      {"aaab", u"aab", 0},
      {"caf\xe9", u"caf\u00e9", 0},  // the unit's low byte, no code page conversion
      {"caf\xc3\xa9", u"caf\u00e9", 1},
      {"A", u"\u0141", 0},  // the high byte of a unit is ignored
      {"\xe9t\xe9", u"\u00e9t\u00e9", 0},
      {"ab", u"ab\u0100", 1},  // a unit with a zero low byte never meets the terminator
      {"a", u"\u0100", 1},
  };
  for (const ByteCase& row : cases) {
    SCOPED_TRACE("bytes '" + row.bytes + "', pattern '" + Show(row.pattern) + "'");
    EXPECT_EQ(FindTextInBytes(row.bytes.c_str(), row.pattern.c_str()), row.expected);
    // The variant that also finds the end answers the same, and points past every byte when
    // the pattern does not occur.
    const char* zero = nullptr;
    EXPECT_EQ(FindTextInBytesToZero(row.bytes.c_str(), row.pattern.c_str(), &zero), row.expected);
    if (row.expected == 1) {
      EXPECT_EQ(zero, row.bytes.c_str() + row.bytes.size());
    }
  }
}

TEST(TextMatchTest, FindTextInBytesStopsAtTheFirstZeroByte) {
  const std::string bytes("head\0Hidden", 11);
  EXPECT_EQ(FindTextInBytes(bytes.c_str(), u"head"), 0);
  EXPECT_EQ(FindTextInBytes(bytes.c_str(), u"Hidden"), 1);
  // The scan that tells where the content ends finds that first zero byte, also when the
  // pattern's first byte is never met.
  for (const char16_t* pattern : {u"Hidden", u"x", u"\u0100"}) {
    SCOPED_TRACE(Show(pattern));
    const char* zero = nullptr;
    EXPECT_EQ(FindTextInBytesToZero(bytes.c_str(), pattern, &zero), 1);
    EXPECT_EQ(zero, bytes.c_str() + 4);
  }
}

TEST(TextMatchTest, FindInPhoneNumber) {
  const WideCase cases[] = {
      {u"+1 (23) 45-67", u"1234567", 0},
      {u"+1 (23) 45-67", u"45-67", 1},  // the pattern keeps its punctuation
      {u"+1 (23) 45-67", u"4567", 0},
      {u"<0171> 555", u"0171555", 0},
      {u"()-+ <>", u"1", 1},  // only punctuation: nothing is kept
      {u"", u"1", 1},
      {u"123", u"", 1},  // unlike FindText, an empty pattern is not found
      {u"", u"", 1},
      {u"12.34", u"1234", 1},  // dots are not punctuation here
      {u"12/34", u"12/34", 0},
  };
  ExpectEachRow(FindInPhoneNumber, cases);
}

// Regression guard: a cleaned number longer than the private copy must not write past it; only
// its first kPhoneNumberUnits kept units are looked at.
TEST(TextMatchTest, FindInPhoneNumberLooksAtTheFirstFiftyKeptUnitsOnly) {
  std::u16string text;
  for (int i = 0; i < 55; ++i)
    text += u"(0) ";  // 55 kept zeros among 165 punctuation marks
  text += u"789";
  const std::u16string inside(kPhoneNumberUnits, u'0');
  EXPECT_EQ(FindInPhoneNumber(text.c_str(), inside.c_str()), 0);
  EXPECT_EQ(FindInPhoneNumber(text.c_str(), (inside + u"0").c_str()), 1);
  EXPECT_EQ(FindInPhoneNumber(text.c_str(), u"789"), 1);
}

}  // namespace
}  // namespace kovra
