#pragma once
// A check box whose text wraps inside its rectangle, as the device draws a check box of the
// multiline button style: a line break in the text starts a new line, and a line too long for
// the rectangle goes on below. The whole rectangle toggles it.

#include <QCheckBox>

namespace kovra {

class WrappingCheckBox final : public QCheckBox {
 public:
  WrappingCheckBox(const QString& text, QWidget* parent);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool hitButton(const QPoint& position) const override;

 private:
  // Where the text stands in a box of that size: beside the indicator.
  QRect TextRect(const QSize& size) const;
  int IndicatorWidth() const;
};

}  // namespace kovra
