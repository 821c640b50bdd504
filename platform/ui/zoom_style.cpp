#include "platform/ui/zoom_style.h"

#include <cmath>

namespace kovra {

int ZoomStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                           const QWidget* widget) const {
  return static_cast<int>(std::lround(QProxyStyle::pixelMetric(metric, option, widget) * zoom_));
}

}  // namespace kovra
