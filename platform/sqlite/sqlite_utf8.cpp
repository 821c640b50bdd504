#include "platform/sqlite/sqlite_utf8.h"

#include <sqlite3.h>

#include <cstdint>
#include <string_view>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/sqlite/sqlite_handles.h"

namespace kovra::sqlite {
namespace {

// The bits a lead byte from 0xC0 up gives its code point: SQLite's own table, 0xF8 to 0xFF
// included.
constexpr unsigned char kLeadBits[64] = {
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
    0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1a, 0x1b, 0x1c, 0x1d, 0x1e, 0x1f,
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x08, 0x09, 0x0a, 0x0b, 0x0c, 0x0d, 0x0e, 0x0f,
    0x00, 0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07, 0x00, 0x01, 0x02, 0x03, 0x00, 0x01, 0x00, 0x00,
};

}  // namespace

void AssignUtf16OfUtf8(std::u16string& out, const unsigned char* bytes, std::size_t count) {
  // No byte gives more than one unit: a pair of units takes at least three bytes. Only room
  // the string does not have yet is cleared: what is there is written over.
  if (out.size() < count)
    out.resize(count);
  char16_t* unit = out.data();
  const unsigned char* in = bytes;
  const unsigned char* const end = bytes + count;
  while (in != end) {
    // Plain ASCII sixteen and eight bytes at a time, then byte by byte up to the next
    // sequence, as nearly every sender, subject and address is ASCII.
#if defined(__SSE2__)
    const __m128i zero = _mm_setzero_si128();
    while (end - in >= 16) {
      const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
      if (_mm_movemask_epi8(block) != 0)
        break;
      _mm_storeu_si128(reinterpret_cast<__m128i*>(unit), _mm_unpacklo_epi8(block, zero));
      _mm_storeu_si128(reinterpret_cast<__m128i*>(unit + 8), _mm_unpackhi_epi8(block, zero));
      in += 16;
      unit += 16;
    }
    if (end - in >= 8) {
      const __m128i block = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(in));
      if ((_mm_movemask_epi8(block) & 0xFF) == 0) {
        _mm_storeu_si128(reinterpret_cast<__m128i*>(unit), _mm_unpacklo_epi8(block, zero));
        in += 8;
        unit += 8;
      }
    }
#endif
    while (in != end && *in < 0x80)
      *unit++ = static_cast<char16_t>(*in++);
    if (in == end)
      break;
    std::uint32_t c = *in++;
    if (c >= 0xC0) {
      c = kLeadBits[c - 0xC0];
      while (in != end && (*in & 0xC0) == 0x80)
        c = (c << 6) + (0x3F & *in++);
      if (c < 0x80 || (c & 0xFFFFF800) == 0xD800 || (c & 0xFFFFFFFE) == 0xFFFE)
        c = 0xFFFD;
    }
    if (c <= 0xFFFF) {
      *unit++ = static_cast<char16_t>(c);
    } else {
      // SQLite's pair, byte by byte, for a code point past U+10FFFF too.
      const std::uint32_t highLow = ((c >> 10) & 0x3F) + (((c - 0x10000) >> 10) & 0xC0);
      const std::uint32_t highHigh = 0xD8 + (((c - 0x10000) >> 18) & 0x03);
      const std::uint32_t lowHigh = 0xDC + ((c >> 8) & 0x03);
      *unit++ = static_cast<char16_t>((highHigh << 8) | (highLow & 0xFF));
      *unit++ = static_cast<char16_t>((lowHigh << 8) | (c & 0xFF));
    }
  }
  out.resize(static_cast<std::size_t>(unit - out.data()));
}

bool KeepsTextAsUtf8(sqlite3* db) {
  StatementHandle encoding = Prepare(db, "PRAGMA encoding");
  if (!encoding || sqlite3_step(encoding.get()) != SQLITE_ROW)
    return false;
  const unsigned char* name = sqlite3_column_text(encoding.get(), 0);
  return name != nullptr && std::string_view(reinterpret_cast<const char*>(name)) == "UTF-8";
}

bool AssignUtf8ColumnAsUtf16(sqlite3_stmt* statement, int column, std::u16string& out) {
  const unsigned char* text = sqlite3_column_text(statement, column);
  if (text == nullptr) {
    out.clear();
    return sqlite3_column_type(statement, column) != SQLITE_NULL;
  }
  AssignUtf16OfUtf8(out, text, static_cast<std::size_t>(sqlite3_column_bytes(statement, column)));
  return true;
}

}  // namespace kovra::sqlite
