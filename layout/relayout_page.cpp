/*
 * Walks a dialog template's bytes and queues a move for the page's control that has each item's
 * id, then renews what a move leaves alone. The items vary in length, so each must be read to its
 * end before the next can be found. Once the move batch is open, a failure ends the walk instead
 * of returning, so the batch is still handed to ApplyMoves and the result is reported afterwards.
 */
#include "layout/relayout_page.h"

#include "platform/dialog_template/dialog_template.h"
#include "resources/styles.h"

namespace kovra {
namespace {

// Puts the template's image back into a static or button whose title is a resource number,
// destroying the one the control had.
void RenewImage(Control* control, std::uint32_t style, std::uint16_t imageId) {
  WindowServices& ui = InstalledWindowServices();
  // Each test needs all bits of its mask. A style ending in 0xE fails this one (0xE & 0x3 is 0x2)
  // and takes the bitmap branch, while 0xF would pass both and counts as an icon.
  if ((style & 0x3) == 0x3) {
    // When the load fails, the control keeps the image it has.
    if (Icon* icon = ui.LoadIcon(imageId)) {
      // The new icon is set before the old one is destroyed, so the control never refers to a
      // destroyed icon.
      if (Icon* old = ui.SetControlIcon(control, icon))
        ui.DestroyIcon(old);
    }
  } else if ((style & 0xE) == 0xE) {
    if (Bitmap* bitmap = ui.LoadBitmap(imageId)) {
      if (Bitmap* old = ui.SetControlBitmap(control, bitmap))
        ui.DestroyBitmap(old);
    }
  }
}

// What a move alone does not renew, by the item's class.
void FixUpControl(Control* control, const TemplateField& className, const TemplateField& title,
                  std::uint32_t style, std::uint32_t extendedStyle) {
  if (!className.isNumber)
    return;
  WindowServices& ui = InstalledWindowServices();
  switch (className.number) {
    case CLASS_LIST_BOX:
    case CLASS_COMBO_BOX: {
      int selection = ui.GetControlSelection(control);
      // -1 means nothing is selected, so there is no selection to set again.
      if (selection != -1)
        ui.SetControlSelection(control, selection);
      break;
    }
    case CLASS_STATIC:
      ui.SetControlStyle(control, style, extendedStyle);
      // A static gets its style and then its image; a button enters below and gets only the image.
      [[fallthrough]];
    case CLASS_BUTTON:
      if (title.isNumber)
        RenewImage(control, style, title.number);
      break;
    default:
      break;
  }
}

}  // namespace

bool RelayoutPage(Page& page, std::uint16_t templateId) {
  WindowServices& ui = InstalledWindowServices();
  std::span<const std::uint8_t> data = ui.LoadResource(ResourceType::kDialog, templateId);
  if (data.empty())
    return false;

  TemplateCursor cursor(data);
  std::uint32_t pageStyle = 0;
  std::uint32_t pageExtendedStyle = 0;
  std::uint16_t count = 0;
  std::int16_t pageX = 0;
  std::int16_t pageY = 0;
  std::int16_t pageWidth = 0;
  std::int16_t pageHeight = 0;
  // A header cut short returns here, before a batch is open that would have to be closed.
  if (!cursor.ReadU32(pageStyle) || !cursor.ReadU32(pageExtendedStyle) || !cursor.ReadU16(count) ||
      !cursor.ReadI16(pageX) || !cursor.ReadI16(pageY) || !cursor.ReadI16(pageWidth) ||
      !cursor.ReadI16(pageHeight)) {
    return false;
  }
  MoveBatch* batch = ui.BeginMoves(count);
  if (batch == nullptr)
    return false;
  ui.UseTemplateSize(page, pageWidth, pageHeight);

  // The header goes on with three fields of varying length: menu, window class and title.
  bool failed = !cursor.SkipField() || !cursor.SkipField() || !cursor.SkipField();
  if (!failed && (pageStyle & kTemplateFontFlag) != 0) {
    // The point size and the typeface name are present only with the font flag; skipping them
    // without it would eat into the first item.
    failed = !cursor.Skip(sizeof(std::uint16_t)) || !cursor.SkipText();
  }

  int unnamedItems = 0;
  for (std::uint16_t i = 0; i < count && !failed; ++i) {
    std::uint32_t style = 0;
    std::uint32_t extendedStyle = 0;
    std::int16_t x = 0;
    std::int16_t y = 0;
    std::int16_t width = 0;
    std::int16_t height = 0;
    std::uint16_t id = 0;
    // Items start on 4-byte boundaries, so one that ends at offset 50 is followed by one at 52.
    if (!cursor.AlignTo4() || !cursor.ReadU32(style) || !cursor.ReadU32(extendedStyle) ||
        !cursor.ReadI16(x) || !cursor.ReadI16(y) || !cursor.ReadI16(width) ||
        !cursor.ReadI16(height) || !cursor.ReadU16(id)) {
      failed = true;
      break;
    }
    Control* control = ui.GetControl(page, ControlIdFromTemplate(id));
    PageRect rect{x, y, width, height};
    if (control == nullptr || !ui.DialogUnitsToPixels(page, rect)) {
      failed = true;
      break;
    }
    if (!ui.QueueMove(batch, control, rect))
      failed = true;

    TemplateField className;
    TemplateField title;
    std::uint16_t extraBytes = 0;
    if (!cursor.ReadField(className.isNumber, className.number, className.text) ||
        !cursor.ReadField(title.isNumber, title.number, title.text)) {
      failed = true;
      break;
    }
    FixUpControl(control, className, title, style, extendedStyle);
    if (!cursor.ReadU16(extraBytes) || !cursor.Skip(ExtraBytesAfterSize(extraBytes))) {
      failed = true;
      break;
    }
    // Items with the marker id all look up the same control id, so a second one makes the result
    // false even when its move was queued.
    if (id == kTemplateNumberMarker)
      ++unnamedItems;
  }

  // Also reached after a failure, so the moves queued before it are still applied.
  bool applied = ui.ApplyMoves(batch);
  return unnamedItems <= 1 && !failed && applied;
}

}  // namespace kovra
