/*
 * Classifies the screen by comparing its width with its height, and picks a page's template from
 * the result. Each question asks the window services for the size again.
 */
#include "layout/screen_shape.h"

#include "platform/window_services.h"

namespace kovra {

// 240 by 320 is portrait, 320 by 240 landscape and 240 by 240 square.
ScreenShape ScreenShapeOf(int width, int height) {
  if (width == height)
    return kScreenSquare;
  return width < height ? kScreenPortrait : kScreenLandscape;
}

ScreenShape GetScreenShape() {
  int width = 0;
  int height = 0;
  InstalledWindowServices().GetScreenSize(width, height);
  return ScreenShapeOf(width, height);
}

bool IsSquareScreen() {
  return GetScreenShape() == kScreenSquare;
}
bool IsPortraitScreen() {
  return GetScreenShape() == kScreenPortrait;
}
bool IsLandscapeScreen() {
  return GetScreenShape() == kScreenLandscape;
}

std::uint16_t ChooseTemplate(const PageLayout& layout) {
  if (IsSquareScreen())
    return layout.square;
  if (IsPortraitScreen())
    return layout.portrait;
  // Reached only when both tests above have failed.
  return layout.landscape;
}

}  // namespace kovra
