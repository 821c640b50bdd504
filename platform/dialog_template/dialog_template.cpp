/*
 * Parses a binary dialog template front to back through a cursor that checks each read against the
 * data's end. The first failed read or skip clears a flag that makes later ones fail too, so the
 * parser can chain reads with "||" and test the outcome once. The order of the calls is the layout
 * itself: moving one shifts every value after it.
 */
#include "platform/dialog_template/dialog_template.h"

namespace kovra {

bool TemplateCursor::ReadU16(std::uint16_t& value) {
  // The offset never exceeds the size, so this subtraction cannot wrap, whereas adding a large
  // count to the offset could.
  if (!ok_ || data_.size() - offset_ < 2)
    return ok_ = false;
  // The low byte comes first: 34 12 reads as 0x1234, whatever the host's byte order.
  value = static_cast<std::uint16_t>(data_[offset_] | (data_[offset_ + 1] << 8));
  offset_ += 2;
  return true;
}

bool TemplateCursor::ReadU32(std::uint32_t& value) {
  std::uint16_t low = 0;
  std::uint16_t high = 0;
  if (!ReadU16(low) || !ReadU16(high))
    return false;
  value = static_cast<std::uint32_t>(low) | (static_cast<std::uint32_t>(high) << 16);
  return true;
}

bool TemplateCursor::ReadI16(std::int16_t& value) {
  std::uint16_t raw = 0;
  if (!ReadU16(raw))
    return false;
  value = static_cast<std::int16_t>(raw);
  return true;
}

bool TemplateCursor::Skip(std::size_t bytes) {
  if (!ok_ || data_.size() - offset_ < bytes)
    return ok_ = false;
  offset_ += bytes;
  return true;
}

bool TemplateCursor::SkipText() {
  std::uint16_t unit = 0;
  do {
    if (!ReadU16(unit))
      return false;
  } while (unit != 0);
  return true;
}

bool TemplateCursor::ReadText(std::u16string& text) {
  text.clear();
  std::uint16_t unit = 0;
  while (ReadU16(unit)) {
    if (unit == 0)
      return true;
    text.push_back(static_cast<char16_t>(unit));
  }
  return false;
}

// The first unit decides the form: the marker means a number follows, zero is an empty text, and
// anything else is already the text's first character.
bool TemplateCursor::ReadField(bool& isNumber, std::uint16_t& number, std::u16string& text) {
  std::uint16_t first = 0;
  text.clear();
  number = 0;
  isNumber = false;
  if (!ReadU16(first))
    return false;
  if (first == kTemplateNumberMarker) {
    isNumber = true;
    return ReadU16(number);
  }
  if (first == 0)
    return true;
  text.push_back(static_cast<char16_t>(first));
  // ReadText clears its argument, so the remainder needs a string of its own to keep the first
  // unit.
  std::u16string rest;
  if (!ReadText(rest))
    return false;
  text += rest;
  return true;
}

bool TemplateCursor::SkipField() {
  std::uint16_t first = 0;
  if (!ReadU16(first))
    return false;
  if (first == kTemplateNumberMarker)
    return Skip(2);
  return first == 0 || SkipText();
}

bool TemplateCursor::AlignTo4() {
  // Rounds up to a multiple of four: 13 becomes 16, while 12 stays 12.
  std::size_t aligned = (offset_ + 3) & ~static_cast<std::size_t>(3);
  // The last item may end the resource unpadded; aligning at the very end is harmless.
  if (aligned > data_.size())
    aligned = data_.size();
  return Skip(aligned - offset_);
}

namespace {

bool ReadRect(TemplateCursor& cursor, PageRect& rect) {
  std::int16_t x = 0;
  std::int16_t y = 0;
  std::int16_t width = 0;
  std::int16_t height = 0;
  if (!cursor.ReadI16(x) || !cursor.ReadI16(y) || !cursor.ReadI16(width) ||
      !cursor.ReadI16(height)) {
    return false;
  }
  rect = {x, y, width, height};
  return true;
}

bool ReadField(TemplateCursor& cursor, TemplateField& field) {
  return cursor.ReadField(field.isNumber, field.number, field.text);
}

}  // namespace

std::optional<DialogTemplate> ParseDialogTemplate(std::span<const std::uint8_t> data) {
  TemplateCursor cursor(data);
  DialogTemplate page;
  std::uint16_t count = 0;
  if (!cursor.ReadU32(page.style) || !cursor.ReadU32(page.extendedStyle) ||
      !cursor.ReadU16(count) || !ReadRect(cursor, page.rect) || !ReadField(cursor, page.menu) ||
      !ReadField(cursor, page.className) || !ReadField(cursor, page.title)) {
    return std::nullopt;
  }
  // Without the flag these two values are absent from the data, so reading them anyway would take
  // bytes of the first item.
  if ((page.style & kTemplateFontFlag) != 0 &&
      (!cursor.ReadU16(page.pointSize) || !cursor.ReadText(page.fontName))) {
    return std::nullopt;
  }
  page.items.reserve(count);
  for (std::uint16_t i = 0; i < count; ++i) {
    TemplateItem item;
    std::uint16_t id = 0;
    std::uint16_t extraBytes = 0;
    // Alignment comes before each item, the first included, because the texts and extra data ahead
    // of it can end at any offset. An extra size of 6 counts its own two bytes, leaving 4 to skip.
    if (!cursor.AlignTo4() || !cursor.ReadU32(item.style) || !cursor.ReadU32(item.extendedStyle) ||
        !ReadRect(cursor, item.rect) || !cursor.ReadU16(id) || !ReadField(cursor, item.className) ||
        !ReadField(cursor, item.title) || !cursor.ReadU16(extraBytes) ||
        !cursor.Skip(ExtraBytesAfterSize(extraBytes))) {
      return std::nullopt;
    }
    // The id is sign-extended, so 0xFFFF is stored as -1 and not 65535.
    item.id = ControlIdFromTemplate(id);
    page.items.push_back(std::move(item));
  }
  return page;
}

}  // namespace kovra
