#pragma once
// A store may keep its texts in UTF-8, as the messaging store does. Asked for as UTF-16, SQLite
// translates each one into memory it allocates and frees for every value; reading the UTF-8
// bytes and translating them here, into memory that is reused from row to row, gives the very
// same units for far less.

#include <cstddef>
#include <string>

struct sqlite3;
struct sqlite3_stmt;

namespace kovra::sqlite {

// `bytes` made UTF-16 exactly as SQLite makes a UTF-8 text UTF-16, malformed bytes included: a
// byte from 0x80 to 0xBF that begins nothing is that code point, a lead byte takes every
// continuation byte that follows it, and a sequence that gives a code point below 0x80, a
// surrogate, U+FFFE or U+FFFF gives U+FFFD. Written over `out`, whose memory is reused.
void AssignUtf16OfUtf8(std::u16string& out, const unsigned char* bytes, std::size_t count);

// Whether the database keeps its texts in UTF-8, so that AssignUtf16OfUtf8 reads them as
// sqlite3_column_text16 would. False when the encoding cannot be read.
bool KeepsTextAsUtf8(sqlite3* db);

// The text of a column of a UTF-8 database written over `out` as UTF-16 (see AssignColumnText
// for what a NULL gives).
bool AssignUtf8ColumnAsUtf16(sqlite3_stmt* statement, int column, std::u16string& out);

}  // namespace kovra::sqlite
