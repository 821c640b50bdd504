/*
 * Measures and paints through one layout routine, so the height reserved for a width matches the
 * lines painted at that width. A new text or font makes the surrounding layout ask for sizes
 * again. No line breaks are kept: each question about height and each paint lays the text out
 * afresh.
 */
#include "platform/ui/viewers/wrapped_text.h"

#include <algorithm>
#include <cmath>

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

namespace kovra {
namespace {

// Lays the text out in lines of `width` pixels and gives the height they take; draws them when
// a painter is given.
int LayOut(const QString& text, const QFont& font, int width, QPainter* painter) {
  const QFontMetrics metrics(font);
  if (text.isEmpty())
    return metrics.height();
  QString shown = text;
  // QTextLayout treats its text as one paragraph and breaks at a line separator, not at a newline.
  shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
  QTextLayout layout(shown, font);
  QTextOption option;
  option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
  layout.setTextOption(option);
  layout.setCacheEnabled(true);
  layout.beginLayout();
  qreal height = 0;
  for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
    line.setLineWidth(std::max(1, width));
    line.setPosition(QPointF(0, height));
    height += line.height();
  }
  layout.endLayout();
  if (painter != nullptr)
    layout.draw(painter, QPointF(0, 0));
  // Rounded up so that a fraction of a pixel does not cut the last line: 40.2 asks for 41.
  return static_cast<int>(std::ceil(height));
}

}  // namespace

WrappedText::WrappedText(QWidget* parent) : QWidget(parent) {
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
}

void WrappedText::SetText(const QString& text) {
  text_ = text;
  updateGeometry();
  update();
}

// With an average character of 7 pixels, a 500-pixel line asks for 280 pixels and for the height
// of its lines wrapped at that width.
QSize WrappedText::sizeHint() const {
  const QFontMetrics metrics(font());
  int width = 0;
  for (const QString& line : text_.split(QLatin1Char('\n')))
    width = std::max(width, metrics.horizontalAdvance(line));
  // A paragraph asks for a reading width, not for the width of its longest line.
  width = std::min(width, 40 * metrics.averageCharWidth());
  return {width, heightForWidth(width)};
}

QSize WrappedText::minimumSizeHint() const {
  const QFontMetrics metrics(font());
  return {4 * metrics.averageCharWidth(), metrics.height()};
}

int WrappedText::heightForWidth(int width) const {
  return LayOut(text_, font(), width, nullptr);
}

void WrappedText::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(palette().color(QPalette::WindowText));
  LayOut(text_, font(), width(), &painter);
}

void WrappedText::changeEvent(QEvent* event) {
  // Another font moves the line breaks, so the old height no longer fits.
  if (event->type() == QEvent::FontChange)
    updateGeometry();
  QWidget::changeEvent(event);
}

}  // namespace kovra
