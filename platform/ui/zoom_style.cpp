/*
 * Enlarges a base style in two ways: metrics are multiplied by the zoom, while indicators and
 * textless controls are drawn at their 1x size under a scaled painter. The counter magnifying_
 * keeps the two apart: while it is above zero, calls that come back through this proxy get plain
 * 1x answers, so nothing is enlarged twice. subControlRect computes its rectangles at 1x in the
 * same way, so that the parts lie where they are drawn. At zoom 1 everything goes straight to the
 * base style.
 */
#include "platform/ui/zoom_style.h"

#include <cmath>

#include <QPainter>
#include <QStyleOption>

namespace kovra {
namespace {

// An element not listed here is drawn by the base style without a scaled painter, at the zoomed
// metrics.
bool IsFixedSizeIndicator(QStyle::PrimitiveElement element) {
  switch (element) {
    case QStyle::PE_IndicatorArrowUp:
    case QStyle::PE_IndicatorArrowDown:
    case QStyle::PE_IndicatorArrowLeft:
    case QStyle::PE_IndicatorArrowRight:
    case QStyle::PE_IndicatorSpinUp:
    case QStyle::PE_IndicatorSpinDown:
    case QStyle::PE_IndicatorSpinPlus:
    case QStyle::PE_IndicatorSpinMinus:
    case QStyle::PE_IndicatorButtonDropDown:
    case QStyle::PE_IndicatorCheckBox:
    case QStyle::PE_IndicatorRadioButton:
    case QStyle::PE_IndicatorItemViewItemCheck:
    case QStyle::PE_IndicatorMenuCheckMark:
    case QStyle::PE_IndicatorBranch:
    case QStyle::PE_IndicatorHeaderArrow:
      return true;
    default:
      return false;
  }
}

// The controls whose parts carry no text: they are drawn whole at 1x and magnified. (A drop-down
// list's and a date picker's text is drawn apart from the control, at the zoomed font.)
bool IsTextlessControl(QStyle::ComplexControl control) {
  // A control added here also needs its option type in WithOptionAtOne and drawComplexControl;
  // without it, both fall back to the base style.
  return control == QStyle::CC_ScrollBar || control == QStyle::CC_ComboBox ||
         control == QStyle::CC_SpinBox;
}

}  // namespace

ZoomStyle::ZoomStyle(QStyle* base, double zoom) : QProxyStyle(base), zoom_(zoom) {}

int ZoomStyle::pixelMetric(PixelMetric metric, const QStyleOption* option,
                           const QWidget* widget) const {
  const int base = QProxyStyle::pixelMetric(metric, option, widget);
  // The result is being enlarged as a whole, so a zoomed metric would count twice: at zoom 2 a
  // 16-pixel bar would come out 64 wide.
  if (magnifying_ > 0)
    return base;
  return static_cast<int>(std::lround(base * zoom_));
}

// Templated on the option's real type so that the copy keeps the derived fields; a copy as plain
// QStyleOption would lose them.
template <class Option, class Draw>
void ZoomStyle::DrawMagnified(const Option& option, QPainter* painter, Draw draw) const {
  Option atOne(option);
  const QRect rect = option.rect;
  atOne.rect = QRect(0, 0, static_cast<int>(std::lround(rect.width() / zoom_)),
                     static_cast<int>(std::lround(rect.height() / zoom_)));
  painter->save();
  // The copy starts at (0, 0), so the painter moves to the real place, before scaling so that the
  // offset itself is not enlarged.
  painter->translate(rect.topLeft());
  // The factor comes from the rounded size, not from zoom_, so the drawing fills the rectangle
  // exactly: at zoom 1.5, 20 pixels become 13, and 20/13 restores 20 where 1.5 would give 19.5.
  // The max prevents a division by zero when a tiny size rounds to 0.
  painter->scale(static_cast<double>(rect.width()) / std::max(1, atOne.rect.width()),
                 static_cast<double>(rect.height()) / std::max(1, atOne.rect.height()));
  ++magnifying_;
  draw(atOne);
  --magnifying_;
  painter->restore();
}

void ZoomStyle::drawPrimitive(PrimitiveElement element, const QStyleOption* option,
                              QPainter* painter, const QWidget* widget) const {
  if (zoom_ == 1.0 || magnifying_ > 0 || option == nullptr || !IsFixedSizeIndicator(element)) {
    QProxyStyle::drawPrimitive(element, option, painter, widget);
    return;
  }
  auto drawAtOne = [&](const auto& atOne) {
    // Naming QProxyStyle sends the call to the base style and not back into this override.
    QProxyStyle::drawPrimitive(element, &atOne, painter, widget);
  };
  // qstyleoption_cast gives null for another type, so the chain finds the option's real type
  // before copying it.
  if (const auto* check = qstyleoption_cast<const QStyleOptionViewItem*>(option)) {
    DrawMagnified(*check, painter, drawAtOne);
  } else if (const auto* button = qstyleoption_cast<const QStyleOptionButton*>(option)) {
    DrawMagnified(*button, painter, drawAtOne);
  } else if (const auto* menu = qstyleoption_cast<const QStyleOptionMenuItem*>(option)) {
    DrawMagnified(*menu, painter, drawAtOne);
  } else if (const auto* header = qstyleoption_cast<const QStyleOptionHeader*>(option)) {
    DrawMagnified(*header, painter, drawAtOne);
  } else if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
    DrawMagnified(*spin, painter, drawAtOne);
  } else if (const auto* tool = qstyleoption_cast<const QStyleOptionToolButton*>(option)) {
    DrawMagnified(*tool, painter, drawAtOne);
  } else {
    // For a plain option or a type not tried above, the copy holds only the common fields.
    DrawMagnified(*option, painter, drawAtOne);
  }
}

template <class At>
bool ZoomStyle::WithOptionAtOne(const QStyleOptionComplex& option, At at) const {
  auto scaled = [&](auto copy) {
    const QRect rect = copy.rect;
    // The position is divided too, unlike in DrawMagnified, because the caller wants parts in the
    // widget's coordinates: at zoom 2, a 100 by 30 rectangle at (10, 4) becomes 50 by 15 at (5,
    // 2).
    copy.rect = QRect(static_cast<int>(std::lround(rect.x() / zoom_)),
                      static_cast<int>(std::lround(rect.y() / zoom_)),
                      static_cast<int>(std::lround(rect.width() / zoom_)),
                      static_cast<int>(std::lround(rect.height() / zoom_)));
    ++magnifying_;
    at(copy);
    --magnifying_;
  };
  if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(&option)) {
    scaled(*slider);
  } else if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(&option)) {
    scaled(*combo);
  } else if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(&option)) {
    scaled(*spin);
  } else {
    // Here `at` has not been called, so the caller has no result to use.
    return false;
  }
  return true;
}

QRect ZoomStyle::subControlRect(ComplexControl control, const QStyleOptionComplex* option,
                                SubControl part, const QWidget* widget) const {
  if (zoom_ == 1.0 || magnifying_ > 0 || option == nullptr || !IsTextlessControl(control))
    return QProxyStyle::subControlRect(control, option, part, widget);
  QRect atOne;
  const bool known = WithOptionAtOne(*option, [&](const auto& copy) {
    atOne = QProxyStyle::subControlRect(control, &copy, part, widget);
  });
  if (!known)
    return QProxyStyle::subControlRect(control, option, part, widget);
  // Edges are rounded, not sizes, so parts that touch at 1x still touch: at zoom 1.5, spans 0 to 5
  // and 5 to 10 become 0 to 8 and 8 to 15.
  const int left = static_cast<int>(std::lround(atOne.x() * zoom_));
  const int top = static_cast<int>(std::lround(atOne.y() * zoom_));
  // Uses x plus width because QRect::right() is one less than the edge.
  const int right = static_cast<int>(std::lround((atOne.x() + atOne.width()) * zoom_));
  const int bottom = static_cast<int>(std::lround((atOne.y() + atOne.height()) * zoom_));
  return QRect(left, top, right - left, bottom - top);
}

void ZoomStyle::drawComplexControl(ComplexControl control, const QStyleOptionComplex* option,
                                   QPainter* painter, const QWidget* widget) const {
  // The same test as in subControlRect, so drawing and part rectangles switch to 1x together.
  if (zoom_ == 1.0 || magnifying_ > 0 || option == nullptr || !IsTextlessControl(control)) {
    QProxyStyle::drawComplexControl(control, option, painter, widget);
    return;
  }
  auto drawAtOne = [&](const auto& atOne) {
    QProxyStyle::drawComplexControl(control, &atOne, painter, widget);
  };
  if (const auto* slider = qstyleoption_cast<const QStyleOptionSlider*>(option)) {
    DrawMagnified(*slider, painter, drawAtOne);
  } else if (const auto* combo = qstyleoption_cast<const QStyleOptionComboBox*>(option)) {
    DrawMagnified(*combo, painter, drawAtOne);
  } else if (const auto* spin = qstyleoption_cast<const QStyleOptionSpinBox*>(option)) {
    DrawMagnified(*spin, painter, drawAtOne);
  } else {
    // Drawn unmagnified, matching the rectangles subControlRect gives for such an option.
    QProxyStyle::drawComplexControl(control, option, painter, widget);
  }
}

}  // namespace kovra
