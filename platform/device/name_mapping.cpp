/*
 * Converts names between host bytes and UTF-16 units in both directions. Towards the device, each
 * byte is taken as ASCII, as the start of a strictly decoded UTF-8 sequence, or as an escape unit;
 * the way back recognises those escapes by their unit ranges. The two directions share the escape
 * base and the backslash unit, so a change to either must be made on both sides.
 */
#include "platform/device/name_mapping.h"

#include <cstdint>

#include "core/utf.h"

namespace kovra {
namespace {

constexpr char16_t kEscapeBase = 0xDC00;

bool IsContinuation(std::uint8_t b) {
  return (b & 0xC0) == 0x80;
}

// Decodes one strict UTF-8 sequence of two to four bytes at text[i]; gives its length, or 0 when
// the bytes there are not a valid sequence (overlong forms and encoded surrogates included).
std::size_t DecodeSequence(std::string_view text, std::size_t i, char32_t& c) {
  const auto b0 = static_cast<std::uint8_t>(text[i]);
  std::size_t len = 0;
  char32_t min = 0;
  if ((b0 & 0xE0) == 0xC0) {
    len = 2, c = b0 & 0x1F, min = 0x80;
  } else if ((b0 & 0xF0) == 0xE0) {
    len = 3, c = b0 & 0x0F, min = 0x800;
  } else if ((b0 & 0xF8) == 0xF0) {
    len = 4, c = b0 & 0x07, min = 0x10000;
  } else {
    return 0;
  }
  if (i + len > text.size())
    return 0;
  for (std::size_t k = 1; k < len; ++k) {
    const auto b = static_cast<std::uint8_t>(text[i + k]);
    if (!IsContinuation(b))
      return 0;
    c = (c << 6) | (b & 0x3F);
  }
  // The minimum rejects overlong forms: C0 AF decodes to 0x2F, below the 0x80 that two bytes must
  // reach, so both bytes are escaped instead.
  if (c < min || c > 0x10FFFF || (c >= 0xD800 && c <= 0xDFFF))
    return 0;
  return len;
}

}  // namespace

std::size_t HostNameToDeviceName(std::string_view hostName, char16_t* out, std::size_t outUnits) {
  if (outUnits == 0)
    return 0;
  const std::size_t capacity = outUnits - 1;
  std::size_t i = 0;
  std::size_t o = 0;
  while (i < hostName.size() && o < capacity) {
    const auto b = static_cast<std::uint8_t>(hostName[i]);
    if (b < 0x80) {
      // Nearly every name is ASCII: one compare per byte.
      out[o++] = b == '\\' ? kHostBackslashUnit : static_cast<char16_t>(b);
      ++i;
      continue;
    }
    char32_t c = 0;
    const std::size_t len = DecodeSequence(hostName, i, c);
    // Only one byte is consumed here, so the bytes after it are tried again by themselves. The
    // name bytes EF 81 9C decode to U+F05C and thus become U+DCEF, U+DC81, U+DC9C.
    if (len == 0 || c == kHostBackslashUnit) {
      out[o++] = static_cast<char16_t>(kEscapeBase + b);
      ++i;
    } else if (c < 0x10000) {
      out[o++] = static_cast<char16_t>(c);
      i += len;
    } else {
      // Both halves must fit, or the name ends before the pair. U+1F600 leaves 0xF600 after the
      // subtraction, which gives D83D and DE00.
      if (o + 2 > capacity)
        break;
      c -= 0x10000;
      out[o++] = static_cast<char16_t>(0xD800 + (c >> 10));
      out[o++] = static_cast<char16_t>(0xDC00 + (c & 0x3FF));
      i += len;
    }
  }
  out[o] = 0;
  return o;
}

std::u16string HostNameToDeviceName(std::string_view hostName) {
  // Every byte gives at most one unit.
  std::u16string out(hostName.size() + 1, u'\0');
  // The extra unit held the terminating zero; resizing to the returned count drops it, along with
  // the slack left by multi-byte sequences.
  out.resize(HostNameToDeviceName(hostName, out.data(), out.size()));
  return out;
}

bool DeviceNameToHostName(std::u16string_view deviceName, std::string& out) {
  // The caller may pass text already in out, so failure cuts back to this length and the final
  // name test looks only at what was appended.
  const std::size_t start = out.size();
  auto fail = [&] {
    out.resize(start);
    return false;
  };
  for (std::size_t i = 0; i < deviceName.size(); ++i) {
    const char16_t u = deviceName[i];
    if (u < 0x80) {
      if (u == u'/' || u == 0)
        return fail();
      out += static_cast<char>(u);
    } else if (u == kHostBackslashUnit) {
      out += '\\';
    } else if (u >= 0xD800 && u <= 0xDBFF) {
      if (i + 1 >= deviceName.size() || deviceName[i + 1] < 0xDC00 || deviceName[i + 1] > 0xDFFF) {
        return fail();
      }
      AppendUtf8(out, 0x10000 + ((char32_t{u} - 0xD800) << 10) + (deviceName[++i] - 0xDC00));
    } else if (u >= 0xDC00 && u <= 0xDFFF) {
      // A low surrogate reached here has no high one before it, since a pair consumes both units
      // above. Only the range that escaped bytes can produce is accepted.
      if (u < 0xDC80 || u > 0xDCFF)
        return fail();
      out += static_cast<char>(u - kEscapeBase);
    } else {
      AppendUtf8(out, u);
    }
  }
  const std::string_view name = std::string_view(out).substr(start);
  if (name.empty() || name == "." || name == "..")
    return fail();
  return true;
}

}  // namespace kovra
