#pragma once
// Reading dialog templates in the platform's standard binary layout: a header (style,
// extended style, item count, rectangle, then the menu, class and title fields and, with the
// font flag, the font's point size and name), then one item per control, each aligned to
// 4 bytes (style, extended style, rectangle, id, class field, title field, extra data).
// A field is either the marker 0xFFFF followed by a 16-bit number, or a zero-terminated text.

#include <cstddef>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

#include "platform/window_services.h"

namespace kovra {

inline constexpr std::uint32_t kTemplateFontFlag = 0x40;
inline constexpr std::uint16_t kTemplateNumberMarker = 0xFFFF;

// A forward-only reader over a template that never reads past its end: a read that would
// fails and leaves the cursor failed.
class TemplateCursor {
 public:
  explicit TemplateCursor(std::span<const std::uint8_t> data) : data_(data) {}

  bool ReadU16(std::uint16_t& value);
  bool ReadU32(std::uint32_t& value);
  bool ReadI16(std::int16_t& value);
  bool Skip(std::size_t bytes);
  // Skips a zero-terminated text.
  bool SkipText();
  bool ReadText(std::u16string& text);
  // Skips a field: the number marker and its number, or a text.
  bool SkipField();
  // Reads a field; `isNumber` tells which form it had.
  bool ReadField(bool& isNumber, std::uint16_t& number, std::u16string& text);
  // Moves to the next multiple of 4 bytes from the template's start.
  bool AlignTo4();

  bool ok() const { return ok_; }

 private:
  std::span<const std::uint8_t> data_;
  std::size_t offset_ = 0;
  bool ok_ = true;
};

struct TemplateField {
  bool isNumber = false;
  std::uint16_t number = 0;
  std::u16string text;
};

struct TemplateItem {
  std::uint32_t style = 0;
  std::uint32_t extendedStyle = 0;
  PageRect rect{};      // dialog units
  std::int32_t id = 0;  // 0xFFFF reads as -1
  TemplateField className;
  TemplateField title;
};

struct DialogTemplate {
  std::uint32_t style = 0;
  std::uint32_t extendedStyle = 0;
  PageRect rect{};  // dialog units
  TemplateField menu;
  TemplateField className;
  TemplateField title;
  std::uint16_t pointSize = 0;  // 0 without the font flag
  std::u16string fontName;
  std::vector<TemplateItem> items;
};

// The whole template, for building a page from it; nullopt when it is cut short.
std::optional<DialogTemplate> ParseDialogTemplate(std::span<const std::uint8_t> data);

// An item's extra data is a 16-bit size in bytes that counts itself; a size of 0 stands for
// the size field alone. Gives what is left to skip once the size has been read.
inline std::size_t ExtraBytesAfterSize(std::uint16_t size) {
  return size > 2 ? size - 2u : 0;
}

// A control id as the templates store it (16 bits) read as the signed id of the code.
inline std::int32_t ControlIdFromTemplate(std::uint16_t id) {
  return static_cast<std::int16_t>(id);
}

}  // namespace kovra
