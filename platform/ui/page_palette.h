#pragma once
// The colours of the parts of a page that the device shell draws itself, the title strip and
// the soft-key menu bar: they keep them under any desktop palette, light or dark.

#include <QColor>

class QWidget;

namespace kovra {

struct PagePalette {
  QColor titleStrip;
  QColor titleText;  // the caption and the "ok" button
  QColor menuBar;    // the bar and its keys
  QColor menuBarText;
  QColor menuBarGrayedText;
};

inline constexpr PagePalette kPagePalette{
    .titleStrip = QColor(0x1f, 0x4e, 0x8c),
    .titleText = QColor(0xff, 0xff, 0xff),
    .menuBar = QColor(0xdd, 0xe4, 0xee),
    .menuBarText = QColor(0x00, 0x00, 0x00),
    .menuBarGrayedText = QColor(0x80, 0x80, 0x80),
};

// Gives the widget and its children the colours of the title strip or of the menu bar.
void PaintTitleStrip(QWidget& strip);
void PaintMenuBar(QWidget& bar);

}  // namespace kovra
