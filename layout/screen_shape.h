#pragma once
// The shape of the screen and the choice of a page's template for it. The shape is never
// stored: it is asked again whenever a page opens or is resized.

#include <cstdint>

namespace kovra {

enum ScreenShape : std::int32_t {
  kScreenSquare = 0,
  kScreenPortrait = 1,
  kScreenLandscape = -1,
};

// The three dialog templates of one page.
struct PageLayout {
  std::uint16_t square;
  std::uint16_t portrait;
  std::uint16_t landscape;
};

ScreenShape ScreenShapeOf(int width, int height);
// The shape of the screen at the moment of the call.
ScreenShape GetScreenShape();

bool IsSquareScreen();
bool IsPortraitScreen();
bool IsLandscapeScreen();

// Tests the shape in the order square, portrait, landscape and gives that template.
std::uint16_t ChooseTemplate(const PageLayout& layout);

}  // namespace kovra
