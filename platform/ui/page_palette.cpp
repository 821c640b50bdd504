/*
 * Recolours a widget by copying its present palette, replacing a few roles and setting it back, so
 * the other roles keep their values.
 */
#include "platform/ui/page_palette.h"

#include <QPalette>
#include <QWidget>

namespace kovra {

void PaintTitleStrip(QWidget& strip) {
  QPalette colors = strip.palette();
  colors.setColor(QPalette::Window, kPagePalette.titleStrip);
  colors.setColor(QPalette::WindowText, kPagePalette.titleText);
  colors.setColor(QPalette::ButtonText, kPagePalette.titleText);
  strip.setPalette(colors);
}

void PaintMenuBar(QWidget& bar) {
  QPalette colors = bar.palette();
  colors.setColor(QPalette::Window, kPagePalette.menuBar);
  colors.setColor(QPalette::Button, kPagePalette.menuBar);
  colors.setColor(QPalette::WindowText, kPagePalette.menuBarText);
  colors.setColor(QPalette::ButtonText, kPagePalette.menuBarText);
  // Must follow the plain setColor calls: those set the colour for every state, the disabled one
  // included, and would overwrite the gray.
  colors.setColor(QPalette::Disabled, QPalette::ButtonText, kPagePalette.menuBarGrayedText);
  colors.setColor(QPalette::Disabled, QPalette::WindowText, kPagePalette.menuBarGrayedText);
  bar.setPalette(colors);
}

}  // namespace kovra
