// A store's UTF-8 texts made UTF-16 by the search itself must give what SQLite gives for the
// same bytes, malformed ones included: a search that read a text otherwise than the viewer,
// the sqlite3 shell or an earlier version would find other hits.

#include "platform/sqlite/sqlite_utf8.h"

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "platform/sqlite/sqlite_handles.h"

namespace kovra::sqlite {
namespace {

class SqliteUtf8Test : public ::testing::Test {
 protected:
  SqliteUtf8Test() {
    sqlite3* db = nullptr;
    sqlite3_open(":memory:", &db);
    db_ = ConnectionHandle(db);
    echo_ = Prepare(db_.get(), "SELECT ?1");
  }

  // What SQLite gives for `bytes` stored as a text and read as UTF-16.
  std::u16string AsSqliteReadsIt(const std::string& bytes) {
    sqlite3_reset(echo_.get());
    sqlite3_bind_text(echo_.get(), 1, bytes.data(), static_cast<int>(bytes.size()),
                      SQLITE_TRANSIENT);
    EXPECT_EQ(sqlite3_step(echo_.get()), SQLITE_ROW);
    const auto* text = static_cast<const char16_t*>(sqlite3_column_text16(echo_.get(), 0));
    const int length = sqlite3_column_bytes16(echo_.get(), 0);
    return text == nullptr ? std::u16string()
                           : std::u16string(text, static_cast<std::size_t>(length) / 2);
  }

  static std::u16string Decoded(const std::string& bytes, std::u16string out = u"old text") {
    AssignUtf16OfUtf8(out, reinterpret_cast<const unsigned char*>(bytes.data()), bytes.size());
    return out;
  }

  static std::string Hex(const std::string& bytes) {
    std::string hex;
    for (unsigned char byte : bytes) {
      static constexpr char kDigits[] = "0123456789abcdef";
      hex += kDigits[byte >> 4];
      hex += kDigits[byte & 15];
      hex += ' ';
    }
    return hex;
  }

  ConnectionHandle db_;
  StatementHandle echo_;
};

TEST_F(SqliteUtf8Test, EveryShapeOfTextReadsAsSqliteReadsIt) {
  const std::vector<std::string> texts = {
      "",
      "plain ascii",
      "exactly8",
      "sixteen bytes ok",
      "fifteen bytes!!\xC3\xA9 then ASCII past the next block of sixteen",
      "thirty-one bytes of ASCII here\xE2\x82\xAC",
      "Jos\xC3\xA9 M\xC3\xBCller",                               // two-byte letters
      "\xE2\x82\xAC 12 \xE6\x97\xA5\xE6\x9C\xAC",                // three-byte letters
      "\xF0\x9F\x98\x80 and \xF0\x90\x80\x80",                   // past U+FFFF: a pair
      "\xF4\x8F\xBF\xBF",                                        // U+10FFFF
      "\xF4\x90\x80\x80",                                        // past U+10FFFF
      "\xF7\xBF\xBF\xBF\xBF\xBF",                                // a lead with five continuations
      "\xC0\x80 overlong nul",                                   // below 0x80: U+FFFD
      "\xE0\x80\xAF",                                            // overlong slash
      "\xED\xA0\x80 lone surrogate",                             // a surrogate: U+FFFD
      "\xEF\xBF\xBE\xEF\xBF\xBF",                                // U+FFFE and U+FFFF
      "\x80\xBF stray continuations",                            // no lead: taken as they are
      "cut at the end \xE2\x82",                                 // a sequence cut short
      "\xC3",                                                    // a lead alone
      "\xF8\x88\x80\x80\x80 \xFC\x84\x80\x80\x80\x80 \xFE\xFF",  // leads SQLite still reads
      std::string("nul \0 inside", 12),
      "eight!!!\xC3\xA9"
      "eight!!!",         // a letter between words
      "seven!!\xC3\xA9",  // a letter at a word's last byte
  };
  for (const std::string& text : texts) {
    EXPECT_EQ(Decoded(text), AsSqliteReadsIt(text)) << "bytes: " << Hex(text);
  }
}

TEST_F(SqliteUtf8Test, RandomBytesReadAsSqliteReadsThem) {
  // Mostly the bytes that make and break sequences; then mostly ASCII, so that runs of it meet
  // sequences at every place of a block.
  std::mt19937 random(20270105);
  const unsigned char kBytes[] = {0x41, 0x7F, 0x80, 0x9F, 0xBF, 0xC0, 0xC2, 0xDF, 0xE0,
                                  0xED, 0xEF, 0xF0, 0xF4, 0xF7, 0xF8, 0xFC, 0xFE, 0xFF};
  struct Mix {
    int maxLength;
    unsigned asciiInEight;
  };
  for (const Mix mix : {Mix{24, 2}, Mix{70, 7}}) {
    for (int round = 0; round < 20000; ++round) {
      std::string text;
      const int length = static_cast<int>(random() % static_cast<unsigned>(mix.maxLength));
      for (int i = 0; i < length; ++i) {
        if (random() % 8 < mix.asciiInEight)
          text += static_cast<char>(0x20 + random() % 0x5F);
        else if (random() % 4 == 0)
          text += static_cast<char>(random() % 0x100);
        else
          text += static_cast<char>(kBytes[random() % std::size(kBytes)]);
      }
      ASSERT_EQ(Decoded(text), AsSqliteReadsIt(text)) << "bytes: " << Hex(text);
    }
  }
}

TEST_F(SqliteUtf8Test, TheEncodingOfTheDatabaseIsRead) {
  EXPECT_TRUE(KeepsTextAsUtf8(db_.get()));
  sqlite3* db = nullptr;
  sqlite3_open(":memory:", &db);
  ConnectionHandle utf16(db);
  ASSERT_TRUE(Execute(utf16.get(), "PRAGMA encoding = 'UTF-16le'; CREATE TABLE t (x)"));
  EXPECT_FALSE(KeepsTextAsUtf8(utf16.get()));
}

}  // namespace
}  // namespace kovra::sqlite
