/*
 * Draws the indicator through the style and the text separately, wrapped in the room beside it.
 * heightForWidth and paintEvent take that room from the same TextRect, so the lines are measured
 * and painted with the same breaks.
 */
#include "platform/ui/wrapping_check_box.h"

#include <algorithm>

#include <QStyleOptionButton>
#include <QStylePainter>

namespace kovra {
namespace {

// Shared by measuring and drawing; differing flags could break the lines in different places.
constexpr int kTextFlags = Qt::AlignLeft | Qt::AlignVCenter | Qt::TextWordWrap;

}  // namespace

WrappingCheckBox::WrappingCheckBox(const QString& text, QWidget* parent) : QCheckBox(text, parent) {
  QSizePolicy policy = sizePolicy();
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

// The indicator and the style's gap after it: 13 and 6 pixels start the text at 19.
int WrappingCheckBox::IndicatorWidth() const {
  QStyleOptionButton option;
  option.initFrom(this);
  return style()->pixelMetric(QStyle::PM_IndicatorWidth, &option, this) +
         style()->pixelMetric(QStyle::PM_CheckBoxLabelSpacing, &option, this);
}

QRect WrappingCheckBox::TextRect(const QSize& size) const {
  int indicator = IndicatorWidth();
  // The width stays at least 1 even when the box is narrower than its indicator.
  return QRect(indicator, 0, std::max(1, size.width() - indicator), size.height());
}

// The room of 100000 pixels is meant to be wider than any line, so that only the text's own line
// breaks count.
QSize WrappingCheckBox::sizeHint() const {
  // As wide as the longest line, as high as the lines.
  QRect lines = fontMetrics().boundingRect(QRect(0, 0, 100000, 100000), kTextFlags, text());
  return {IndicatorWidth() + lines.width(),
          std::max(lines.height(), QCheckBox::sizeHint().height())};
}

QSize WrappingCheckBox::minimumSizeHint() const {
  return {IndicatorWidth() + fontMetrics().averageCharWidth() * 4,
          QCheckBox::minimumSizeHint().height()};
}

int WrappingCheckBox::heightForWidth(int width) const {
  QRect room = TextRect(QSize(width, 100000));
  return fontMetrics().boundingRect(room, kTextFlags, text()).height();
}

void WrappingCheckBox::paintEvent(QPaintEvent*) {
  QStylePainter painter(this);
  QStyleOptionButton option;
  initStyleOption(&option);
  QString shown = option.text;
  option.text.clear();
  // The indicator centred on the rectangle's height, as the device places it.
  QRect indicator = style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, this);
  // In a box 40 pixels high, a 14-pixel indicator starts at 13.
  indicator.moveTop((height() - indicator.height()) / 2);
  QStyleOptionButton box = option;
  box.rect = indicator;
  painter.drawPrimitive(QStyle::PE_IndicatorCheckBox, box);
  QRect textRect = TextRect(size());
  style()->drawItemText(&painter, textRect, kTextFlags, option.palette, isEnabled(), shown,
                        QPalette::WindowText);
  if (hasFocus()) {
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    // The focus frame surrounds the wrapped lines, not the whole box, with one more pixel at each
    // side.
    focus.rect = fontMetrics().boundingRect(textRect, kTextFlags, shown).adjusted(-1, 0, 1, 0);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
  }
}

// QCheckBox by itself accepts only the click area its style reports, which need not cover all the
// wrapped lines.
bool WrappingCheckBox::hitButton(const QPoint& position) const {
  return rect().contains(position);
}

}  // namespace kovra
