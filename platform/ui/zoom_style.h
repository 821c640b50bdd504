#pragma once
// A widget style drawn `zoom` times larger, as the desktop's scale factor would draw it: its
// metrics (frames, scroll bars, check boxes, icons) grow with the zoomed screen as its texts
// do, and the parts it draws at a fixed size (the arrows of scroll bars, drop-down lists and
// date pickers, check marks, the menu button's arrow) are drawn at their size at 1x and
// magnified.

#include <QProxyStyle>

namespace kovra {

class ZoomStyle final : public QProxyStyle {
 public:
  // `base`: the style to draw with, owned by this one.
  ZoomStyle(QStyle* base, double zoom);

  double zoom() const { return zoom_; }

  int pixelMetric(PixelMetric metric, const QStyleOption* option = nullptr,
                  const QWidget* widget = nullptr) const override;
  void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                     const QWidget* widget = nullptr) const override;
  void drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                          QPainter* painter, const QWidget* widget = nullptr) const override;
  // The parts of a control drawn at 1x and magnified are where the magnified drawing has them
  // (a drop-down list's arrow, a date picker's edit field, a scroll bar's slider).
  QRect subControlRect(ComplexControl control, const QStyleOptionComplex* option, SubControl part,
                       const QWidget* widget = nullptr) const override;

 private:
  // Draws with the painter magnified and the option's rectangle at its size at 1x; the metrics
  // are those at 1x meanwhile.
  template <class Option, class Draw>
  void DrawMagnified(const Option& option, QPainter* painter, Draw draw) const;

  // Calls `at` with the option as it is at 1x; false for an option of another kind.
  template <class At>
  bool WithOptionAtOne(const QStyleOptionComplex& option, At at) const;

  double zoom_;
  mutable int magnifying_ = 0;
};

}  // namespace kovra
