#pragma once
// The desktop's widget style drawn `zoom` times larger: check boxes, frames, scroll bars and
// arrows grow with the zoomed screen as its texts do.

#include <QProxyStyle>

namespace kovra {

class ZoomStyle final : public QProxyStyle {
 public:
  // `base`: the style to draw with, owned by this one.
  ZoomStyle(QStyle* base, double zoom) : QProxyStyle(base), zoom_(zoom) {}

  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;

 private:
  double zoom_;
};

}  // namespace kovra
